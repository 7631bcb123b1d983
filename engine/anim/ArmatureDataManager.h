#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/ArmatureData.h"

namespace engine {

// The process's store of armature exports. An export is added by its three
// files (atlas picture, sprite sheet, ".ExportJson"); its armatures,
// animations and pivots are then found by name, and its sprite frames are in
// SpriteFrameCache. Armatures keep the data they were made from, so an export
// can be removed while one of its armatures still plays.
class ArmatureDataManager {
public:
    static ArmatureDataManager& instance();

    // Reads the export and loads its sheet. Adding an export that is already in
    // the store does nothing and succeeds. A missing or malformed export, or a
    // sheet that cannot be loaded: one log line naming the file, nothing added, false.
    bool addExport(const std::string& imagePath, const std::string& plistPath, const std::string& exportPath);
    // Forgets what that export added (armatures, animations, pivots, sprite frames).
    // False (quietly) when it is not in the store.
    bool removeExport(const std::string& exportPath);
    bool isExportLoaded(const std::string& exportPath) const { return m_exports.count(exportPath) != 0; }
    // Loads the sprite sheet of the export that defined `armatureName` again when a purge of
    // the caches took its frames away (the export itself stays in the store). Armatures call it.
    void reloadPurgedSheet(const std::string& armatureName);

    // Removal by name; a name the store does not hold changes nothing.
    void removeArmatureData(const std::string& name);
    void removeAnimationData(const std::string& name);
    void removeTextureData(const std::string& name);
    // Empties the store (sprite frames of its sheets included).
    void removeAll();

    // Null when there is none of that name.
    std::shared_ptr<const ArmatureData> armatureData(const std::string& name) const;
    std::shared_ptr<const AnimationData> animationData(const std::string& name) const;
    const TextureData* textureData(const std::string& name) const;

    std::size_t armatureCount() const { return m_armatures.size(); }

private:
    ArmatureDataManager() = default;
    struct Export;
    static bool ensureSheet(const std::string& exportPath, const Export& record);

    struct Export {
        std::string imagePath, plistPath;
        std::vector<std::string> armatures, animations, textures;
    };
    std::map<std::string, Export> m_exports;
    std::map<std::string, std::shared_ptr<const ArmatureData>> m_armatures;
    std::map<std::string, std::shared_ptr<const AnimationData>> m_animations;
    std::map<std::string, TextureData> m_textures;
};

} // namespace engine
