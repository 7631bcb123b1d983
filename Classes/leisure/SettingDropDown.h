#pragma once
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"

namespace engine {
class FiniteTimeAction;
class Node;
} // namespace engine
namespace kids {
class KSButton;
}

// The settings drop-down of the activity scenes: a settings button under which a
// few buttons lie hidden. Opening spins them out one step after the other along
// their direction, closing spins them back under the settings button, and the
// drop-down closes by itself when it stays open for more than 80 ticks of 0.1 s.
// While either animation runs the settings button and the drop-down's buttons
// are disabled.
//
// The scene keeps the state the drop-down works on (its closed flag, its tick
// counter and its "buttons enabled" flag, often process-wide) and hands the
// drop-down pointers to them; it schedules its own tick every 0.1 s and forwards
// it to tick(). The animations call the step operations below.
//
//     SettingDropDown::Config c;
//     c.settingButton = m_settingButton;
//     c.members = {{m_homeButton, 0, {0, -100}}, {m_mapButton, 7, {0, -100}}, {m_musicButton, 6, {0, -100}}};
//     c.buttonIsPut = &m_ButtonIsPut; c.closeTicks = &s_closeSettingTicks; c.menuIsEnable = &m_MenuIsEnable;
//     m_dropDown.configure(c);
class SettingDropDown {
public:
    struct Member {
        kids::KSButton* button = nullptr;
        // The code by which the show and hide steps find this button (normally its user data).
        int code = 0;
        // One step of the slide-out: members with the same direction form a chain; the
        // n-th of a chain (in configuration order) ends n steps away from the settings button.
        engine::Vec2 direction;
    };

    struct Config {
        kids::KSButton* settingButton = nullptr;
        // The first member leads: its animation carries the enable and flag steps.
        std::vector<Member> members;
        float stepTime = 0.2f;        // one spin, and one step of a slide under the settings button
        float openHold = 0.5f;        // the wait after the lead's spin while opening
        float closeHold = 0.1f;       // the wait after the lead has been hidden while closing
        // The closed flag flips as the opening starts (true) or once it has finished (false).
        bool flagFlipsFirst = false;
        int autoCloseTicks = 80;      // the drop-down closes at the tick that passes this count
        std::string sound = "Sound/button_roll.mp3";
        bool* buttonIsPut = nullptr;  // true while the drop-down counts as closed
        int* closeTicks = nullptr;    // ticks since it opened
        bool* menuIsEnable = nullptr; // whether the settings button and the members take presses
    };

    SettingDropDown() = default;
    ~SettingDropDown();
    SettingDropDown(const SettingDropDown&) = delete;
    SettingDropDown& operator=(const SettingDropDown&) = delete;

    // Takes the buttons (they are retained) and hides the members. False, with a log
    // line, when a state pointer or the settings button is missing; the drop-down then
    // does nothing.
    bool configure(const Config& config);
    bool isConfigured() const { return m_configured; }

    bool isClosed() const;
    // The settings button: opens a closed drop-down, closes an open one, with the sound.
    void toggle();
    void open();
    // Closes with the closing animation (no sound) if the drop-down counts as open.
    void closeNow();
    // The 0.1 s tick of the auto-close.
    void tick();

    // The steps the animations run.
    void setMenuIsEnable();
    void setButtonIsPut();
    void visibleTrue(engine::Node* node);
    void visibleFalse(engine::Node* node);

    kids::KSButton* memberWithCode(int code) const;

private:
    void close();
    void playSound() const;
    engine::FiniteTimeAction* spin(const engine::Vec2& by, bool opening) const;
    int depthOf(std::size_t index) const;       // 1 for the first of its chain
    int chainLength(std::size_t index) const;

    Config m_config;
    std::vector<engine::RefPtr<kids::KSButton>> m_retained;
    bool m_configured = false;
};
