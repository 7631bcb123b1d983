/*
 * Sends finger touches through the harness to the real dispatcher and checks which sprite claims
 * them, how it moves and what it reports. Sprites and a floor delegate beneath them write to one
 * journal, so each expected list shows both who got a touch and in what order. A sprite takes part
 * in the dispatch while it is in the scene, so tests add it first and then send touches.
 * RectSprites builds on the same fixture for sprites that report to a rectangle listener when
 * their respond point lies inside one of their rectangles.
 */
#include <gtest/gtest.h>

#include "KidsTestSupport.h"
#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

using engine::Vec2;
using kids::KSRectSprite;
using kids::KSSprite;
using kidstest::Journal;
using Events = std::vector<std::string>;

namespace {

class TouchSprites : public ::testing::Test {
protected:
    void SetUp() override {
        h.run(engine::Scene::create());
        layer = engine::Layer::create();
        h.scene()->addChild(layer);
        // The floor writes to the journal's own list, so its entries and the sprites' fall into
        // one sequence.
        floor.events = &journal.events;
        // At this priority the floor is asked after the sprites, so it hears only the touches that
        // none of them claims.
        dispatcher().addTargetedDelegate(&floor, 100, true);
    }
    // The dispatcher belongs to the shared Director, while the floor is a member of this fixture,
    // so it must be taken out before it is destroyed.
    void TearDown() override { dispatcher().removeDelegate(&floor); }

    static engine::TouchDispatcher& dispatcher() { return engine::Director::instance().touchDispatcher(); }

    // Without a parent the sprite goes into the layer. Adding it to the scene is also what enters
    // it in the dispatch, so among these sprites the order of the calls decides which is offered a
    // touch first.
    template <class T = KSSprite>
    T* addSprite(int tag, Vec2 at, bool follow = true, engine::Node* parent = nullptr) {
        T* s = T::create(kidstest::disc().c_str(), follow);
        s->setTag(tag);
        s->setPosition(at);
        s->setCallback(&journal);
        (parent ? parent : layer)->addChild(s);
        return s;
    }

    Journal journal;        // outlives the harness
    kidstest::Floor floor;
    mbtest::Harness h;
    engine::Layer* layer = nullptr;
};

TEST_F(TouchSprites, ClaimsOnlyTouchesThatBeginOnAVisibleEnabledSprite) {
    struct Case {
        const char* what;
        bool visible, enabled;
        Vec2 downAt;
        Events expected;
    } cases[] = {
        {"on the sprite", true, true, {210, 190}, {"1:down", "1:up"}},
        {"on its edge", true, true, {232, 232}, {"1:down", "1:up"}},
        {"invisible", false, true, {200, 200}, {"floor:began", "floor:moved", "floor:ended"}},
        {"touch disabled", true, false, {200, 200}, {"floor:began", "floor:moved", "floor:ended"}},
        // Begins beside the sprite and then moves onto it: still not the sprite's.
        {"outside", true, true, {240, 200}, {"floor:began", "floor:moved", "floor:ended"}},
    };
    // The 64 x 64 picture centred on (200, 200) covers 168 to 232 both ways. So (232, 232) is its
    // last corner and still counts, while x = 240 is outside.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KSSprite* s = addSprite(1, {200, 200}, false);
        s->setVisible(c.visible);
        s->m_touchEnabled = c.enabled;
        s->m_frequency = 1000;   // moves are not what this test is about
        journal.events.clear();
        h.down(0, c.downAt);
        h.move(0, {200, 200});
        h.up(0, {200, 200});
        h.step();
        EXPECT_EQ(journal.events, c.expected);
        // Each case needs the spot to itself, or a sprite left from the one before could claim the
        // touch.
        s->removeFromParent();
    }
}

