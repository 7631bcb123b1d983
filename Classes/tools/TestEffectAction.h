#pragma once
#include <string>

#include "engine/actions/Action.h"

// A one-second action that plays a sound effect as it starts and then only
// waits; a sequence of them plays the sound once a second.
class TestEffectAction : public engine::ActionInterval {
public:
    static constexpr float kDuration = 1.0f;

    // Autoreleased; `sound` is the effect to play.
    static TestEffectAction* create(const char* sound);

    explicit TestEffectAction(std::string sound) : m_sound(std::move(sound)) {}

    void startWithTarget(engine::Node* target) override;
    void update(float) override {}

    const std::string& getSound() const { return m_sound; }

private:
    std::string m_sound;
};
