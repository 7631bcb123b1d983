// The scaled-copy cache of the rectangle shortcuts: a picture rectangle drawn stretched to the same
// size frame after frame is stretched once, the way SDL stretches it, and drawn from that copy
// (with its clear border left out). Copies not drawn for two frames, and those of a picture that
// goes, are dropped; all of them together stay within a fixed budget.
#include <SDL.h>

#include <algorithm>
#include <climits>

#include "engine/render/sdl/SdlRendererImpl.h"

namespace engine {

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

// Storage for `n` pixels: the smallest spare that holds them, else new.
std::vector<Uint32> SdlRenderer::Impl::sparePixelsFor(size_t n) {
    size_t best = sparePixels.size();
    for (size_t i = 0; i < sparePixels.size(); ++i)
        if (sparePixels[i].capacity() >= n && (best == sparePixels.size() || sparePixels[i].capacity() < sparePixels[best].capacity()))
            best = i;
    std::vector<Uint32> out;
    if (best < sparePixels.size()) {
        spareTaken = frameNumber;
        out.swap(sparePixels[best]);
        sparePixels.erase(sparePixels.begin() + long(best));
    } else {
        out.reserve(n + n / 4);   // room for the same picture a little larger next frame
    }
    out.resize(n);
    return out;
}

// Keeps the storage of a copy that goes, up to a few spares (the largest are kept).
void SdlRenderer::Impl::keepSpare(std::vector<Uint32>&& pixels) {
    constexpr size_t kSpares = 4;
    if (pixels.capacity() == 0) return;
    spareTaken = frameNumber;
    if (sparePixels.size() < kSpares) {
        sparePixels.push_back(std::move(pixels));
        return;
    }
    auto smallest = std::min_element(sparePixels.begin(), sparePixels.end(),
                                     [](const std::vector<Uint32>& a, const std::vector<Uint32>& b) { return a.capacity() < b.capacity(); });
    if (smallest->capacity() < pixels.capacity()) *smallest = std::move(pixels);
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
        c.pixels = sparePixelsFor(size_t(key.w) * size_t(key.h));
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
    std::vector<Uint32>& px = readBack;
    px.resize(size_t(key.w) * size_t(key.h));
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
    if (format == SDL_PIXELFORMAT_ABGR8888) {
        c.pixels = sparePixelsFor(px.size());
        std::copy(px.begin(), px.end(), c.pixels.begin());
    }
    scaledBytes += bytes;
    scaledCopies.push_back(std::move(c));
    return &scaledCopies.back();
}

void SdlRenderer::Impl::dropCopiesOf(SDL_Texture* source) {
    for (size_t i = 0; i < scaledCopies.size();) {
        if (scaledCopies[i].key.source == source) {
            if (scaledCopies[i].copy) SDL_DestroyTexture(scaledCopies[i].copy);
            scaledBytes -= size_t(scaledCopies[i].key.w) * size_t(scaledCopies[i].key.h) * 8;
            keepSpare(std::move(scaledCopies[i].pixels));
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
    sparePixels.clear();
    readBack = std::vector<Uint32>();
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
            keepSpare(std::move(scaledCopies[i].pixels));
            scaledCopies.erase(scaledCopies.begin() + long(i));
        } else {
            ++i;
        }
    }
    wantedBefore.swap(wantedNow);
    wantedNow.clear();
    if (!sparePixels.empty() && spareTaken + 8 < frameNumber) sparePixels.clear();
}

} // namespace engine