TEST_F(TouchSprites, FollowsTheFingerAndCountsMovesByFrequency) {
    KSSprite* follower = addSprite(1, {200, 200}, true);
    KSSprite* still = addSprite(2, {500, 500}, false);
    // Only each third move is reported, and the number passed on counts reports, not moves. Of the
    // seven moves below, the third and sixth are due and arrive as 1 and 2; the seventh stays
    // silent.
    still->m_frequency = 3;

    h.down(0, {200, 200});
    for (int i = 1; i <= 4; ++i) h.move(0, {200.0f + 10 * i, 200.0f - 5 * i});
    h.up(0, {240, 180});
    EXPECT_EQ(follower->getPosition(), Vec2(240, 180));
    EXPECT_EQ(journal.events, (Events{"1:down", "1:move 1", "1:move 2", "1:move 3", "1:move 4", "1:up"}));

    journal.events.clear();
    h.down(1, {500, 500});
    for (int i = 1; i <= 7; ++i) h.move(1, {500.0f + i, 500});
    h.up(1, {507, 500});
    EXPECT_EQ(still->getPosition(), Vec2(500, 500));
    EXPECT_EQ(journal.events, (Events{"2:down", "2:move 1", "2:move 2", "2:up"}));

    // The next touch counts afresh.
    journal.events.clear();
    h.down(1, {500, 500});
    for (int i = 1; i <= 3; ++i) h.move(1, {500.0f + i, 500});
    h.cancel(1);
    // The third move is due again and arrives as 1, not as 3, so the count of the last touch is
    // gone.
    EXPECT_EQ(journal.events, (Events{"2:down", "2:move 1", "2:cancel"}));
}

TEST_F(TouchSprites, AnInterruptDropsTheTouchAtItsNextMove) {
    KSSprite* s = addSprite(1, {200, 200}, true);
    journal.onMove = [](KSSprite* sprite, engine::Touch*, int count) {
        // Only sets a request: the second move, now being reported, has already been carried out.
        if (count == 2) sprite->interruptTouchEvent();
    };
    h.down(0, {200, 200});
    for (int i = 1; i <= 4; ++i) h.move(0, {200.0f + 10 * i, 200});
    h.up(0, {240, 200});
    // The third move only lets go: the sprite stays where the second left it
    // and hears neither that move nor the end.
    EXPECT_EQ(journal.events, (Events{"1:down", "1:move 1", "1:move 2"}));
    EXPECT_EQ(s->getPosition(), Vec2(220, 200));
    // Letting go uses up the request, so it cannot hit a later touch.
    EXPECT_FALSE(s->m_interrupt);

    // Asked for while no finger is on it, an interrupt has no effect on the next touch.
    journal.onMove = nullptr;
    journal.events.clear();
    s->interruptTouchEvent();
    h.down(0, {220, 200});
    h.move(0, {230, 200});
    h.up(0, {230, 200});
    EXPECT_EQ(journal.events, (Events{"1:down", "1:move 1", "1:up"}));
}

TEST_F(TouchSprites, HandOverOnTouchDownMovesTheFingerToTheOtherSprite) {
    // The order of the two in the dispatch decides whether the first one still
    // sees the move in which it lets go; either way only the target reacts.
    for (bool targetNewer : {false, true}) {
        SCOPED_TRACE(targetNewer ? "target registered last" : "icon registered last");
        KSSprite* icon = nullptr;
        KSSprite* tool = nullptr;
        if (targetNewer) {
            icon = addSprite(1, {200, 200}, true);
            tool = addSprite(2, {600, 800}, true);
        } else {
            tool = addSprite(2, {600, 800}, true);
            icon = addSprite(1, {200, 200}, true);
        }
        journal.onDown = [&](KSSprite* s, engine::Touch* t) {
            // The last argument asks the icon to let go of the touch once the tool has it. The
            // check on s keeps the hand-over to the icon's own touch down.
            if (s == icon) icon->handleTouchEvent(tool, t, true);
        };
        journal.events.clear();
        h.down(0, {200, 200});
        h.move(0, {210, 200});
        h.move(0, {220, 210});
        h.up(0, {220, 210});
        h.step();
        // The lambda holds references to this iteration's icon and tool, so it must not outlive
        // them.
        journal.onDown = nullptr;

        EXPECT_EQ(icon->getPosition(), Vec2(200, 200));
        auto* iconEntry = dispatcher().findHandler(icon);
        ASSERT_NE(iconEntry, nullptr);
        if (targetNewer) {
            // The tool is offered every move first and swallows it.
            EXPECT_EQ(journal.events, (Events{"1:down", "2:move 1", "2:move 2", "2:up"}));
            // The tool moves by the finger's steps, not to its position: (10, 0) and then (10, 10)
            // take it from (600, 800) to (620, 810).
            EXPECT_EQ(tool->getPosition(), Vec2(620, 810));
        } else {
            // The icon takes the first move to let go; the tool drives on from the second.
            EXPECT_EQ(journal.events, (Events{"1:down", "2:move 1", "2:up"}));
            // The first step, (10, 0), was spent on the icon's letting go, so only (10, 10)
            // reaches the tool.
            EXPECT_EQ(tool->getPosition(), Vec2(610, 810));
            EXPECT_EQ(iconEntry->claimedCount(), 0u);
        }
        icon->removeFromParent();
        tool->removeFromParent();
    }
}

