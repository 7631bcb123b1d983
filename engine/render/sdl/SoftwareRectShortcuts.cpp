// The rectangle shortcuts of SDL's software renderer (see SdlRenderer::setRectShortcuts): a batch
// is handed to SDL pair of triangles by pair the way SDL pairs them; upright rectangles skip their
// clear border and use the scaled copies (SoftwareScaledCopies.cpp), untinted pictures are blended
// straight onto the offscreen surface, and untinted turned quads go through an unblended scratch
// layer. Every path gives the pixels SDL gives for the batch as sent.
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/render/sdl/SdlRendererImpl.h"
#include "engine/render/sdl/SoftwareBlend.h"

namespace engine {

using softblend::blendPixelRow;
using softblend::blendTrianglePixelRow;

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
    if (!nearPixel(x0) || !nearPixel(x1) || !nearPixel(y0) || !nearPixel(y1)) return false;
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
    if (!nearPixel(u0 * tw) || !nearPixel(u1 * tw) || !nearPixel(v0 * th) || !nearPixel(v1 * th)) return false;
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
    if (!nearPixel(x0) || !nearPixel(x1) || !nearPixel(y0) || !nearPixel(y1)) return false;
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
            blendTrianglePixelRow(s, d, q.box.w);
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

} // namespace engine
