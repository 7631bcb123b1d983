/*
 * Plays finger touches on buttons and checks when they click, which picture they show and which
 * touches they leave to what lies below. Clicks and touches that fall through are written to the
 * journal in order, so a test clears it before the touches it wants to judge and compares it
 * afterwards.
 */
#include <gtest/gtest.h>

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

#include "WidgetFixture.h"

using namespace engine;
using namespace widgettest;

namespace {

using Lines = std::vector<std::string>;

class ButtonTest : public WidgetTest {};

TEST_F(ButtonTest, ClickNeedsTheFingerToComeUpOnTheButton) {
    WidgetWindow* w = addWindow();
    Button* b = button("b", Vec2(200, 200));
    w->addChild(b);
    // Centred at (200, 200), this size gives a box of 160..240 by 180..220. The cases rely on it:
    // (239, 219) is just inside and (250, 200) is outside.
    ASSERT_EQ(b->getContentSize(), Size(80, 40));

    struct Case {
        const char* what;
        std::vector<Vec2> path;   // down, moves..., up
        bool clicks;
    };
    const Case cases[] = {
        {"tap", {Vec2(200, 200), Vec2(200, 200)}, true},
        {"edge of the box", {Vec2(239, 219), Vec2(239, 219)}, true},
        {"up outside", {Vec2(200, 200), Vec2(300, 200)}, false},
        {"off and back on", {Vec2(200, 200), Vec2(300, 300), Vec2(210, 190), Vec2(210, 190)}, true},
        {"down outside, up inside", {Vec2(250, 200), Vec2(200, 200)}, false},
    };
    for (const Case& c : cases) {
        journal.clear();
        h.down(0, c.path.front());
        // Only the points between first and last are moved through here; a path of two points
        // skips the loop.
        for (std::size_t i = 1; i + 1 < c.path.size(); ++i) h.move(0, c.path[i]);
        // The finger reaches its last point before it lifts, so "up outside" has already left the
        // button when the up arrives.
        h.move(0, c.path.back());
        h.up(0, c.path.back());
        h.step();
        EXPECT_EQ(heard("b:click"), c.clicks) << c.what;
        // Whether or not it clicked, the button must not stay pressed after the finger is gone.
        EXPECT_FALSE(b->isSelected()) << c.what;
    }
}

TEST_F(ButtonTest, PressedPictureDisabledStateAndText) {
    WidgetWindow* w = addWindow();
    Button* b = button("b", Vec2(200, 200));
    b->setText("Name");
    w->addChild(b);
    ASSERT_NE(b->getLabel(), nullptr);
    EXPECT_EQ(b->getText(), "Name");
    EXPECT_EQ(b->getLabel()->getString(), "Name");
    EXPECT_EQ(b->getNormalImagePath(), "button.png");

    h.down(0, Vec2(200, 200));
    EXPECT_TRUE(b->isSelected());
    EXPECT_TRUE(b->getSelectedImage()->isVisible());
    EXPECT_FALSE(b->getNormalImage()->isVisible());
    h.move(0, Vec2(400, 400));
    EXPECT_FALSE(b->getSelectedImage()->isVisible()) << "dragged off: shown normal";
    EXPECT_TRUE(b->getNormalImage()->isVisible());
    h.up(0, Vec2(400, 400));

    // Disabled: the touch is not taken, it reaches what lies below.
    b->setEnabled(false);
    journal.clear();
    h.tap(Vec2(200, 200));
    EXPECT_EQ(journal, (Lines{"below:began 0", "below:ended 0"}));
    EXPECT_NE(b->getNormalImage()->getColor(), Color3B::white()) << "a disabled button without its own picture dims";
    // Once enabled, the same tap gives only the click: the button takes the touch and nothing
    // reaches the layer below.
    b->setEnabled(true);
    journal.clear();
    h.tap(Vec2(200, 200));
    EXPECT_EQ(journal, (Lines{"b:click"}));
}

TEST_F(ButtonTest, WithoutPressedPictureTheNormalOneDarkensWhileHeld) {
    WidgetWindow* w = addWindow();
    // No pressed picture is given, so the normal one stays visible and its colour has to show the
    // press. White is the untinted state, which the release must bring back.
    Button* b = Button::create("button.png");
    b->setPosition(200, 200);
    w->addChild(b);
    h.down(0, Vec2(200, 200));
    EXPECT_TRUE(b->getNormalImage()->isVisible());
    EXPECT_LT(b->getNormalImage()->getColor().r, 255);
    h.up(0, Vec2(200, 200));
    EXPECT_EQ(b->getNormalImage()->getColor(), Color3B::white());
}

TEST_F(ButtonTest, MissingPictureGivesNullAndALogLine) {
    EXPECT_EQ(Button::create("nope.png"), nullptr);
    EXPECT_TRUE(h.log().contains("nope.png"));
    // A missing pressed picture only loses that look.
    Button* b = Button::create("button.png", "nope_on.png");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getSelectedImage(), nullptr);
}

TEST_F(ButtonTest, ListenerMayRemoveTheButton) {
    WidgetWindow* w = addWindow();
    Button* b = button("b", Vec2(200, 200));
    // This replaces the listener that journals "b:click", so "removed" is the only entry expected.
    // The lambda still uses its captured pointer after the removal, so the button and its listener
    // must last until the call returns.
    b->setOnClickListener([this](Button* sender) {
        sender->removeFromParent();
        journal.push_back("removed");
    });
    w->addChild(b);
    h.tap(Vec2(200, 200));
    EXPECT_EQ(journal, (Lines{"removed"}));
    EXPECT_EQ(w->getChildrenCount(), 0);
}

} // namespace
