#include "engine/render/sdl/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <unordered_set>

#include "engine/base/Log.h"
#include "engine/render/Program.h"

namespace engine {

namespace {

// Pixel bounds of what was drawn into a layer.
struct PixelBounds {
    int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;   // x1, y1 exclusive
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    void add(float x, float y) {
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

SDL_BlendFactor sdlFactor(int f) {
    switch (f) {
        case BlendFunc::Zero: return SDL_BLENDFACTOR_ZERO;
        case BlendFunc::One: return SDL_BLENDFACTOR_ONE;
        case BlendFunc::SrcColor: return SDL_BLENDFACTOR_SRC_COLOR;
        case BlendFunc::OneMinusSrcColor: return SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR;
        case BlendFunc::SrcAlpha: return SDL_BLENDFACTOR_SRC_ALPHA;
        case BlendFunc::OneMinusSrcAlpha: return SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
        case BlendFunc::DstAlpha: return SDL_BLENDFACTOR_DST_ALPHA;
        case BlendFunc::OneMinusDstAlpha: return SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA;
        case BlendFunc::DstColor: return SDL_BLENDFACTOR_DST_COLOR;
        case BlendFunc::OneMinusDstColor: return SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR;
        default: return SDL_BLENDFACTOR_ONE;
    }
}

// Whether triangles `t0` and `t1` (three indices into `v` each) share exactly one edge and, together, cover
// an axis-aligned rectangle on which the texture runs turned a quarter (u changes along
// the screen's y instead of its x).
bool isTurnedRect(const SDL_Vertex* v, const int* t0, const int* t1) {
    int shared = 0, other1 = -1;
    for (int i = 0; i < 3; ++i) {
        const bool inFirst = t1[i] == t0[0] || t1[i] == t0[1] || t1[i] == t0[2];
        if (inFirst) ++shared;
        else other1 = t1[i];
    }
    if (shared != 2 || other1 < 0) return false;
    const int q[4] = {t0[0], t0[1], t0[2], other1};
    constexpr float kEps = 0.01f;
    float x0 = v[q[0]].position.x, x1 = x0, y0 = v[q[0]].position.y, y1 = y0;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, v[q[i]].position.x);
        x1 = std::max(x1, v[q[i]].position.x);
        y0 = std::min(y0, v[q[i]].position.y);
        y1 = std::max(y1, v[q[i]].position.y);
    }
    if (x1 - x0 <= kEps || y1 - y0 <= kEps) return false;
    for (int i = 0; i < 4; ++i) {
        const SDL_FPoint& p = v[q[i]].position;
        if (std::fabs(p.x - x0) > kEps && std::fabs(p.x - x1) > kEps) return false;
        if (std::fabs(p.y - y0) > kEps && std::fabs(p.y - y1) > kEps) return false;
    }
    // A horizontal edge: two corners on the same row, at both ends.
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j) {
            const SDL_Vertex& a = v[q[i]];
            const SDL_Vertex& b = v[q[j]];
            if (std::fabs(a.position.y - b.position.y) <= kEps && std::fabs(a.position.x - b.position.x) > kEps)
                return std::fabs(a.tex_coord.x - b.tex_coord.x) < std::fabs(a.tex_coord.y - b.tex_coord.y);
        }
    return false;
}

} // namespace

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

SDL_BlendMode SdlRenderer::Impl::blendModeFor(const BlendFunc& given) {
    auto key = std::make_pair(given.src, given.dst);
    auto it = blendModes.find(key);
    if (it != blendModes.end()) return it->second;

    // Our pictures keep straight alpha. Blend functions written for premultiplied
    // pictures (source factor One) mean the same with the source's alpha applied.
    BlendFunc bf = given;
    if (bf.src == BlendFunc::One && bf.dst != BlendFunc::Zero) bf.src = BlendFunc::SrcAlpha;

    SDL_BlendMode mode;
    if (bf == BlendFunc{BlendFunc::SrcAlpha, BlendFunc::OneMinusSrcAlpha}) mode = SDL_BLENDMODE_BLEND;
    else if (bf == BlendFunc{BlendFunc::SrcAlpha, BlendFunc::One}) mode = SDL_BLENDMODE_ADD;
    else if (bf == BlendFunc{BlendFunc::One, BlendFunc::Zero}) mode = SDL_BLENDMODE_NONE;
    else if (bf == BlendFunc{BlendFunc::DstColor, BlendFunc::Zero} || bf == BlendFunc{BlendFunc::Zero, BlendFunc::SrcColor})
        mode = SDL_BLENDMODE_MOD;
    else if (bf == BlendFunc{BlendFunc::DstColor, BlendFunc::OneMinusSrcAlpha}) mode = SDL_BLENDMODE_MUL;
    else {
        SDL_BlendMode custom = SDL_ComposeCustomBlendMode(sdlFactor(bf.src), sdlFactor(bf.dst), SDL_BLENDOPERATION_ADD,
                                                          sdlFactor(bf.src), sdlFactor(bf.dst), SDL_BLENDOPERATION_ADD);
        // Probe whether this renderer can do it; the software renderer only knows the standard modes.
        SDL_Renderer* r = self->sdlRenderer();
        SDL_BlendMode previous = SDL_BLENDMODE_NONE;
        SDL_GetRenderDrawBlendMode(r, &previous);
        if (SDL_SetRenderDrawBlendMode(r, custom) == 0) {
            mode = custom;
        } else {
            mode = bf.dst == BlendFunc::One ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
            log("SdlRenderer: blend function 0x%x/0x%x drawn as %s", unsigned(given.src), unsigned(given.dst),
                mode == SDL_BLENDMODE_ADD ? "additive" : "alpha");
        }
        SDL_SetRenderDrawBlendMode(r, previous);
    }
    blendModes[key] = mode;
    return mode;
}

