/*
 * Tests who hears a touch or the back key, and in what order. Delegates write what they hear into
 * a shared journal, touches are fed in through the touch input or the harness, and the journal is
 * compared with the expected sequence. A touch is offered by ascending priority, newest first
 * among equals, and goes on to later handlers until one that swallows claims it. Delegates are
 * registered by address, so tests with local ones take them out again before returning.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/input/TouchInput.h"
#include "engine/scene/Layer.h"
#include "support/Harness.h"

using namespace engine;

namespace {

// A delegate that records what it hears and claims when told to.
struct Recorder : TouchDelegate {
    Recorder(std::string n, std::vector<std::string>* j, bool claims) : name(std::move(n)), journal(j), claims(claims) {}
    bool onTouchBegan(Touch*) override {
        // The entry is written before the hook runs, so whatever the hook sets off comes later in
        // the journal. The answer to the dispatcher is given last.
        journal->push_back(name + ":began");
        if (onBegan) onBegan();
        return claims;
    }
    void onTouchMoved(Touch*) override { journal->push_back(name + ":moved"); if (onMoved) onMoved(); }
    void onTouchEnded(Touch*) override { journal->push_back(name + ":ended"); }
    void onTouchCancelled(Touch*) override { journal->push_back(name + ":cancelled"); }
    std::string name;
    std::vector<std::string>* journal;
    bool claims;
    // Optional: a test sets them to change the dispatcher from within a delivery.
    std::function<void()> onBegan, onMoved;
};

class TouchDispatch : public ::testing::Test {
protected:
    // Members are built from top to bottom and destroyed in reverse, so the harness stands before
    // the references below are taken and goes before the journal does.
    std::vector<std::string> j;   // outlives the harness, which still reports exits
    mbtest::Harness h;
    TouchDispatcher& d = Director::instance().touchDispatcher();
    TouchInput& in = TouchInput::instance();
};

TEST_F(TouchDispatch, LowerPriorityFirstAndNewestFirstAmongEquals) {
    Recorder a("a", &j, false), b("b", &j, false), c("c", &j, false), pop("pop", &j, false);
    d.addTargetedDelegate(&a, 0, false);
    d.addTargetedDelegate(&b, 0, false);
    d.addTargetedDelegate(&pop, -129, false);
    d.addTargetedDelegate(&c, 0, false);
    in.down(0, Vec2(1, 1));
    // -129 is the lowest priority value and goes first. The other three share 0 and come in
    // reverse order of registration; nobody claims, so all four are asked.
    EXPECT_EQ(j, (std::vector<std::string>{"pop:began", "c:began", "b:began", "a:began"}));
    d.removeAllDelegates();
}

TEST_F(TouchDispatch, ClaimWithoutSwallowPassesOnAndSwallowStops) {
    Recorder first("first", &j, true), second("second", &j, true), third("third", &j, true);
    // Registered in reverse, so the expected order can come from the priorities alone.
    d.addTargetedDelegate(&third, 2, false);
    d.addTargetedDelegate(&second, 1, true);
    d.addTargetedDelegate(&first, 0, false);
    in.down(0, Vec2(1, 1));
    in.move(0, Vec2(2, 2));
    in.up(0, Vec2(2, 2));
    // second swallows, so third is not even offered the touch. first claimed without swallowing
    // and shares the moves and the end with second.
    EXPECT_EQ(j, (std::vector<std::string>{"first:began", "second:began", "first:moved", "second:moved",
                                           "first:ended", "second:ended"}));
    // The end of a touch also takes it out of the claimed set.
    EXPECT_EQ(d.findHandler(&first)->claimedCount(), 0u);
    d.removeAllDelegates();
}

TEST_F(TouchDispatch, OnlyTheClaimerHearsMovesAndEnds) {
    Recorder claimer("claimer", &j, true), idle("idle", &j, false);
    d.addTargetedDelegate(&idle, 0, false);
    d.addTargetedDelegate(&claimer, 0, false);
    in.down(3, Vec2(1, 1));
    in.move(3, Vec2(5, 5));
    in.cancel(3);
    // Both are offered the touch, but idle declined it and hears nothing further. A cancel goes to
    // the claimer just as an end would.
    EXPECT_EQ(j, (std::vector<std::string>{"claimer:began", "idle:began", "claimer:moved", "claimer:cancelled"}));
    d.removeAllDelegates();
}

TEST_F(TouchDispatch, ATouchAddedToAnotherHandlersClaimedSetReachesIt) {
    Recorder sprite("sprite", &j, true), tool("tool", &j, false);
    // Registered first, so sprite is asked before it. As sprite swallows, tool gets no began call
    // and receives the touch only through the claimed set.
    d.addTargetedDelegate(&tool, 0, true);
    d.addTargetedDelegate(&sprite, 0, true);
    // The sprite hands its touch over at touch-down and lets go at its next move.
    sprite.onBegan = [&] { d.findHandler(&tool)->claim(in.touch(0)); };
    sprite.onMoved = [&] { d.findHandler(&sprite)->unclaim(in.touch(0)); };
    in.down(0, Vec2(1, 1));
    // Sprite still holds the touch here and swallows it, so tool does not hear this move. Sprite
    // lets go inside its handler, and the next move and the end go to tool.
    in.move(0, Vec2(2, 2));
    in.move(0, Vec2(3, 3));
    in.up(0, Vec2(3, 3));
    EXPECT_EQ(j, (std::vector<std::string>{"sprite:began", "sprite:moved", "tool:moved", "tool:ended"}));
    d.removeAllDelegates();
}

TEST_F(TouchDispatch, ChangesDuringADispatchTakeEffectAfterIt) {
    Recorder a("a", &j, false), b("b", &j, false), late("late", &j, false);
    d.addTargetedDelegate(&b, 0, false);
    d.addTargetedDelegate(&a, 0, false);
    // `a` removes `b` and registers `late` while the touch is being dispatched.
    a.onBegan = [&] {
        d.removeDelegate(&b);
        // -5 would place late ahead of a, but the touch already under way is not offered to it.
        d.addTargetedDelegate(&late, -5, false);
    };
    in.down(0, Vec2(1, 1));
    EXPECT_EQ(j, (std::vector<std::string>{"a:began"})) << "a removed delegate hears nothing more";
    EXPECT_EQ(d.findHandler(&b), nullptr);
    j.clear();
    // A second finger, as the first is still down. The hook runs again, now with b already gone
    // and late already registered, and the journal shows no effect of that.
    in.down(1, Vec2(1, 1));
    EXPECT_EQ(j, (std::vector<std::string>{"late:began", "a:began"}));
    d.removeAllDelegates();
}

TEST_F(TouchDispatch, BackKeyReachesEveryRegisteredDelegate) {
    struct Back : KeypadDelegate {
        int n = 0;
        void keyBackClicked() override { ++n; }
    } one, two;
    KeypadDispatcher& k = Director::instance().keypadDispatcher();
    k.addDelegate(&one);
    k.addDelegate(&two);
    h.keyBack();
    k.removeDelegate(&two);
    h.keyBack();
    EXPECT_EQ(one.n, 2);
    // two was taken out between the presses and heard just the first.
    EXPECT_EQ(two.n, 1);
    k.removeDelegate(&one);
}

// A pop-up that takes the back key for itself: while it is the modal delegate nobody else hears
// the key; giving it back, or removing it, lets the key reach everyone again.
TEST_F(TouchDispatch, AModalDelegateAloneHearsTheBackKey) {
    struct Back : KeypadDelegate {
        int n = 0;
        void keyBackClicked() override { ++n; }
    } scene, popUp;
    KeypadDispatcher& k = Director::instance().keypadDispatcher();
    k.addDelegate(&scene);
    // popUp is not in the delegate list at this point; being modal is enough to hear the key.
    k.setModal(&popUp);
    h.keyBack();
    EXPECT_EQ(popUp.n, 1);
    EXPECT_EQ(scene.n, 0);
    k.setModal(nullptr);
    h.keyBack();
    EXPECT_EQ(scene.n, 1);
    k.addDelegate(&popUp);
    k.setModal(&popUp);
    // Now popUp is both listed and modal, and one removal has to end both roles. Otherwise the
    // next press would still go to it, or to a delegate about to be destroyed.
    k.removeDelegate(&popUp);
    EXPECT_EQ(k.modal(), nullptr);
    h.keyBack();
    EXPECT_EQ(scene.n, 2);
    EXPECT_EQ(popUp.n, 1);
    k.removeDelegate(&scene);
}

// The handlers in the order a touch is offered to them, and the last place a finger was.
TEST_F(TouchDispatch, TheHandlerListAndTheLastLocationAreReadable) {
    Recorder a("a", &j, false), b("b", &j, false), c("c", &j, false);
    d.addTargetedDelegate(&a, 0, false);
    d.addTargetedDelegate(&b, -5, true);
    d.addTargetedDelegate(&c, 0, false);
    std::vector<TouchDelegate*> order;
    for (const TouchHandler* handler : d.handlers()) order.push_back(handler->delegate());
    // b leads by priority although it was added second; c precedes a because it is newer.
    EXPECT_EQ(order, (std::vector<TouchDelegate*>{&b, &c, &a}));
    Vec2 last;
    in.hover(Vec2(5, 6));
    // The location comes back through the argument, and the result tells whether there is one.
    ASSERT_TRUE(in.lastLocation(last));
    EXPECT_EQ(last, Vec2(5, 6));
    EXPECT_TRUE(j.empty()) << "hovering is no touch";
    in.down(1, Vec2(10, 20));
    in.move(1, Vec2(30, 40));
    in.lastLocation(last);
    EXPECT_EQ(last, Vec2(30, 40));
    // The release has a position of its own, which replaces that of the last move.
    in.up(1, Vec2(50, 60));
    in.lastLocation(last);
    EXPECT_EQ(last, Vec2(50, 60));
    d.removeAllDelegates();
}

} // namespace

namespace {

// A node that takes touches the way touch sprites do: registered after its own entering.
class TouchNode : public engine::Node, public engine::TouchDelegate {
public:
    TouchNode(std::string n, std::vector<std::string>* j) : name(std::move(n)), journal(j) {}
    void onEnter() override {
        // The base call lets the children enter first, so this node registers after them and,
        // among equals, is asked before them.
        Node::onEnter();
        engine::Director::instance().touchDispatcher().addTargetedDelegate(this, 0, true);
    }
    void onExit() override {
        // Undoes the registration before leaving the tree, so the dispatcher does not keep the
        // address of a node that may then be destroyed.
        engine::Director::instance().touchDispatcher().removeDelegate(this);
        Node::onExit();
    }
    bool onTouchBegan(engine::Touch*) override { journal->push_back(name); return true; }
    std::string name;
    std::vector<std::string>* journal;
};

class RecordingLayer : public engine::Layer {
public:
    explicit RecordingLayer(std::vector<std::string>* j) : journal(j) {}
    bool onTouchBegan(engine::Touch*) override { journal->push_back("layer"); return true; }
    std::vector<std::string>* journal;
};

TEST(LayerTouches, ALayerRegistersBeforeItsChildrenSoTheChildrenComeFirst) {
    std::vector<std::string> j;   // outlives the harness, which still reports exits
    mbtest::Harness h;
    engine::Scene* scene = h.run(engine::Scene::create());
    auto* layer = new RecordingLayer(&j);
    layer->init();
    layer->autorelease();
    // Set while the layer is outside the scene; the registration comes with entering.
    layer->setTouchEnabled(true);
    layer->setTouchSwallows(true);
    auto* child = new TouchNode("child", &j);
    child->autorelease();
    layer->addChild(child);
    scene->addChild(layer);
    h.tap(engine::Vec2(10, 10));
    // Child registered later, is asked first and swallows the tap, so the layer hears nothing.
    EXPECT_EQ(j, (std::vector<std::string>{"child"}));
    child->removeFromParent();
    h.tap(engine::Vec2(10, 10));
    // Removing the child ran its onExit and unregistered it, so the second tap gets through to the
    // layer.
    EXPECT_EQ(j, (std::vector<std::string>{"child", "layer"}));
    layer->removeFromParent();
    // Leaving the scene unregisters the layer too, with no explicit call from the test.
    EXPECT_EQ(engine::Director::instance().touchDispatcher().handlerCount(), 0u);
}

} // namespace
