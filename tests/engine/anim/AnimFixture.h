#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/director/Director.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/scene/Scene.h"
#include "support/Harness.h"

namespace animtest {

// The robot export of tests/fixtures/anim: bones body (root, red 40 x 60, pivot bottom centre),
// head (green 30 x 30 at (0, 75) on the body), hat (yellow 20 x 12 at (0, 21) on the head) and arm
// (blue 10 x 40 hanging from (20, 50) on the body, in front). Movements by index: 0 idle (30 frames,
// loops), 1 wave (60), 2 fade (20, head alpha to 0), 3 fast (60 frames at sc 2), 4 hide (10, arm's
// display -1), 5 slide (20, blend-in 10, body x + 100), 6 ease (20, sine in), 7 hold (20, held frames).
constexpr const char* kImage = "robot0.png";
constexpr const char* kSheet = "robot0.plist";
constexpr const char* kExport = "robot.ExportJson";

struct Event {
    engine::MovementEventType type;
    std::string movement;
    int frame;   // test frame it arrived in (1 = the first step after the armature was made)
};

inline mbtest::Harness::Options options() {
    mbtest::Harness::Options o;
    o.assetRoot = mbtest::fixture("anim");
    return o;
}

// A running scene on the anim fixtures, drawn every frame into an offscreen 768 x 1024 surface
// (design units are pixels). The robot armature stands at (384, 512).
class AnimTest : public ::testing::Test {
protected:
    AnimTest() : h(options()) {
        clearStores();
        renderer = engine::SdlRenderer::createOffscreen(768, 1024);
        engine::Director::instance().setRenderer(renderer.get());
        engine::Director::instance().setClearColor(engine::Color4B(0, 0, 0, 255));
        scene = engine::Scene::create();
        h.run(scene);
    }
    ~AnimTest() override {
        engine::Director::instance().setRenderer(nullptr);
        clearStores();
    }
    static void clearStores() {
        engine::ArmatureDataManager::instance().removeAll();
        engine::SpriteFrameCache::instance().removeSpriteFrames();
        engine::TextureCache::instance().removeAllTextures();
    }

    static bool loadRobot() {
        return engine::ArmatureDataManager::instance().addExport(kImage, kSheet, kExport);
    }

    // A robot in the scene that reports its events into `events`.
    engine::Armature* addRobot() {
        EXPECT_TRUE(loadRobot());
        engine::Armature* robot = engine::Armature::create("robot");
        EXPECT_NE(robot, nullptr);
        if (!robot) return nullptr;
        robot->setPosition(384, 512);
        scene->addChild(robot);
        listen(robot);
        return robot;
    }
    void listen(engine::Armature* robot) {
        robot->getAnimation()->setMovementEventListener(
            [this](engine::Armature*, engine::MovementEventType type, const std::string& id) {
                events.push_back({type, id, frames + 1});
            });
    }

    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            h.step();
            ++frames;
        }
    }
    int count(engine::MovementEventType type) const {
        int n = 0;
        for (const auto& e : events) n += e.type == type;
        return n;
    }
    // The drawn pixel under a point of the robot's armature space.
    engine::Color4B pixel(float x, float y) { return renderer->pixelAtPoint(engine::Vec2(384 + x, 512 + y)); }

    std::vector<Event> events;   // before the harness: listeners may still write while it shuts down
    int frames = 0;
    mbtest::Harness h;
    std::unique_ptr<engine::SdlRenderer> renderer;
    engine::Scene* scene = nullptr;
};

inline bool near(const engine::Color4B& a, const engine::Color4B& b, int tolerance = 4) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

inline std::string str(const engine::Color4B& c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

#define EXPECT_RGB(actual, expected)                                                                      \
    do {                                                                                                  \
        engine::Color4B a_ = (actual), e_ = (expected);                                                   \
        EXPECT_TRUE(animtest::near(a_, e_)) << #actual << " is " << animtest::str(a_) << ", expected "    \
                                            << animtest::str(e_);                                         \
    } while (0)

constexpr engine::Color4B kRed{255, 0, 0, 255};
constexpr engine::Color4B kGreen{0, 255, 0, 255};
constexpr engine::Color4B kBlue{0, 0, 255, 255};
constexpr engine::Color4B kYellow{255, 255, 0, 255};
constexpr engine::Color4B kBlack{0, 0, 0, 255};

} // namespace animtest