SDL_Texture* SdlRenderer::Impl::targetTexture() {
    Size out = self->outputSize();
    int w = int(out.width), h = int(out.height);
    if (w != targetW || h != targetH) {
        for (SDL_Texture* t : freeTargets) SDL_DestroyTexture(t);
        freeTargets.clear();
        targetW = w;
        targetH = h;
    }
    SDL_Texture* t = nullptr;
    if (!freeTargets.empty()) {
        t = freeTargets.back();
        freeTargets.pop_back();
    } else {
        t = SDL_CreateTexture(self->sdlRenderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!t) {
            log("SdlRenderer: cannot make a mask layer: %s", SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    }
    return t;
}

void SdlRenderer::Impl::releaseTargets() {
    for (auto& m : masks) {
        recycleTarget(m.stencil);
        recycleTarget(m.content);
    }
    masks.clear();
}

PixelBounds* SdlRenderer::Impl::boundsOfCurrentTarget() {
    for (auto& m : masks) {
        if (m.stencilId == currentTarget) return &m.stencilBounds;
        if (m.contentId == currentTarget) return &m.contentBounds;
    }
    return nullptr;
}

SDL_Texture* SdlRenderer::Impl::textureOfTarget(int id) const {
    for (const auto& m : masks) {
        if (m.stencilId == id) return m.stencil;
        if (m.contentId == id && m.content) return m.content;
    }
    return nullptr;
}

// --- rectangle shortcuts ------------------------------------------------------------------------

void SdlRenderer::Impl::submitRange(int firstTriangle, int endTriangle) {
    if (endTriangle <= firstTriangle) return;
    SDL_RenderGeometry(self->sdlRenderer(), batchTexture, verts.data(), int(verts.size()),
                       indices.data() + 3 * firstTriangle, 3 * (endTriangle - firstTriangle));
}

// Whether triangles `triangle` and `triangle + 1` of the batch make an upright rectangle
// whose picture runs upright and unflipped, with one colour on every corner; if so the
// source and target rectangles SDL's software renderer copies it as.
bool SdlRenderer::Impl::plainRect(int triangle, SDL_Rect& src, SDL_Rect& dst, SDL_Color& color) const {
    const int* t0 = indices.data() + 3 * triangle;
    const int* t1 = t0 + 3;
    int shared = 0, other = -1;
    for (int i = 0; i < 3; ++i) {
        if (t1[i] == t0[0] || t1[i] == t0[1] || t1[i] == t0[2]) ++shared;
        else other = t1[i];
    }
    if (shared != 2 || other < 0 || t0[0] == t0[1] || t0[1] == t0[2] || t0[0] == t0[2]) return false;
    // The corner of the first triangle that the second does not share is opposite `other`.
    int lone = -1;
    for (int i = 0; i < 3; ++i)
        if (t0[i] != t1[0] && t0[i] != t1[1] && t0[i] != t1[2]) lone = t0[i];
    if (lone < 0) return false;
    const SDL_Vertex& a = verts[size_t(lone)];
    const SDL_Vertex& b = verts[size_t(other)];
    // The two shared corners.
    int s0 = -1, s1 = -1;
    for (int i = 0; i < 3; ++i) {
        if (t0[i] == lone) continue;
        (s0 < 0 ? s0 : s1) = t0[i];
    }
    const SDL_Vertex& c = verts[size_t(s0)];
    const SDL_Vertex& d = verts[size_t(s1)];
    // lone and other are opposite corners of the diagonal the triangles do not share.
    const float x0 = std::min(a.position.x, b.position.x), x1 = std::max(a.position.x, b.position.x);
    const float y0 = std::min(a.position.y, b.position.y), y1 = std::max(a.position.y, b.position.y);
    if (!(x1 > x0) || !(y1 > y0)) return false;
    const SDL_Vertex* corner[4] = {&a, &b, &c, &d};
    const SDL_Vertex* topLeft = nullptr;
    const SDL_Vertex* bottomRight = nullptr;
    int seen = 0;
    for (const SDL_Vertex* v : corner) {
        const bool left = v->position.x == x0, top = v->position.y == y0;
        if (!left && v->position.x != x1) return false;
        if (!top && v->position.y != y1) return false;
        seen |= 1 << ((left ? 0 : 1) + (top ? 0 : 2));
        if (left && top) topLeft = v;
        if (!left && !top) bottomRight = v;
    }
    if (seen != 15 || !topLeft || !bottomRight) return false;
    const float u0 = topLeft->tex_coord.x, v0 = topLeft->tex_coord.y;
    const float u1 = bottomRight->tex_coord.x, v1 = bottomRight->tex_coord.y;
    if (!(u1 > u0) || !(v1 > v0)) return false;
    for (const SDL_Vertex* v : corner) {
        const bool left = v->position.x == x0, top = v->position.y == y0;
        if (v->tex_coord.x != (left ? u0 : u1) || v->tex_coord.y != (top ? v0 : v1)) return false;
        if (v->color.r != a.color.r || v->color.g != a.color.g || v->color.b != a.color.b || v->color.a != a.color.a)
            return false;
    }
    const float tw = float(batchData->width), th = float(batchData->height);
    src.x = int(u0 * tw);
    src.y = int(v0 * th);
    src.w = int(u1 * tw - float(src.x));
    src.h = int(v1 * th - float(src.y));
    dst.x = int(x0);
    dst.y = int(y0);
    dst.w = int(x1 - x0);
    dst.h = int(y1 - y0);
    color = a.color;
    return src.x >= 0 && src.y >= 0 && src.w > 0 && src.h > 0 && src.x + src.w <= batchData->width &&
           src.y + src.h <= batchData->height && dst.w > 0 && dst.h > 0;
}

void SdlRenderer::Impl::copyRect(SDL_Texture* t, const SDL_Rect& src, const SDL_Rect& dst, SDL_Color color) {
    SDL_Renderer* r = self->sdlRenderer();
    Uint8 cr = 255, cg = 255, cb = 255, ca = 255;
    SDL_GetTextureColorMod(t, &cr, &cg, &cb);
    SDL_GetTextureAlphaMod(t, &ca);
    SDL_SetTextureBlendMode(t, batchMode);
    SDL_SetTextureColorMod(t, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(t, color.a);
    SDL_RenderCopy(r, t, &src, &dst);
    SDL_SetTextureColorMod(t, cr, cg, cb);
    SDL_SetTextureAlphaMod(t, ca);
}

namespace {

// One ABGR8888 pixel alpha-blended onto an ARGB8888 one, as SDL's blitter does for these formats.
inline Uint32 blendPixel(Uint32 s, Uint32 d) {
    const Uint32 a = s >> 24;
    if (a == 0) return d;
    const int sr = int(s & 0xff), sg = int((s >> 8) & 0xff), sb = int((s >> 16) & 0xff);
    if (a == 255) return 0xff000000u | Uint32(sr) << 16 | Uint32(sg) << 8 | Uint32(sb);
    const int dr = int((d >> 16) & 0xff), dg = int((d >> 8) & 0xff), db = int(d & 0xff);
    const Uint32 da = d >> 24;
    const int ia = int(a);
    const Uint32 r = Uint32(dr + (((sr - dr) * ia) >> 8)) & 0xff;
    const Uint32 g = Uint32(dg + (((sg - dg) * ia) >> 8)) & 0xff;
    const Uint32 b = Uint32(db + (((sb - db) * ia) >> 8)) & 0xff;
    const Uint32 outA = (a + ((da * (255 - a)) >> 8)) & 0xff;
    return outA << 24 | r << 16 | g << 8 | b;
}

// One ABGR8888 pixel of a triangle's scratch picture alpha-blended onto an ARGB8888 one, as SDL's
// software renderer lays it: colour weighted by alpha first, both steps rounding down.
inline Uint32 blendTrianglePixel(Uint32 s, Uint32 d) {
    const Uint32 a = s >> 24, keep = 255 - a;
    if (a == 0) return d;
    const Uint32 r = (s & 0xff) * a / 255 + keep * ((d >> 16) & 0xff) / 255;
    const Uint32 g = ((s >> 8) & 0xff) * a / 255 + keep * ((d >> 8) & 0xff) / 255;
    const Uint32 b = ((s >> 16) & 0xff) * a / 255 + keep * (d & 0xff) / 255;
    const Uint32 outA = a + keep * (d >> 24) / 255;
    return outA << 24 | r << 16 | g << 8 | b;
}

// A row of ABGR8888 pixels laid onto ARGB8888 ones by `blend`, eight at a time where they are
// all opaque (copied) or all clear (skipped): every blend here copies an opaque pixel and keeps
// the target under a clear one.
template <Uint32 (*blend)(Uint32, Uint32)>
void blendRow(const Uint32* s, Uint32* d, int n) {
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        Uint32 all = 0xffffffffu, any = 0;
        for (int i = 0; i < 8; ++i) {
            all &= s[x + i];
            any |= s[x + i];
        }
        if ((any >> 24) == 0) continue;
        if ((all >> 24) == 0xff) {
            for (int i = 0; i < 8; ++i) {
                const Uint32 v = s[x + i];
                d[x + i] = (v & 0xff00ff00u) | (v & 0xffu) << 16 | ((v >> 16) & 0xffu);
            }
            continue;
        }
        for (int i = 0; i < 8; ++i) d[x + i] = blend(s[x + i], d[x + i]);
    }
    for (; x < n; ++x) d[x] = blend(s[x], d[x]);
}

#if defined(__SSE2__)
// Four blendPixel at once: channels widened to 16 bits, the product (s - d) * a kept whole
// from its low and high halves so the shift rounds down as the scalar one does.
inline __m128i blendFour(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    // Source bytes R,G,B,A per pixel; the target's are B,G,R,A.
    __m128i sLo = _mm_unpacklo_epi8(s, zero), sHi = _mm_unpackhi_epi8(s, zero);
    sLo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sLo, _MM_SHUFFLE(3, 0, 1, 2)), _MM_SHUFFLE(3, 0, 1, 2));
    sHi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sHi, _MM_SHUFFLE(3, 0, 1, 2)), _MM_SHUFFLE(3, 0, 1, 2));
    const __m128i dLo = _mm_unpacklo_epi8(d, zero), dHi = _mm_unpackhi_epi8(d, zero);
    const __m128i aLo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sLo, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    const __m128i aHi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sHi, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    const __m128i alphaLane = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const __m128i c255 = _mm_set1_epi16(255);
    auto mix = [&](__m128i sv, __m128i dv, __m128i av) {
        const __m128i diff = _mm_sub_epi16(sv, dv);
        const __m128i lo = _mm_mullo_epi16(diff, av), hi = _mm_mulhi_epi16(diff, av);
        const __m128i colour = _mm_and_si128(_mm_add_epi16(dv, _mm_or_si128(_mm_slli_epi16(hi, 8), _mm_srli_epi16(lo, 8))), c255);
        const __m128i alpha = _mm_add_epi16(av, _mm_srli_epi16(_mm_mullo_epi16(dv, _mm_sub_epi16(c255, av)), 8));
        return _mm_or_si128(_mm_andnot_si128(alphaLane, colour), _mm_and_si128(alphaLane, alpha));
    };
    const __m128i blended = _mm_packus_epi16(mix(sLo, dLo, aLo), mix(sHi, dHi, aHi));
    const __m128i copied = _mm_packus_epi16(sLo, sHi);
    const __m128i a32 = _mm_srli_epi32(s, 24);
    const __m128i clear = _mm_cmpeq_epi32(a32, _mm_setzero_si128());
    const __m128i opaque = _mm_cmpeq_epi32(a32, _mm_set1_epi32(255));
    __m128i out = _mm_or_si128(_mm_and_si128(opaque, copied), _mm_andnot_si128(opaque, blended));
    return _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, out));
}
#endif

