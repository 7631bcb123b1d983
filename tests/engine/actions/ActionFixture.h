#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/Harness.h"

namespace actiontest {

// A running scene with one node in it, frames counted from the start of the
// test, and a record of call-backs with the frame each one ran in.
class ActionFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60;

    void SetUp() override {
        scene = engine::Scene::create();
        engine::Director::instance().runWithScene(scene);
        node = engine::Node::create();
        scene->addChild(node);
    }

    // Steps n frames of dt seconds; call-backs see the number of the frame they run in (from 1).
    void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) {
            ++frame;
            engine::Director::instance().mainLoop(dt);
        }
    }

    // A call-back that records its name and frame.
    engine::CallFunc* mark(const std::string& name) {
        return engine::CallFunc::create([this, name] { events.emplace_back(name, frame); });
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : events) out.push_back(e.first);
        return out;
    }
    int frameOf(const std::string& name) const {
        for (const auto& e : events)
            if (e.first == name) return e.second;
        return -1;
    }
    int running() const { return node->numberOfRunningActions(); }

    mbtest::Harness harness;
    engine::Scene* scene = nullptr;
    engine::Node* node = nullptr;
    int frame = 0;
    std::vector<std::pair<std::string, int>> events;
};

} // namespace actiontest
