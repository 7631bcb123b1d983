#pragma once
// A stand-in tool for the treatment scene's tests, a catalogue of such tools
// under the game's tool keys, and a fixture that runs a treatment scene.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/anim/ArmatureDataManager.h"
#include "engine/data/FileUtils.h"
#include "engine/data/UserDefaults.h"
#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/platform/ads/AdsManager.h"
#include "engine/platform/ads/scripted/ScriptedAdsBackend.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/ScrollView.h"
#include "kids/KSPopLayer.h"
#include "kids/KSRectSprite.h"
#include "kids/KSSprite.h"
#include "kids/Singleton.h"
#include "kids/SoundPlayer.h"
#include "services/AdsHelper.h"
#include "support/GameScreen.h"
#include "support/SceneTest.h"
#include "support/Harness.h"
#include "treatment/Doctor.h"
#include "treatment/ToolsSets.h"

namespace doctortest {

// A tool that writes down every call the scene makes on it, the way the real
// tools behave: a pick-up without reaching the target removes its layer on the
// release; once it has reached a rectangle it stays until `finish()` plays its
// completion (scene's backFromPopLayer -> its own backFromPopLayer -> completeTool).
// Each call reads and writes the object's own fields, so a call that reaches a
// freed tool is caught by AddressSanitizer.
class FakeTool : public Trigger, public kids::KSPopLayer {
public:
    static std::vector<std::string>& journal() {
        static std::vector<std::string> calls;
        return calls;
    }
    static int& alive() {
        static int count = 0;
        return count;
    }
    static FakeTool*& last() {
        static FakeTool* tool = nullptr;
        return tool;
    }
    static std::vector<std::string>& setUps() {
        static std::vector<std::string> entries;
        return entries;
    }

    static bool SetUp(Doctor* doctor) {
        setUps().push_back(std::to_string(doctor->m_setupIndex) + " " +
                           doctor->m_toolNames[static_cast<std::size_t>(doctor->m_setupIndex)] +
                           (doctor->m_setupSprite == doctor->m_toolSprites.back() ? " sprite" : " other"));
        return true;
    }
    static Trigger* create(Doctor* doctor, kids::KSRectSprite* sprite, int index) {
        auto* tool = new FakeTool(doctor, sprite, index);
        if (!tool->init()) {
            tool->release();
            return nullptr;
        }
        tool->autorelease();
        last() = tool;
        return tool;
    }

    FakeTool(Doctor* doctor, kids::KSRectSprite* sprite, int index)
        : kids::KSPopLayer(true), m_doctor(doctor), m_toolSprite(sprite), m_index(index) {
        ++alive();
    }
    ~FakeTool() override {
        --alive();
        if (last() == this) last() = nullptr;
    }

    void touchDown(Doctor*, kids::KSSprite* sprite, engine::Touch* touch) override {
        note("touchDown " + std::string(sprite == m_toolSprite ? "tool" : "icon") + (touch ? "" : " null"));
    }
    void touchUp(Doctor*, kids::KSSprite* sprite, engine::Touch* touch) override {
        note("touchUp " + std::string(sprite == m_toolSprite ? "tool" : "icon") + (touch ? "" : " null"));
        if (!m_used) removeFromParentAndCleanup(true);
    }
    void touchEndInRect(Doctor*, kids::KSRectSprite*, engine::Touch*, const engine::Rect&, int index) override {
        note("touchEndInRect " + std::to_string(index));
        if (!m_used) removeFromParentAndCleanup(true);
    }
    void touchMove(Doctor*, kids::KSSprite*, engine::Touch*, int moveCount) override {
        note("touchMove " + std::to_string(moveCount));
    }
    void touchMoveInRect(Doctor*, kids::KSRectSprite*, engine::Touch*, const engine::Rect&, int index) override {
        m_used = true;
        note("touchMoveInRect " + std::to_string(index));
    }
    void backFromPopLayer(Doctor* doctor, int code, void*, const engine::Vec2&) override {
        note("backFromPopLayer " + std::to_string(code));
        if (code == 12) return;
        doctor->completeTool(doctor->m_CurIndex, ToolDone);
        removeFromParentAndCleanup(true);
    }
    engine::Node* getThisNode() override { return this; }

    // The end of the tool's effect, as a real tool's progressEnd.
    void finish() {
        m_toolSprite->setVisible(false);
        m_doctor->backFromPopLayer(m_doctor->m_CurIndex, nullptr, engine::Vec2(0, 0));
    }