// A row of blendPixel.
void blendPixelRow(const Uint32* s, Uint32* d, int n) {
    int x = 0;
#if defined(__SSE2__)
    for (; x + 8 <= n; x += 8) {
        const __m128i s0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
        const __m128i s1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x + 4));
        const __m128i alphas = _mm_srli_epi32(_mm_and_si128(s0, s1), 24);
        const __m128i any = _mm_srli_epi32(_mm_or_si128(s0, s1), 24);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(any, _mm_setzero_si128())) == 0xffff) continue;   // all clear
        __m128i* d0 = reinterpret_cast<__m128i*>(d + x);
        __m128i* d1 = reinterpret_cast<__m128i*>(d + x + 4);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alphas, _mm_set1_epi32(255))) == 0xffff) {   // all opaque
            for (int i = 0; i < 8; ++i) {
                const Uint32 v = s[x + i];
                d[x + i] = (v & 0xff00ff00u) | (v & 0xffu) << 16 | ((v >> 16) & 0xffu);
            }
            continue;
        }
        _mm_storeu_si128(d0, blendFour(s0, _mm_loadu_si128(d0)));
        _mm_storeu_si128(d1, blendFour(s1, _mm_loadu_si128(d1)));
    }
#endif
    blendRow<blendPixel>(s + x, d + x, n - x);
}

// Whether a turned quad drawn unblended into a scratch layer and laid on with
// blendTrianglePixel gives what SDL draws for it, on a small picture with every alpha.
bool scratchMatchesSdl() {
    constexpr int kSize = 64;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ABGR8888);
    SDL_Renderer* r = out ? SDL_CreateSoftwareRenderer(out) : nullptr;
    bool same = false;
    if (r && pic) {
        for (int i = 0; i < 256; ++i)
            static_cast<Uint32*>(pic->pixels)[(i / 16) * pic->pitch / 4 + i % 16] =
                Uint32(i) << 24 | Uint32((i * 37) & 0xff) << 16 | Uint32((i * 91) & 0xff) << 8 | Uint32(255 - i);
        SDL_Texture* t = SDL_CreateTextureFromSurface(r, pic);
        SDL_Texture* layer = SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, kSize, kSize);
        Uint32 format = 0;
        if (t && layer && SDL_QueryTexture(t, &format, nullptr, nullptr, nullptr) == 0 &&
            format == SDL_PIXELFORMAT_ABGR8888) {
            SDL_Vertex v[4];
            const float corner[4][2] = {{12.3f, 3.7f}, {60.2f, 17.1f}, {2.6f, 47.9f}, {50.5f, 61.3f}};
            const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
            for (int k = 0; k < 4; ++k) {
                v[k].position = SDL_FPoint{corner[k][0], corner[k][1]};
                v[k].color = SDL_Color{255, 255, 255, 255};
                v[k].tex_coord = SDL_FPoint{uv[k][0], uv[k][1]};
            }
            const int idx[6] = {0, 1, 2, 2, 1, 3};
            auto background = [&] {
                for (int y = 0; y < kSize; ++y)
                    for (int x = 0; x < kSize; ++x)
                        static_cast<Uint32*>(out->pixels)[y * out->pitch / 4 + x] =
                            0xff000000u | Uint32(x * 4) << 16 | Uint32(y * 4) << 8 | Uint32((x * y) & 0xff);
            };
            background();
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            SDL_RenderGeometry(r, t, v, 4, idx, 6);
            SDL_RenderFlush(r);
            std::vector<Uint32> sent(static_cast<Uint32*>(out->pixels),
                                     static_cast<Uint32*>(out->pixels) + size_t(kSize) * out->pitch / 4);
            background();
            SDL_SetRenderTarget(r, layer);
            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
            SDL_RenderClear(r);
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
            SDL_RenderGeometry(r, t, v, 4, idx, 6);
            std::vector<Uint32> drawn(size_t(kSize) * kSize);
            same = SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ABGR8888, drawn.data(), kSize * 4) == 0;
            SDL_SetRenderTarget(r, nullptr);
            SDL_RenderFlush(r);
            for (int y = 0; same && y < kSize; ++y)
                for (int x = 0; same && x < kSize; ++x) {
                    const Uint32 d = static_cast<const Uint32*>(out->pixels)[y * out->pitch / 4 + x];
                    same = blendTrianglePixel(drawn[size_t(y) * kSize + x], d) == sent[size_t(y) * out->pitch / 4 + x];
                }
        }
        if (layer) SDL_DestroyTexture(layer);
        if (t) SDL_DestroyTexture(t);
    }
    if (r) SDL_DestroyRenderer(r);
    if (pic) SDL_FreeSurface(pic);
    if (out) SDL_FreeSurface(out);
    return same;
}

// Whether blendPixel gives what SDL's own blit gives on this machine, for every alpha.
bool blendMatchesSdl() {
    constexpr int kW = 256, kH = 64;
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ABGR8888);
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    bool same = src && dst;
    if (same) {
        std::vector<Uint32> before(size_t(kW) * kH);
        Uint32 seed = 2024;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                seed = seed * 1103515245u + 12345u;
                static_cast<Uint32*>(src->pixels)[y * src->pitch / 4 + x] = Uint32(x) << 24 | (seed >> 8);
                seed = seed * 1103515245u + 12345u;
                const Uint32 d = (y & 1) ? (seed | 0xff000000u) : seed;
                static_cast<Uint32*>(dst->pixels)[y * dst->pitch / 4 + x] = d;
                before[size_t(y) * kW + x] = d;
            }
        SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
        same = SDL_BlitSurface(src, nullptr, dst, nullptr) == 0;
        std::vector<Uint32> ours(static_cast<size_t>(kW));
        for (int y = 0; same && y < kH; ++y) {
            // Rows starting at different offsets, so both the four-at-a-time and the single path are checked.
            const int skip = y % 11;
            std::copy(before.begin() + long(y) * kW, before.begin() + long(y + 1) * kW, ours.begin());
            const Uint32* row = static_cast<const Uint32*>(src->pixels) + y * src->pitch / 4;
            blendPixelRow(row, ours.data(), skip);
            blendPixelRow(row + skip, ours.data() + skip, kW - skip);
            for (int x = 0; same && x < kW; ++x) {
                const Uint32 s = static_cast<const Uint32*>(src->pixels)[y * src->pitch / 4 + x];
                const Uint32 got = static_cast<const Uint32*>(dst->pixels)[y * dst->pitch / 4 + x];
                same = got == blendPixel(s, before[size_t(y) * kW + x]) && got == ours[size_t(x)];
            }
        }
    }
    if (src) SDL_FreeSurface(src);
    if (dst) SDL_FreeSurface(dst);
    return same;
}

} // namespace

