#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/Button.h"
#include "leisure/ListTableViewNode1.h"
#include "shell/TWPopLayer.h"
#include "support/GameScreen.h"
#include "support/Harness.h"

namespace liststest {

// A scene layer that owns lists and writes down every event they pass on, as
// "<event> <button tag> <button text> cell <cell tag>".
struct Owner : TWPopLayer {
    Owner() : TWPopLayer(nullptr, false, 0) {}
    static Owner* make() {
        auto* o = new Owner();
        o->init();
        o->autorelease();
        return o;
    }
    static std::string describe(engine::Ref* sender) {
        auto* b = dynamic_cast<engine::Button*>(sender);
        if (!b) return "?";
        engine::Node* cell = ListTableViewNode1::cellOf(sender);
        return std::to_string(b->getTag()) + " " + b->getText() + " cell " +
               (cell ? std::to_string(cell->getTag()) : std::string("none"));
    }
    void onClick(engine::Ref* s) override {
        events.push_back("click " + describe(s));
        if (clickHook) clickHook(s);
    }
    bool onLongClick(engine::Ref* s, engine::Touch*) override {
        events.push_back("long " + describe(s));
        return acceptLong;
    }
    void onLayoutTouchMovedAfterLongClick(engine::Ref* s, engine::Touch*, float) override {
        events.push_back("moved " + describe(s));
    }
    void onCWTouchEnded(engine::Ref* s, engine::Touch*, float) override { events.push_back("ended " + describe(s)); }

    std::vector<std::string> events;
    bool acceptLong = true;
    std::function<void(engine::Ref*)> clickHook;   // acts from inside the list's call, as scenes do
};

inline mbtest::Harness::Options listOptions(engine::Size frame = engine::Size(768, 1024)) {
    mbtest::Harness::Options o;
    o.assetRoot = mbtest::fixture("lists");
    o.frame = frame;
    return o;
}

// The centre of a node on the screen.
inline engine::Vec2 centreOf(const engine::Node* n) {
    const engine::Size& s = n->getContentSize();
    return n->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
}

// A running scene holding one owner, on the fixture pictures and lists.
class ListTest : public ::testing::Test {
protected:
    explicit ListTest(engine::Size frame = engine::Size(768, 1024)) : h(listOptions(frame)) {
        mbtest::fitGameScreen();
        owner = Owner::make();
        engine::Scene* s = engine::Scene::create();
        s->addChild(owner);
        h.run(s);
    }

    mbtest::Harness h;
    Owner* owner = nullptr;
};

} // namespace liststest
