#include "shell/LoadScene.h"

#include <cstdio>

#include "engine/actions/Actions.h"
#include "engine/anim/Armature.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/Transition.h"
#include "engine/platform/ads/BannerAds.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "kids/KSVisibleRect.h"
#include "shell/GameArmature.h"

using namespace engine;

LoadScene::LoadScene(const char* name, kAdsType kind, int mode)
    : TWPopLayer(name, false, 0), m_targetName(name ? name : ""), m_kind(kind), m_mode(mode) {
    m_index = m_SceneIndex;
    log("m_index : %d", m_index);
    std::printf("##Loading To %s\n", m_index >= 0 ? SceneSets[m_index].key : "");
}

Scene* LoadScene::scene(const char* name, kAdsType kind, int mode) {
    Scene* s = Scene::create();
    s->setTag(kSceneTag);
    if (LoadScene* layer = LoadScene::create(name, kind, mode)) s->addChild(layer);
    return s;
}

LoadScene* LoadScene::create(const char* name, kAdsType kind, int mode) {
    auto* layer = new LoadScene(name, kind, mode);
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool LoadScene::goTo(const char* name, kAdsType kind) {
    if (!name) {
        log("LoadScene: no scene to go to");
        return false;
    }
    int row = findSceneRow(name);
    if (row < 0 || !SceneSets[row].factory) {
        log("LoadScene: \"%s\" is not a scene of the game; staying here", name);
        return false;
    }
    Director::instance().replaceScene(TransitionFade::create(0.5f, scene(SceneSets[row].configName, kind, 2), Color3B(255, 255, 255)));
    return true;
}

bool LoadScene::init() {
    BannerAds::setVisible(false);
    if (!TWPopLayer::init()) return false;
    if (m_mode == 1) {
        Sprite* splash = Sprite::createOrStandIn("Image/Bg/LoadScene_ios.png", Size(1024, 1366));
        kids::KSVisibleRect::setPosition(splash, 384, 512, kids::BorderNone, kids::BorderNone);
        addChild(splash);
        return true;
    }
    // Without its animation the loading scene still waits its time and goes on.
    Node* animation = GameArmature::load("Image/Bg/loading/loading", "loading");
    if (Armature* armature = dynamic_cast<Armature*>(animation)) {
        GameArmature::playFirst(armature);
    } else {
        log("LoadScene: no loading animation \"Image/Bg/loading/loading\", an empty node stands in");
        animation = Node::create();
    }
    addChild(animation);
    kids::KSVisibleRect::setPosition(animation, 384, 512, kids::BorderNone, kids::BorderNone);
    animation->runAction(Sequence::create({DelayTime::create(0.5f), CallFunc::create([this] { actionEnd(); })}));
    return true;
}

void LoadScene::onEnter() {
    TWPopLayer::onEnter();
    AdsAction::hideBanner();
}

void LoadScene::onEnterTransitionDidFinish() {
    TWPopLayer::onEnterTransitionDidFinish();
    if (m_mode == 1)
        runAction(Sequence::create({DelayTime::create(0.5f), CallFunc::create([this] { actionFunc(); })}));
}

void LoadScene::actionEnd() {
    runAction(Sequence::create({DelayTime::create(0.5f), CallFunc::create([this] { actionFunc(); })}));
}

void LoadScene::actionFunc() {
    SceneFactory factory = returnFunc(m_index);
    Scene* next = factory ? factory(m_targetName) : nullptr;
    if (next) Director::instance().replaceScene(TransitionFade::create(0.5f, next, Color3B(255, 255, 255)));
}
