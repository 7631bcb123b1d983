/*
 * Creates textures from files, encoded bytes, raw pixels or existing surfaces, and lets their
 * pixels be read and replaced. Every route ends in an RGBA32 surface that the texture owns and
 * frees, which is why the pixel code can count on four bytes in R, G, B, A order. Rows are always
 * stepped by the surface's pitch, which may be wider than the picture. The factories return null
 * on failure and otherwise an autoreleased texture.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cstdint>

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/data/FileUtils.h"

namespace engine {

namespace {
// Counts Texture objects; atomic so that creating and destroying them on different threads keeps
// it exact.
std::atomic<long> g_liveTextures{0};

// A copy of `src` in RGBA32 (R, G, B, A bytes), or null.
SDL_Surface* toRgba(SDL_Surface* src) {
    if (!src) return nullptr;
    // Colour-keyed pictures are left to SDL's conversion, since this loop writes alpha 255
    // everywhere and would lose the key.
    if (src->format->format == SDL_PIXELFORMAT_RGB24 && !SDL_HasColorKey(src)) {
        // Pictures without alpha (most backgrounds): opaque RGBA, as SDL's conversion makes it, in one pass.
        SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, src->w, src->h, 32, SDL_PIXELFORMAT_RGBA32);
        if (!out) return nullptr;
        for (int y = 0; y < src->h; ++y) {
            const uint8_t* from = static_cast<const uint8_t*>(src->pixels) + size_t(y) * size_t(src->pitch);
            uint8_t* to = static_cast<uint8_t*>(out->pixels) + size_t(y) * size_t(out->pitch);
            for (int x = 0; x < src->w; ++x, from += 3, to += 4) {
                to[0] = from[0];
                to[1] = from[1];
                to[2] = from[2];
                to[3] = 255;
            }
        }
        return out;
    }
    return SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
}

// The decoded picture as the texture's own RGBA surface: taken as it is when the decoder made
// it in that format already (pictures with alpha), else converted.
SDL_Surface* adoptAsRgba(SDL_Surface* decoded) {
    // A preallocated surface does not own its pixels, so it is copied instead of adopted.
    if (decoded->format->format == SDL_PIXELFORMAT_RGBA32 && !SDL_HasColorKey(decoded) &&
        !(decoded->flags & SDL_PREALLOC))
        return decoded;
    SDL_Surface* rgba = toRgba(decoded);
    // The decoded surface is used up even when the conversion fails, so the caller must not touch
    // it after this call.
    SDL_FreeSurface(decoded);
    return rgba;
}
} // namespace

long Texture::liveTextures() { return g_liveTextures.load(); }

Texture::Texture() { ++g_liveTextures; }

Texture::~Texture() {
    // The backend's data goes first, while the surface still exists.
    m_backend.reset();
    if (m_surface) SDL_FreeSurface(m_surface);
    --g_liveTextures;
}

// Takes ownership of the surface, which must already be RGBA32 because nothing here converts it.
bool Texture::initWithSurface(SDL_Surface* owned, const std::string& path) {
    if (!owned) return false;
    m_surface = owned;
    m_width = owned->w;
    m_height = owned->h;
    m_path = path;
    return true;
}

Texture* Texture::createWithSurface(SDL_Surface* surface, const std::string& path) {
    // Works on a copy, so the caller still owns the surface it passed in.
    SDL_Surface* copy = toRgba(surface);
    if (!copy) return nullptr;
    auto* t = new Texture();
    t->initWithSurface(copy, path);
    t->autorelease();
    return t;
}

namespace {

// Pictures larger than this on a side are refused before they are decoded: a header
// that declares 30000 x 30000 would otherwise take gigabytes.
constexpr uint32_t kMaxPictureSide = 16384;

// The size a PNG header declares; false when `bytes` is not a PNG file.
bool pngDeclaredSize(const std::vector<unsigned char>& bytes, uint32_t& w, uint32_t& h) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 24 bytes reach just past the height: 8 of signature, 4 of chunk length, 4 of chunk type,
    // then width at 16 and height at 20.
    if (bytes.size() < 24 || !std::equal(kSignature, kSignature + 8, bytes.begin())) return false;
    auto be32 = [&](std::size_t at) {
        // PNG stores numbers high byte first: 00 00 02 80 is 640. Widening before the shift keeps
        // a high first byte out of an int's sign bit.
        return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 |
               uint32_t(bytes[at + 3]);
    };
    w = be32(16);
    h = be32(20);
    return true;
}

} // namespace

Texture* Texture::createWithImageData(const std::vector<unsigned char>& bytes, const std::string& path) {
    if (bytes.empty()) return nullptr;
    uint32_t declaredW = 0, declaredH = 0;
    // A side of exactly 16384 passes, 16385 is refused. Bytes that are not PNG skip this test.
    if (pngDeclaredSize(bytes, declaredW, declaredH) && (declaredW > kMaxPictureSide || declaredH > kMaxPictureSide))
        return nullptr;   // the caller logs the picture it could not load
    // SDL takes the length as an int, so a longer buffer could not be passed on correctly.
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return nullptr;
    // The 1 makes SDL_image close `rw` on success and failure alike. It reads `bytes` in place, so
    // the buffer has to last until decoding is done.
    SDL_Surface* decoded = IMG_Load_RW(rw, 1);
    if (!decoded) return nullptr;
    SDL_Surface* rgba = adoptAsRgba(decoded);
    if (!rgba) return nullptr;
    auto* t = new Texture();
    t->initWithSurface(rgba, path);
    t->autorelease();
    return t;
}

Texture* Texture::createWithFile(const std::string& path) {
    std::vector<unsigned char> bytes;
    Texture* t = nullptr;
    if (FileUtils::instance().readFile(path, bytes)) t = createWithImageData(bytes, path);
    // One log line covers both an unreadable file and a failed decode.
    if (!t) log("Texture: cannot load picture \"%s\"", path.c_str());
    return t;
}

Texture* Texture::createWithPixels(const uint8_t* rgba, int width, int height, const std::string& path) {
    if (width <= 0 || height <= 0) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    // The input rows are packed at width * 4 bytes, so each is copied separately to its place by
    // pitch. Null gives a fully transparent picture.
    if (rgba) {
        for (int y = 0; y < height; ++y)
            std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch, rgba + size_t(y) * width * 4, size_t(width) * 4);
    } else {
        SDL_memset(s->pixels, 0, size_t(s->pitch) * height);
    }
    auto* t = new Texture();
    t->initWithSurface(s, path);
    t->autorelease();
    return t;
}

Texture* Texture::createSolid(int width, int height, Color4B color, const std::string& path) {
    if (width <= 0 || height <= 0) return nullptr;
    std::vector<uint8_t> px(size_t(width) * height * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = color.r; px[i + 1] = color.g; px[i + 2] = color.b; px[i + 3] = color.a;
    }
    return createWithPixels(px.data(), width, height, path);
}

Color4B Texture::pixelAt(int x, int y) const {
    // Coordinates outside the picture read as transparent black; y counts from the top row.
    if (!m_surface || x < 0 || y < 0 || x >= m_width || y >= m_height) return Color4B(0, 0, 0, 0);
    const uint8_t* p = static_cast<const uint8_t*>(m_surface->pixels) + y * m_surface->pitch + x * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

// `rgba` must hold width * height * 4 bytes; unlike createWithPixels, null is not accepted.
void Texture::setPixels(const uint8_t* rgba, int width, int height) {
    if (width <= 0 || height <= 0) return;
    if (!m_surface || width != m_width || height != m_height) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        // The new surface is made before the old one is freed, so a failed allocation leaves the
        // picture as it was. With an unchanged size the surface is reused.
        if (!s) return;
        if (m_surface) SDL_FreeSurface(m_surface);
        m_surface = s;
        m_width = width;
        m_height = height;
    }
    for (int y = 0; y < height; ++y)
        std::memcpy(static_cast<uint8_t*>(m_surface->pixels) + y * m_surface->pitch,
                    rgba + size_t(y) * width * 4, size_t(width) * 4);
    markDirty();
}

// The texture takes ownership, and any earlier backend data is destroyed by the assignment.
void Texture::setBackendData(std::unique_ptr<TextureBackendData> data) { m_backend = std::move(data); }

} // namespace engine
