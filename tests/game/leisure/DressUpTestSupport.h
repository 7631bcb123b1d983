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
#include "support/SceneTest.h"
#include "support/Harness.h"

namespace dressuptest {

// The dress-up scene and the show on the demo pack, sound on, nothing chosen yet.
class DressUpFixture : public mbtest::SceneTest {
protected:
    void SetUp() override {
        engine::AdsManager::getInstance()->setBackend(&ads);
        AdsHelper::shareAdsHelper()->resetForTests();
        SceneTest::SetUp();
        outfit::forget();
    }
    void TearDown() override {
        SceneTest::TearDown();
        engine::AdsManager::getInstance()->setBackend(nullptr);
        engine::ArmatureDataManager::instance().removeAll();
        outfit::forget();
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
};

} // namespace dressuptest
