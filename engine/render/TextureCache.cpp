/*
 * Keeps textures in a map from key to counted reference, and beside it a set of the keys whose
 * pictures came from files. Lookups return plain pointers, which stay valid only while the cache
 * or the caller holds a reference. Both sweeps take a reference count of 1 to mean that the cache
 * is the last holder, and they differ in what they look through: the whole map, or just the file
 * keys.
 */
#include "engine/render/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/data/FileUtils.h"
#include "engine/director/Director.h"

namespace engine {

TextureCache& TextureCache::instance() {
    static TextureCache* cache = [] {
        auto* c = new TextureCache();
        installPurgeHook();
        return c;
    }();
    return *cache;
}

void TextureCache::installPurgeHook() {
    // The lambda looks the cache up when the purge runs, not here: instance() calls this method
    // from inside its own static initialiser, which must not be entered again.
    Director::instance().setPurgeHook([] { TextureCache::instance().removeUnusedTextures(); });
}

Texture* TextureCache::addImage(const std::string& path) {
    auto it = m_textures.find(path);
    if (it != m_textures.end()) return it->second.get();
    std::vector<unsigned char> bytes;
    Texture* texture = nullptr;
    if (!path.empty() && FileUtils::instance().readFile(path, bytes)) texture = Texture::createWithImageData(bytes, path);
    if (!texture) {
        log("TextureCache: cannot load picture \"%s\"", path.c_str());
        return nullptr;
    }
    m_textures[path] = texture;
    m_pictures.insert(path);
    return texture;
}

Texture* TextureCache::addTexture(const std::string& key, Texture* texture) {
    if (!texture) return nullptr;
    if (texture->path().empty()) texture->setPath(key);
    m_textures[key] = texture;
    // The key now names a texture made by code, which cannot be read again from a file, so
    // removeUnusedPictures must pass it over.
    m_pictures.erase(key);
    return texture;
}

Texture* TextureCache::textureForKey(const std::string& key) const {
    auto it = m_textures.find(key);
    return it == m_textures.end() ? nullptr : it->second.get();
}

std::string TextureCache::keyForTexture(const Texture* texture) const {
    for (const auto& [key, t] : m_textures)
        if (t.get() == texture) return key;
    return "";
}

int TextureCache::removeUnusedTextures() {
    int removed = 0;
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (it->second->referenceCount() == 1) {
            it = m_textures.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    return removed;
}

int TextureCache::removeUnusedPictures() {
    int removed = 0;
    for (auto it = m_pictures.begin(); it != m_pictures.end();) {
        auto t = m_textures.find(*it);
        // The other removals, except removeAllTextures, leave m_pictures alone, so a key may have
        // outlived its texture. It is dropped here without being counted.
        if (t == m_textures.end()) {
            it = m_pictures.erase(it);
        } else if (t->second->referenceCount() == 1) {
            m_textures.erase(t);
            it = m_pictures.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    return removed;
}

void TextureCache::removeTexture(Texture* texture) {
    if (!texture) return;
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (it->second.get() == texture) it = m_textures.erase(it);
        else ++it;
    }
}

void TextureCache::removeTextureForKey(const std::string& key) { m_textures.erase(key); }

void TextureCache::removeAllTextures() {
    m_textures.clear();
    m_pictures.clear();
}

std::vector<std::string> TextureCache::keys() const {
    std::vector<std::string> out;
    out.reserve(m_textures.size());
    for (const auto& kv : m_textures) out.push_back(kv.first);
    return out;
}

} // namespace engine
