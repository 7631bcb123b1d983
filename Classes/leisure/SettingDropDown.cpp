/*
 * Runs a settings drop-down as action sequences on its member buttons, timed so that the members
 * of one chain move in turn. configure() must succeed first; until then the public operations do
 * nothing. toggle(), closeNow() and tick() choose between open() and close() by the scene's closed
 * flag, and the sequences flip that flag and the enabled flag through call-backs into this object.
 * The first member's sequence carries those flips, so a drop-down without members never changes
 * state.
 */
#include "leisure/SettingDropDown.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "kids/KSButton.h"
#include "kids/Singleton.h"
#include "kids/SoundPlayer.h"

using namespace engine;

SettingDropDown::~SettingDropDown() {
    // The animations call back into this object: none may outlive it.
    for (auto& button : m_retained) button->stopAllActions();
}

bool SettingDropDown::configure(const Config& config) {
    // Running sequences hold a bare pointer to this object and act on the old configuration, so
    // they stop before the old buttons are let go, even if the new configuration is then refused.
    for (auto& button : m_retained) button->stopAllActions();
    m_retained.clear();
    m_configured = false;
    if (!config.settingButton || !config.buttonIsPut || !config.closeTicks || !config.menuIsEnable) {
        log("SettingDropDown: a settings button and the three state fields are needed");
        return false;
    }
    m_config = config;
    // A member without a button is left out, so the chains stay as the scene laid them out.
    m_config.members.clear();
    for (const Member& m : config.members)
        if (m.button) m_config.members.push_back(m);
    // The configuration holds plain pointers; these references keep the buttons alive for as long
    // as it is in use.
    m_retained.emplace_back(m_config.settingButton);
    for (const Member& m : m_config.members) {
        m_retained.emplace_back(m.button);
        m.button->setVisible(false);
    }
    m_configured = true;
    return true;
}

bool SettingDropDown::isClosed() const { return !m_configured || *m_config.buttonIsPut; }

// The first match wins, so codes must differ: with two members of code 7, the show and hide steps
// would reach only the earlier one.
kids::KSButton* SettingDropDown::memberWithCode(int code) const {
    for (const Member& m : m_config.members)
        if (m.code == code) return m.button;
    return nullptr;
}

// Counts the earlier members with the same direction. With directions down, left, down, the depths
// are 1, 1 and 2.
int SettingDropDown::depthOf(std::size_t index) const {
    int depth = 1;
    for (std::size_t i = 0; i < index; ++i)
        if (m_config.members[i].direction == m_config.members[index].direction) ++depth;
    return depth;
}

int SettingDropDown::chainLength(std::size_t index) const {
    int length = 0;
    for (const Member& m : m_config.members)
        if (m.direction == m_config.members[index].direction) ++length;
    return length;
}

// Turns and moves the button at the same time. Closing turns the other way, so an opening and a
// closing spin cancel out.
FiniteTimeAction* SettingDropDown::spin(const Vec2& by, bool opening) const {
    return Spawn::create({RotateBy::create(m_config.stepTime, opening ? 360.0f : -360.0f),
                          MoveBy::create(m_config.stepTime, by)});
}

void SettingDropDown::playSound() const {
    if (!m_config.sound.empty()) Singleton<SoundPlayer>::getInstance()->playEffectWithName(m_config.sound.c_str());
}

void SettingDropDown::toggle() {
    if (!m_configured) return;
    // The flag is true while closed. The sound belongs here and in tick(), not in open() or
    // close(), which lets closeNow() stay silent.
    if (*m_config.buttonIsPut) open();
    else close();
    playSound();
}

