#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/ArmatureDataManager.h"
#include "engine/director/Director.h"
#include "engine/platform/ads/AdsManager.h"
#include "engine/platform/ads/scripted/ScriptedAdsBackend.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "kids/Singleton.h"
#include "kids/SoundPlayer.h"
#include "leisure/OutfitMemory.h"
#include "services/AdsHelper.h"
#include "shell/LoadScene.h"
#include "support/GameScreen.h"
#include "support/Harness.h"

namespace dressuptest {

// The dress-up scene and the show on the demo pack, sound on, nothing chosen yet.
class DressUpFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::AdsManager::getInstance()->setBackend(&ads);
        AdsHelper::shareAdsHelper()->resetForTests();
        SoundPlayer* sound = Singleton<SoundPlayer>::getInstance();
        if (!sound->m_audioOn) sound->switchAudio();
        mbtest::fitGameScreen();
        outfit::forget();
    }
    void TearDown() override {
        engine::Director::instance().reset();
        engine::AdsManager::getInstance()->setBackend(nullptr);
        engine::ArmatureDataManager::instance().removeAll();
        outfit::forget();
    }

    int effects(const std::string& path) { return h.audio().countStartingWith("effect play " + path + " "); }

    // The middle of a node in world coordinates.
    static engine::Vec2 centre(engine::Node* node) {
        const engine::Size& s = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(s.width * 0.5f, s.height * 0.5f));
    }

    // The pictures among the direct children of `layer`, but `except`.
    static std::vector<engine::Sprite*> pictures(engine::Node* layer, engine::Node* except = nullptr) {
        std::vector<engine::Sprite*> out;
        for (engine::Node* n : layer->getChildren())
            if (auto* s = dynamic_cast<engine::Sprite*>(n); s && n != except) out.push_back(s);
        return out;
    }
    static engine::Sprite* pictureOf(engine::Node* layer, const std::string& path) {
        for (engine::Sprite* s : pictures(layer))
            if (s->texturePath() == path) return s;
        return nullptr;
    }

    // Waits (at most `limit` seconds) for the loading scene, then returns the row it loads, or -1.
    int loadingRow(double limit = 1.0) {
        for (double t = 0; t < limit; t += mbtest::Harness::kFrame) {
            if (h.scene() && h.scene()->getTag() == LoadScene::kSceneTag)
                if (LoadScene* l = h.findFirst<LoadScene>()) return l->getIndex();
            h.step();
        }
        return -1;
    }

    engine::ScriptedAdsBackend ads;
    mbtest::Harness h;
};

} // namespace dressuptest
