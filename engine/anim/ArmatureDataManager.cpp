/*
 * Keeps armature exports in maps keyed by name, next to a record per export path of what that
 * export put there. Adding an export reads it, makes sure its sprite sheet is in SpriteFrameCache,
 * then files its armatures, animations and pivots. Removal follows the record back and spares what
 * other exports list. Lookups only read the maps.
 */
#include "engine/anim/ArmatureDataManager.h"

#include <algorithm>

#include "engine/anim/ExportReader.h"
#include "engine/base/Log.h"
#include "engine/render/SpriteFrameCache.h"

namespace engine {

namespace {

bool listed(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

ArmatureDataManager& ArmatureDataManager::instance() {
    static ArmatureDataManager manager;
    return manager;
}

bool ArmatureDataManager::addExport(const std::string& imagePath, const std::string& plistPath,
                                    const std::string& exportPath) {
    // A second add of the same path uses the picture and sheet paths recorded the first time, not
    // the ones passed now; it only loads the sheet again if the cache lost it.
    auto loaded = m_exports.find(exportPath);
    if (loaded != m_exports.end()) return ensureSheet(exportPath, loaded->second);
    std::shared_ptr<ExportData> data = ExportReader::readFile(exportPath);
    if (!data) return false;
    Export record;
    record.imagePath = imagePath;
    record.plistPath = plistPath;
    // The maps are touched only after both the export and its sheet have loaded, so a failure up
    // to here leaves the store as it was.
    if (!ensureSheet(exportPath, record)) return false;
    for (const auto& armature : data->armatures) {
        // A name already in the map is replaced, so the export added last wins.
        m_armatures[armature->name] = armature;
        record.armatures.push_back(armature->name);
    }
    for (const auto& animation : data->animations) {
        m_animations[animation->name] = animation;
        record.animations.push_back(animation->name);
    }
    for (const auto& texture : data->textures) {
        m_textures[texture.name] = texture;
        record.textures.push_back(texture.name);
    }
    m_exports[exportPath] = std::move(record);
    return true;
}

bool ArmatureDataManager::ensureSheet(const std::string& exportPath, const Export& record) {
    SpriteFrameCache& frames = SpriteFrameCache::instance();
    if (frames.isFileLoaded(record.plistPath) || frames.addSpriteFramesWithFile(record.plistPath, record.imagePath))
        return true;
    log("Armature export %s: its sprite sheet %s (picture %s) cannot be loaded", exportPath.c_str(),
        record.plistPath.c_str(), record.imagePath.c_str());
    return false;
}

void ArmatureDataManager::reloadPurgedSheet(const std::string& armatureName) {
    for (const auto& e : m_exports) {
        if (listed(e.second.armatures, armatureName)) {
            ensureSheet(e.first, e.second);
            return;
        }
    }
}

bool ArmatureDataManager::removeExport(const std::string& exportPath) {
    auto it = m_exports.find(exportPath);
    if (it == m_exports.end()) return false;
    // The record leaves the store before the checks below, so stillListed sees only the other
    // exports and this one cannot keep its own names alive.
    Export record = std::move(it->second);
    m_exports.erase(it);
    // A name or a sheet another export still lists stays.
    auto stillListed = [this](const std::string& name, std::vector<std::string> Export::*list) {
        for (const auto& e : m_exports)
            if (listed(e.second.*list, name)) return true;
        return false;
    };
    for (const auto& name : record.armatures)
        if (!stillListed(name, &Export::armatures)) m_armatures.erase(name);
    for (const auto& name : record.animations)
        if (!stillListed(name, &Export::animations)) m_animations.erase(name);
    for (const auto& name : record.textures)
        if (!stillListed(name, &Export::textures)) m_textures.erase(name);
    bool sheetShared = false;
    for (const auto& e : m_exports) sheetShared = sheetShared || e.second.plistPath == record.plistPath;
    if (!sheetShared) SpriteFrameCache::instance().removeSpriteFramesFromFile(record.plistPath);
    return true;
}

// Only the map entry goes; the export's record still lists the name, so adding the same export
// path again does not bring the entry back until removeExport has run.
void ArmatureDataManager::removeArmatureData(const std::string& name) { m_armatures.erase(name); }

void ArmatureDataManager::removeAnimationData(const std::string& name) { m_animations.erase(name); }

void ArmatureDataManager::removeTextureData(const std::string& name) { m_textures.erase(name); }

void ArmatureDataManager::removeAll() {
    // The sheets must go first, because their paths are held in the records that the next line
    // clears.
    for (const auto& e : m_exports) SpriteFrameCache::instance().removeSpriteFramesFromFile(e.second.plistPath);
    m_exports.clear();
    m_armatures.clear();
    m_animations.clear();
    m_textures.clear();
}

std::shared_ptr<const ArmatureData> ArmatureDataManager::armatureData(const std::string& name) const {
    auto it = m_armatures.find(name);
    // The returned shared_ptr keeps the data alive after its map entry is erased.
    return it == m_armatures.end() ? nullptr : it->second;
}

std::shared_ptr<const AnimationData> ArmatureDataManager::animationData(const std::string& name) const {
    auto it = m_animations.find(name);
    return it == m_animations.end() ? nullptr : it->second;
}

const TextureData* ArmatureDataManager::textureData(const std::string& name) const {
    auto it = m_textures.find(name);
    // Points into the map, so it holds only until that entry is erased; unlike the two lookups
    // above, it shares no ownership.
    return it == m_textures.end() ? nullptr : &it->second;
}

} // namespace engine