bool SdlRenderer::Impl::blendOnSurface(const Uint32* pixels, int pitch, const SDL_Rect& src, const SDL_Rect& dst) {
    SDL_Surface* out = self->offscreenSurface();
    if (!blendsLikeSdl || !out || currentTarget != 0 || batchMode != SDL_BLENDMODE_BLEND ||
        out->format->format != SDL_PIXELFORMAT_ARGB8888)
        return false;
    SDL_Rect area{0, 0, out->w, out->h};
    if (!clips.empty() && !SDL_IntersectRect(&area, &clips.back(), &area)) return true;
    SDL_Rect to;
    if (!SDL_IntersectRect(&area, &dst, &to)) return true;
    SDL_RenderFlush(self->sdlRenderer());   // what SDL still holds goes first
    const int sx = src.x + (to.x - dst.x), sy = src.y + (to.y - dst.y);
    for (int y = 0; y < to.h; ++y) {
        const Uint32* s = pixels + size_t(sy + y) * size_t(pitch) + sx;
        Uint32* d = reinterpret_cast<Uint32*>(static_cast<uint8_t*>(out->pixels) + size_t(to.y + y) * out->pitch) + to.x;
        blendPixelRow(s, d, to.w);
    }
    return true;
}

void SdlRenderer::Impl::applyClip() {
    SDL_Renderer* r = self->sdlRenderer();
    if (clips.empty()) {
        SDL_RenderSetClipRect(r, nullptr);
    } else {
        SDL_Rect applied = clips.back();
        if (applied.w <= 0 || applied.h <= 0) applied = SDL_Rect{-2, -2, 1, 1};
        SDL_RenderSetClipRect(r, &applied);
    }
}

// The rectangle of a w x h picture (32-bit pixels, alpha on top) holding every pixel whose alpha is not zero.
static SDL_Rect visibleRect(const Uint32* px, int w, int h) {
    int x0 = INT_MAX, x1 = INT_MIN, y0 = INT_MAX, y1 = INT_MIN;
    for (int y = 0; y < h; ++y) {
        const Uint32* row = px + size_t(y) * w;
        int x = 0;
        while (x < w && (row[x] >> 24) == 0) ++x;
        if (x == w) continue;
        int last = w - 1;
        while ((row[last] >> 24) == 0) --last;
        x0 = std::min(x0, x);
        x1 = std::max(x1, last);
        y0 = std::min(y0, y);
        y1 = y;
    }
    return x0 <= x1 ? SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1} : SDL_Rect{0, 0, 0, 0};
}

// The stretched copy for `key`, made the second frame running it is asked for (a rectangle
// whose size changes every frame gains nothing from one), or `atOnce` when SDL would stretch
// the whole of it into a scratch picture anyway. Null when there is none.
SdlRenderer::Impl::ScaledCopy* SdlRenderer::Impl::scaledCopy(const ScaledKey& key, bool atOnce) {
    for (ScaledCopy& c : scaledCopies) {
        if (c.key == key) {
            c.lastUsed = frameNumber;
            return &c;
        }
    }
    const bool wantedLastFrame = std::find(wantedBefore.begin(), wantedBefore.end(), key) != wantedBefore.end();
    if (!wantedLastFrame && !atOnce) {
        if (std::find(wantedNow.begin(), wantedNow.end(), key) == wantedNow.end()) wantedNow.push_back(key);
        return nullptr;
    }
    constexpr size_t kBudget = size_t(96) << 20;
    const size_t bytes = size_t(key.w) * size_t(key.h) * 8;
    if (scaledBytes + bytes > kBudget) return nullptr;

    SDL_Renderer* r = self->sdlRenderer();
    if (batchData && batchData->sdl == key.source && batchData->abgr) {
        // SDL keeps our very pixels: its stretch of them, done here on our copy.
        ScaledCopy c;
        c.key = key;
        c.lastUsed = frameNumber;
        c.pixels.resize(size_t(key.w) * size_t(key.h));
        SDL_Surface* out = SDL_CreateRGBSurfaceWithFormatFrom(c.pixels.data(), key.w, key.h, 32, key.w * 4,
                                                              SDL_PIXELFORMAT_ABGR8888);
        if (!out) return nullptr;
        SDL_ScaleMode scale = SDL_ScaleModeLinear;
        SDL_GetTextureScaleMode(key.source, &scale);
        SDL_Rect from = key.src;
        const int rc = scale == SDL_ScaleModeNearest ? SDL_SoftStretch(batchData->texture->surface(), &from, out, nullptr)
                                                     : SDL_SoftStretchLinear(batchData->texture->surface(), &from, out, nullptr);
        SDL_FreeSurface(out);
        if (rc != 0) return nullptr;
        c.visible = visibleRect(c.pixels.data(), key.w, key.h);
        scaledBytes += bytes;
        scaledCopies.push_back(std::move(c));
        return &scaledCopies.back();
    }
    Uint32 format = 0;
    int access = 0, tw = 0, th = 0;
    if (SDL_QueryTexture(key.source, &format, &access, &tw, &th) != 0) return nullptr;
    SDL_Texture* copy = SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_TARGET, key.w, key.h);
    if (!copy) return nullptr;
    // The stretch SDL does for the rectangle, into a picture of its own: no blending, no tint.
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    Uint8 cr = 255, cg = 255, cb = 255, ca = 255;
    SDL_GetTextureBlendMode(key.source, &mode);
    SDL_GetTextureColorMod(key.source, &cr, &cg, &cb);
    SDL_GetTextureAlphaMod(key.source, &ca);
    SDL_SetTextureBlendMode(key.source, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(key.source, 255, 255, 255);
    SDL_SetTextureAlphaMod(key.source, 255);
    SDL_Texture* previous = SDL_GetRenderTarget(r);
    SDL_SetRenderTarget(r, copy);
    SDL_RenderSetClipRect(r, nullptr);
    SDL_RenderCopy(r, key.source, &key.src, nullptr);
    std::vector<Uint32> px(size_t(key.w) * size_t(key.h));
    const bool read = SDL_RenderReadPixels(r, nullptr, format, px.data(), key.w * 4) == 0;
    SDL_SetRenderTarget(r, previous);
    applyClip();
    SDL_SetTextureBlendMode(key.source, mode);
    SDL_SetTextureColorMod(key.source, cr, cg, cb);
    SDL_SetTextureAlphaMod(key.source, ca);
    if (!read) {
        SDL_DestroyTexture(copy);
        return nullptr;
    }
    ScaledCopy c;
    c.key = key;
    c.copy = copy;
    c.lastUsed = frameNumber;
    c.visible = visibleRect(px.data(), key.w, key.h);
    if (format == SDL_PIXELFORMAT_ABGR8888) c.pixels.swap(px);
    scaledBytes += bytes;
    scaledCopies.push_back(c);
    return &scaledCopies.back();
}

void SdlRenderer::Impl::dropCopiesOf(SDL_Texture* source) {
    for (size_t i = 0; i < scaledCopies.size();) {
        if (scaledCopies[i].key.source == source) {
            if (scaledCopies[i].copy) SDL_DestroyTexture(scaledCopies[i].copy);
            scaledBytes -= size_t(scaledCopies[i].key.w) * size_t(scaledCopies[i].key.h) * 8;
            scaledCopies.erase(scaledCopies.begin() + long(i));
        } else {
            ++i;
        }
    }
    auto gone = [source](const ScaledKey& k) { return k.source == source; };
    wantedNow.erase(std::remove_if(wantedNow.begin(), wantedNow.end(), gone), wantedNow.end());
    wantedBefore.erase(std::remove_if(wantedBefore.begin(), wantedBefore.end(), gone), wantedBefore.end());
}

