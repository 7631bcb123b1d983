#pragma once
#include <string>

namespace engine { class Armature; }

// Armature exports by prefix: prefix + ".ExportJson" with its atlas prefix +
// "0.png" and sprite sheet prefix + "0.plist".
namespace GameArmature {
// Loads the export (once) and makes the armature `name`; null, with a log line, on failure.
engine::Armature* load(const std::string& prefix, const std::string& name);
// Plays the first movement with the movement's own transition, tween, loop and easing.
void playFirst(engine::Armature* armature);
// Removes the export from the armature data store.
void unload(const std::string& prefix);
} // namespace GameArmature
