#pragma once
// The base of the fixtures that run one of the game's scenes on the demo pack and
// play it by touches: a harness of the given frame, the game's screen fitted to
// it, sound on, and the small readings every such test makes.
#include <gtest/gtest.h>

#include <string>

#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "kids/Singleton.h"
#include "kids/SoundPlayer.h"
#include "support/GameScreen.h"
#include "support/Harness.h"

namespace mbtest {

class SceneTest : public ::testing::Test {
protected:
    explicit SceneTest(engine::Size frame = engine::Size(768, 1024)) : h(options(frame)) {}

    static Harness::Options options(engine::Size frame) {
        Harness::Options o;
        o.frame = frame;
        return o;
    }

    void SetUp() override {
        setSound(true);
        fitGameScreen();
    }
    void TearDown() override { engine::Director::instance().reset(); }

    // Switches the sound player's persisted sound on or off.
    static void setSound(bool on) {
        SoundPlayer* sound = Singleton<SoundPlayer>::getInstance();
        if (sound->m_audioOn != on) sound->switchAudio();
    }
    // The middle of a node in world coordinates.
    static engine::Vec2 centre(engine::Node* node) {
        const engine::Size& s = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(s.width * 0.5f, s.height * 0.5f));
    }
    // How many times the effect `path` has been started.
    int effects(const std::string& path) { return h.audio().countStartingWith("effect play " + path + " "); }

    Harness h;
};

} // namespace mbtest
