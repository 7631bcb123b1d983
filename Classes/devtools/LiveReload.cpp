#include "devtools/LiveReload.h"

#include <string>

#include "engine/anim/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/data/FileUtils.h"
#include "engine/data/Plist.h"
#include "engine/director/Director.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "shell/LoadScene.h"
#include "shell/SceneSets.h"
#include "shell/TWPopLayer.h"

namespace devtools {

namespace {

// The layer that made the scene: its first scene-table layer (a map menu opened over it comes later).
TWPopLayer* sceneLayer(engine::Scene* scene) {
    for (engine::Node* child : scene->getChildren()) {
        // The loading scene names the row it is on its way to: there is nothing of its own to make again.
        if (dynamic_cast<LoadScene*>(child)) return nullptr;
        if (auto* layer = dynamic_cast<TWPopLayer*>(child)) return layer;
    }
    return nullptr;
}

bool endsWith(const std::string& s, const char* suffix) {
    const std::string t = suffix;
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

}  // namespace

bool reloadRunningScene() {
    engine::Director& director = engine::Director::instance();
    engine::Scene* running = director.getRunningScene();
    TWPopLayer* layer = running && !director.getNextScene() ? sceneLayer(running) : nullptr;
    if (!layer || layer->getSceneIndex() < 0) {
        engine::log("reload: the running scene is no row of the scene table (or is changing); nothing reloaded");
        return false;
    }
    const int row = layer->getSceneIndex();
    const std::string name = layer->getKey1() ? layer->getKey1() : "";
    SceneFactory factory = TWPopLayer::returnFunc(row);
    if (!factory) {
        engine::log("reload: row %d has no factory; the scene stays", row);
        return false;
    }
    // A configuration file that does not read keeps the scene as it is.
    if (endsWith(name, ".plist")) {
        if (!engine::FileUtils::instance().exists(name)) {
            engine::log("reload: %s is missing; the scene stays", name.c_str());
            return false;
        }
        if (!engine::Plist::readFile(name).isDict()) {
            engine::log("reload: %s does not read as a property list; the scene stays", name.c_str());
            return false;
        }
    }
    // The running scene keeps the pictures and frames it holds; the new one reads them again.
    engine::ArmatureDataManager::instance().removeAll();
    engine::SpriteFrameCache::instance().removeSpriteFrames();
    engine::TextureCache::instance().removeAllTextures();
    engine::ParticleSystem::forgetReadFiles();
    engine::Scene* fresh = factory(name);
    if (!fresh) {
        engine::log("reload: %s could not be made again; the scene stays", name.c_str());
        return false;
    }
    director.replaceScene(fresh);
    engine::log("reload: %s (row %d) made again from disk", name.c_str(), row);
    return true;
}

}  // namespace devtools