void SdlRenderer::Impl::dropAllCopies() {
    for (ScaledCopy& c : scaledCopies)
        if (c.copy) SDL_DestroyTexture(c.copy);
    scaledCopies.clear();
    scaledBytes = 0;
    wantedNow.clear();
    wantedBefore.clear();
}

// At the start of a frame: copies not drawn in the last two frames go.
void SdlRenderer::Impl::ageCopies() {
    ++frameNumber;
    for (size_t i = 0; i < scaledCopies.size();) {
        if (scaledCopies[i].lastUsed + 2 < frameNumber) {
            if (scaledCopies[i].copy) SDL_DestroyTexture(scaledCopies[i].copy);
            scaledBytes -= size_t(scaledCopies[i].key.w) * size_t(scaledCopies[i].key.h) * 8;
            scaledCopies.erase(scaledCopies.begin() + long(i));
        } else {
            ++i;
        }
    }
    wantedBefore.swap(wantedNow);
    wantedNow.clear();
}

// Whether triangles `triangle` and `triangle + 1` share two corners (four in all), all of them
// untinted and opaque; if so the pixel rectangle round them, with a pixel to spare. (SDL draws a
// tinted picture the slow way even unblended, and small tinted quads such as particles come
// out slower through the layer than as they are.)
bool SdlRenderer::Impl::plainQuad(int triangle, SDL_Rect& box) const {
    const int* t0 = indices.data() + 3 * triangle;
    const int* t1 = t0 + 3;
    int shared = 0, other = -1;
    for (int i = 0; i < 3; ++i) {
        if (t1[i] == t0[0] || t1[i] == t0[1] || t1[i] == t0[2]) ++shared;
        else other = t1[i];
    }
    if (shared != 2 || other < 0 || t0[0] == t0[1] || t0[1] == t0[2] || t0[0] == t0[2]) return false;
    const int q[4] = {t0[0], t0[1], t0[2], other};
    float x0 = verts[size_t(q[0])].position.x, x1 = x0, y0 = verts[size_t(q[0])].position.y, y1 = y0;
    for (int i = 1; i < 4; ++i) {
        const SDL_Vertex& v = verts[size_t(q[i])];
        if (v.color.r != 255 || v.color.g != 255 || v.color.b != 255 || v.color.a != 255) return false;
        x0 = std::min(x0, v.position.x);
        x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y);
        y1 = std::max(y1, v.position.y);
    }
    if (!(x1 - x0 < 1e6f) || !(y1 - y0 < 1e6f)) return false;
    box.x = int(std::floor(x0)) - 1;
    box.y = int(std::floor(y0)) - 1;
    box.w = int(std::ceil(x1)) + 2 - box.x;
    box.h = int(std::ceil(y1)) + 2 - box.y;
    return true;
}

SDL_Texture* SdlRenderer::Impl::scratchTexture(int w, int h) {
    if (scratch && (scratchW != w || scratchH != h)) {
        SDL_DestroyTexture(scratch);
        scratch = nullptr;
    }
    if (!scratch) {
        scratch = SDL_CreateTexture(self->sdlRenderer(), SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, w, h);
        scratchW = w;
        scratchH = h;
    }
    return scratch;
}

// The gathered triangles: drawn unblended into the scratch layer, each on its own cleared
// rectangle, read back and blended onto the offscreen surface the way SDL blends the
// scratch picture it draws each triangle through.
void SdlRenderer::Impl::drawGroup() {
    if (group.empty()) return;
    SDL_Renderer* r = self->sdlRenderer();
    SDL_Texture* previous = SDL_GetRenderTarget(r);
    SDL_SetRenderTarget(r, scratch);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_SetTextureBlendMode(groupTexture, SDL_BLENDMODE_NONE);
    size_t total = 0;
    for (const GroupQuad& q : group) {
        SDL_RenderSetClipRect(r, &q.box);
        SDL_RenderFillRect(r, &q.box);
        SDL_RenderGeometry(r, groupTexture, verts.data(), int(verts.size()), indices.data() + 3 * q.triangle, 6);
        total += size_t(q.box.w) * size_t(q.box.h);
    }
    groupPixels.resize(total);
    size_t at = 0;
    for (const GroupQuad& q : group) {
        SDL_RenderReadPixels(r, &q.box, SDL_PIXELFORMAT_ABGR8888, groupPixels.data() + at, q.box.w * 4);
        at += size_t(q.box.w) * size_t(q.box.h);
    }
    SDL_SetRenderTarget(r, previous);
    SDL_SetTextureBlendMode(groupTexture, batchMode);
    applyClip();
    SDL_RenderFlush(r);
    SDL_Surface* out = self->offscreenSurface();
    at = 0;
    for (const GroupQuad& q : group) {
        for (int y = 0; y < q.box.h; ++y) {
            const Uint32* s = groupPixels.data() + at + size_t(y) * q.box.w;
            Uint32* d = reinterpret_cast<Uint32*>(static_cast<uint8_t*>(out->pixels) + size_t(q.box.y + y) * out->pitch) +
                        q.box.x;
            blendRow<blendTrianglePixel>(s, d, q.box.w);
        }
        at += size_t(q.box.w) * size_t(q.box.h);
    }
    group.clear();
}

