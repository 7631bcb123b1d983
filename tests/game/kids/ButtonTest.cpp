/*
 * Drives menu buttons with simulated fingers and checks how they look while held and what they
 * report when let go. Buttons made by the fixture go into one menu in the running scene, and
 * touches sent through the harness reach them there. A completed press calls back into a shared
 * owner, which appends the button's user code to a list, so the tests can check both which buttons
 * fired and in what order. The cases cover three kinds of press feedback: darkening, a running
 * action and a second picture.
 */
#include <gtest/gtest.h>

#include "KidsTestSupport.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "kids/KSButton.h"
#include "kids/KSMenu.h"

using engine::Color3B;
using engine::Vec2;
using kids::KSButton;
using kids::KSMenu;

namespace {

// The owner of buttons: one handler that counts activations by code.
struct Owner {
    std::vector<int> pressed;
    // The cast is unchecked, so this handler may only be given to senders that are nodes.
    void btnCallback(engine::Ref* sender) { pressed.push_back(static_cast<engine::Node*>(sender)->getUserCode()); }
};

class Buttons : public ::testing::Test {
protected:
    // A scene must be running before a button is placed, because the menu is added to it.
    void SetUp() override { h.run(engine::Scene::create()); }

    engine::Sprite* picture(Color3B color = Color3B(200, 100, 50)) {
        engine::Sprite* s = engine::Sprite::create(kidstest::disc());
        s->setColor(color);
        return s;
    }
    // The first button creates the menu and later ones join it, so several buttons in a test share
    // one menu. The user code is what the owner records on activation.
    KSButton* place(KSButton* button, int code, Vec2 at) {
        button->setUserCode(code);
        button->setPosition(at);
        if (!menu) {
            menu = KSMenu::create(button, nullptr);
            h.scene()->addChild(menu);
        } else {
            menu->addChild(button);
        }
        return button;
    }
    static Color3B colorOf(KSButton* b) { return b->getNormalImage()->getColor(); }

