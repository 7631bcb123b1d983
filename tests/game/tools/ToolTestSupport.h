#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/ArmatureDataManager.h"
#include "engine/base/Geometry.h"
#include "engine/director/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/ScrollView.h"
#include "kids/KSRectSprite.h"
#include "kids/KSSprite.h"
#include "kids/KSVisibleRect.h"
#include "shell/AppDelegate.h"
#include "support/GameScreen.h"
#include "support/Harness.h"
#include "treatment/Doctor.h"

namespace tooltest {

// The three treatment configurations of the demo pack.
inline const char* kMotherCheckUp = "Character/mommy1_doc.plist";
inline const char* kBabyBath = "Character/baby1_doc.plist";
inline const char* kBabyCare = "Character/baby11_doc.plist";

// One audio line with the virtual time (seconds since mark()) at which it was played.
struct Heard {
    double at;
    std::string line;
};

// A treatment scene on the demo pack, driven by one finger through its tool strip:
//
//     open(kMotherCheckUp);
//     pickUp("S1_thermometer");          // finger 1 on the icon: the tool exists now
//     auto* t = tool<ThermometerLayer>();
//     dragIntoTarget();                  // moves until the respond point is in rect 0
//     mark(); auto heard = listen(6.0);  // steps 6 s, writing down every audio line
//     release();
class ToolScene : public ::testing::Test {
protected:
    static constexpr int kFinger = 1;

    void TearDown() override {
        engine::Director::instance().setRenderer(nullptr);
        engine::TextureCache::instance().removeAllTextures();
        engine::ArmatureDataManager::instance().removeAll();
    }

    // Runs the scene and waits until it takes touches (entrance timer and hint done).
    Doctor* open(const char* config) {
        mbtest::fitGameScreen();
        h.run(Doctor::scene(config));
        mbtest::closeNamePopUp();   // the bath's greeting has tests of its own
        doctor = h.findFirst<Doctor>();
        if (!doctor) {
            ADD_FAILURE() << "no treatment scene for " << config;
            return nullptr;
        }
        for (int i = 0; i < 60 * 10 && !doctor->isTouchEnabled(); ++i) h.step();
        h.advance(0.1);   // the strip has slid in by now (2 s)
        EXPECT_TRUE(doctor->isTouchEnabled()) << "the scene never took touches";
        return doctor;
    }

    int indexOf(const std::string& key) const {
        auto it = std::find(doctor->m_toolNames.begin(), doctor->m_toolNames.end(), key);
        return it == doctor->m_toolNames.end() ? -1 : static_cast<int>(it - doctor->m_toolNames.begin());
    }

    // The centre of a strip icon in engine coordinates, scrolling the strip first when it is off screen.
    engine::Vec2 iconPoint(int index) {
        kids::KSSprite* icon = doctor->m_iconSprites.at(static_cast<std::size_t>(index));
        const engine::Size s = icon->getContentSize();
        engine::Vec2 p = icon->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
        const float W = engine::Director::instance().getVisibleSize().width;
        if (p.x < 60 || p.x > W - 60) {
            engine::ScrollView* strip = doctor->m_toolStrip;
            engine::Vec2 offset = strip->getContentOffset();
            offset.x += W / 2 - p.x;
            offset.x = std::min(strip->getMaxOffset().x, std::max(strip->getMinOffset().x, offset.x));
            strip->setContentOffset(offset);
            h.step();
            p = icon->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
        }
        return p;
    }

    // Finger down on the icon of `key`; after it the tool exists (tool<T>()) and
    // the tool sprite is under the finger.
    void pickUp(const std::string& key) {
        const int index = indexOf(key);
        ASSERT_GE(index, 0) << key << " is not on the strip";
        finger = iconPoint(index);
        h.down(kFinger, finger);
        h.step();
    }

    kids::KSRectSprite* toolSprite() const {
        return doctor->m_toolSprites.at(static_cast<std::size_t>(doctor->m_CurIndex));
    }

