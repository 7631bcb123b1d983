#pragma once
// The state behind SdlRenderer, shared by the files that make it up: SdlRenderer.cpp (the
// renderer: batching, clips, masks, reading back), SoftwareRectShortcuts.cpp and
// SoftwareScaledCopies.cpp (the shortcuts of SDL's software renderer). Included by those only.
#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/render/sdl/SdlRenderer.h"

namespace engine {

// Pixel bounds of what was drawn into a layer.
// Pixel coordinates beyond this distance from the origin lie far off any target (pictures
// are at most 16384 on a side); geometry that reaches them is clipped away before any
// coordinate is turned into an integer.
constexpr float kFarPixel = 4194304.0f;   // 2^22
inline bool nearPixel(float v) { return v >= -kFarPixel && v <= kFarPixel; }   // false for NaN too
inline int clampedPixel(float v) { return nearPixel(v) ? int(v) : v > 0 ? int(kFarPixel) : -int(kFarPixel); }

struct PixelBounds {
    int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;   // x1, y1 exclusive
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    void add(float x, float y) {
        if (!nearPixel(x) || !nearPixel(y)) return;
        x0 = std::min(x0, int(std::floor(x)));
        y0 = std::min(y0, int(std::floor(y)));
        x1 = std::max(x1, int(std::ceil(x)) + 1);
        y1 = std::max(y1, int(std::ceil(y)) + 1);
    }
    void add(const PixelBounds& o) {
        if (o.empty()) return;
        x0 = std::min(x0, o.x0); y0 = std::min(y0, o.y0);
        x1 = std::max(x1, o.x1); y1 = std::max(y1, o.y1);
    }
    PixelBounds intersect(const PixelBounds& o) const {
        PixelBounds r;
        r.x0 = std::max(x0, o.x0); r.y0 = std::max(y0, o.y0);
        r.x1 = std::min(x1, o.x1); r.y1 = std::min(y1, o.y1);
        return r;
    }
};

struct SdlTextureData;

struct SdlRenderer::Impl {
    SdlRenderer* self = nullptr;
    std::unordered_set<SdlTextureData*> uploaded;

    // The batch being gathered.
    std::vector<SDL_Vertex> verts;
    std::vector<int> indices;
    SDL_Texture* batchTexture = nullptr;
    SDL_BlendMode batchMode = SDL_BLENDMODE_BLEND;

    std::vector<SDL_Rect> clips;

    struct MaskLayer {
        SDL_Texture* stencil = nullptr;
        SDL_Texture* content = nullptr;
        int stencilId = 0, contentId = 0;
        int previousTarget = 0;
        PixelBounds stencilBounds, contentBounds;
    };
    std::vector<MaskLayer> masks;
    std::vector<SDL_Texture*> freeTargets;   // output-sized target textures to reuse
    int targetW = 0, targetH = 0;
    SDL_Texture* composite = nullptr;
    int compositeW = 0, compositeH = 0;
    std::vector<uint8_t> stencilPixels, contentPixels;
    int currentTarget = 0;
    int nextTargetId = 1;

    std::map<std::pair<int, int>, SDL_BlendMode> blendModes;
    // The last blend function asked for and its mode (most draws repeat it).
    BlendFunc lastBlend{-1, -1};
    SDL_BlendMode lastMode = SDL_BLENDMODE_BLEND;
    std::string pendingScreenshot;
    bool warnedBadIndex = false;
    bool warnedFarGeometry = false;
    std::vector<int> nearIndices;   // a draw's triangles that stay near the target

    // SDL's software renderer draws a pair of triangles that make an axis-aligned
    // rectangle as a rectangle copy, and gets it wrong when the picture runs turned a
    // quarter (frames stored rotated in a sheet, a sprite turned by exactly 90 degrees):
    // it comes out mirrored across its diagonal. Such pairs get vertices of their own
    // so they are drawn as the triangles they are.
    bool guardTurnedRects = false;
    std::vector<unsigned char> turnedTriangles;   // per triangle of the current call

    // Rectangle shortcuts (see setRectShortcuts). SDL's software renderer draws a pair of
    // triangles making an upright rectangle as a copy of the picture's rectangle: a straight
    // blit at the same size, else a stretch into a scratch picture that is then blended
    // (through a scratch the whole rectangle's size when it reaches past the target's edge).
    // The shortcuts hand SDL that same copy with its fully transparent border left out, and
    // keep the stretched scratch of a rectangle drawn at one size frame after frame.
    bool rectShortcuts = true;
    SdlTextureData* batchData = nullptr;
    struct ScaledKey {
        SDL_Texture* source;
        SDL_Rect src;
        int w, h;
        bool operator==(const ScaledKey& o) const {
            return source == o.source && src.x == o.src.x && src.y == o.src.y && src.w == o.src.w &&
                   src.h == o.src.h && w == o.w && h == o.h;
        }
    };
    struct ScaledCopy {
        ScaledKey key;
        SDL_Texture* copy = nullptr;
        std::vector<Uint32> pixels;     // the copy's pixels (ABGR8888 values, rows of key.w)
        SDL_Rect visible{0, 0, 0, 0};   // the part whose alpha is not zero
        unsigned lastUsed = 0;
    };
    std::vector<ScaledCopy> scaledCopies;
    // Pixel storage of copies that went, kept for the next ones (a picture stretched to a new
    // size every frame makes a copy every frame: without these, an allocation every frame).
    std::vector<std::vector<Uint32>> sparePixels;
    unsigned spareTaken = 0;        // the frame a spare was last kept or taken (spares unused for long go)
    std::vector<Uint32> readBack;   // what a copy made by SDL reads back
    std::vector<ScaledKey> wantedNow, wantedBefore;   // stretched rectangles without a copy yet
    size_t scaledBytes = 0;
    unsigned frameNumber = 0;

