/*
 * Carries the game from one scene to the next. The base constructor turns the target name into a
 * table row, and init shows either the splash or the animation. During the wait, prepareStep
 * decodes the target's pictures in updates and visit passes them to the renderer in draws.
 * actionFunc ends the wait: it calls the row's factory, notes which textures are in use for the
 * next trip to that row, and fades over. The wait is timed by actions alone, so an unfinished
 * picture list delays nothing.
 */
#include "shell/LoadScene.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "engine/actions/Actions.h"
#include "engine/anim/Armature.h"
#include "engine/base/Log.h"
#include "engine/data/FileUtils.h"
#include "engine/data/Plist.h"
#include "engine/director/Director.h"
#include "engine/director/Transition.h"
#include "engine/platform/ads/BannerAds.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "kids/KSCreate.h"
#include "kids/KSVisibleRect.h"
#include "shell/GameArmature.h"

using namespace engine;

LoadScene::LoadScene(const char* name, kAdsType kind, int mode)
    : TWPopLayer(name, false, 0), m_targetName(name ? name : ""), m_kind(kind), m_mode(mode) {
    // TWPopLayer's constructor has already looked the name up and asked for the row's music or
    // entry effect, so the target's sound starts with the loading scene.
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

LoadScene* LoadScene::create(const char* name, kAdsType kind, int mode) { return kids::createAndInit<LoadScene>(name, kind, mode); }

bool LoadScene::goTo(const char* name, kAdsType kind) {
    // Null has to be turned away before findSceneRow, whose std::string parameter cannot be built
    // from it; getHomeName can return null.
    if (!name) {
        log("LoadScene: no scene to go to");
        return false;
    }
    int row = findSceneRow(name);
    if (row < 0 || !SceneSets[row].factory) {
        log("LoadScene: \"%s\" is not a scene of the game; staying here", name);
        return false;
    }
    // Mode 2 selects the animated variant, as only mode 1 shows the splash.
    Director::instance().replaceScene(TransitionFade::create(0.5f, scene(SceneSets[row].configName, kind, 2), Color3B(255, 255, 255)));
    return true;
}

bool LoadScene::init() {
    BannerAds::setVisible(false);
    if (!TWPopLayer::init()) return false;
    // The splash starts no timer here; its wait begins in onEnterTransitionDidFinish.
    if (m_mode == 1) {
        Sprite* splash = Sprite::createOrStandIn("Image/Bg/LoadScene_ios.png", Size(1024, 1700));
        kids::KSVisibleRect::setPosition(splash, 384, 512, kids::BorderNone, kids::BorderNone);
        addChild(splash);
        return true;
    }
    // Without its animation the loading scene still waits its time and goes on.
    Node* animation = GameArmature::load("Image/Bg/loading/loading", "loading");
    // A failed load gives null, which the cast passes on, so the empty node takes over and still
    // has something to run the timer on.
    if (Armature* armature = dynamic_cast<Armature*>(animation)) {
        GameArmature::playFirst(armature);
    } else {
        log("LoadScene: no loading animation \"Image/Bg/loading/loading\", an empty node stands in");
        animation = Node::create();
    }
    addChild(animation);
    kids::KSVisibleRect::setPosition(animation, 384, 512, kids::BorderNone, kids::BorderNone);
    // This half second and the one in actionEnd add up to about one second before actionFunc
    // builds the target.
    animation->runAction(Sequence::create({DelayTime::create(0.5f), CallFunc::create([this] { actionEnd(); })}));
    return true;
}

std::map<int, std::vector<std::string>> LoadScene::s_rowPictures;

namespace {
// Pixels decoded, and pixels handed to the renderer, at most in one frame of the wait (past the
// first picture): about a full-screen picture's worth, a few milliseconds.
constexpr long kPreparedPixelsPerFrame = 800 * 1024;

bool endsWith(const std::string& s, const char* tail) {
    const std::size_t n = std::char_traits<char>::length(tail);
    // The size test comes first because s.size() - n is unsigned and would wrap for a text shorter
    // than the tail. For "a.png" and ".png" the comparison starts at 5 - 4 = 1.
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}
} // namespace

void LoadScene::onEnter() {
    TWPopLayer::onEnter();
    AdsAction::hideBanner();
    schedule(&LoadScene::prepareStep);
}

void LoadScene::collectPictures() {
    m_collected = true;
    if (m_index < 0 || m_index >= numSceneFuncs()) return;
    FileUtils& files = FileUtils::instance();
    // Keeps the first place of a path that is named twice, so no picture is queued again.
    auto add = [this](const std::string& path) {
        if (!path.empty() && std::find(m_toPrepare.begin(), m_toPrepare.end(), path) == m_toPrepare.end())
            m_toPrepare.push_back(path);
    };
    // A text naming a picture, or an armature export's base (its sheet is base + "0.png").
    auto addNamed = [&](const std::string& text) {
        if (endsWith(text, ".png")) {
            // The slash test keeps plain words, such as item names, from being tried as armature
            // bases.
            if (files.exists(text)) add(text);
        } else if (!text.empty() && text.find('/') != std::string::npos && files.exists(text + "0.png")) {
            add(text + "0.png");
        }
    };
    const SceneSet& row = SceneSets[m_index];
    const std::string background = row.background ? row.background : "";
    // Without a comma, find gives npos and substr keeps the whole text. "Image/Bg/S1/bg01,bg01" is
    // cut to "Image/Bg/S1/bg01", whose sheet is "Image/Bg/S1/bg010.png".
    addNamed(background.substr(0, background.find(',')));
    // A row whose key names a patient shows that patient's armature, kept under Character/<key>/.
    const std::string key = row.key ? row.key : "";
    static const char* const kKinds[] = {"menu", "empty", "map", "home", "Show"};
    if (!key.empty() && std::none_of(std::begin(kKinds), std::end(kKinds), [&](const char* k) { return key == k; }))
        addNamed("Character/" + key + "/" + key);
    const std::string config = row.configName ? row.configName : "";
    if (endsWith(config, ".plist") && files.exists(config)) {
        // A std::function, because the lambda has to call itself for nested arrays and
        // dictionaries; values that are not text or containers are ignored.
        std::function<void(const Value&)> walk = [&](const Value& v) {
            if (v.isString()) addNamed(v.asString());
            else if (v.isArray())
                for (const Value& item : v.asArray()) walk(item);
            else if (v.isDict())
                for (const auto& entry : v.asDict()) walk(entry.second);
        };
        walk(Plist::readFile(config));
    }
    // Filled by actionFunc, so the first trip to a row has only the pictures found above.
    auto learned = s_rowPictures.find(m_index);
    if (learned != s_rowPictures.end())
        for (const std::string& path : learned->second) add(path);
}

void LoadScene::prepareStep(float) {
    // Not in the frame the loading scene enters: at start-up that is the first frame drawn.
    if (!m_waited) {
        m_waited = true;
        return;
    }
    if (!m_collected) collectPictures();
    TextureCache& cache = TextureCache::instance();
    long pixels = 0;
    // The budget is tested before each picture, not after, so a large one still gets through: 1024
    // x 1700 is 1740800 pixels against a budget of 819200, and it ends the frame's work. The index
    // moves on before the decode, so a picture that fails to load is skipped and not tried again.
    while (m_nextToPrepare < m_toPrepare.size() && pixels < kPreparedPixelsPerFrame) {
        const std::string& path = m_toPrepare[m_nextToPrepare++];
        if (Texture* t = cache.addImage(path)) {
            m_prepared.push_back(t);
            pixels += long(t->width()) * t->height();
        }
    }
    if (m_nextToPrepare >= m_toPrepare.size()) unschedule(&LoadScene::prepareStep);
}

void LoadScene::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    TWPopLayer::visit(renderer, parentToWorld);
    long pixels = 0;
    // m_handedOver trails m_prepared, which only grows, so each texture is handed over once, in
    // decoding order and under the same per-frame budget.
    while (m_handedOver < m_prepared.size() && pixels < kPreparedPixelsPerFrame) {
        Texture* t = m_prepared[m_handedOver++].get();
        renderer.prepareTexture(t);
        pixels += long(t->width()) * t->height();
    }
}

