#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/WidgetWindow.h"
#include "support/Harness.h"

namespace widgettest {

inline mbtest::Harness::Options fixtureOptions() {
    mbtest::Harness::Options o;
    o.assetRoot = mbtest::fixture("widgets");
    return o;
}

// Claims every touch at a priority below the widgets' and writes what it hears:
// whatever a widget window lets through lands here.
struct Catcher : engine::TouchDelegate {
    explicit Catcher(std::vector<std::string>* j) : journal(j) {}
    bool onTouchBegan(engine::Touch* t) override {
        journal->push_back("below:began " + std::to_string(t->getID()));
        return true;
    }
    void onTouchEnded(engine::Touch* t) override { journal->push_back("below:ended " + std::to_string(t->getID())); }
    std::vector<std::string>* journal;
};

// A scene with the fixture pictures as the asset root, and a catcher under everything.
class WidgetTest : public ::testing::Test {
protected:
    WidgetTest() : h(fixtureOptions()), catcher(&journal) {
        scene = engine::Scene::create();
        h.run(scene);
        engine::Director::instance().touchDispatcher().addTargetedDelegate(&catcher, 100, true);
    }
    ~WidgetTest() override { engine::Director::instance().touchDispatcher().removeDelegate(&catcher); }

    engine::WidgetWindow* addWindow() {
        engine::WidgetWindow* w = engine::WidgetWindow::create();
        scene->addChild(w);
        return w;
    }
    // An 80 x 40 button centred at `at` that writes "<name>:click" when clicked.
    engine::Button* button(const std::string& name, engine::Vec2 at) {
        engine::Button* b = engine::Button::create("button.png", "button_on.png");
        b->setPosition(at);
        b->setOnClickListener([this, name](engine::Button*) { journal.push_back(name + ":click"); });
        return b;
    }
    bool heard(const std::string& line) const {
        for (const auto& l : journal)
            if (l == line) return true;
        return false;
    }

    std::vector<std::string> journal;   // declared before the harness: exits still write to it
    mbtest::Harness h;
    Catcher catcher;
    engine::Scene* scene = nullptr;
};

} // namespace widgettest
