/*
 * Takes in a frame as engine draw calls and turns it into flat arrays of output-pixel vertices,
 * with a clip and a covered area worked out along the way. The replay then issues one SDL call for
 * each recorded draw, while the blend floor needs nothing but the summed area. Captured data stays
 * readable after the frame ends, until the next beginFrame empties it. Before each timed replay
 * the same frame must go through prepare, because a textured draw without an SDL copy is skipped.
 */
#pragma once
// The two floors a frame's drawing is held against, measured on the frame itself:
//   raw   - the triangles the engine handed its renderer, replayed straight through
//           SDL_RenderGeometry on an SDL software renderer of the same size (no engine between);
//   limit - a plain SIMD alpha blend, in a loop of our own, of as many pixels as those
//           triangles cover (each clipped to the output and to the clip in force).
// A FrameCapture is a Renderer that only records: draw the frame into it, then time
// RawReplay::replay and BlendLimit::blend on what it caught.
#include <SDL.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "engine/render/Program.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace bench {

// One drawTriangles call as the output will see it.
struct CapturedDraw {
    // Null for a solid-colour draw. The pointer is not owned, and RawReplay uses its address as
    // the key of its SDL copy.
    engine::Texture* texture;
    SDL_BlendMode mode;
    // Index values count from firstVertex, not from the start of the frame's array: a second quad
    // keeps its indices 0 to 3 and has firstVertex 4.
    int firstVertex, vertexCount, firstIndex, indexCount;   // into the frame's arrays
    // A width of 0 is a real clip that hides everything, so it must stay distinct from the
    // negative mark.
    SDL_Rect clip;                                          // w < 0: no clip
};

// Draws refer to the arrays by offset, since a pointer would dangle when a vector grows during
// capture.
struct CapturedFrame {
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    std::vector<CapturedDraw> draws;
    // Overlapping triangles each count in full, because a renderer fills those pixels again each
    // time.
    double coveredPixels = 0;   // the drawn area (clipped), summed over every triangle
    void clear() {
        vertices.clear();
        indices.clear();
        draws.clear();
        coveredPixels = 0;
    }
};

// Picks the SDL mode for an engine source/destination pair; the pair is normalised first, so the
// order of the tests matters.
inline SDL_BlendMode blendModeOf(const engine::BlendFunc& given) {
    using engine::BlendFunc;
    BlendFunc bf = given;
    // {One, One} becomes {SrcAlpha, One} and so ends as ADD. {One, Zero} is left alone, or it
    // could not match the NONE test below.
    if (bf.src == BlendFunc::One && bf.dst != BlendFunc::Zero) bf.src = BlendFunc::SrcAlpha;
    if (bf == BlendFunc{BlendFunc::SrcAlpha, BlendFunc::One}) return SDL_BLENDMODE_ADD;
    if (bf == BlendFunc{BlendFunc::One, BlendFunc::Zero}) return SDL_BLENDMODE_NONE;
    // Both pairs multiply source by destination, just with the factors on opposite sides.
    if (bf == BlendFunc{BlendFunc::DstColor, BlendFunc::Zero} || bf == BlendFunc{BlendFunc::Zero, BlendFunc::SrcColor})
        return SDL_BLENDMODE_MOD;
    return SDL_BLENDMODE_BLEND;
}

