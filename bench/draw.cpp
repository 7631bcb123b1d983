// How much the engine's drawing costs over talking to SDL directly: 500 textured,
// turning, tinted sprites drawn offscreen at 768 x 1024, once through the engine
// (director, scene, sprites, SdlRenderer) and once as the same quads handed straight
// to SDL_RenderGeometry on the same kind of renderer. Prints both frame times, their
// ratio, the heap allocations of a steady engine frame and how far the two pictures differ.
//
//   draw [frames] [sprites]      (defaults: 300 frames, 500 sprites)
//   MB_BENCH_SHOT=dir            also writes dir/draw-engine.png and dir/draw-raw.png
// Exits with 2 when the engine misses the goal of engine/raw <= 1.25 on full-size sprites.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/Harness.h"

#include "AllocationCount.h"

using bench::g_allocations;

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 768, kHeight = 1024, kTile = 48;
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// One sprite's state, shared by both paths so they draw the same picture.
struct Item {
    float x, y, rotation, spin, scale;
    Color4B tint;
};

std::vector<Item> makeItems(int count, float scale) {
    std::vector<Item> items;
    unsigned seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return float((seed >> 8) & 0xffff) / 65535.0f;
    };
    for (int i = 0; i < count; ++i) {
        Item it;
        it.x = 20 + next() * (kWidth - 40);
        it.y = 20 + next() * (kHeight - 40);
        it.rotation = next() * 360;
        it.spin = 0.5f + next() * 3;
        it.scale = scale;
        it.tint = Color4B(uint8_t(128 + next() * 127), uint8_t(128 + next() * 127), uint8_t(128 + next() * 127),
                          uint8_t(180 + next() * 75));
        items.push_back(it);
    }
    return items;
}

// A shaded square tile with a bright band along its top and a soft border, so its turn shows.
Texture* makeTile() {
    std::vector<uint8_t> px(size_t(kTile) * kTile * 4);
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            uint8_t* p = &px[(size_t(y) * kTile + x) * 4];
            const int edge = std::min(std::min(x, y), std::min(kTile - 1 - x, kTile - 1 - y));
            const bool band = y >= 4 && y < 14;
            p[0] = uint8_t(band ? 255 : 120 + 100 * y / kTile);
            p[1] = uint8_t(band ? 240 : 90 + 100 * x / kTile);
            p[2] = uint8_t(band ? 200 : 160);
            p[3] = uint8_t(edge >= 3 ? 255 : 70 + 60 * edge);
        }
    return Texture::createWithPixels(px.data(), kTile, kTile, "bench/tile");
}

void advance(std::vector<Item>& items) {
    for (Item& it : items) {
        it.rotation += it.spin;
        if (it.rotation >= 360) it.rotation -= 360;
    }
}

double msSince(Clock::time_point start, int frames) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / frames;
}

void savePng(SDL_Surface* surface, const std::string& path) {
    if (IMG_SavePNG(surface, path.c_str()) != 0) std::fprintf(stderr, "cannot write %s\n", path.c_str());
}