void LoadScene::onEnterTransitionDidFinish() {
    TWPopLayer::onEnterTransitionDidFinish();
    // Counted from the end of the transition, so the fade does not use up the splash's half
    // second.
    if (m_mode == 1)
        runAction(Sequence::create({DelayTime::create(0.5f), CallFunc::create([this] { actionFunc(); })}));
}

void LoadScene::actionEnd() {
    runAction(Sequence::create({DelayTime::create(0.5f), CallFunc::create([this] { actionFunc(); })}));
}

void LoadScene::actionFunc() {
    // Gives null for row -1, and then no transition starts.
    SceneFactory factory = returnFunc(m_index);
    Scene* next = factory ? factory(m_targetName) : nullptr;
    if (next && m_index >= 0) {
        // What the scene holds now is what to ready the next time it is the target.
        TextureCache& cache = TextureCache::instance();
        // Taken after the factory has run, so the new scene's references count, and cleared first,
        // so pictures the row no longer uses drop out.
        std::vector<std::string>& held = s_rowPictures[m_index];
        held.clear();
        for (const std::string& key : cache.keys()) {
            Texture* t = cache.textureForKey(key);
            // A key that differs from its texture's path is no file name that addImage could load
            // next time.
            if (!t || key != t->path() || !endsWith(key, ".png")) continue;
            // Past the cache's own reference and the one this scene keeps while it readies it.
            const bool readied = std::any_of(m_prepared.begin(), m_prepared.end(),
                                              [t](const RefPtr<Texture>& p) { return p.get() == t; });
            // A texture readied here but unused by the target has two references, the cache's and
            // m_prepared's, and is left out; one sprite using it makes three and it is kept. For a
            // texture not readied here the limit is one.
            if (t->referenceCount() > (readied ? 2u : 1u)) held.push_back(key);
        }
    }
    if (next) Director::instance().replaceScene(TransitionFade::create(0.5f, next, Color3B(255, 255, 255)));
}