void SdlRenderer::Impl::submitWithShortcuts() {
    SDL_Renderer* r = self->sdlRenderer();
    float scaleX = 1, scaleY = 1;
    SDL_RenderGetScale(r, &scaleX, &scaleY);
    SDL_Rect viewport{0, 0, 0, 0};
    SDL_RenderGetViewport(r, &viewport);
    const int triangles = int(indices.size() / 3);
    if (scaleX != 1.0f || scaleY != 1.0f || viewport.x != 0 || viewport.y != 0 || triangles < 2) {
        submitRange(0, triangles);
        return;
    }
    int targetW = 0, targetH = 0;
    if (SDL_Texture* target = SDL_GetRenderTarget(r)) SDL_QueryTexture(target, nullptr, nullptr, &targetW, &targetH);
    else SDL_GetRendererOutputSize(r, &targetW, &targetH);
    SDL_Rect clip{0, 0, 0, 0};
    const bool clipping = SDL_RenderIsClipEnabled(r);
    if (clipping) SDL_RenderGetClipRect(r, &clip);
    SDL_Rect area{0, 0, targetW, targetH};
    if (clipping && !SDL_IntersectRect(&area, &clip, &area)) area = SDL_Rect{0, 0, 0, 0};
    // Other quads go through the scratch layer when SDL draws the picture there without
    // blending the fast way (same pixel format as the layer).
    groupTexture = nullptr;
    SDL_Surface* out = self->offscreenSurface();
    if (quadsThroughScratch && batchData->abgr && batchMode == SDL_BLENDMODE_BLEND && currentTarget == 0 && out &&
        out->format->format == SDL_PIXELFORMAT_ARGB8888 && out->w == targetW && out->h == targetH &&
        scratchTexture(targetW, targetH))
        groupTexture = batchTexture;

    // Triangles are paired the way SDL pairs them: a pair that makes a rectangle is taken
    // together, any other triangle alone. `pending` starts the triangles SDL draws as sent.
    int pending = 0;
    auto sendPending = [&](int upTo) {
        drawGroup();
        submitRange(pending, upTo);
        pending = upTo;
    };
    for (int k = 0; k + 1 < triangles;) {
        SDL_Rect src, dst;
        SDL_Color color;
        if (!plainRect(k, src, dst, color)) {
            SDL_Rect box;
            if (groupTexture && plainQuad(k, box)) {
                if (k > pending) sendPending(k);
                SDL_Rect inside;
                if (SDL_IntersectRect(&box, &area, &inside)) {
                    bool apart = group.size() < 64;
                    for (const GroupQuad& q : group)
                        if (apart && SDL_HasIntersection(&q.box, &inside)) apart = false;
                    if (!apart) drawGroup();
                    group.push_back(GroupQuad{k, inside});
                    ++self->m_stats.shortcuts;
                }
                k += 2;
                pending = k;
                continue;
            }
            ++k;
            continue;
        }
        if (src.w == dst.w && src.h == dst.h) {
            // A straight copy: only the part that is not fully transparent.
            sendPending(k);
            ++self->m_stats.shortcuts;
            SDL_Rect visible;
            if (batchData->visibleIn(src, visible)) {
                const SDL_Rect to{dst.x + visible.x - src.x, dst.y + visible.y - src.y, visible.w, visible.h};
                SDL_Surface* pic = batchData->texture->surface();
                const bool white = color.r == 255 && color.g == 255 && color.b == 255 && color.a == 255;
                if (!white || !batchData->abgr ||
                    !blendOnSurface(static_cast<const Uint32*>(pic->pixels), pic->pitch / 4, visible, to))
                    copyRect(batchTexture, visible, to, color);
            }
            k += 2;
            pending = k;
            continue;
        }
        // A stretch. Inside the target SDL stretches what the clip leaves of it, so a clipped one is left to SDL.
        const bool pastEdge = dst.x < 0 || dst.y < 0 || dst.x + dst.w > targetW || dst.y + dst.h > targetH;
        const bool clipped = clipping && (dst.x < clip.x || dst.y < clip.y || dst.x + dst.w > clip.x + clip.w ||
                                          dst.y + dst.h > clip.y + clip.h);
        if (!pastEdge && clipped) {
            k += 2;
            continue;
        }
        sendPending(k);
        ScaledCopy* copy = scaledCopy(ScaledKey{batchTexture, src, dst.w, dst.h}, pastEdge);
        if (!copy) {
            k += 2;   // drawn by SDL with the rest
            continue;
        }
        ++self->m_stats.shortcuts;
        if (copy->visible.w > 0) {
            const SDL_Rect to{dst.x + copy->visible.x, dst.y + copy->visible.y, copy->visible.w, copy->visible.h};
            const bool white = color.r == 255 && color.g == 255 && color.b == 255 && color.a == 255;
            if (!white || copy->pixels.empty() || !blendOnSurface(copy->pixels.data(), copy->key.w, copy->visible, to)) {
                if (!copy->copy) {
                    copy->copy = SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, copy->key.w,
                                                   copy->key.h);
                    if (copy->copy) SDL_UpdateTexture(copy->copy, nullptr, copy->pixels.data(), copy->key.w * 4);
                }
                if (copy->copy) copyRect(copy->copy, copy->visible, to, color);
            }
        }
        k += 2;
        pending = k;
    }
    sendPending(triangles);
}

// ---------------------------------------------------------------------------------------------

SdlRenderer::SdlRenderer() : m_impl(std::make_unique<Impl>()) { m_impl->self = this; }

SdlRenderer::~SdlRenderer() {
    m_impl->verts.clear();
    m_impl->indices.clear();
    m_impl->batchTexture = nullptr;
    m_impl->batchData = nullptr;
    m_impl->dropAllCopies();
    if (m_impl->scratch) SDL_DestroyTexture(m_impl->scratch);
    m_impl->scratch = nullptr;
    // Our copies die with the SDL renderer: take them off their textures first.
    auto uploaded = m_impl->uploaded;
    for (SdlTextureData* d : uploaded) {
        Texture* t = d->texture;
        t->releaseBackendData();
    }
    m_impl->releaseTargets();
    for (SDL_Texture* t : m_impl->freeTargets) SDL_DestroyTexture(t);
    if (m_impl->composite) SDL_DestroyTexture(m_impl->composite);
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    if (m_surface) SDL_FreeSurface(m_surface);
}

std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(SDL_Window* window, bool vsync) {
    if (!window) return nullptr;
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    r->m_window = window;
    Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    r->m_renderer = SDL_CreateRenderer(window, -1, flags);
    if (!r->m_renderer) r->m_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!r->m_renderer) {
        log("SdlRenderer: cannot make a renderer for the window: %s", SDL_GetError());
        return nullptr;
    }
    SDL_RendererInfo info;
    r->m_impl->guardTurnedRects = SDL_GetRendererInfo(r->m_renderer, &info) != 0 ||
                                  (info.flags & SDL_RENDERER_SOFTWARE) != 0 || SDL_strcmp(info.name, "software") == 0;
    return r;
}

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(int width, int height) {
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    r->resizeOffscreen(width, height);
    if (!r->m_renderer) return nullptr;
    return r;
}

void SdlRenderer::resizeOffscreen(int width, int height) {
    if (m_window) return;
    if (m_surface && m_surface->w == width && m_surface->h == height) return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32,
                                                          SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        log("SdlRenderer: cannot make a %d x %d offscreen surface: %s", width, height, SDL_GetError());
        return;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        log("SdlRenderer: cannot make an offscreen renderer: %s", SDL_GetError());
        SDL_FreeSurface(surface);
        return;
    }
    // Everything tied to the old renderer goes with it.
    if (m_renderer) {
        m_impl->verts.clear();
        m_impl->indices.clear();
        m_impl->batchTexture = nullptr;
        m_impl->batchData = nullptr;
        m_impl->dropAllCopies();
        if (m_impl->scratch) SDL_DestroyTexture(m_impl->scratch);
        m_impl->scratch = nullptr;
        auto uploaded = m_impl->uploaded;
        for (SdlTextureData* d : uploaded) d->texture->releaseBackendData();
        m_impl->releaseTargets();
        for (SDL_Texture* t : m_impl->freeTargets) SDL_DestroyTexture(t);
        m_impl->freeTargets.clear();
        if (m_impl->composite) SDL_DestroyTexture(m_impl->composite);
        m_impl->composite = nullptr;
        m_impl->compositeW = m_impl->compositeH = 0;
        m_impl->blendModes.clear();
        m_impl->lastBlend = BlendFunc{-1, -1};
        SDL_DestroyRenderer(m_renderer);
        SDL_FreeSurface(m_surface);
    }
    m_surface = surface;
    m_renderer = renderer;
    m_impl->guardTurnedRects = true;
    m_impl->currentTarget = 0;
    m_impl->blendsLikeSdl = blendMatchesSdl();
    m_impl->quadsThroughScratch = scratchMatchesSdl();
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
}

Size SdlRenderer::outputSize() const {
    if (m_surface) return Size(float(m_surface->w), float(m_surface->h));
    int w = 0, h = 0;
    if (m_renderer) SDL_GetRendererOutputSize(m_renderer, &w, &h);
    return Size(float(w), float(h));
}