    // Moves the finger in `steps` frames so that the tool sprite's respond point
    // ends at the centre of its rectangle `rect` (world coordinates).
    void dragIntoTarget(int rect = 0, int steps = 12) {
        kids::KSRectSprite* sprite = toolSprite();
        ASSERT_LT(static_cast<std::size_t>(rect), sprite->m_rects.size()) << "the tool has no rectangle " << rect;
        const engine::Rect& r = sprite->m_rects[static_cast<std::size_t>(rect)];
        moveFingerBy(engine::Vec2(r.midX(), r.midY()) - sprite->respondPoint(), steps);
    }

    // Like dragIntoTarget, but stops on the frame in which the scene reported the
    // first move inside a rectangle (the tool's touchMoveInRect); false if it never came.
    bool reachTarget(int rect = 0, int steps = 12) {
        kids::KSRectSprite* sprite = toolSprite();
        if (static_cast<std::size_t>(rect) >= sprite->m_rects.size()) {
            ADD_FAILURE() << "the tool has no rectangle " << rect;
            return false;
        }
        const engine::Rect& r = sprite->m_rects[static_cast<std::size_t>(rect)];
        const engine::Vec2 from = finger;
        const engine::Vec2 delta = engine::Vec2(r.midX(), r.midY()) - sprite->respondPoint();
        for (int i = 1; i <= steps; ++i) {
            finger = from + delta * (static_cast<float>(i) / steps);
            h.move(kFinger, finger);
            h.step();
            if (!Doctor::s_noMoveInRectYet) return true;
        }
        return false;
    }

    // Moves the finger by `delta` in `steps` frames.
    void moveFingerBy(engine::Vec2 delta, int steps = 12) {
        const engine::Vec2 from = finger;
        for (int i = 1; i <= steps; ++i) {
            finger = from + delta * (static_cast<float>(i) / steps);
            h.move(kFinger, finger);
            h.step();
        }
    }

    void release() {
        h.up(kFinger, finger);
        h.step();
    }

    // The tool layer of class T now in the scene, or null.
    template <class T>
    T* tool() const {
        for (engine::Node* child : doctor->getChildren())
            if (auto* t = dynamic_cast<T*>(child)) return t;
        return nullptr;
    }

    // The game goes to the background and comes back (as the shell sees it), then
    // `settle` seconds pass (the scene checks for a return every 0.1 s). The
    // application object lives as long as the test: the shell's resume overlay calls it.
    void backgroundAndBack(double settle = 0.2) {
        if (!app) app = std::make_unique<AppDelegate>();
        app->applicationDidEnterBackground();
        app->applicationWillEnterForeground();
        h.advance(settle);
    }

    // Starts the clock of listen() and forgets the audio heard so far.
    void mark() {
        markTime = h.now();
        heardLines = h.audio().lines().size();
    }
    // Steps `seconds` frame by frame; returns every audio line played since mark()
    // with its time. `probe` (if any) runs after every frame with the time since mark().
    std::vector<Heard> listen(double seconds, const std::function<void(double)>& probe = nullptr) {
        std::vector<Heard> out;
        const int frames = static_cast<int>(seconds / mbtest::Harness::kFrame + 0.5);
        for (int i = 0; i < frames; ++i) {
            h.step();
            const auto& lines = h.audio().lines();
            for (; heardLines < lines.size(); ++heardLines) out.push_back({h.now() - markTime, lines[heardLines]});
            if (probe) probe(h.now() - markTime);
        }
        return out;
    }
    // The times at which effect `path` started, among `heard`.
    static std::vector<double> timesOf(const std::vector<Heard>& heard, const std::string& path) {
        std::vector<double> out;
        const std::string prefix = "effect play " + path + " ";
        for (const Heard& e : heard)
            if (e.line.rfind(prefix, 0) == 0) out.push_back(e.at);
        return out;
    }

    mbtest::Harness h;
    std::unique_ptr<AppDelegate> app;
    Doctor* doctor = nullptr;
    engine::Vec2 finger;
    double markTime = 0;
    std::size_t heardLines = 0;
};

// Frame tolerance for timeline checks (the scheduler and actions run on 1/60 s frames).
inline constexpr double kSlack = 3.0 / 60;

} // namespace tooltest
