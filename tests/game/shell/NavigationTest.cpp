#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/director/Transition.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/TextureCache.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/scene/Scene.h"
#include "kids/KSSprite.h"
#include "shell/HomeScene.h"
#include "shell/LoadScene.h"
#include "shell/SceneSets.h"
#include "shell/TWPopLayer.h"
#include "support/GameScreen.h"
#include "support/Harness.h"
#include "treatment/Doctor.h"

using namespace engine;

namespace {

// A scene whose layer is the base layer of row `name`.
TWPopLayer* runRow(mbtest::Harness& h, const char* name) {
    Scene* s = Scene::create();
    auto* layer = new TWPopLayer(name, false, 0);
    layer->init();
    layer->autorelease();
    s->addChild(layer);
    h.run(s);
    return layer;
}

LoadScene* loadingLayer(mbtest::Harness& h) {
    Scene* s = h.scene();
    if (!s || s->getTag() != LoadScene::kSceneTag) return nullptr;
    return h.findFirst<LoadScene>(s);
}

TWPopLayer* mapMenuOn(TWPopLayer* layer) {
    for (Node* n : layer->getChildren())
        if (auto* m = dynamic_cast<TWPopLayer*>(n); m && n->getZOrder() == 100) return m;
    return nullptr;
}

class ShellNavigation : public ::testing::Test {
protected:
    void SetUp() override { mbtest::fitGameScreen(); }
    mbtest::Harness h;
};

TEST_F(ShellNavigation, TheLoadingSceneBuildsItsTargetOneSecondAfterEntryInAnimationMode) {
    runRow(h, nullptr);
    ASSERT_TRUE(LoadScene::goTo("homescene", kTypeChartboost));
    h.step();   // the fade starts
    h.advance(0.5);   // the fade to the loading scene is over
    LoadScene* loading = loadingLayer(h);
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->getIndex(), 8);
    EXPECT_EQ(loading->getMode(), 2);
    // The target's music is started by the loading scene, before the target exists.
    EXPECT_EQ(h.audio().countStartingWith("music play Sound/new/bgm_op.mp3"), 1);
    EXPECT_EQ(HomeScene::Get(), nullptr);
    // The loading scene entered when the fade began: its wait of 1.0 s counts from there.
    h.advance(0.45);
    EXPECT_EQ(h.scene()->getTag(), LoadScene::kSceneTag);
    h.advance(0.1);   // 1.0 s after the loading scene entered, the fade to the home scene starts
    EXPECT_NE(dynamic_cast<TransitionScene*>(h.scene()), nullptr);
    h.advance(0.5);
    EXPECT_EQ(h.scene()->getTag(), HomeScene::kSceneTag);
}

TEST_F(ShellNavigation, SplashModeWaitsHalfASecondAfterTheEntryTransition) {
    Director::instance().runWithScene(LoadScene::scene("homescene", kTypeMopub, 1));
    h.step();
    ASSERT_NE(loadingLayer(h), nullptr);
    EXPECT_EQ(loadingLayer(h)->getMode(), 1);
    h.advance(0.45);
    EXPECT_EQ(h.scene()->getTag(), LoadScene::kSceneTag);
    h.advance(0.1);
    EXPECT_NE(dynamic_cast<TransitionScene*>(h.scene()), nullptr);
}

TEST_F(ShellNavigation, NextAndPreviousWrapThroughRowNineToTheMapMenuAsAScene) {
    struct Case { const char* from; bool next; };
    for (Case c : {Case{"homescene", true}, Case{"Character/mommy1_doc.plist", false}}) {
        SCOPED_TRACE(c.from);
        TWPopLayer* layer = runRow(h, c.from);
        if (c.next) layer->changeToNextScene();
        else layer->changeToPrevScene();
        EXPECT_EQ(layer->getSceneIndex(), 9);
        h.advance(0.6);
        LoadScene* loading = loadingLayer(h);
        ASSERT_NE(loading, nullptr);
        EXPECT_EQ(loading->getIndex(), 6);   // row 9's name finds row 6
        h.advance(1.6);
        Scene* menuScene = h.scene();
        ASSERT_EQ(menuScene->getChildrenCount(), 1);
        auto* menu = dynamic_cast<TWPopLayer*>(menuScene->getChildren()[0]);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->getSceneIndex(), 6);
        EXPECT_EQ(menu->getMapItems().size(), 6u);
    }
}