TEST_F(TouchSprites, AHandedOverTouchCountsItsMovesFromOne) {
    KSSprite* icon = addSprite(1, {200, 200}, false);
    KSSprite* tool = addSprite(2, {600, 800}, true);
    // The tool is dragged once on its own first, and asked to let go while idle.
    h.drag({600, 800}, {600, 700}, 3 * mbtest::Harness::kFrame);
    // The tool now carries both an old move count and an open interrupt request. The hand-over
    // must clear both, or the tool would drop its first move or not count from 1.
    tool->interruptTouchEvent();
    journal.onDown = [&](KSSprite* s, engine::Touch* t) {
        if (s == icon) icon->handleTouchEvent(tool, t, true);
    };
    journal.events.clear();
    h.down(0, {200, 200});
    h.move(0, {210, 200});
    h.move(0, {220, 200});
    h.up(0, {220, 200});
    EXPECT_EQ(journal.events, (Events{"1:down", "2:move 1", "2:move 2", "2:up"}));
}

TEST_F(TouchSprites, HandOverToAnUnregisteredDelegateStillInterruptsWhenAsked) {
    KSSprite* icon = addSprite(1, {200, 200}, true);
    // It has no entry in the dispatch, so the touch cannot be moved to it, yet the icon must still
    // let go.
    kidstest::Floor stranger;   // never registered with the dispatch
    Events strangerEvents;
    stranger.events = &strangerEvents;
    journal.onDown = [&](KSSprite* s, engine::Touch* t) { s->handleTouchEvent(&stranger, t, true); };
    h.down(0, {200, 200});
    h.move(0, {210, 200});
    h.move(0, {220, 200});
    h.up(0, {220, 200});
    EXPECT_TRUE(strangerEvents.empty());
    // The floor gets nothing either: the icon claimed the touch down, and a delegate that did not
    // claim a touch at its start is not sent the rest.
    EXPECT_EQ(journal.events, (Events{"1:down"}));
    EXPECT_EQ(icon->getPosition(), Vec2(200, 200));
}

TEST_F(TouchSprites, RemovedFromTheSceneItHearsNoMoreTouches) {
    KSSprite* s = addSprite(1, {200, 200}, true);
    // Keeps the sprite alive while no parent owns it; the matching release() comes after the layer
    // has taken it back.
    s->retain();
    s->removeFromParent();
    EXPECT_EQ(dispatcher().findHandler(s), nullptr);
    h.tap({200, 200});
    EXPECT_EQ(journal.events, (Events{"floor:began", "floor:ended"}));
    layer->addChild(s);
    s->release();
    journal.events.clear();
    h.tap({200, 200});
    EXPECT_EQ(journal.events, (Events{"1:down", "1:up"}));
}

