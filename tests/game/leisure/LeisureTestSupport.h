#pragma once
// A fixture that runs the leisure room on the demo pack and plays it by touches.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureAnimation.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/director/Director.h"
#include "engine/platform/ads/AdsManager.h"
#include "engine/platform/ads/scripted/ScriptedAdsBackend.h"
#include "engine/scene/Scene.h"
#include "kids/KSButton.h"
#include "kids/KSSprite.h"
#include "kids/KSVisibleRect.h"
#include "kids/Singleton.h"
#include "kids/SoundPlayer.h"
#include "leisure/LeisureScene.h"
#include "services/AdsHelper.h"
#include "support/GameScreen.h"
#include "support/SceneTest.h"
#include "support/Harness.h"
#include "treatment/Role.h"

namespace leisuretest {

constexpr const char* kRoomConfig = "Character/LeiSureRole.plist";

class LeisureRoom : public mbtest::SceneTest {
protected:
    explicit LeisureRoom(engine::Size frame = engine::Size(768, 1024)) : SceneTest(frame) {}

    void SetUp() override {
        engine::AdsManager::getInstance()->setBackend(&ads);
        AdsHelper::shareAdsHelper()->resetForTests();
        SceneTest::SetUp();
    }
    void TearDown() override {
        SceneTest::TearDown();
        engine::AdsManager::getInstance()->setBackend(nullptr);
        engine::ArmatureDataManager::instance().removeAll();
        setSound(true);
    }

    // Builds and runs the room; the first bounce has started.
    LeisureScene* open() {
        engine::Scene* scene = LeisureScene::scene(kRoomConfig);
        if (!scene) return nullptr;
        h.run(scene);
        room = h.findFirst<LeisureScene>();
        return room;
    }

    kids::KSSprite* item(int i) const { return room->m_items[static_cast<std::size_t>(i)]; }
    kids::KSSprite* food(int k) const { return room->m_foods[static_cast<std::size_t>(k)]; }
    engine::Vec2 mouth() const { return engine::Vec2(room->m_mouthRect.midX(), room->m_mouthRect.midY()); }
    // The middle of the music box's spot: the rectangle around the hand hint at (218, 275).
    static engine::Vec2 boxTarget() {
        return engine::Vec2(218 - 109 + 100, 275 + kids::KSVisibleRect::getDesignOffset().y - 198 + 250);
    }
    // A button's centre once its drop-down animation has settled.
    engine::Vec2 at(kids::KSButton* button) const { return centre(button); }

    // Finger `id` presses, moves to `to` in ten frames and (optionally) lets go there.
    void dragTo(engine::Vec2 from, engine::Vec2 to, int id = 0, bool release = true) {
        h.down(id, from);
        h.step();
        for (int k = 1; k <= 10; ++k) {
            h.move(id, from + (to - from) * (k / 10.0f));
            h.step();
        }
        if (release) {
            h.up(id, to);
            h.step();
        }
    }
    // Drops the music box on its spot and waits until it plays.
    void placeMusicBox() {
        const engine::Vec2 from = centre(item(1));
        h.down(0, from);
        h.step();
        const engine::Vec2 to = boxTarget();
        for (int k = 1; k <= 10; ++k) {
            h.move(0, from + (to - from) * (k / 10.0f));
            h.step();
        }
        h.up(0, to);
        h.step();
        h.advance(0.6);
    }
    // Touches the food icon and waits until the foods may be played (3.3 s after the start).
    void startFeeding(bool waitForFoods = true) {
        h.tap(centre(item(2)));
        if (waitForFoods) h.advance(3.4);
    }
    std::string movement() const {
        return room->m_role && room->m_role->m_armature
                   ? room->m_role->m_armature->getAnimation()->getCurrentMovementID()
                   : "";
    }
    int sceneTag() const {
        engine::Scene* s = engine::Director::instance().getRunningScene();
        return s ? s->getTag() : -1;
    }

    engine::ScriptedAdsBackend ads;
    LeisureScene* room = nullptr;
};

} // namespace leisuretest