SDL_Texture* SdlRenderer::sdlTexture(Texture* texture) {
    if (!texture || !texture->surface() || !m_renderer) return nullptr;
    auto* data = static_cast<SdlTextureData*>(texture->backendData());
    if (data && data->owner() == this && data->version == texture->version()) return data->sdl;
    // New or changed pixels: a fresh copy.
    if (data) {
        if (data->owner() == this && data->sdl == m_impl->batchTexture) flush();
        texture->releaseBackendData();
    }
    SDL_Texture* sdl = SDL_CreateTextureFromSurface(m_renderer, texture->surface());
    if (!sdl) {
        log("SdlRenderer: cannot upload \"%s\": %s", texture->path().c_str(), SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureScaleMode(sdl, texture->isAntiAlias() ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    auto fresh = std::make_unique<SdlTextureData>(m_impl.get(), texture, sdl);
    fresh->version = texture->version();
    fresh->measureAlpha();
    Uint32 format = 0;
    fresh->abgr = SDL_QueryTexture(sdl, &format, nullptr, nullptr, nullptr) == 0 && format == SDL_PIXELFORMAT_ABGR8888 &&
                  texture->surface()->format->format == SDL_PIXELFORMAT_ABGR8888;
    m_impl->uploaded.insert(fresh.get());
    texture->setBackendData(std::move(fresh));
    return sdl;
}

void SdlRenderer::setRectShortcuts(bool on) {
    flush();
    m_impl->rectShortcuts = on;
}

bool SdlRenderer::rectShortcuts() const { return m_impl->rectShortcuts; }

void SdlRenderer::flush() {
    Impl& im = *m_impl;
    if (im.verts.empty()) return;
    // Only SDL's software renderer draws rectangles as copies; others get the triangles as sent.
    if (im.rectShortcuts && im.guardTurnedRects && im.batchData &&
        (im.batchMode == SDL_BLENDMODE_BLEND || im.batchMode == SDL_BLENDMODE_ADD))
        im.submitWithShortcuts();
    else
        SDL_RenderGeometry(m_renderer, im.batchTexture, im.verts.data(), int(im.verts.size()), im.indices.data(),
                           int(im.indices.size()));
    ++m_stats.batches;
    im.verts.clear();
    im.indices.clear();
}

void SdlRenderer::beginFrame(const Color4B& clear) {
    if (!m_renderer) return;
    if (m_inFrame) endFrame();
    if (m_followDirector) m_designToPixels = directorDesignToPixels();
    m_stats = RenderStats();
    Impl& im = *m_impl;
    im.ageCopies();
    im.releaseTargets();
    im.currentTarget = 0;
    im.clips.clear();
    SDL_SetRenderTarget(m_renderer, nullptr);
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_SetRenderDrawColor(m_renderer, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(m_renderer);
    m_inFrame = true;
}

void SdlRenderer::endFrame() {
    if (!m_inFrame) return;
    flush();
    Impl& im = *m_impl;
    if (!im.masks.empty()) {
        log("SdlRenderer: %d mask(s) left open at the end of the frame", int(im.masks.size()));
        im.releaseTargets();
    }
    im.currentTarget = 0;
    SDL_SetRenderTarget(m_renderer, nullptr);
    im.clips.clear();
    SDL_RenderSetClipRect(m_renderer, nullptr);
    m_inFrame = false;
    if (!im.pendingScreenshot.empty()) {
        std::string path;
        path.swap(im.pendingScreenshot);
        saveScreenshot(path);
    }
    m_lastStats = m_stats;
    if (m_window) SDL_RenderPresent(m_renderer);
    else SDL_RenderFlush(m_renderer);
}

void SdlRenderer::present() {
    if (m_renderer && m_window && !m_inFrame) SDL_RenderPresent(m_renderer);
}

void SdlRenderer::drawTriangles(Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                                int indexCount, const BlendFunc& blend, const Program* program) {
    indexCount -= indexCount % 3;
    if (!m_inFrame || !vertices || !indices || vertexCount <= 0 || indexCount < 3) return;
    Impl& im = *m_impl;
    SDL_Texture* sdl = nullptr;
    if (texture) {
        sdl = sdlTexture(texture);
        if (!sdl) return;
    }
    for (int i = 0; i < indexCount; ++i) {
        if (indices[i] < 0 || indices[i] >= vertexCount) {
            if (!im.warnedBadIndex) log("SdlRenderer: triangle index %d out of range (%d vertices)", indices[i], vertexCount);
            im.warnedBadIndex = true;
            return;
        }
    }
    if (!(blend == im.lastBlend)) {
        im.lastMode = im.blendModeFor(blend);
        im.lastBlend = blend;
    }
    const SDL_BlendMode mode = im.lastMode;
    if (sdl != im.batchTexture || mode != im.batchMode || im.verts.size() + size_t(vertexCount) > 60000) {
        flush();
        im.batchTexture = sdl;
        im.batchData = texture ? static_cast<SdlTextureData*>(texture->backendData()) : nullptr;
        im.batchMode = mode;
        if (sdl) SDL_SetTextureBlendMode(sdl, mode);
        else SDL_SetRenderDrawBlendMode(m_renderer, mode);
    }

    if (program && program->isIdentity()) program = nullptr;
    const AffineTransform& t = m_designToPixels;
    PixelBounds* bounds = im.currentTarget != 0 ? im.boundsOfCurrentTarget() : nullptr;
    const int base = int(im.verts.size());
    im.verts.resize(im.verts.size() + size_t(vertexCount));
    SDL_Vertex* out = im.verts.data() + base;
    for (int i = 0; i < vertexCount; ++i) {
        const Vertex& v = vertices[i];
        const Color4B c = program ? program->apply(v.color) : v.color;
        out[i].position.x = t.a * v.position.x + t.c * v.position.y + t.tx;
        out[i].position.y = t.b * v.position.x + t.d * v.position.y + t.ty;
        out[i].color = SDL_Color{c.r, c.g, c.b, c.a};
        out[i].tex_coord.x = v.uv.x;
        out[i].tex_coord.y = v.uv.y;
        if (bounds) bounds->add(out[i].position.x, out[i].position.y);
    }

    const int triangles = indexCount / 3;
    bool anyTurned = false;
    if (im.guardTurnedRects && sdl && triangles >= 2) {
        im.turnedTriangles.assign(size_t(triangles), 0);
        for (int k = 0; k + 1 < triangles; ++k) {
            if (isTurnedRect(out, indices + 3 * k, indices + 3 * k + 3)) {
                im.turnedTriangles[size_t(k)] = im.turnedTriangles[size_t(k) + 1] = 1;
                anyTurned = true;
            }
        }
    }
    const size_t ibase = im.indices.size();
    im.indices.resize(ibase + size_t(indexCount));
    int* idx = im.indices.data() + ibase;
    for (int i = 0; i < indexCount; ++i) idx[i] = base + indices[i];
    if (anyTurned) {
        // Vertices of their own for every triangle of a turned rectangle: shared by no other triangle.
        for (int k = 0; k < triangles; ++k) {
            if (!im.turnedTriangles[size_t(k)]) continue;
            for (int j = 0; j < 3; ++j) {
                const int i = 3 * k + j;
                const SDL_Vertex copy = im.verts[size_t(base + indices[i])];
                im.indices[ibase + size_t(i)] = int(im.verts.size());
                im.verts.push_back(copy);
            }
        }
    }
    ++m_stats.drawCalls;
    m_stats.triangles += triangles;
}

// --- clipping ---------------------------------------------------------------------------------

void SdlRenderer::pushClipRect(const Rect& worldRect) {
    if (!m_renderer) return;
    flush();
    Rect px = m_designToPixels.apply(worldRect);
    SDL_Rect r;
    r.x = int(std::lround(px.minX()));
    r.y = int(std::lround(px.minY()));
    r.w = std::max(0, int(std::lround(px.maxX())) - r.x);
    r.h = std::max(0, int(std::lround(px.maxY())) - r.y);
    auto& clips = m_impl->clips;
    if (!clips.empty()) {
        SDL_Rect both;
        if (!SDL_IntersectRect(&clips.back(), &r, &both)) both = SDL_Rect{r.x, r.y, 0, 0};
        r = both;
    }
    clips.push_back(r);
    // SDL treats an empty clip rectangle as "no clipping": keep it at a pixel off screen instead.
    SDL_Rect applied = r;
    if (applied.w <= 0 || applied.h <= 0) applied = SDL_Rect{-2, -2, 1, 1};
    SDL_RenderSetClipRect(m_renderer, &applied);
}

void SdlRenderer::popClipRect() {
    if (!m_renderer) return;
    auto& clips = m_impl->clips;
    if (clips.empty()) return;
    flush();
    clips.pop_back();
    if (clips.empty()) {
        SDL_RenderSetClipRect(m_renderer, nullptr);
    } else {
        SDL_Rect applied = clips.back();
        if (applied.w <= 0 || applied.h <= 0) applied = SDL_Rect{-2, -2, 1, 1};
        SDL_RenderSetClipRect(m_renderer, &applied);
    }
}

// --- targets and masks -------------------------------------------------------------------------

int SdlRenderer::currentTargetId() const { return m_impl->currentTarget; }

bool SdlRenderer::bindTarget(int id) {
    if (!m_renderer) return false;
    Impl& im = *m_impl;
    if (id == im.currentTarget) return true;
    SDL_Texture* t = nullptr;
    if (id != 0) {
        t = im.textureOfTarget(id);
        if (!t) return false;
    }
    flush();
    SDL_SetRenderTarget(m_renderer, t);
    im.currentTarget = id;
    if (im.clips.empty()) {
        SDL_RenderSetClipRect(m_renderer, nullptr);
    } else {
        SDL_Rect applied = im.clips.back();
        if (applied.w <= 0 || applied.h <= 0) applied = SDL_Rect{-2, -2, 1, 1};
        SDL_RenderSetClipRect(m_renderer, &applied);
    }
    return true;
}

void SdlRenderer::beginMask() {
    if (!m_inFrame) return;
    Impl& im = *m_impl;
    flush();
    Impl::MaskLayer m;
    m.previousTarget = im.currentTarget;
    m.stencil = im.targetTexture();
    if (!m.stencil) return;
    m.stencilId = im.nextTargetId++;
    m.contentId = im.nextTargetId++;
    im.masks.push_back(m);
    SDL_SetRenderTarget(m_renderer, m.stencil);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 0);
    SDL_RenderClear(m_renderer);
    im.currentTarget = -1;   // forces bindTarget to switch
    bindTarget(m.stencilId);
    ++m_stats.maskLayers;
}

void SdlRenderer::beginMaskContent() {
    if (!m_inFrame) return;
    Impl& im = *m_impl;
    if (im.masks.empty() || im.masks.back().content) {
        log("SdlRenderer: beginMaskContent without beginMask");
        return;
    }
    flush();
    Impl::MaskLayer& m = im.masks.back();
    m.content = im.targetTexture();
    if (!m.content) return;
    SDL_SetRenderTarget(m_renderer, m.content);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 0);
    SDL_RenderClear(m_renderer);
    im.currentTarget = -1;
    bindTarget(m.contentId);
}

void SdlRenderer::endMask(float alphaThreshold, bool inverted) {
    if (!m_inFrame) return;
    Impl& im = *m_impl;
    if (im.masks.empty()) {
        log("SdlRenderer: endMask without beginMask");
        return;
    }
    flush();
    Impl::MaskLayer m = im.masks.back();

    PixelBounds region = m.contentBounds;
    if (!inverted) region = region.intersect(m.stencilBounds);
    PixelBounds screen;
    screen.x0 = 0; screen.y0 = 0;
    screen.x1 = im.targetW; screen.y1 = im.targetH;
    region = region.intersect(screen);

    if (m.content && !region.empty()) {
        const int w = region.x1 - region.x0, h = region.y1 - region.y0;
        const SDL_Rect rect{region.x0, region.y0, w, h};
        const size_t bytes = size_t(w) * h * 4;
        im.stencilPixels.resize(bytes);
        im.contentPixels.resize(bytes);
        SDL_SetRenderTarget(m_renderer, m.stencil);
        SDL_RenderReadPixels(m_renderer, &rect, SDL_PIXELFORMAT_RGBA32, im.stencilPixels.data(), w * 4);
        SDL_SetRenderTarget(m_renderer, m.content);
        SDL_RenderReadPixels(m_renderer, &rect, SDL_PIXELFORMAT_RGBA32, im.contentPixels.data(), w * 4);

        // A pixel passes where the stencil is more opaque than the threshold.
        const int limit = alphaThreshold >= 1.0f ? 0 : std::max(0, int(std::floor(alphaThreshold * 255.0f)));
        uint8_t* c = im.contentPixels.data();
        const uint8_t* s = im.stencilPixels.data();
        for (size_t i = 0; i < bytes; i += 4) {
            bool pass = s[i + 3] > limit;
            if (inverted) pass = !pass;
            const unsigned a = c[i + 3];
            if (!pass || a == 0) {
                c[i] = c[i + 1] = c[i + 2] = c[i + 3] = 0;
            } else if (a < 255) {
                // The layer holds premultiplied colour; the composite draws with straight alpha.
                c[i] = uint8_t(std::min(255u, (c[i] * 255u + a / 2) / a));
                c[i + 1] = uint8_t(std::min(255u, (c[i + 1] * 255u + a / 2) / a));
                c[i + 2] = uint8_t(std::min(255u, (c[i + 2] * 255u + a / 2) / a));
            }
        }
        if (!im.composite || im.compositeW < w || im.compositeH < h) {
            if (im.composite) SDL_DestroyTexture(im.composite);
            im.compositeW = std::max(w, im.compositeW);
            im.compositeH = std::max(h, im.compositeH);
            im.composite = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                             im.compositeW, im.compositeH);
            if (im.composite) SDL_SetTextureBlendMode(im.composite, SDL_BLENDMODE_BLEND);
        }
        im.masks.pop_back();
        im.currentTarget = -1;
        bindTarget(m.previousTarget);
        if (im.composite) {
            const SDL_Rect src{0, 0, w, h};
            SDL_UpdateTexture(im.composite, &src, im.contentPixels.data(), w * 4);
            SDL_RenderCopy(m_renderer, im.composite, &src, &rect);
            if (PixelBounds* parent = im.boundsOfCurrentTarget()) parent->add(region);
        }
    } else {
        im.masks.pop_back();
        im.currentTarget = -1;
        bindTarget(m.previousTarget);
    }
    im.recycleTarget(m.stencil);
    im.recycleTarget(m.content);
}

// --- reading back ------------------------------------------------------------------------------

bool SdlRenderer::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (!m_renderer) return false;
    flush();
    Size out = outputSize();
    width = int(out.width);
    height = int(out.height);
    rgba.assign(size_t(width) * height * 4, 0);
    const int saved = m_impl->currentTarget;
    if (saved != 0) SDL_SetRenderTarget(m_renderer, nullptr);
    int rc = SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4);
    if (saved != 0) {
        m_impl->currentTarget = -1;
        bindTarget(saved);
    }
    if (rc != 0) {
        log("SdlRenderer: cannot read the pixels back: %s", SDL_GetError());
        return false;
    }
    return true;
}

