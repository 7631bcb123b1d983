// The checks of SoftwareBlendChecks.h: SDL draws a small picture, the software blends lay the same.
#include "engine/render/sdl/SoftwareBlendChecks.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "engine/render/sdl/SoftwareBlend.h"

namespace engine {
namespace softblend {

// Draws one turned quad twice over the same background: first blended straight onto the surface by
// SDL, then unblended into a cleared layer that is read back and laid on with blendTrianglePixel.
// Every pixel of the two results has to agree, and anything that cannot be created or read leaves
// the answer false.
bool scratchMatchesSdl() {
    constexpr int kSize = 64;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ABGR8888);
    SDL_Renderer* r = out ? SDL_CreateSoftwareRenderer(out) : nullptr;
    bool same = false;
    if (r && pic) {
        // Pixel i carries alpha i, so the 16 x 16 picture holds each alpha exactly once. For i =
        // 100 that is alpha 100, blue 116, green 140 and red 155. The pitch is in bytes, hence the
        // division by 4.
        for (int i = 0; i < 256; ++i)
            static_cast<Uint32*>(pic->pixels)[(i / 16) * pic->pitch / 4 + i % 16] =
                Uint32(i) << 24 | Uint32((i * 37) & 0xff) << 16 | Uint32((i * 91) & 0xff) << 8 | Uint32(255 - i);
        SDL_Texture* t = SDL_CreateTextureFromSurface(r, pic);
        SDL_Texture* layer = SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, kSize, kSize);
        Uint32 format = 0;
        // If the renderer picked another format for the picture, the check fails rather than
        // comparing through a conversion.
        if (t && layer && SDL_QueryTexture(t, &format, nullptr, nullptr, nullptr) == 0 &&
            format == SDL_PIXELFORMAT_ABGR8888) {
            SDL_Vertex v[4];
            // A parallelogram with fractional corners, inside the 64 x 64 surface and not upright,
            // so SDL has to draw it as triangles and not as a rectangle copy.
            const float corner[4][2] = {{12.3f, 3.7f}, {60.2f, 17.1f}, {2.6f, 47.9f}, {50.5f, 61.3f}};
            const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
            for (int k = 0; k < 4; ++k) {
                v[k].position = SDL_FPoint{corner[k][0], corner[k][1]};
                v[k].color = SDL_Color{255, 255, 255, 255};
                v[k].tex_coord = SDL_FPoint{uv[k][0], uv[k][1]};
            }
            const int idx[6] = {0, 1, 2, 2, 1, 3};
            // An opaque colour that varies with position, written straight into the surface: x =
            // 10, y = 20 gives red 40, green 80, blue 200.
            auto background = [&] {
                for (int y = 0; y < kSize; ++y)
                    for (int x = 0; x < kSize; ++x)
                        static_cast<Uint32*>(out->pixels)[y * out->pitch / 4 + x] =
                            0xff000000u | Uint32(x * 4) << 16 | Uint32(y * 4) << 8 | Uint32((x * y) & 0xff);
            };
            background();
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            SDL_RenderGeometry(r, t, v, 4, idx, 6);
            // SDL queues its drawing, so without this flush the copy below could miss the quad.
            SDL_RenderFlush(r);
            std::vector<Uint32> sent(static_cast<Uint32*>(out->pixels),
                                     static_cast<Uint32*>(out->pixels) + size_t(kSize) * out->pitch / 4);
            background();
            SDL_SetRenderTarget(r, layer);
            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
            // Pixels the quad does not reach stay at alpha 0, for which blendTrianglePixel returns
            // the background unchanged.
            SDL_RenderClear(r);
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
            SDL_RenderGeometry(r, t, v, 4, idx, 6);
            std::vector<Uint32> drawn(size_t(kSize) * kSize);
            // Reads the current target, so this must come before the target is set back to the
            // surface.
            same = SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ABGR8888, drawn.data(), kSize * 4) == 0;
            SDL_SetRenderTarget(r, nullptr);
            SDL_RenderFlush(r);
            for (int y = 0; same && y < kSize; ++y)
                for (int x = 0; same && x < kSize; ++x) {
                    const Uint32 d = static_cast<const Uint32*>(out->pixels)[y * out->pitch / 4 + x];
                    // The read-back rows are tightly packed, while `sent` kept the surface's
                    // pitch, so the two are indexed differently.
                    same = blendTrianglePixel(drawn[size_t(y) * kSize + x], d) == sent[size_t(y) * out->pitch / 4 + x];
                }
        }
        // Textures go before their renderer, and the renderer before the surface it draws on.
        if (layer) SDL_DestroyTexture(layer);
        if (t) SDL_DestroyTexture(t);
    }
    if (r) SDL_DestroyRenderer(r);
    if (pic) SDL_FreeSurface(pic);
    if (out) SDL_FreeSurface(out);
    return same;
}

// Blits one picture with SDL and requires the same values from blendPixel and blendPixelRow.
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
                // Alpha equals x, so each row runs through 0 to 255; the shift keeps the random
                // bits out of the alpha byte.
                static_cast<Uint32*>(src->pixels)[y * src->pitch / 4 + x] = Uint32(x) << 24 | (seed >> 8);
                seed = seed * 1103515245u + 12345u;
                // Odd rows have an opaque target, even rows a random target alpha, so the
                // resulting alpha is tested too.
                const Uint32 d = (y & 1) ? (seed | 0xff000000u) : seed;
                static_cast<Uint32*>(dst->pixels)[y * dst->pitch / 4 + x] = d;
                // The blit overwrites the target, so its old pixels are kept for our own blends.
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
            // Row 13, for example, is blended as 2 pixels and then 254.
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

} // namespace softblend
} // namespace engine