    void submitWithShortcuts();
    // Other untinted quads (turned pictures) drawn into the offscreen surface go through a
    // scratch layer of its size: SDL blends each triangle through a picture of its own, and
    // that is slow; unblended into a layer of the picture's pixel format it draws fast, and the
    // layer is then blended in place with the rounding SDL uses for its own (checked when the
    // renderer is made).
    bool quadsThroughScratch = false;
    SDL_Texture* scratch = nullptr;
    int scratchW = 0, scratchH = 0;
    struct GroupQuad {
        int triangle;
        SDL_Rect box;
    };
    std::vector<GroupQuad> group;   // triangles with rectangles apart, waiting for the scratch layer
    std::vector<Uint32> groupPixels;
    SDL_Texture* groupTexture = nullptr;
    bool plainQuad(int triangle, SDL_Rect& box) const;
    SDL_Texture* scratchTexture(int w, int h);
    void drawGroup();
    void submitRange(int firstTriangle, int endTriangle);
    bool plainRect(int triangle, SDL_Rect& src, SDL_Rect& dst, SDL_Color& color) const;
    ScaledCopy* scaledCopy(const ScaledKey& key, bool atOnce);
    void copyRect(SDL_Texture* t, const SDL_Rect& src, const SDL_Rect& dst, SDL_Color color);
    // Alpha blending of ABGR8888 pixels straight into the offscreen surface, done the way
    // SDL's blitter does it (checked against it when the renderer is made).
    bool blendsLikeSdl = false;
    bool blendOnSurface(const Uint32* pixels, int pitch, const SDL_Rect& src, const SDL_Rect& dst);
    void applyClip();
    void dropCopiesOf(SDL_Texture* source);
    std::vector<Uint32> sparePixelsFor(size_t n);
    void keepSpare(std::vector<Uint32>&& pixels);
    void dropAllCopies();
    void ageCopies();

    SDL_BlendMode blendModeFor(const BlendFunc& bf);
    SDL_Texture* targetTexture();
    void recycleTarget(SDL_Texture* t) { if (t) freeTargets.push_back(t); }
    void releaseTargets();
    PixelBounds* boundsOfCurrentTarget();
    SDL_Texture* textureOfTarget(int id) const;
};

struct SdlTextureData : TextureBackendData {
    SdlTextureData(SdlRenderer::Impl* i, Texture* t, SDL_Texture* s)
        : TextureBackendData(i->self), impl(i), texture(t), sdl(s) {}
    ~SdlTextureData() override {
        if (impl) {
            if (impl->batchTexture == sdl && !impl->verts.empty()) {
                // Send what still uses it before it goes.
                SDL_RenderGeometry(impl->self->sdlRenderer(), sdl, impl->verts.data(), int(impl->verts.size()),
                                   impl->indices.data(), int(impl->indices.size()));
                impl->verts.clear();
                impl->indices.clear();
            }
            if (impl->batchTexture == sdl) {
                impl->batchTexture = nullptr;
                impl->batchData = nullptr;
            }
            impl->dropCopiesOf(sdl);
            impl->uploaded.erase(this);
        }
        if (sdl) SDL_DestroyTexture(sdl);
    }
    SdlRenderer::Impl* impl;
    Texture* texture;
    SDL_Texture* sdl;
    int width = 0, height = 0;
    bool abgr = false;   // SDL keeps the picture as ABGR8888, the same bytes as ours
    // Per pixel row, the first and last column whose alpha is not zero (first > last: none).
    std::vector<int> rowFirst, rowLast;

    void measureAlpha() {
        SDL_Surface* s = texture->surface();
        width = s->w;
        height = s->h;
        rowFirst.assign(size_t(height), width);
        rowLast.assign(size_t(height), -1);
        for (int y = 0; y < height; ++y) {
            const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + size_t(y) * s->pitch;
            int x = 0;
            while (x < width && row[4 * x + 3] == 0) ++x;
            if (x == width) continue;
            int last = width - 1;
            while (row[4 * last + 3] == 0) --last;
            rowFirst[size_t(y)] = x;
            rowLast[size_t(y)] = last;
        }
    }
    // The smallest rectangle inside `r` holding every pixel of `r` whose alpha is not zero
    // (a rectangle round the rows' spans: it may hold some more). False when there is none.
    bool visibleIn(const SDL_Rect& r, SDL_Rect& out) const {
        int x0 = INT_MAX, x1 = INT_MIN, y0 = INT_MAX, y1 = INT_MIN;
        for (int y = r.y; y < r.y + r.h; ++y) {
            const int a = std::max(rowFirst[size_t(y)], r.x), b = std::min(rowLast[size_t(y)], r.x + r.w - 1);
            if (a > b) continue;
            x0 = std::min(x0, a);
            x1 = std::max(x1, b);
            y0 = std::min(y0, y);
            y1 = y;
        }
        if (x0 > x1) return false;
        out = SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
        return true;
    }
};

} // namespace engine
