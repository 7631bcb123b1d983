#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "kids/KSButton.h"
#include "kids/KSMenu.h"
#include "kids/Singleton.h"
#include "kids/SoundPlayer.h"
#include "leisure/SettingDropDown.h"
#include "support/Harness.h"

using engine::Vec2;
using kids::KSButton;

namespace {

const Vec2 kSetting(400, 800);
const char* kRoll = "Sound/button_roll.mp3";

// One way a scene lays its drop-down out: the members' codes and directions in
// configuration order, where each should stand once open, and the timing.
struct Layout {
    const char* name;
    std::vector<SettingDropDown::Member> members;   // buttons filled in by the fixture
    std::vector<Vec2> openAt;                       // offsets from the settings button
    float step, hold;
    bool flagFirst;
};

// The leisure room's: home, map and sound 100, 200 and 300 below, 0.2 s steps.
Layout roomLayout() {
    return {"room", {{nullptr, 0, {0, -100}}, {nullptr, 7, {0, -100}}, {nullptr, 6, {0, -100}}},
            {{0, -100}, {0, -200}, {0, -300}}, 0.2f, 0.5f, false};
}
// The show's: back and next below, home and sound to the right, 0.3 s steps, the flag flipping first.
Layout showLayout() {
    return {"show",
            {{nullptr, 4, {0, -100}}, {nullptr, 1, {0, -100}}, {nullptr, 3, {100, 0}}, {nullptr, 6, {100, 0}}},
            {{0, -100}, {0, -200}, {100, 0}, {200, 0}},
            0.3f, 0.4f, true};
}

// A scene holding a settings button and the members in one menu, all at the
// settings button's place; the settings button toggles the drop-down, and the
// scene ticks it every 0.1 s as the activity scenes do.
class DropDown : public ::testing::Test {
protected:
    void SetUp() override {
        SoundPlayer* sound = Singleton<SoundPlayer>::getInstance();
        if (!sound->m_audioOn) sound->switchAudio();
        h.run(engine::Scene::create());
    }

    KSButton* button(int code) {
        auto* b = KSButton::create(engine::Sprite::create(mbtest::fixture("render/disc.png")), nullptr, this,
                                   &DropDown::pressed);
        b->setUserCode(code);
        b->setPosition(kSetting);
        return b;
    }
    void pressed(engine::Ref* sender) {
        presses.push_back(static_cast<engine::Node*>(sender)->getUserCode());
        if (sender == setting) drop->toggle();
    }

    void build(Layout layout) {
        this->layout = layout;
        setting = button(5);
        std::vector<engine::MenuItem*> items{setting};
        for (auto& m : this->layout.members) {
            m.button = button(m.code);
            items.push_back(m.button);
        }
        h.scene()->addChild(kids::KSMenu::createWithArray(items));
        drop = std::make_unique<SettingDropDown>();
        SettingDropDown::Config c;
        c.settingButton = setting;
        c.members = this->layout.members;
        c.stepTime = layout.step;
        c.openHold = layout.hold;
        c.flagFlipsFirst = layout.flagFirst;
        c.buttonIsPut = &isPut;
        c.closeTicks = &ticks;
        c.menuIsEnable = &enabled;
        ASSERT_TRUE(drop->configure(c));
        h.scene()->schedule([this](float) { if (drop) drop->tick(); }, "dropdown", 0.1f);
        h.step();
    }

    KSButton* member(std::size_t i) const { return layout.members[i].button; }
    bool allEnabled(bool on) const {
        bool same = setting->isEnabled() == on;
        for (auto& m : layout.members) same = same && m.button->isEnabled() == on;
        return same;
    }
    // Every member at rest where it should be, open or closed.
    void expectAtRest(bool open) const {
        for (std::size_t i = 0; i < layout.members.size(); ++i) {
            SCOPED_TRACE(layout.name + std::string(" member ") + std::to_string(i));
            const Vec2 at = kSetting + (open ? layout.openAt[i] : Vec2());
            EXPECT_NEAR(member(i)->getPosition().x, at.x, 0.01);
            EXPECT_NEAR(member(i)->getPosition().y, at.y, 0.01);
            EXPECT_EQ(member(i)->isVisible(), open);
            EXPECT_NEAR(std::fmod(member(i)->getRotation(), 360.0f), 0, 0.01);
            EXPECT_EQ(member(i)->numberOfRunningActions(), 0);
        }
    }
    int rolls() { return h.audio().countStartingWith(std::string("effect play ") + kRoll + " "); }

