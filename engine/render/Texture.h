#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

struct SDL_Surface;

namespace engine {

// Per-backend data a renderer attaches to a texture (its GPU-side copy). The
// texture owns it and destroys it with itself; `owner` tells which renderer made it.
class TextureBackendData {
public:
    explicit TextureBackendData(const void* owner) : m_owner(owner) {}
    virtual ~TextureBackendData() = default;
    const void* owner() const { return m_owner; }
    // Pixel version the copy was made from (see Texture::version()).
    unsigned version = 0;

private:
    const void* m_owner;
};

// A decoded picture: RGBA pixels (4 bytes a pixel in the order R, G, B, A,
// straight alpha, rows top to bottom) and their size. Decoding needs no video
// device; a renderer makes its own copy lazily the first time it draws it.
class Texture : public Ref {
public:
    // Decodes PNG/JPEG/... bytes. Null (no log: callers log with context) when they don't decode.
    static Texture* createWithImageData(const std::vector<unsigned char>& bytes, const std::string& path = "");
    // Reads the file through FileUtils. Null and one log line naming the path when it fails.
    static Texture* createWithFile(const std::string& path);
    // Copies `width * height` RGBA pixels (row stride `width * 4`).
    static Texture* createWithPixels(const uint8_t* rgba, int width, int height, const std::string& path = "");
    // Copies any SDL surface (converted to RGBA). Null for a null surface.
    static Texture* createWithSurface(SDL_Surface* surface, const std::string& path = "");
    // A width x height texture filled with one colour.
    static Texture* createSolid(int width, int height, Color4B color, const std::string& path = "");

    ~Texture() override;

    int width() const { return m_width; }
    int height() const { return m_height; }
    // Size in pixels (= points: the game draws at 1 point a pixel in design units).
    Size getContentSize() const { return Size(float(m_width), float(m_height)); }
    // The asset path (or key) it came from; "" for generated textures.
    const std::string& path() const { return m_path; }
    void setPath(const std::string& path) { m_path = path; }

    // The decoded pixels (SDL_PIXELFORMAT_RGBA32). Write into them, then call markDirty().
    SDL_Surface* surface() const { return m_surface; }
    Color4B pixelAt(int x, int y) const;   // x, y from the top-left; transparent black outside
    // Replaces the pixels (sizes may change).
    void setPixels(const uint8_t* rgba, int width, int height);
    void markDirty() { ++m_version; }
    unsigned version() const { return m_version; }

    // Linear filtering when scaled (default) or nearest.
    void setAntiAlias(bool on) { m_antiAlias = on; markDirty(); }
    bool isAntiAlias() const { return m_antiAlias; }

    TextureBackendData* backendData() const { return m_backend.get(); }
    void setBackendData(std::unique_ptr<TextureBackendData> data);
    // Drops the backend copy (the renderer that made it is going away).
    void releaseBackendData() { m_backend.reset(); }

    // Number of Texture objects alive (tests).
    static long liveTextures();

private:
    Texture();
    bool initWithSurface(SDL_Surface* owned, const std::string& path);

    SDL_Surface* m_surface = nullptr;
    int m_width = 0, m_height = 0;
    std::string m_path;
    unsigned m_version = 1;
    bool m_antiAlias = true;
    std::unique_ptr<TextureBackendData> m_backend;
};

} // namespace engine
