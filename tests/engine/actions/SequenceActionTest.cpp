// Sequences: parts back to back with no time lost or gained, instant parts in
// one frame and in order, and a run that ends where a call-back stops it.
#include "ActionFixture.h"

using namespace engine;
using actiontest::ActionFixture;

class SequenceActionTest : public ActionFixture {};

TEST_F(SequenceActionTest, LeftOverTimeFlowsIntoTheNextPartWithinTheSameFrame) {
    node->setPosition(0, 0);
    node->runAction(Sequence::create({MoveBy::create(0.3f, Vec2(30, 0)), MoveBy::create(0.3f, Vec2(30, 0)),
                                      MoveBy::create(0.3f, Vec2(0, 30))}));
    const float dt = 0.25f;
    frames(1, dt);   // 0.25 s: inside the first part
    EXPECT_NEAR(node->getPositionX(), 25, 1e-4);
    frames(1, dt);   // 0.5 s: first part done at 0.3, the second has had 0.2
    EXPECT_NEAR(node->getPositionX(), 50, 1e-4);
    frames(1, dt);   // 0.75 s: second done at 0.6, the third has had 0.15
    EXPECT_EQ(node->getPositionX(), 60);
    EXPECT_NEAR(node->getPositionY(), 15, 1e-4);
    EXPECT_EQ(running(), 1);
    frames(1, dt);   // 1.0 s: all done (0.9 s in all)
    EXPECT_EQ(running(), 0);
    EXPECT_EQ(node->getPosition(), Vec2(60, 30));
}

TEST_F(SequenceActionTest, CallBacksRunAtTheSumOfTheDurationsBeforeThem) {
    node->runAction(Sequence::create({mark("start"), DelayTime::create(0.7f), mark("a"), DelayTime::create(1.0f),
                                      mark("b"), MoveBy::create(1.0f, Vec2(1, 0)), mark("c")}));
    frames(200);
    EXPECT_EQ(frameOf("start"), 1);
    EXPECT_EQ(frameOf("a"), 42);    // 0.7 s
    EXPECT_EQ(frameOf("b"), 102);   // 1.7 s
    EXPECT_EQ(frameOf("c"), 162);   // 2.7 s
}

TEST_F(SequenceActionTest, ActionsRunFromACallBackCountTheirTimeFromTheNextFrame) {
    // A tool glides for 0.6 s, then its effect starts three sounds 0.1 s, 1.1 s
    // and 2.1 s later: 0.7, 1.7 and 2.7 s after the glide began.
    Node* effect = Node::create();
    scene->addChild(effect);
    node->runAction(Sequence::create({MoveTo::create(0.6f, Vec2(300, 300)), CallFunc::create([&] {
        events.emplace_back("glided", frame);
        effect->runAction(Sequence::create({DelayTime::create(0.1f), mark("tem01"), DelayTime::create(1),
                                            mark("tem02"), DelayTime::create(1), mark("tem03")}));
    })}));
    frames(200);
    EXPECT_EQ(frameOf("glided"), 36);
    EXPECT_EQ(frameOf("tem01"), 42);
    EXPECT_EQ(frameOf("tem02"), 102);
    EXPECT_EQ(frameOf("tem03"), 162);
}

TEST_F(SequenceActionTest, InstantPartsInARowRunInOneFrameInOrder) {
    node->setVisible(false);
    bool visibleWhenCalled = false;
    node->runAction(Sequence::create({mark("a"), mark("b"), Show::create(),
                                      CallFunc::create([&] { visibleWhenCalled = node->isVisible(); }), mark("c"),
                                      DelayTime::create(0.1f), mark("d"), Hide::create(), ToggleVisibility::create(),
                                      mark("e")}));
    frames(1);
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(visibleWhenCalled);
    frames(10);
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(frameOf("d"), 6);
    EXPECT_EQ(frameOf("e"), 6);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(running(), 0);
}

TEST_F(SequenceActionTest, CreateFormsAndNullPartsAreEquivalent) {
    node->runAction(Sequence::create(mark("1"), nullptr, mark("2"), nullptr));
    node->runAction(Sequence::createWithTwoActions(mark("3"), nullptr));
    auto* seq = Sequence::create({nullptr, mark("4"), DelayTime::create(0.5f), nullptr});
    EXPECT_EQ(seq->getPartCount(), 2u);
    EXPECT_FLOAT_EQ(seq->getDuration(), 0.5f);
    node->runAction(seq);
    node->runAction(Sequence::create({}));   // nothing to do: ends at once
    frames(1);
    EXPECT_EQ(names(), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(running(), 1);
}

TEST_F(SequenceActionTest, RemoveSelfEndsTheRunAndRemovesTheNodeWithCleanup) {
    RefPtr<Node> held(node);
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, "tick");
    node->runAction(Sequence::create({mark("before"), RemoveSelf::create(), mark("after")}));
    frames(1);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(scene->getChildrenCount(), 0);
    frames(5);
    EXPECT_EQ(names(), std::vector<std::string>{"before"});
    EXPECT_EQ(running(), 0);
    EXPECT_FALSE(node->isScheduled("tick"));
    EXPECT_EQ(held->referenceCount(), 1u);   // only this test holds it now
}

TEST_F(SequenceActionTest, ACallBackThatStopsTheSequenceEndsItThere) {
    auto* seq = Sequence::create({mark("a"), CallFunc::create([&] { node->stopAllActions(); }), mark("b"),
                                  DelayTime::create(0.1f), mark("c")});
    node->runAction(seq);
    frames(20);
    EXPECT_EQ(names(), std::vector<std::string>{"a"});
}

TEST_F(SequenceActionTest, ACallBackThatRemovesItsNodeWithoutCleanupPausesTheRest) {
    RefPtr<Node> held(node);
    node->runAction(Sequence::create({mark("a"), CallFunc::create([&] { node->removeFromParentAndCleanup(false); }),
                                      mark("b")}));
    frames(3);
    EXPECT_EQ(names(), std::vector<std::string>{"a"});
    // Back in the scene, the sequence goes on where it stopped.
    scene->addChild(node);
    frames(1);
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(SequenceActionTest, EveryPartIsStartedOnTheSameTarget) {
    Node* seen = nullptr;
    auto* seq = Sequence::create(
        {DelayTime::create(0.1f), CallFuncN::create([&](Node* n) { seen = n; }),
         CallFuncND::create([&](Node* n, void* data) { events.emplace_back(static_cast<const char*>(data), n == node); },
                            const_cast<char*>("nd"))});
    node->runAction(seq);
    frames(6);
    EXPECT_EQ(seen, node);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].first, "nd");
    EXPECT_EQ(events[0].second, 1);
}