    Doctor* m_doctor;
    kids::KSRectSprite* m_toolSprite;
    int m_index;
    bool m_used = false;
    std::vector<std::string> m_calls;

private:
    void note(const std::string& call) {
        m_calls.push_back(call);
        journal().push_back(call);
    }
};

// The game's tool keys with their help banners and z-orders, every one served by FakeTool.
inline const ToolSet* fakeTools(const std::string& key) {
    static const ToolSet rows[] = {
        {"S1_sphygmomanometer", &FakeTool::SetUp, "Image/EAR-UI/help_words/mommy_sphygmomanometer.png", 40, &FakeTool::create},
        {"S1_b", &FakeTool::SetUp, "Image/EAR-UI/help_words/mommy_b.png", 40, &FakeTool::create},
        {"S1_stethoscope", &FakeTool::SetUp, "Image/EAR-UI/help_words/mommy_heart.png", 40, &FakeTool::create},
        {"S1_thermometer", &FakeTool::SetUp, "Image/EAR-UI/help_words/mommy_thermometer.png", 20, &FakeTool::create},
        {"S1_vitamin", &FakeTool::SetUp, "Image/EAR-UI/help_words/mommy_vc.png", 40, &FakeTool::create},
        {"S1_weight", &FakeTool::SetUp, "Image/EAR-UI/help_words/mommy_weight.png", 40, &FakeTool::create},
        {"S3_soap", &FakeTool::SetUp, "Image/EAR-UI/help_words/baby_soap.png", 20, &FakeTool::create},
        {"S3_showerheads", &FakeTool::SetUp, "Image/EAR-UI/help_words/baby_showerhead.png", 20, &FakeTool::create},
        {"S3_towel", &FakeTool::SetUp, "Image/EAR-UI/help_words/baby_towel.png", 40, &FakeTool::create},
        {"S3_thermometer", &FakeTool::SetUp, "Image/EAR-UI/help_words/baby_thermometer.png", 20, &FakeTool::create},
        {"S4_diapers", &FakeTool::SetUp, "Image/EAR-UI/help_words/baby_diapper.png", 40, &FakeTool::create},
        {"S4_nipple", &FakeTool::SetUp, "Image/EAR-UI/help_words/baby_nipple.png", 40, &FakeTool::create},
        {"S4_powder", &FakeTool::SetUp, "Image/EAR-UI/help_words/baby_talcum_powder.png", 20, &FakeTool::create},
        {"S4_milk", &FakeTool::SetUp, "Image/EAR-UI/help_words/baby_milk.png", 20, &FakeTool::create},
        {"S4_toy", &FakeTool::SetUp, "Image/EAR-UI/help_words/baby_toy.png", 40, &FakeTool::create},
    };
    for (const ToolSet& row : rows)
        if (key == row.key) return &row;
    return nullptr;
}

constexpr const char* kMother = "Character/mommy1_doc.plist";
constexpr const char* kBath = "Character/baby1_doc.plist";
constexpr const char* kCare = "Character/baby11_doc.plist";

// Runs treatment scenes on the demo pack with the stand-in tools.
class TreatmentScene : public mbtest::SceneTest {
protected:
    void SetUp() override {
        engine::AdsManager::getInstance()->setBackend(&ads);
        AdsHelper::shareAdsHelper()->resetForTests();
        SceneTest::SetUp();
        Doctor::s_toolLookup = &fakeTools;
        FakeTool::journal().clear();
        FakeTool::setUps().clear();
    }
    void TearDown() override {
        SceneTest::TearDown();
        Doctor::s_toolLookup = nullptr;
        engine::AdsManager::getInstance()->setBackend(nullptr);
        engine::ArmatureDataManager::instance().removeAll();
    }

    // Whether open() leaves the baby's name pop-up of the bath open.
    bool keepNamePopUp = false;

    // Builds and runs the scene of `config`; the entrance has not started yet.
    Doctor* open(const char* config) {
        engine::Scene* scene = Doctor::scene(config);
        if (!scene) return nullptr;
        h.run(scene);
        if (!keepNamePopUp) mbtest::closeNamePopUp();   // the bath's greeting has tests of its own
        doctor = h.findFirst<Doctor>();
        return doctor;
    }
    // Steps until the hand hint has started (touches on), at most `limit` seconds.
    bool waitForHint(double limit = 5) {
        for (double t = 0; t < limit && !doctor->isTouchEnabled(); t += mbtest::Harness::kFrame) h.step();
        return doctor->isTouchEnabled();
    }
    Doctor* openReady(const char* config) {
        if (!open(config) || !waitForHint()) return nullptr;
        h.advance(0.5);   // the buttons have faded in
        return doctor;
    }

    engine::Vec2 icon(int i) const { return centre(doctor->m_iconSprites[static_cast<std::size_t>(i)]); }
    kids::KSRectSprite* toolSprite(int i) const { return doctor->m_toolSprites[static_cast<std::size_t>(i)]; }
    // The middle of response rectangle k of tool i, in world coordinates.
    engine::Vec2 target(int i, int k = 0) const {
        const engine::Rect& r = toolSprite(i)->m_rects[static_cast<std::size_t>(k)];
        return engine::Vec2(r.midX(), r.midY());
    }
    // Scrolls the strip to show its right end (tools 3 and on) or its left end.
    void showStripEnd(bool right) {
        if (right) doctor->m_toolStrip->setContentOffsetToRight();
        else doctor->m_toolStrip->setContentOffsetToLeft();
        h.step();
    }
    // Picks tool i up and drags it so that its respond point ends on its first target.
    void dragOntoTarget(int i, int id = 0) {
        h.down(id, icon(i));
        h.step();
        kids::KSRectSprite* sprite = toolSprite(i);
        const engine::Vec2 finger = icon(i);
        const engine::Vec2 way = target(i) - sprite->respondPoint();
        for (int k = 1; k <= 10; ++k) {
            h.move(id, finger + way * (k / 10.0f));
            h.step();
        }
    }
    bool toolLayerInScene() const {
        for (FakeTool* t : h.findAll<FakeTool>())
            if (t->getParent() == doctor) return true;
        return false;
    }
    int count(const std::string& call) const {
        int n = 0;
        for (const std::string& c : FakeTool::journal()) n += (c == call);
        return n;
    }

    engine::ScriptedAdsBackend ads;
    Doctor* doctor = nullptr;
};

} // namespace doctortest