// Area of triangle abc clipped to the rectangle [x0, x1) x [y0, y1).
inline double clippedArea(const SDL_FPoint& a, const SDL_FPoint& b, const SDL_FPoint& c, float x0, float y0, float x1,
                          float y1) {
    // The polygon is cut by one edge of the rectangle after another, each pass feeding the next,
    // and the two vectors swap roles to reuse their storage.
    std::vector<SDL_FPoint> poly{a, b, c}, next;
    auto clipBy = [&](auto inside, auto cross) {
        next.clear();
        for (size_t i = 0; i < poly.size(); ++i) {
            const SDL_FPoint& p = poly[i];
            const SDL_FPoint& q = poly[(i + 1) % poly.size()];
            const bool pi = inside(p), qi = inside(q);
            if (pi) next.push_back(p);
            // An edge that changes side adds its crossing point after p, which keeps the corners
            // in order around the outline; the area sum depends on that order.
            if (pi != qi) next.push_back(cross(p, q));
        }
        poly.swap(next);
    };
    auto atX = [](float x) {
        return [x](const SDL_FPoint& p, const SDL_FPoint& q) {
            // Called only for edges whose ends lie on different sides of x, so the divisor is not
            // zero. From p.x = -10 to q.x = 30 with x = 0, t is 0.25.
            const float t = (x - p.x) / (q.x - p.x);
            return SDL_FPoint{x, p.y + t * (q.y - p.y)};
        };
    };
    auto atY = [](float y) {
        return [y](const SDL_FPoint& p, const SDL_FPoint& q) {
            const float t = (y - p.y) / (q.y - p.y);
            return SDL_FPoint{p.x + t * (q.x - p.x), y};
        };
    };
    clipBy([&](const SDL_FPoint& p) { return p.x >= x0; }, atX(x0));
    if (poly.size() >= 3) clipBy([&](const SDL_FPoint& p) { return p.x <= x1; }, atX(x1));
    if (poly.size() >= 3) clipBy([&](const SDL_FPoint& p) { return p.y >= y0; }, atY(y0));
    if (poly.size() >= 3) clipBy([&](const SDL_FPoint& p) { return p.y <= y1; }, atY(y1));
    if (poly.size() < 3) return 0;
    // Shoelace sum, twice the signed area. Triangle (0,0), (10,0), (0,10) cut at x1 = 5 with y1 =
    // 10 leaves (0,0), (5,0), (5,5), (0,10): the sum is 75, the area 37.5.
    double twice = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const SDL_FPoint& p = poly[i];
        const SDL_FPoint& q = poly[(i + 1) % poly.size()];
        twice += double(p.x) * q.y - double(q.x) * p.y;
    }
    // The sign only tells the winding, and triangles arrive wound either way.
    return std::fabs(twice) / 2;
}

// Records what a frame draws, in output pixels. Stencils of masks are recorded as not drawn.
class FrameCapture : public engine::Renderer {
public:
    FrameCapture(int width, int height) : m_width(width), m_height(height) {}
    CapturedFrame frame;

    void beginFrame(const engine::Color4B&) override {
        // The transform is read once here, so one mapping holds for the whole frame.
        if (m_followDirector) m_designToPixels = directorDesignToPixels();
        frame.clear();
        m_clips.clear();
        m_stencilDepth = 0;
        m_inFrame = true;
    }
    void endFrame() override { m_inFrame = false; }
    engine::Size outputSize() const override { return engine::Size(float(m_width), float(m_height)); }

    void drawTriangles(engine::Texture* texture, const engine::Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount, const engine::BlendFunc& blend, const engine::Program* program) override {
        // Mask shapes are dropped here along with calls outside a frame and calls too short for
        // one triangle.
        if (!m_inFrame || m_stencilDepth > 0 || vertexCount <= 0 || indexCount < 3) return;
        CapturedDraw d;
        d.texture = texture;
        d.mode = blendModeOf(blend);
        d.firstVertex = int(frame.vertices.size());
        d.vertexCount = vertexCount;
        d.firstIndex = int(frame.indices.size());
        // Drops a trailing partial triangle: 8 indices become 6.
        d.indexCount = indexCount - indexCount % 3;
        d.clip = m_clips.empty() ? SDL_Rect{0, 0, -1, -1} : m_clips.back();
        const engine::AffineTransform& t = m_designToPixels;
        for (int i = 0; i < vertexCount; ++i) {
            const engine::Vertex& v = vertices[i];
            // The replay passes on vertex colours and no program, so the program's effect is
            // worked into the colour now.
            const engine::Color4B c = program ? program->apply(v.color) : v.color;
            SDL_Vertex o;
            o.position.x = t.a * v.position.x + t.c * v.position.y + t.tx;
            o.position.y = t.b * v.position.x + t.d * v.position.y + t.ty;
            o.color = SDL_Color{c.r, c.g, c.b, c.a};
            o.tex_coord = SDL_FPoint{v.uv.x, v.uv.y};
            frame.vertices.push_back(o);
        }
        // The area is bounded by the output as well as the clip: at width 768, a clip from x = 700
        // that is 200 wide counts only up to 768.
        float x0 = 0, y0 = 0, x1 = float(m_width), y1 = float(m_height);
        if (d.clip.w >= 0) {
            x0 = std::max(x0, float(d.clip.x));
            y0 = std::max(y0, float(d.clip.y));
            x1 = std::min(x1, float(d.clip.x + d.clip.w));
            y1 = std::min(y1, float(d.clip.y + d.clip.h));
        }
        for (int i = 0; i < d.indexCount; ++i) frame.indices.push_back(indices[i]);
        // With nothing visible the area stays unchanged, yet the draw is still recorded, so the
        // replay makes that call too.
        if (x1 > x0 && y1 > y0)
            for (int i = 0; i + 2 < d.indexCount; i += 3) {
                // Fetched after the vertices were appended, as growth may move the storage.
                const SDL_Vertex* v = frame.vertices.data() + d.firstVertex;
                frame.coveredPixels += clippedArea(v[indices[i]].position, v[indices[i + 1]].position,
                                                   v[indices[i + 2]].position, x0, y0, x1, y1);
            }
        frame.draws.push_back(d);
    }