// A row whose scene is not part of the game: next into it is refused and the layer stays on
// its own row, so the following back goes to the row before it and not to that row again.
// The row is looked up, since rows gain their scenes as the game grows.
TEST_F(ShellNavigation, ARefusedNextLeavesTheLayerOnItsOwnRow) {
    const int n = numSceneFuncs();
    auto own = [](int row) { return findSceneRow(SceneSets[row].configName) == row; };
    auto plain = [&](int row) { return own(row) && SceneSets[row].factory && std::string(SceneSets[row].key) != "menu"; };
    int refused = -1;
    for (int r = 2; r < n && refused < 0; ++r)
        if (!SceneSets[r].factory && own(r) && own(r - 1) && std::string(SceneSets[r - 1].key) != "menu" && plain(r - 2))
            refused = r;
    if (refused < 0) GTEST_SKIP() << "every row has its scene";
    TWPopLayer* layer = runRow(h, SceneSets[refused - 1].configName);
    RefPtr<TWPopLayer> keep(layer);
    ASSERT_EQ(layer->getSceneIndex(), refused - 1);
    layer->changeToNextScene();
    EXPECT_EQ(layer->getSceneIndex(), refused - 1);
    EXPECT_EQ(h.log().countContaining("is not a scene of the game; staying here"), 1);
    h.advance(0.6);
    EXPECT_EQ(loadingLayer(h), nullptr);
    layer->changeToPrevScene();
    EXPECT_EQ(layer->getSceneIndex(), refused - 2);
    h.advance(0.6);
    ASSERT_NE(loadingLayer(h), nullptr);
    EXPECT_EQ(loadingLayer(h)->getIndex(), refused - 2);
}

TEST_F(ShellNavigation, NextFromRowFiveOpensTheMapMenuOverTheLayer) {
    TWPopLayer* layer = runRow(h, "DressUpShow");
    RefPtr<TWPopLayer> keep(layer);
    layer->changeToNextScene();
    h.step();
    EXPECT_EQ(layer->getSceneIndex(), 6);
    EXPECT_NE(mapMenuOn(layer), nullptr);
    EXPECT_EQ(TWPopLayer::s_mapMenuOpener, 2);
    EXPECT_NE(h.scene()->getTag(), LoadScene::kSceneTag);

    // From row 9 the next step wraps to row 0.
    TWPopLayer* last = runRow(h, nullptr);
    last->mapButtonWithIndex(9, 2);
    h.advance(0.6);
    ASSERT_NE(loadingLayer(h), nullptr);
}

TEST_F(ShellNavigation, AMapItemLightsUpWhilePressedAndGoesToItsRowOnRelease) {
    TWPopLayer* home = runRow(h, "homescene");
    home->mapButtonWithIndex(6, 2);
    h.advance(1.0);   // the menu has dropped in
    TWPopLayer* menu = mapMenuOn(home);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->getMapItems().size(), 6u);
    kids::KSSprite* item = menu->getMapItems()[4];   // dress-up
    const Color3B before = item->getColor();
    Vec2 at = item->convertToWorldSpace(Vec2(item->getContentSize().width / 2, item->getContentSize().height / 2));
    h.down(0, at);
    h.step();
    EXPECT_EQ(item->getOpacity(), 120);
    EXPECT_EQ(item->getColor(), Color3B(before.r / 2, before.g / 2, before.b / 2));
    EXPECT_NE(h.findFirst<ParticleSystem>(item), nullptr);
    EXPECT_EQ(h.audio().countStartingWith("effect play Sound/numb.mp3"), 1);
    h.up(0, at);
    h.step();
    EXPECT_EQ(item->getOpacity(), 0);
    EXPECT_EQ(item->getColor(), before);   // put back exactly
    EXPECT_EQ(h.audio().countStartingWith("effect play Sound/button_common.mp3"), 1);
    // Row 4 has its own scene class only once dress-up is part of the game; until then it is refused.
    if (!SceneSets[4].factory) {
        EXPECT_TRUE(h.log().contains("LoadScene: \"\" is not a scene of the game; staying here"));
    } else {
        h.advance(0.6);
        EXPECT_NE(loadingLayer(h), nullptr);
    }
}