// The same quads computed by hand and sent in one SDL_RenderGeometry call a frame.
class RawPath {
public:
    RawPath(Texture* tile, std::vector<Item> items) : m_items(std::move(items)) {
        m_surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        m_renderer = SDL_CreateSoftwareRenderer(m_surface);
        m_texture = SDL_CreateTextureFromSurface(m_renderer, tile->surface());
        SDL_SetTextureBlendMode(m_texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(m_texture, SDL_ScaleModeLinear);
        const int n = int(m_items.size());
        m_verts.resize(size_t(n) * 4);
        m_indices.resize(size_t(n) * 6);
        for (int i = 0; i < n; ++i) {
            const int b = i * 4;
            const int q[6] = {b, b + 1, b + 2, b + 2, b + 1, b + 3};
            for (int k = 0; k < 6; ++k) m_indices[size_t(i) * 6 + k] = q[k];
        }
    }
    ~RawPath() {
        SDL_DestroyTexture(m_texture);
        SDL_DestroyRenderer(m_renderer);
        SDL_FreeSurface(m_surface);
    }
    void frame() {
        static const float uv[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};   // bl, br, tl, tr
        static const float corner[4][2] = {{0, 0}, {kTile, 0}, {0, kTile}, {kTile, kTile}};
        advance(m_items);
        SDL_SetRenderDrawColor(m_renderer, 30, 30, 60, 255);
        SDL_RenderClear(m_renderer);
        for (size_t i = 0; i < m_items.size(); ++i) {
            const Item& it = m_items[i];
            const float rad = -it.rotation * kDegToRad;
            const float c = std::cos(rad), s = std::sin(rad);
            for (int k = 0; k < 4; ++k) {
                // Around the centre, turned clockwise, then y flipped into pixel rows.
                const float lx = (corner[k][0] - kTile / 2.0f) * it.scale, ly = (corner[k][1] - kTile / 2.0f) * it.scale;
                const float wx = it.x + c * lx - s * ly, wy = it.y + s * lx + c * ly;
                SDL_Vertex& v = m_verts[i * 4 + size_t(k)];
                v.position = SDL_FPoint{wx, kHeight - wy};
                v.color = SDL_Color{it.tint.r, it.tint.g, it.tint.b, it.tint.a};
                v.tex_coord = SDL_FPoint{uv[k][0], uv[k][1]};
            }
        }
        SDL_RenderGeometry(m_renderer, m_texture, m_verts.data(), int(m_verts.size()), m_indices.data(),
                           int(m_indices.size()));
        SDL_RenderFlush(m_renderer);
    }
    SDL_Surface* surface() const { return m_surface; }

private:
    std::vector<Item> m_items;
    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    std::vector<SDL_Vertex> m_verts;
    std::vector<int> m_indices;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct Figures {
    double engineMs, rawMs, allocationsPerFrame;
    RenderStats stats;
    long differing;
};

// Both paths on `count` sprites of `scale`, taking turns in blocks of frames so a busy
// machine slows both alike. The scene is left holding the sprites of the last frame.
Figures measure(mbtest::Harness& h, SdlRenderer& renderer, Scene* scene, Texture* tile, int count, float scale,
                int frames) {
    const int warmup = 20;
    scene->removeAllChildren();
    std::vector<Item> items = makeItems(count, scale);
    std::vector<Sprite*> sprites;
    for (const Item& it : items) {
        Sprite* s = Sprite::createWithTexture(tile);
        s->setPosition(it.x, it.y);
        s->setRotation(it.rotation);
        s->setScale(it.scale);
        s->setColor(Color3B(it.tint.r, it.tint.g, it.tint.b));
        s->setOpacity(it.tint.a);
        scene->addChild(s);
        sprites.push_back(s);
    }

    RawPath raw(tile, items);
    std::vector<Item> state = items;
    auto engineFrame = [&] {
        // The director's frame: actions, scheduler, visit, draw, end of frame.
        advance(state);
        for (std::size_t i = 0; i < sprites.size(); ++i) sprites[i]->setRotation(state[i].rotation);
        h.step();
    };
    for (int f = 0; f < warmup; ++f) {
        engineFrame();
        raw.frame();
    }
    const int blocks = 10, perBlock = std::max(1, frames / blocks);
    std::vector<double> engineBlocks, rawBlocks;
    std::size_t engineAllocations = 0;
    for (int b = 0; b < blocks; ++b) {
        const std::size_t before = g_allocations;
        Clock::time_point start = Clock::now();
        for (int f = 0; f < perBlock; ++f) engineFrame();
        engineBlocks.push_back(msSince(start, perBlock));
        engineAllocations += g_allocations - before;
        start = Clock::now();
        for (int f = 0; f < perBlock; ++f) raw.frame();
        rawBlocks.push_back(msSince(start, perBlock));
    }
    Figures out;
    out.engineMs = median(engineBlocks);
    out.rawMs = median(rawBlocks);
    out.allocationsPerFrame = double(engineAllocations) / (blocks * perBlock);
    out.stats = renderer.lastFrameStats();

    // The two last frames are the same picture.
    std::vector<uint8_t> enginePx;
    int w = 0, hgt = 0;
    renderer.readPixels(enginePx, w, hgt);
    out.differing = 0;
    SDL_Surface* rs = raw.surface();
    for (int y = 0; y < hgt; ++y)
        for (int x = 0; x < w; ++x) {
            Uint32 value = *reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(rs->pixels) + y * rs->pitch + x * 4);
            Uint8 rr, gg, bb, aa;
            SDL_GetRGBA(value, rs->format, &rr, &gg, &bb, &aa);
            const uint8_t* e = &enginePx[(size_t(y) * w + x) * 4];
            if (std::abs(e[0] - rr) > 2 || std::abs(e[1] - gg) > 2 || std::abs(e[2] - bb) > 2) ++out.differing;
        }
    if (const char* dir = std::getenv("MB_BENCH_SHOT"); dir && scale == 1.0f) {
        renderer.saveScreenshot(std::string(dir) + "/draw-engine.png");
        savePng(rs, std::string(dir) + "/draw-raw.png");
    }
    return out;
}

void print(const char* title, const Figures& f, int frames) {
    std::printf("%s\n", title);
    std::printf("  engine: %.3f ms/frame  (%d draw calls, %d triangles, %d batches, %.1f allocations/frame)\n",
                f.engineMs, f.stats.drawCalls, f.stats.triangles, f.stats.batches, f.allocationsPerFrame);
    std::printf("  raw SDL_RenderGeometry: %.3f ms/frame\n", f.rawMs);
    std::printf("  engine/raw: %.3f  (engine - raw: %.3f ms/frame; medians of 10 blocks of %d frames)\n",
                f.engineMs / f.rawMs, f.engineMs - f.rawMs, std::max(1, frames / 10));
    std::printf("  pixels differing between the two pictures: %ld of %d\n", f.differing, kWidth * kHeight);
}

} // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;
    const int count = argc > 2 ? std::max(1, std::atoi(argv[2])) : 500;

    mbtest::Harness h;
    auto renderer = SdlRenderer::createOffscreen(kWidth, kHeight);
    if (!renderer) {
        std::fprintf(stderr, "no offscreen renderer\n");
        return 1;
    }
    Director::instance().setRenderer(renderer.get());
    Director::instance().setClearColor(Color4B(30, 30, 60, 255));
    Texture* tile = TextureCache::instance().addTexture("bench/tile", makeTile());
    Scene* scene = h.run(Scene::create());

    std::printf("draw: %d textured, turning, tinted sprites, %d frames at %dx%d (SDL software renderer)\n", count,
                frames, kWidth, kHeight);
    const Figures full = measure(h, *renderer, scene, tile, count, 1.0f, frames);
    char title[128];
    std::snprintf(title, sizeof title, "%dx%d sprites (goal: engine/raw <= 1.25)", kTile, kTile);
    print(title, full, frames);
    // Sprites of two pixels: next to nothing to fill, so what is left is the CPU side of both paths.
    const Figures tiny = measure(h, *renderer, scene, tile, count, 2.0f / kTile, frames);
    print("2x2 sprites (the cost of the engine itself)", tiny, frames);
    scene->removeAllChildren();
    Director::instance().setRenderer(nullptr);
    return full.engineMs / full.rawMs <= 1.25 ? 0 : 2;
}