    void pushClipRect(const engine::Rect& worldRect) override {
        engine::Rect px = m_designToPixels.apply(worldRect);
        SDL_Rect r{int(std::lround(px.minX())), int(std::lround(px.minY())), 0, 0};
        // Rounds both edges and subtracts, so rectangles sharing an edge meet without a gap: 10.4
        // to 20.6 gives x = 10, w = 11.
        r.w = std::max(0, int(std::lround(px.maxX())) - r.x);
        r.h = std::max(0, int(std::lround(px.maxY())) - r.y);
        // A nested clip can only narrow the outer one. Disjoint rectangles give an empty clip,
        // which is still pushed so that each pop matches its push.
        if (!m_clips.empty() && !SDL_IntersectRect(&m_clips.back(), &r, &r)) r.w = r.h = 0;
        m_clips.push_back(r);
    }
    void popClipRect() override {
        if (!m_clips.empty()) m_clips.pop_back();
    }
    void beginMask() override { ++m_stencilDepth; }
    // Content drawn from here on is recorded again, unless an outer mask is still being shaped. It
    // counts in full, not cut to the mask's shape.
    void beginMaskContent() override { m_stencilDepth = std::max(0, m_stencilDepth - 1); }
    void endMask(float, bool) override {}
    int currentTargetId() const override { return 0; }
    bool bindTarget(int id) override { return id == 0; }
    bool readPixels(std::vector<uint8_t>&, int&, int&) override { return false; }
    bool saveScreenshot(const std::string&) override { return false; }

private:
    int m_width, m_height;
    // Each entry is already intersected with those beneath it, so the last one alone is the clip
    // in force.
    std::vector<SDL_Rect> m_clips;
    int m_stencilDepth = 0;
};

// Replays captured frames through SDL_RenderGeometry, one call per captured draw.
class RawReplay {
public:
    RawReplay(int width, int height) {
        m_surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        m_renderer = m_surface ? SDL_CreateSoftwareRenderer(m_surface) : nullptr;
    }
    ~RawReplay() {
        // Textures go before their renderer, which would otherwise free them itself and leave
        // these pointers dangling; the surface goes last because the renderer draws into it.
        for (auto& kv : m_textures) SDL_DestroyTexture(kv.second.sdl);
        if (m_renderer) SDL_DestroyRenderer(m_renderer);
        if (m_surface) SDL_FreeSurface(m_surface);
    }
    bool ok() const { return m_renderer != nullptr; }