// Each member first slides, still hidden, to the place of the one before it in its
// chain, then shows and spins out by one step; the lead (depth 1) spins out at once
// and holds the buttons disabled until the whole drop-down stands.
void SettingDropDown::open() {
    if (!m_configured) return;
    const float step = m_config.stepTime;
    auto enable = [this] { setMenuIsEnable(); };
    auto flag = [this] { setButtonIsPut(); };
    auto show = [this](Node* n) { visibleTrue(n); };
    for (std::size_t i = 0; i < m_config.members.size(); ++i) {
        const Member& m = m_config.members[i];
        const int depth = depthOf(i);
        std::vector<FiniteTimeAction*> steps;
        if (i == 0) {
            // With the flag flipped last, the drop-down counts as closed during the opening:
            // tick() keeps its counter at zero and closeNow() does nothing until the lead has
            // finished.
            if (m_config.flagFlipsFirst) steps.push_back(CallFunc::create(flag));
            // This step flips the enabled flag rather than setting it, so the two calls in a
            // sequence must stay paired, and the flag must be true beforehand for the buttons to
            // be disabled in between.
            steps.push_back(CallFunc::create(enable));
            steps.push_back(CallFuncN::create(show));
            steps.push_back(spin(m.direction, true));
            steps.push_back(DelayTime::create(m_config.openHold));
            steps.push_back(CallFunc::create(enable));
            if (!m_config.flagFlipsFirst) steps.push_back(CallFunc::create(flag));
        } else {
            // With a step of 0.2 s and a direction of (0, -100), the third of a chain slides (0,
            // -200) in 0.4 s, then spins out to (0, -300) at 0.6 s. The lead enables the buttons
            // at 0.2 + 0.5 = 0.7 s, so longer chains or steps need a longer openHold.
            if (depth > 1) steps.push_back(MoveBy::create(step * (depth - 1), m.direction * static_cast<float>(depth - 1)));
            steps.push_back(CallFuncN::create(show));
            steps.push_back(spin(m.direction, true));
        }
        m.button->runAction(Sequence::create(steps));
    }
}

void SettingDropDown::closeNow() {
    if (m_configured && !*m_config.buttonIsPut) close();
}

// The reverse: the farthest members spin back first, each waiting for the ones
// beyond it; once hidden, a member slides back under the settings button.
void SettingDropDown::close() {
    const float step = m_config.stepTime;
    auto enable = [this] { setMenuIsEnable(); };
    auto flag = [this] { setButtonIsPut(); };
    auto hide = [this](Node* n) { visibleFalse(n); };
    for (std::size_t i = 0; i < m_config.members.size(); ++i) {
        const Member& m = m_config.members[i];
        const int depth = depthOf(i);
        // In a chain of three with a step of 0.2 s, the waits are 0.4, 0.2 and 0 s from the
        // nearest to the farthest member.
        const float wait = step * static_cast<float>(chainLength(i) - depth);
        const Vec2 back = m.direction * -1.0f;
        std::vector<FiniteTimeAction*> steps;
        if (i == 0) {
            steps.push_back(CallFunc::create(flag));
            steps.push_back(CallFunc::create(enable));
        }
        if (wait > 0) steps.push_back(DelayTime::create(wait));
        steps.push_back(spin(back, false));
        steps.push_back(CallFuncN::create(hide));
        if (i == 0) {
            steps.push_back(DelayTime::create(m_config.closeHold));
            steps.push_back(CallFunc::create(enable));
        }
        // The slide undoes the one made in open(), so the member is back at its starting place for
        // the next opening.
        if (depth > 1) steps.push_back(MoveBy::create(step * (depth - 1), back * static_cast<float>(depth - 1)));
        m.button->runAction(Sequence::create(steps));
    }
}

void SettingDropDown::tick() {
    if (!m_configured) return;
    if (*m_config.buttonIsPut) {
        *m_config.closeTicks = 0;
        return;
    }
    *m_config.closeTicks += 1;
    // With the limit at 80, the 81st tick closes. The counter then starts again from zero, so the
    // following tick does not call close() a second time.
    if (*m_config.closeTicks > m_config.autoCloseTicks) {
        close();
        playSound();
        *m_config.closeTicks = 0;
    }
}

void SettingDropDown::setMenuIsEnable() {
    if (!m_configured) return;
    bool& enabled = *m_config.menuIsEnable;
    enabled = !enabled;
    m_config.settingButton->setEnabled(enabled);
    for (const Member& m : m_config.members) m.button->setEnabled(enabled);
}

void SettingDropDown::setButtonIsPut() {
    if (m_configured) *m_config.buttonIsPut = !*m_config.buttonIsPut;
}

void SettingDropDown::visibleTrue(Node* node) {
    if (!node) return;
    if (kids::KSButton* b = memberWithCode(node->getUserCode())) b->setVisible(true);
}

void SettingDropDown::visibleFalse(Node* node) {
    if (!node) return;
    if (kids::KSButton* b = memberWithCode(node->getUserCode())) b->setVisible(false);
}