TEST_F(TouchSprites, AListenerMayRemoveTheSpriteFromItsCallback) {
    KSSprite* s = addSprite(1, {200, 200}, true);
    // Removal drops the layer's reference while the sprite is still handling the end of the touch,
    // so the sprite must survive until that call has returned.
    journal.onUp = [](KSSprite* sprite, engine::Touch*) { sprite->removeFromParent(); };
    h.step();   // the layer is now its only owner
    h.down(0, {200, 200});
    h.move(0, {205, 200});
    h.up(0, {205, 200});
    h.step();
    EXPECT_EQ(journal.events, (Events{"1:down", "1:move 1", "1:up"}));
    EXPECT_EQ(layer->getChildrenCount(), 0);
    (void)s;
}

TEST_F(TouchSprites, AMissingPictureGivesNoSpriteAndALogLine) {
    EXPECT_EQ(KSSprite::create("Image/MainGame/no_such_tool.png", true), nullptr);
    EXPECT_EQ(KSRectSprite::create("Image/MainGame/no_such_tool.png", false), nullptr);
    // A null path must give no sprite, just as a missing file does.
    EXPECT_EQ(KSSprite::create(nullptr, false), nullptr);
    EXPECT_TRUE(h.log().contains("Image/MainGame/no_such_tool.png"));
    h.step();
}

// --- response rectangles -------------------------------------------------------------------

class RectSprites : public TouchSprites {
protected:
    KSRectSprite* addRectSprite(Vec2 at) {
        KSRectSprite* s = addSprite<KSRectSprite>(7, at, true);
        // The same journal serves both callbacks, so plain and rectangle reports appear in one
        // list in the order they came.
        s->m_rectCallback = &journal;
        return s;
    }
};

TEST_F(RectSprites, RespondPointUsesTheOffsetAndTheParentsOrigin) {
    engine::Node* panel = engine::Node::create();
    panel->setContentSize(engine::Size(300, 200));
    panel->setPosition(100, 50);
    layer->addChild(panel);
    KSRectSprite* s = addSprite<KSRectSprite>(7, {40, 30}, true, panel);
    s->setAnchorPoint(Vec2(0.5f, 0.5f));
    s->setRespondAnchorPoint(Vec2(1, 0));   // lower-right corner of the 64 x 64 picture
    // The offset is the respond anchor minus the sprite's own anchor: (1, 0) - (0.5, 0.5). Times
    // the size of 64 it gives (32, -32), so the point below comes to (172, 48).
    EXPECT_EQ(s->m_respondOffset, Vec2(0.5f, -0.5f));
    EXPECT_EQ(s->m_parentOrigin, Vec2(100, 50));
    EXPECT_EQ(s->respondPoint(), Vec2(100 + 40 + 32, 50 + 30 - 32));

    // A rectangle holding exactly that point (edges count) reports index 0.
    s->addRect(engine::Rect(150, 40, 22, 8), Vec2(0, 0));
    EXPECT_EQ(s->isInRect(), 0);
    // One unit to the right puts the point at x = 173, past the rectangle's right edge at 150 + 22
    // = 172. -1 means that no rectangle holds it.
    s->setPosition(41, 30);
    EXPECT_EQ(s->isInRect(), -1);
}

TEST_F(RectSprites, RectanglesAreKeptOnceAfterTheirOffset) {
    KSRectSprite* s = addRectSprite({100, 100});
    s->addRect(engine::Rect(0, 0, 10, 10), Vec2(5, 5));
    s->addRect(engine::Rect(5, 5, 10, 10), Vec2(0, 0));   // the same rectangle once moved
    s->addRect(engine::Rect(0, 0, 10, 10), Vec2(0, 0));
    // The first two calls both come to (5, 5, 10, 10) and share one entry; the third has no offset
    // and stays a rectangle of its own.
    ASSERT_EQ(s->m_rects.size(), 2u);
    EXPECT_TRUE(s->isContain(engine::Rect(5, 5, 10, 10)));
    EXPECT_FALSE(s->isContain(engine::Rect(5, 5, 10, 11)));
    s->removeAllRect();
    EXPECT_TRUE(s->m_rects.empty());
}