    // Makes the SDL copies of the frame's pictures (not timed: the engine keeps its copies too).
    void prepare(const CapturedFrame& f) {
        for (const CapturedDraw& d : f.draws) {
            if (!d.texture || !d.texture->surface()) continue;
            auto it = m_textures.find(d.texture);
            // A copy is remade only when the texture's version has moved on, so draws sharing a
            // picture upload it once.
            if (it != m_textures.end() && it->second.version == d.texture->version()) continue;
            if (it != m_textures.end()) SDL_DestroyTexture(it->second.sdl);
            SDL_Texture* t = SDL_CreateTextureFromSurface(m_renderer, d.texture->surface());
            if (t) SDL_SetTextureScaleMode(t, d.texture->isAntiAlias() ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
            // A failed upload is stored as null too: it is not tried again until the version
            // changes, and replay skips its draws.
            m_textures[d.texture] = Uploaded{t, d.texture->version()};
        }
    }
    // Pictures that went (the scene changed): their copies go too.
    void forgetTextures() {
        // Keys are bare addresses, and a new texture could take the address of a destroyed one, so
        // call this before capturing after textures have gone.
        for (auto& kv : m_textures) SDL_DestroyTexture(kv.second.sdl);
        m_textures.clear();
    }

    void replay(const CapturedFrame& f) {
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
        SDL_RenderSetClipRect(m_renderer, nullptr);
        SDL_RenderClear(m_renderer);
        for (const CapturedDraw& d : f.draws) {
            SDL_Texture* t = nullptr;
            if (d.texture) {
                auto it = m_textures.find(d.texture);
                if (it == m_textures.end() || !it->second.sdl) continue;
                t = it->second.sdl;
                // Set for every draw, because one picture may be used with several modes. SDL
                // takes the mode from the texture here, and from the renderer for solid draws.
                SDL_SetTextureBlendMode(t, d.mode);
            } else {
                SDL_SetRenderDrawBlendMode(m_renderer, d.mode);
            }
            if (d.clip.w >= 0) {
                SDL_Rect c = d.clip;
                // An empty clip becomes one pixel outside the output, so the call is still made
                // but nothing shows.
                if (c.w == 0 || c.h == 0) c = SDL_Rect{-2, -2, 1, 1};
                SDL_RenderSetClipRect(m_renderer, &c);
            } else {
                // The renderer keeps its clip between calls, so the previous draw's must be
                // lifted.
                SDL_RenderSetClipRect(m_renderer, nullptr);
            }
            SDL_RenderGeometry(m_renderer, t, f.vertices.data() + d.firstVertex, d.vertexCount,
                               f.indices.data() + d.firstIndex, d.indexCount);
        }
        // SDL may queue draws; flushing makes the work happen inside the caller's timing.
        SDL_RenderFlush(m_renderer);
    }

private:
    struct Uploaded {
        SDL_Texture* sdl;
        unsigned version;
    };
    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    std::map<engine::Texture*, Uploaded> m_textures;
};

// out = src * a + out * (1 - a) on every pixel, four at a time, over `pixels` pixels of a
// source and a target of width x height (wrapping round them when the count is larger).
class BlendLimit {
public:
    BlendLimit(int width, int height) : m_src(size_t(width) * height), m_dst(size_t(width) * height) {
        // A fixed seed gives the same source pixels, alphas included, on every run; the unsigned
        // arithmetic wraps by design.
        uint32_t seed = 77;
        for (uint32_t& p : m_src) {
            seed = seed * 1103515245u + 12345u;
            p = seed;
        }
        for (size_t i = 0; i < m_dst.size(); ++i) m_dst[i] = 0xff000000u | uint32_t(i * 2654435761u >> 8);
    }
    void blend(double pixels) {
        long left = long(pixels);
        size_t at = m_at;
        while (left > 0) {
            // Rounds down to whole groups of four within what is left of the buffer. A count of 10
            // blends 8 pixels, then finds 2 left, rewinds to the start and stops.
            const long n = std::min<long>(left, long(m_src.size() - at)) & ~3L;
            if (n <= 0) {
                at = 0;
                if (left < 4) break;
                continue;
            }
            run(m_src.data() + at, m_dst.data() + at, n);
            left -= n;
            at = (at + size_t(n)) % m_src.size();
        }
        m_at = at;
    }
    uint32_t checksum() const { return m_dst[m_at % m_dst.size()]; }

private:
    // n must be a multiple of four, since the SSE2 loop reads and writes four pixels a turn.
    static void run(const uint32_t* s, uint32_t* d, long n) {
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128(), c255 = _mm_set1_epi16(255);
        for (long i = 0; i < n; i += 4) {
            const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
            const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
            auto half = [&](__m128i s16, __m128i d16) {
                // Each half holds two pixels in 16-bit lanes; this copies each pixel's alpha, its
                // top lane, across its own four lanes.
                __m128i a = _mm_shufflelo_epi16(s16, _MM_SHUFFLE(3, 3, 3, 3));
                a = _mm_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
                // The two weights add up to 255, so the sum is at most 255 * 255 = 65025 and fits
                // an unsigned 16-bit lane.
                const __m128i mixed = _mm_add_epi16(_mm_mullo_epi16(s16, a), _mm_mullo_epi16(d16, _mm_sub_epi16(c255, a)));
                // Shifts in place of a division by 255, at times one lower: 65025 gives 254 where
                // the division gives 255.
                return _mm_srli_epi16(_mm_add_epi16(mixed, _mm_srli_epi16(mixed, 8)), 8);
            };
            const __m128i lo = half(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero));
            const __m128i hi = half(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(lo, hi));
        }
#else
        for (long i = 0; i < n; ++i) {
            const uint32_t a = s[i] >> 24, k = 255 - a;
            uint32_t out = 0;
            // Blends the four bytes alike, alpha included: source 200 at alpha 128 over 100 is
            // (25600 + 12700) / 255 = 150.
            for (int sh = 0; sh < 32; sh += 8)
                out |= ((((s[i] >> sh) & 0xff) * a + ((d[i] >> sh) & 0xff) * k) / 255) << sh;
            d[i] = out;
        }
#endif
    }
    std::vector<uint32_t> m_src, m_dst;
    // Where the next blend call starts, so that successive calls move through the buffers.
    size_t m_at = 0;
};

} // namespace bench