// The sixth item, the show, opens row 5 on release; from index 5 on an item has no press highlight.
TEST_F(ShellNavigation, TheShowItemGoesToRowFiveWithoutThePressHighlight) {
    TWPopLayer* home = runRow(h, "homescene");
    home->mapButtonWithIndex(6, 2);
    h.advance(1.0);
    TWPopLayer* menu = mapMenuOn(home);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->getMapItems().size(), 6u);
    kids::KSSprite* item = menu->getMapItems()[5];
    EXPECT_EQ(item->getTag(), 5);
    Vec2 at = item->convertToWorldSpace(Vec2(item->getContentSize().width / 2, item->getContentSize().height / 2));
    h.down(0, at);
    h.step();
    EXPECT_EQ(item->getOpacity(), 0);
    EXPECT_EQ(h.findFirst<ParticleSystem>(item), nullptr);
    h.up(0, at);
    h.advance(0.6);
    LoadScene* loading = loadingLayer(h);
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->getIndex(), 5);
    h.advance(1.6);
    EXPECT_NE(h.findFirst<TWPopLayer>(), nullptr);
    EXPECT_EQ(h.findFirst<TWPopLayer>()->getSceneIndex(), 5);
}

TEST_F(ShellNavigation, AnUpWithoutADownLeavesTheItemsColourAlone) {
    TWPopLayer* home = runRow(h, "homescene");
    home->mapButtonWithIndex(6, 2);
    h.advance(1.0);
    TWPopLayer* menu = mapMenuOn(home);
    ASSERT_NE(menu, nullptr);
    kids::KSSprite* item = menu->getMapItems()[3];
    item->setColor(Color3B(255, 200, 100));
    menu->onSpriteClickUp(item, nullptr);
    EXPECT_EQ(item->getColor(), Color3B(255, 200, 100));
}

// While it waits, the loading scene decodes the pictures its target row names (background,
// patient, the configuration's pictures and armature sheets) and hands them to the renderer,
// so the frame that builds the target decodes none of them; the next time, it also readies
// what the target held when it was last built.
TEST_F(ShellNavigation, TheLoadingSceneReadiesTheTargetsPicturesWhileItWaits) {
    auto renderer = SdlRenderer::createOffscreen(768, 1024);
    ASSERT_NE(renderer, nullptr);
    Director::instance().setRenderer(renderer.get());
    runRow(h, nullptr);
    const char* checkup = "Character/mommy1_doc.plist";
    ASSERT_TRUE(LoadScene::goTo(checkup, kTypeMopub));
    h.step();
    h.advance(0.9);   // nearly the whole wait
    LoadScene* loading = loadingLayer(h);
    ASSERT_NE(loading, nullptr);
    ASSERT_EQ(h.findFirst<Doctor>(), nullptr) << "the target is not built yet";
    const std::vector<std::string> expected = {
        "Image/Bg/S3/bg03_1/bg03_10.png",                                    // the row's background armature
        "Character/mommy1/mommy10.png",                                      // the patient the row names
        "Image/MainGame/bg03_1/icon_bg.png",                                 // pictures of the configuration
        "Image/MainGame/bg03_1/thermometer/icon_thermometer.png",
        "Image/MainGame/bg03_1/thermometer/temp/temp0.png",                  // an armature it names
    };
    TextureCache& cache = TextureCache::instance();
    for (const std::string& path : expected) {
        Texture* t = cache.textureForKey(path);
        ASSERT_NE(t, nullptr) << path << " is not ready";
        ASSERT_NE(t->backendData(), nullptr) << path << " has no copy in the renderer";
        EXPECT_EQ(t->backendData()->owner(), renderer.get());
    }
    EXPECT_EQ(loading->preparedCount(), int(loading->picturesToPrepare().size())) << "everything named is ready";
    const std::vector<std::string> namedFirst = loading->picturesToPrepare();

    h.advance(1.0);
    ASSERT_NE(h.findFirst<Doctor>(), nullptr);
    ASSERT_TRUE(LoadScene::goTo(checkup, kTypeMopub));
    h.step();
    h.advance(0.6);   // past the fade to the loading scene
    loading = loadingLayer(h);
    ASSERT_NE(loading, nullptr);
    const std::vector<std::string>& second = loading->picturesToPrepare();
    EXPECT_GT(second.size(), namedFirst.size());
    EXPECT_NE(std::find(second.begin(), second.end(), "Image/EAR-UI/setting.png"), second.end())
        << "a picture the scene held when it was built, named nowhere in its row";
    Director::instance().setRenderer(nullptr);
}

} // namespace
