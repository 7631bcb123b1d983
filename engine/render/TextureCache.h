#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/Texture.h"

namespace engine {

// The process's textures by key (the asset path for pictures). The cache holds
// one reference to each; `removeUnusedTextures` drops those nobody else holds.
// The director's purge (Director::purgeCachedData) calls removeUnusedTextures
// through its purge hook, installed when the cache is first used. Sprite frames
// stay: the game loads its sheets once and makes sprites from them by name later,
// so a sheet's texture lives as long as its frames are cached.
class TextureCache {
public:
    static TextureCache& instance();

    // The picture at `path` (through FileUtils), loaded once and cached under the path.
    // A picture that cannot be loaded: null and one log line naming the path
    // (logged again on a later attempt, since it is not cached).
    Texture* addImage(const std::string& path);
    // Caches a texture made by code under `key` (replacing what was there). Returns it.
    Texture* addTexture(const std::string& key, Texture* texture);
    Texture* textureForKey(const std::string& key) const;
    // The key a cached texture is held under, or "".
    std::string keyForTexture(const Texture* texture) const;

    // Drops every texture that only the cache holds. Returns how many went.
    int removeUnusedTextures();
    // Drops the pictures read from files (addImage) that only the cache holds: they can be
    // read again. Textures made by code stay. Returns how many went. The director calls it
    // when a scene has been replaced.
    int removeUnusedPictures();
    void removeTexture(Texture* texture);
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();

    std::size_t count() const { return m_textures.size(); }
    std::vector<std::string> keys() const;

    // Makes Director::purgeCachedData() drop the unused textures.
    static void installPurgeHook();

private:
    TextureCache() = default;
    std::map<std::string, RefPtr<Texture>> m_textures;
    std::set<std::string> m_pictures;   // the keys of m_textures read from files
};

} // namespace engine
