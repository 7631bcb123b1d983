// Repeats and spawns: repetition counts, restarts that carry the left-over time,
// repeats of instant actions in one frame, and a spawn lasting its longest part.
#include "ActionFixture.h"

using namespace engine;
using actiontest::ActionFixture;

class RepeatActionTest : public ActionFixture {};

TEST_F(RepeatActionTest, RunsItsCountAndEndsAfterTimesTheDuration) {
    int passes = 0;
    node->setPosition(0, 0);
    node->runAction(Repeat::create(
        Sequence::create({MoveBy::create(0.1f, Vec2(10, 0)), CallFunc::create([&] { ++passes; })}), 4));
    frames(23);
    EXPECT_EQ(passes, 3);
    EXPECT_EQ(running(), 1);
    frames(1);   // 0.4 s
    EXPECT_EQ(passes, 4);
    EXPECT_EQ(running(), 0);
    EXPECT_EQ(node->getPositionX(), 40);
    frames(10);
    EXPECT_EQ(passes, 4);
}

TEST_F(RepeatActionTest, EachRepetitionStartsWithTheTimeLeftOver) {
    // Frames of 0.25 s over repetitions of 0.3 s: the second starts at 0.3, not at 0.5.
    node->setPosition(0, 0);
    node->runAction(Repeat::create(MoveBy::create(0.3f, Vec2(30, 0)), 3));
    frames(2, 0.25f);
    EXPECT_NEAR(node->getPositionX(), 50, 1e-4);
    frames(1, 0.25f);
    EXPECT_NEAR(node->getPositionX(), 75, 1e-4);
    frames(1, 0.25f);
    EXPECT_EQ(running(), 0);
    EXPECT_EQ(node->getPositionX(), 90);

    // One frame longer than the whole repeat runs every repetition to its end.
    int passes = 0;
    node->runAction(Repeat::create(Sequence::create({DelayTime::create(0.2f), CallFunc::create([&] { ++passes; })}), 5));
    frames(1, 3.0f);
    EXPECT_EQ(passes, 5);
    EXPECT_EQ(running(), 0);
}

TEST_F(RepeatActionTest, RepeatOfInstantsRunsEveryRepetitionInOneFrame) {
    node->runAction(Repeat::create(Sequence::create({mark("x"), mark("y")}), 3));
    node->runAction(Repeat::create(mark("z"), 0));   // no repetition at all
    frames(1);
    EXPECT_EQ(names(), (std::vector<std::string>{"x", "y", "x", "y", "x", "y"}));
    for (const auto& e : events) EXPECT_EQ(e.second, 1);
    EXPECT_EQ(running(), 0);
}

TEST_F(RepeatActionTest, ARepetitionThatRemovesTheNodeEndsTheRepeat) {
    RefPtr<Node> held(node);
    int calls = 0;
    node->runAction(Repeat::create(CallFunc::create([&] {
        if (++calls == 2) node->removeFromParent();
    }), 5));
    frames(3);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(node->getParent(), nullptr);
}

TEST_F(RepeatActionTest, ARepetitionThatStopsTheRepeatEndsIt) {
    int calls = 0;
    node->runAction(Repeat::create(CallFunc::create([&] {
        if (++calls == 2) node->stopAllActions();
    }), 5));
    frames(3);
    EXPECT_EQ(calls, 2);
}

TEST_F(RepeatActionTest, RepeatForeverRestartsWithTheLeftOverAndInstantsRunOncePerFrame) {
    int ticks = 0;
    node->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(0.25f), CallFunc::create([&] { ++ticks; })})));
    frames(8, 0.125f);   // 1.0 s
    EXPECT_EQ(ticks, 4);
    frames(1, 1.0f);     // one long frame: four more
    EXPECT_EQ(ticks, 8);
    EXPECT_EQ(running(), 1);

    Node* other = Node::create();
    scene->addChild(other);
    int perFrame = 0;
    other->runAction(RepeatForever::create(CallFunc::create([&] { ++perFrame; })));
    frames(5);
    EXPECT_EQ(perFrame, 5);
}

TEST_F(RepeatActionTest, PulseForeverKeepsItsRhythm) {
    // A play button pulses: scale to 1.1 in 0.7 s, to 0.9 in 0.7 s, forever.
    node->setScale(1);
    node->runAction(RepeatForever::create(Sequence::create({ScaleTo::create(0.7f, 1.1f), ScaleTo::create(0.7f, 0.9f)})));
    frames(42);
    EXPECT_NEAR(node->getScale(), 1.1f, 1e-4);
    frames(42);
    EXPECT_NEAR(node->getScale(), 0.9f, 1e-4);
    frames(42 * 8);   // four more cycles, 7 s in all: no drift
    EXPECT_NEAR(node->getScale(), 0.9f, 1e-3);
}

class SpawnActionTest : public ActionFixture {};

TEST_F(SpawnActionTest, LastsAsLongAsItsLongestPartAndEndsEachPartExactly) {
    node->setPosition(0, 0);
    node->setScale(1);
    auto* spawn = Spawn::create({MoveTo::create(0.5f, Vec2(50, 0)), ScaleTo::create(1.0f, 2), mark("now"), nullptr});
    EXPECT_FLOAT_EQ(spawn->getDuration(), 1.0f);
    node->runAction(Sequence::create({spawn, mark("after")}));
    frames(1);
    EXPECT_EQ(frameOf("now"), 1);
    frames(29);
    EXPECT_EQ(node->getPosition(), Vec2(50, 0));
    EXPECT_NEAR(node->getScale(), 1.5f, 1e-3);
    frames(29);
    EXPECT_EQ(frameOf("after"), -1);
    frames(1);
    EXPECT_EQ(frameOf("after"), 60);
    EXPECT_EQ(node->getScale(), 2);
}

TEST_F(SpawnActionTest, TurnAndShrinkTogetherThenACallBack) {
    // The play button leaves: a 720-degree turn while shrinking to 0, then the menu opens.
    node->setRotation(0);
    node->setScale(1);
    node->runAction(Sequence::create(Spawn::create(RotateBy::create(1.5f, 720), ScaleTo::create(1.5f, 0)),
                                     mark("open"), Spawn::create(RotateBy::create(1.5f, 720), ScaleTo::create(1.5f, 0))));
    frames(90);
    EXPECT_EQ(frameOf("open"), 90);
    EXPECT_EQ(node->getRotation(), 720);
    EXPECT_EQ(node->getScale(), 0);
    frames(90);
    EXPECT_EQ(node->getRotation(), 1440);
    EXPECT_EQ(running(), 0);
}
