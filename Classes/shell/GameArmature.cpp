/*
 * Finds the three files of an armature export from one prefix and keeps them in the armature data
 * store. The .ExportJson path is the key for removal, so unload() needs the same prefix that
 * load() was given.
 */
#include "shell/GameArmature.h"

#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/base/Log.h"

using namespace engine;

namespace GameArmature {

Armature* load(const std::string& prefix, const std::string& name) {
    if (!ArmatureDataManager::instance().addExport(prefix + "0.png", prefix + "0.plist", prefix + ".ExportJson")) {
        log("armature %s: export %s.ExportJson could not be loaded", name.c_str(), prefix.c_str());
        return nullptr;
    }
    return Armature::create(name);
}

void playFirst(Armature* armature) {
    // Null is accepted, so the result of a failed load() can be passed straight in.
    if (armature && armature->getAnimation()) armature->getAnimation()->playByIndex(0);
}

void unload(const std::string& prefix) { ArmatureDataManager::instance().removeExport(prefix + ".ExportJson"); }

} // namespace GameArmature
