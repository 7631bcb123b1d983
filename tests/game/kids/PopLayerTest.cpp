#include <gtest/gtest.h>

#include "KidsTestSupport.h"
#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "kids/KSPopLayer.h"

using engine::Vec2;
using kids::KSPopLayer;
using kids::KSSprite;
using kidstest::Journal;
using Events = std::vector<std::string>;

namespace {

// A pop layer as scenes and tools build it: derived, with its own init().
class Dialog : public KSPopLayer {
public:
    explicit Dialog(bool swallow) : KSPopLayer(swallow) {}
    static Dialog* create(bool swallow) {
        auto* d = new Dialog(swallow);
        if (d->init()) {
            d->autorelease();
            return d;
        }
        d->release();
        return nullptr;
    }
};

class PopLayers : public ::testing::Test {
protected:
    void SetUp() override { h.run(engine::Scene::create()); }

    // A sprite in the scene under the pop layers, and one inside `pop` registered with it.
    KSSprite* sceneSprite(int tag, Vec2 at) {
        KSSprite* s = KSSprite::create(kidstest::disc().c_str(), true);
        s->setTag(tag);
        s->setPosition(at);
        s->setCallback(&journal);
        h.scene()->addChild(s);
        return s;
    }
    KSSprite* spriteIn(KSPopLayer* pop, int tag, Vec2 at) {
        KSSprite* s = KSSprite::create(kidstest::disc().c_str(), true);
        s->setTag(tag);
        s->setPosition(at);
        s->setCallback(&journal);
        pop->addChild(s);
        pop->registerTouch(s);
        return s;
    }

    Journal journal;
    mbtest::Harness h;
};

TEST_F(PopLayers, ASwallowingLayerWithoutDelegatesTakesEveryTouch) {
    sceneSprite(1, {200, 200});
    KSPopLayer* pop = KSPopLayer::create(engine::Color4B(0, 0, 0, 128));
    ASSERT_NE(pop, nullptr);
    EXPECT_TRUE(pop->m_swallow);
    h.scene()->addChild(pop);
    h.tap({200, 200});
    EXPECT_TRUE(journal.events.empty());
    EXPECT_EQ(pop->m_currentDelegate, nullptr);

    // Hidden, it lets touches through; out of the scene it no longer listens.
    pop->setVisible(false);
    h.tap({200, 200});
    EXPECT_EQ(journal.events, (Events{"1:down", "1:up"}));
    pop->setVisible(true);
    pop->removeFromParent();
    journal.events.clear();
    h.tap({200, 200});
    EXPECT_EQ(journal.events, (Events{"1:down", "1:up"}));
}

TEST_F(PopLayers, ANonSwallowingLayerClaimsButLetsTouchesOn) {
    sceneSprite(1, {200, 200});
    Dialog* pop = Dialog::create(false);
    pop->setTouchEnabled(true);   // a subclass turning the layer's touches on changes nothing
    h.scene()->addChild(pop);
    EXPECT_EQ(pop->getOpacity(), 0);
    engine::TouchHandler* entry = engine::Director::instance().touchDispatcher().findHandler(pop);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->priority(), -129);
    EXPECT_FALSE(entry->swallows());
    h.tap({200, 200});
    EXPECT_EQ(journal.events, (Events{"1:down", "1:up"}));
}

TEST_F(PopLayers, ForwardsToTheFirstRegisteredDelegateThatClaims) {
    sceneSprite(9, {200, 200});
    Dialog* pop = Dialog::create(true);
    h.scene()->addChild(pop);
    KSSprite* a = spriteIn(pop, 1, {200, 200});
    KSSprite* b = spriteIn(pop, 2, {230, 200});   // overlaps a, registered after it
    pop->registerTouch(a);                        // a second time: still one entry
    EXPECT_EQ(pop->m_delegates.size(), 2u);
    EXPECT_TRUE(pop->isContainTouch(b));

    h.down(0, {205, 200});
    EXPECT_EQ(pop->m_currentDelegate, a);
    h.move(0, {215, 200});
    h.up(0, {215, 200});
    EXPECT_EQ(journal.events, (Events{"1:down", "1:move 1", "1:up"}));
    EXPECT_EQ(pop->m_currentDelegate, nullptr);
    EXPECT_EQ(a->getPosition(), Vec2(210, 200));

    // A touch that no delegate wants is still taken by the layer.
    journal.events.clear();
    h.down(0, {600, 600});
    h.move(0, {610, 600});
    h.cancel(0);
    EXPECT_TRUE(journal.events.empty());

    // A cancel reaches the delegate handling the touch.
    h.down(0, {255, 200});
    h.cancel(0);
    EXPECT_EQ(journal.events, (Events{"2:down", "2:cancel"}));
}

// With two fingers down, each finger's moves and release reach the delegate it began on,
// also when the other finger landed on nothing or on another delegate.
TEST_F(PopLayers, EachFingerKeepsTheDelegateItBeganOn) {
    Dialog* pop = Dialog::create(true);
    h.scene()->addChild(pop);
    spriteIn(pop, 1, {200, 200});
    spriteIn(pop, 2, {500, 500});
    h.down(0, {200, 200});
    h.down(1, {700, 100});   // on no delegate
    h.move(0, {205, 200});
    h.down(2, {500, 500});
    h.move(0, {210, 200});
    h.move(2, {505, 500});
    h.up(0, {210, 200});
    h.up(1, {700, 100});
    h.up(2, {505, 500});
    EXPECT_EQ(journal.events, (Events{"1:down", "1:move 1", "2:down", "1:move 2", "2:move 1", "1:up", "2:up"}));
    EXPECT_FALSE(pop->holdsTouch(nullptr));
}

TEST_F(PopLayers, UnregisteringTheCurrentDelegateSendsTheRestOfTheTouchNowhere) {
    Dialog* pop = Dialog::create(true);
    h.scene()->addChild(pop);
    KSSprite* a = spriteIn(pop, 1, {200, 200});
    journal.onMove = [&](KSSprite* s, engine::Touch*, int) { pop->unRegisterTouch(s); };
    h.down(0, {200, 200});
    h.move(0, {210, 200});
    h.move(0, {220, 200});
    h.up(0, {220, 200});
    EXPECT_EQ(journal.events, (Events{"1:down", "1:move 1"}));
    EXPECT_EQ(pop->m_currentDelegate, nullptr);
    EXPECT_FALSE(pop->isContainTouch(a));
    EXPECT_EQ(a->getPosition(), Vec2(210, 200));

    // Unregistering another delegate leaves the current one alone.
    KSSprite* b = spriteIn(pop, 2, {500, 500});
    pop->registerTouch(a);
    journal.onMove = [&](KSSprite*, engine::Touch*, int) { pop->unRegisterTouch(b); };
    journal.events.clear();
    h.down(0, {210, 200});
    h.move(0, {215, 200});
    h.up(0, {215, 200});
    EXPECT_EQ(journal.events, (Events{"1:down", "1:move 1", "1:up"}));
}

TEST_F(PopLayers, ALaterSwallowingLayerSitsAboveAnEarlierOne) {
    Dialog* below = Dialog::create(true);
    h.scene()->addChild(below);
    spriteIn(below, 1, {200, 200});
    Dialog* above = Dialog::create(true);
    h.scene()->addChild(above);
    h.tap({200, 200});
    EXPECT_TRUE(journal.events.empty());
    above->removeFromParent();
    h.tap({200, 200});
    EXPECT_EQ(journal.events, (Events{"1:down", "1:up"}));
}

} // namespace
