#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/SpriteFrame.h"

namespace engine {

// Named sprite frames loaded from sprite-sheet plists (the common "frames"
// layout: formats 0 to 3, rotated and trimmed frames included).
class SpriteFrameCache {
public:
    static SpriteFrameCache& instance();

    // Loads every frame of the sheet. The texture is the metadata's "textureFileName"
    // (next to the plist), else the plist's name with ".png". Loading a file again does nothing.
    // Returns false (one log line) when the plist or its texture cannot be read.
    bool addSpriteFramesWithFile(const std::string& plist);
    // Same, with the texture given as a path (through the texture cache) or as a texture.
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& texturePath);
    bool addSpriteFramesWithFile(const std::string& plist, Texture* texture);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);

    // Null when there is no such frame (one log line naming it).
    SpriteFrame* spriteFrameByName(const std::string& name) const;
    bool hasSpriteFrame(const std::string& name) const;

    void removeSpriteFrameByName(const std::string& name);
    // Removes the frames that sheet added (and forgets that it was loaded).
    void removeSpriteFramesFromFile(const std::string& plist);
    // Removes frames nobody but the cache holds.
    int removeUnusedSpriteFrames();
    void removeSpriteFrames();

    bool isFileLoaded(const std::string& plist) const { return m_framesOfFile.count(plist) != 0; }
    std::size_t count() const { return m_frames.size(); }

private:
    SpriteFrameCache() = default;
    std::map<std::string, RefPtr<SpriteFrame>> m_frames;
    std::map<std::string, std::vector<std::string>> m_framesOfFile;
};

} // namespace engine