    mbtest::Harness h;
    Layout layout;
    KSButton* setting = nullptr;
    std::unique_ptr<SettingDropDown> drop;
    bool isPut = true;
    int ticks = 0;
    bool enabled = true;
    std::vector<int> presses;
};

TEST_F(DropDown, OpensAndClosesInEachLayoutWithTheButtonsDisabledForSevenTenths) {
    for (Layout layout : {roomLayout(), showLayout()}) {
        SCOPED_TRACE(layout.name);
        h.run(engine::Scene::create());
        isPut = true, ticks = 0, enabled = true;
        const int rollsBefore = rolls();
        build(layout);
        expectAtRest(false);

        h.tap(kSetting);
        EXPECT_EQ(rolls(), rollsBefore + 1);
        EXPECT_TRUE(allEnabled(false));
        EXPECT_FALSE(enabled);   // the re-enabling step never ran
        // The room's flag turns once the drop-down stands; the show's at once.
        EXPECT_EQ(isPut, !layout.flagFirst);
        h.tap(kSetting);   // falls in the animation: the settings button is disabled
        EXPECT_EQ(presses.size(), 1u);
        h.advance(0.6);
        EXPECT_TRUE(allEnabled(false));
        h.advance(0.15);
        EXPECT_TRUE(allEnabled(true));
        EXPECT_FALSE(isPut);
        expectAtRest(true);

        // The settings button closes it again, the flag turning at once.
        h.tap(kSetting);
        EXPECT_EQ(rolls(), rollsBefore + 2);
        EXPECT_TRUE(isPut);
        EXPECT_TRUE(allEnabled(false));
        h.advance(0.6);
        EXPECT_TRUE(allEnabled(false));
        h.advance(0.15);
        EXPECT_TRUE(allEnabled(true));
        expectAtRest(false);
        EXPECT_EQ(presses, (std::vector<int>{5, 5}));
        presses.clear();
    }
}

TEST_F(DropDown, AMemberOnlyShowsOnceItHasReachedTheEndOfTheOneBeforeIt) {
    build(roomLayout());
    h.tap(kSetting);
    // 0.2 s in: home has spun out and shows, map has slid hidden under home, sound is half way.
    h.advance(0.2 - mbtest::Harness::kFrame);
    EXPECT_TRUE(member(0)->isVisible());
    EXPECT_FALSE(member(2)->isVisible());
    EXPECT_NEAR(member(1)->getPosition().y, kSetting.y - 100, 2);
    EXPECT_NEAR(member(2)->getPosition().y, kSetting.y - 100, 2);
    h.advance(0.25);
    EXPECT_TRUE(member(1)->isVisible());
    EXPECT_TRUE(member(2)->isVisible());
}

TEST_F(DropDown, LeftOpenItClosesAtTheEightyFirstTickWithItsSound) {
    build(roomLayout());
    h.advance(1);
    EXPECT_EQ(ticks, 0);   // no counting while closed
    h.tap(kSetting);
    while (isPut) h.step();
    const double opened = h.now();
    const int rollsOpen = rolls();
    h.advance(8.0);
    EXPECT_FALSE(isPut);
    EXPECT_GE(ticks, 79);
    while (!isPut && h.now() - opened < 10) h.step();
    // Ticks count once the drop-down stands: the 81st comes 8.1 s later.
    EXPECT_NEAR(h.now() - opened, 8.1, 0.12);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(rolls(), rollsOpen + 1);
    h.advance(0.8);
    expectAtRest(false);
    EXPECT_TRUE(allEnabled(true));
}

TEST_F(DropDown, CloseNowIsSilentAndOnlyActsOnAnOpenDropDown) {
    build(roomLayout());
    drop->closeNow();   // closed: nothing starts
    h.step();
    expectAtRest(false);
    EXPECT_TRUE(allEnabled(true));

    h.tap(kSetting);
    h.advance(0.3);
    drop->closeNow();   // still opening: it counts as closed and finishes opening
    h.advance(0.5);
    EXPECT_FALSE(isPut);
    expectAtRest(true);

    const int rollsOpen = rolls();
    drop->closeNow();
    h.step();   // the closing's first step turns the flag
    EXPECT_TRUE(isPut);
    h.advance(0.75);
    expectAtRest(false);
    EXPECT_TRUE(allEnabled(true));
    EXPECT_EQ(rolls(), rollsOpen);
}

TEST_F(DropDown, TheShowAndHideStepsFindTheirButtonByCodeAndIgnoreOthers) {
    build(showLayout());
    engine::RefPtr<engine::Node> stranger(engine::Node::create());
    stranger->setUserCode(6);
    drop->visibleTrue(stranger);
    EXPECT_TRUE(member(3)->isVisible());
    drop->visibleFalse(stranger);
    EXPECT_FALSE(member(3)->isVisible());
    stranger->setUserCode(5);   // the settings button's own code is not a member's
    drop->visibleFalse(stranger);
    EXPECT_TRUE(setting->isVisible());
    drop->visibleTrue(nullptr);
    EXPECT_EQ(drop->memberWithCode(1), member(1));
    EXPECT_EQ(drop->memberWithCode(2), nullptr);
}

TEST_F(DropDown, WithoutItsStateItRefusesAndDoesNothing) {
    h.step();
    SettingDropDown lonely;
    SettingDropDown::Config c;
    c.settingButton = button(5);
    EXPECT_FALSE(lonely.configure(c));
    EXPECT_TRUE(h.log().contains("SettingDropDown: a settings button and the three state fields are needed"));
    lonely.toggle();
    lonely.tick();
    lonely.setMenuIsEnable();
    EXPECT_TRUE(c.settingButton->isEnabled());
    EXPECT_EQ(rolls(), 0);
}

TEST_F(DropDown, DestroyedMidAnimationItLeavesNoStepToRun) {
    build(roomLayout());
    h.tap(kSetting);
    h.advance(0.1);
    drop.reset();
    for (std::size_t i = 0; i < layout.members.size(); ++i) EXPECT_EQ(member(i)->numberOfRunningActions(), 0);
    h.advance(1);   // a step reaching the freed drop-down would be caught by the sanitizers
    EXPECT_FALSE(enabled);   // the re-enabling step never ran
}

} // namespace
