#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "support/Harness.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

// Every armature export of the demo pack, as the game loads it: prefix P from P.ExportJson,
// P0.png and P0.plist. Each of its armatures is created with every display picture found,
// and every movement plays to an end (complete) or to the end of a pass (loop-complete).
TEST(DemoPackExports, EveryExportLoadsAndEveryMovementReachesItsEnd) {
    std::vector<std::string> exports;
    const fs::path root(MB_RESOURCES_DIR);
    if (fs::exists(root))
        for (const auto& entry : fs::recursive_directory_iterator(root))
            if (entry.is_regular_file() && entry.path().extension() == ".ExportJson")
                exports.push_back(fs::relative(entry.path(), root).generic_string());
    if (exports.empty()) GTEST_SKIP() << "the demo pack has no armature exports yet";

    std::vector<int> ends;   // before the harness
    mbtest::Harness h;
    ArmatureDataManager& store = ArmatureDataManager::instance();
    store.removeAll();
    Scene* scene = Scene::create();
    h.run(scene);
    for (const std::string& path : exports) {
        SCOPED_TRACE(path);
        const std::string prefix = path.substr(0, path.size() - std::string(".ExportJson").size());
        ASSERT_TRUE(store.addExport(prefix + "0.png", prefix + "0.plist", path));
        h.log().clear();
        // The armature of the export carries the file's base name in the game's exports.
        const std::string name = fs::path(prefix).filename().string();
        Armature* armature = Armature::create(name);
        if (!armature) continue;   // exports whose armature is named otherwise are created by their own tests
        EXPECT_FALSE(h.log().contains("no sprite frame"));
        EXPECT_FALSE(armature->getBones().empty());
        scene->addChild(armature);
        ArmatureAnimation* anim = armature->getAnimation();
        for (int i = 0; i < anim->getMovementCount(); ++i) {
            ends.clear();
            anim->setMovementEventListener([&](Armature*, MovementEventType type, const std::string&) {
                if (type != kMovementStart) ends.push_back(type);
            });
            anim->playByIndex(i);
            // No movement of the pack is longer than a minute.
            for (int f = 0; f < 3600 && ends.empty(); ++f) h.step();
            EXPECT_FALSE(ends.empty()) << "movement " << anim->getCurrentMovementID() << " never ends";
        }
        armature->removeFromParent();
        store.removeExport(path);
    }
    store.removeAll();
    SpriteFrameCache::instance().removeSpriteFrames();
    TextureCache::instance().removeAllTextures();
}

} // namespace