TEST_F(RectSprites, MovesAndReleasesInsideARectangleGoToTheRectangleListener) {
    KSRectSprite* s = addRectSprite({100, 100});
    s->setRespondAnchorPoint(Vec2(0.5f, 0.5f));   // the centre (the anchor): offset (0, 0)
    s->addRect(engine::Rect(300, 300, 100, 100), Vec2());
    s->addRect(engine::Rect(500, 300, 100, 100), Vec2());
    s->addRect(engine::Rect(300, 600, 100, 100), Vec2());

    // Dragged through rectangle 2 and released there.
    h.down(0, {100, 100});
    // The sprite follows the finger from its centre, so its respond point is where the finger is.
    // This move is in no rectangle and goes to the plain listener; the next two are in the last
    // one added, index 2.
    h.move(0, {200, 200});
    h.move(0, {350, 650});
    h.move(0, {360, 660});
    h.up(0, {360, 660});
    EXPECT_EQ(journal.events, (Events{"7:down", "7:move 1", "7:inrect 2", "7:inrect 2", "7:endinrect 2"}));

    // Dragged out again and released outside every rectangle; moves outside
    // count on from where they were, the ones inside do not count.
    journal.events.clear();
    h.down(0, {360, 660});
    // The sprite was left at (360, 660) by the first drag, which is why this touch begins there.
    // Here x = 450 lies between the right edge of 0 at 400 and the left edge of 1 at 500.
    h.move(0, {450, 350});   // between rectangles 0 and 1
    h.move(0, {550, 350});   // in 1
    h.move(0, {700, 200});
    h.up(0, {700, 200});
    EXPECT_EQ(journal.events, (Events{"7:down", "7:move 1", "7:inrect 1", "7:move 2", "7:up"}));
}

TEST_F(RectSprites, WithOverlappingRectanglesTheLowestIndexWins) {
    KSRectSprite* s = addRectSprite({100, 100});
    // The index is the order of adding. The smallest rectangle comes first here, and the
    // middle-sized one last, so size cannot explain the results.
    s->addRect(engine::Rect(400, 400, 100, 100), Vec2());
    s->addRect(engine::Rect(300, 300, 300, 300), Vec2());
    s->addRect(engine::Rect(350, 350, 200, 200), Vec2());
    h.down(0, {100, 100});
    h.move(0, {320, 320});   // only in 1
    h.move(0, {360, 360});   // in 1 and 2
    h.move(0, {450, 450});   // in all three
    h.up(0, {450, 450});
    EXPECT_EQ(journal.events, (Events{"7:down", "7:inrect 1", "7:inrect 1", "7:inrect 0", "7:endinrect 0"}));
}

TEST_F(RectSprites, FrequencyCountsEveryMoveInsideAndOutside) {
    KSRectSprite* s = addRectSprite({100, 100});
    // One counter over all moves decides which are due, here the second and the fourth. The number
    // passed to onSpriteMove() counts only the reports made outside, so the fourth move arrives as
    // 1.
    s->m_frequency = 2;
    s->addRect(engine::Rect(200, 0, 400, 400), Vec2());
    h.down(0, {100, 100});
    h.move(0, {150, 100});   // 1 out
    h.move(0, {250, 100});   // 2 in: due
    h.move(0, {260, 100});   // 3 in
    h.move(0, {100, 500});   // 4 out: due
    h.move(0, {110, 500});   // 5 out
    h.up(0, {110, 500});
    EXPECT_EQ(journal.events, (Events{"7:down", "7:inrect 0", "7:move 1", "7:up"}));
}

TEST_F(RectSprites, WithoutARectangleListenerItBehavesAsAPlainSprite) {
    KSRectSprite* s = addRectSprite({100, 100});
    s->m_rectCallback = nullptr;
    // Covers the whole path of the drag, so only the missing listener can explain the plain move
    // and up reports.
    s->addRect(engine::Rect(0, 0, 768, 1024), Vec2());
    h.down(0, {100, 100});
    h.move(0, {120, 100});
    h.up(0, {120, 100});
    EXPECT_EQ(journal.events, (Events{"7:down", "7:move 1", "7:up"}));
}

} // namespace