    // Declared before the harness so that it is destroyed after it: buttons in the harness's scene
    // hold this object's address.
    Owner owner;
    mbtest::Harness h;
    KSMenu* menu = nullptr;
};

TEST_F(Buttons, WithoutPressedPictureOrActionItDarkensWhilePressed) {
    KSButton* b = place(KSButton::create(picture(), nullptr, &owner, &Owner::btnCallback), 3, {300, 300});
    EXPECT_EQ(b->m_pressMode, 2);
    EXPECT_EQ(b->m_normalColor, Color3B(200, 100, 50));
    EXPECT_EQ(b->getContentSize(), engine::Size(64, 64));

    h.down(0, {300, 300});
    // Each channel is halved: 200, 100, 50 becomes 100, 50, 25.
    EXPECT_EQ(colorOf(b), Color3B(100, 50, 25));
    h.move(0, {500, 500});   // off the button
    EXPECT_EQ(colorOf(b), Color3B(200, 100, 50));
    h.move(0, {310, 290});   // back on it
    EXPECT_EQ(colorOf(b), Color3B(100, 50, 25));
    h.up(0, {310, 290});
    EXPECT_EQ(colorOf(b), Color3B(200, 100, 50));
    EXPECT_EQ(owner.pressed, std::vector<int>{3});

    // White halves to 127 (a shift, not a rounding).
    KSButton* w = place(KSButton::create(picture(Color3B::white()), nullptr, &owner, &Owner::btnCallback), 4, {500, 300});
    h.down(1, {500, 300});
    EXPECT_EQ(colorOf(w), Color3B(127, 127, 127));
    // A cancelled touch restores the colour like a release but activates nothing, so code 4 never
    // reaches the list.
    h.cancel(1);
    EXPECT_EQ(colorOf(w), Color3B::white());
    EXPECT_EQ(owner.pressed, std::vector<int>{3});
}

TEST_F(Buttons, ReleaseWithoutPressLeavesTheColourAlone) {
    KSButton* b = place(KSButton::create(picture(), nullptr, &owner, &Owner::btnCallback), 3, {300, 300});
    // A finger put down beside the button and lifted on it selects nothing.
    h.down(0, {600, 800});
    h.up(0, {300, 300});
    EXPECT_EQ(colorOf(b), Color3B(200, 100, 50));
    EXPECT_TRUE(owner.pressed.empty());
    // Neither does a lone unselect, nor a double select.
    b->unselected();
    EXPECT_EQ(colorOf(b), Color3B(200, 100, 50));
    b->selected();
    // A second select must neither halve again, which would give 50, 25, 12, nor take the darkened
    // colour for the normal one, which the unselect would then restore.
    b->selected();
    EXPECT_EQ(colorOf(b), Color3B(100, 50, 25));
    b->unselected();
    EXPECT_EQ(colorOf(b), Color3B(200, 100, 50));
}

TEST_F(Buttons, ThePressActionRestartsOnEveryPressAndIsNotUndone) {
    KSButton* b = place(KSButton::create(picture(), nullptr, &owner, &Owner::btnCallback), 5, {300, 300});
    b->setButtonAction(engine::Sequence::create(engine::ScaleTo::create(0.1f, 1.5f), engine::ScaleTo::create(0.1f, 1.0f)),
                       Vec2(0.5f, 0.5f));
    engine::Node* normal = b->getNormalImage();
    EXPECT_EQ(normal->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // The middle of the 64 x 64 picture, so with a centred anchor it grows in place.
    EXPECT_EQ(normal->getPosition(), Vec2(32, 32));

    h.down(0, {300, 300});
    h.step(3);
    // Three frames are half of the first 0.1 s, so the scale is halfway from 1.0 to 1.5.
    EXPECT_NEAR(normal->getScale(), 1.25f, 0.02f);
    h.up(0, {300, 300});
    h.step(1);
    EXPECT_GT(normal->getScale(), 1.3f);   // still growing: release does not undo it
    EXPECT_EQ(owner.pressed, std::vector<int>{5});

    // Pressed again before it ended: it starts over, so 0.1 s later it is at its peak
    // (left running it would be on its way back down by then).
    h.down(0, {300, 300});
    // The earlier run is stopped first; two at once would both set the scale.
    EXPECT_EQ(normal->numberOfRunningActions(), 1);
    h.step(6);
    EXPECT_NEAR(normal->getScale(), 1.5f, 0.02f);
    h.up(0, {300, 300});
    // Longer than the 0.2 s sequence, so the picture is back at its own size.
    h.advance(0.5);
    EXPECT_FLOAT_EQ(normal->getScale(), 1.0f);
    EXPECT_EQ(colorOf(b), Color3B(200, 100, 50));   // an action replaces the darkening

    // Without the action it darkens again.
    b->setButtonAction(nullptr, Vec2());
    h.down(0, {300, 300});
    EXPECT_EQ(colorOf(b), Color3B(100, 50, 25));
    h.up(0, {300, 300});
}

TEST_F(Buttons, WithAPressedPictureItShowsThatPicture) {
    engine::Sprite* pressed = picture(Color3B(10, 20, 30));
    KSButton* b = place(KSButton::create(picture(), pressed, &owner, &Owner::btnCallback), 6, {300, 300});
    EXPECT_EQ(b->m_pressMode, 1);
    h.down(0, {300, 300});
    EXPECT_TRUE(pressed->isVisible());
    EXPECT_FALSE(b->getNormalImage()->isVisible());
    // The pressed picture takes the place of darkening, so the normal one keeps its colour.
    EXPECT_EQ(colorOf(b), Color3B(200, 100, 50));
    h.up(0, {300, 300});
    EXPECT_FALSE(pressed->isVisible());
    EXPECT_TRUE(b->getNormalImage()->isVisible());
    EXPECT_EQ(owner.pressed, std::vector<int>{6});
}

TEST_F(Buttons, AMenuHoldsSeveralButtonsAndAPlainNodeCannotBeDarkened) {
    engine::Node* plain = engine::Node::create();
    // A bare node has no picture to take a size from, so it is given an area to touch.
    plain->setContentSize(engine::Size(80, 40));
    KSButton* a = KSButton::create(plain, nullptr, &owner, &Owner::btnCallback);
    KSButton* b = KSButton::create(picture(), nullptr, &owner, &Owner::btnCallback);
    ASSERT_NE(a, nullptr);
    a->setUserCode(1);
    b->setUserCode(2);
    a->setPosition(100, 100);
    b->setPosition(300, 100);
    menu = KSMenu::create(a, b, nullptr);
    h.scene()->addChild(menu);
    EXPECT_EQ(menu->getChildrenCount(), 2);
    h.down(0, {100, 100});
    // The colour stays white, yet the press still counts: code 1 is recorded below.
    EXPECT_EQ(plain->getColor(), Color3B::white());
    h.up(0, {100, 100});
    h.tap({300, 100});
    EXPECT_EQ(owner.pressed, (std::vector<int>{1, 2}));
    // Without a normal picture no button is made, so callers get null.
    EXPECT_EQ(KSButton::create(nullptr, nullptr, &owner, &Owner::btnCallback), nullptr);
}

} // namespace