Color4B SdlRenderer::pixelAt(int x, int y) {
    if (!m_renderer) return Color4B(0, 0, 0, 0);
    Size out = outputSize();
    if (x < 0 || y < 0 || x >= int(out.width) || y >= int(out.height)) return Color4B(0, 0, 0, 0);
    flush();
    if (m_surface) {
        SDL_RenderFlush(m_renderer);
        Uint32 value = *reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(m_surface->pixels) +
                                                         y * m_surface->pitch + x * 4);
        Color4B c;
        SDL_GetRGBA(value, m_surface->format, &c.r, &c.g, &c.b, &c.a);
        return c;
    }
    uint8_t px[4] = {0, 0, 0, 0};
    const int saved = m_impl->currentTarget;
    if (saved != 0) SDL_SetRenderTarget(m_renderer, nullptr);
    SDL_Rect r{x, y, 1, 1};
    SDL_RenderReadPixels(m_renderer, &r, SDL_PIXELFORMAT_RGBA32, px, 4);
    if (saved != 0) {
        m_impl->currentTarget = -1;
        bindTarget(saved);
    }
    return Color4B(px[0], px[1], px[2], px[3]);
}

Color4B SdlRenderer::pixelAtPoint(const Vec2& point) {
    Vec2 p = m_designToPixels.apply(point);
    return pixelAt(int(std::floor(p.x)), int(std::floor(p.y)));
}

bool SdlRenderer::saveScreenshot(const std::string& path) {
    if (!m_renderer) return false;
    if (m_window && !m_inFrame) {
        // The window's back buffer is gone after presenting: take the next frame before it is shown.
        m_impl->pendingScreenshot = path;
        return true;
    }
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    if (!readPixels(px, w, h)) return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        log("SdlRenderer: cannot save the screenshot \"%s\": %s", path.c_str(), SDL_GetError());
        return false;
    }
    int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        log("SdlRenderer: cannot save the screenshot \"%s\": %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

} // namespace engine
