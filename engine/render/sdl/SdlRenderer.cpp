// The renderer: batching of triangles, clips, mask layers, targets and reading back. The
// shortcuts of SDL's software renderer sit beside it in the Software*.cpp files.
#include "engine/render/sdl/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <unordered_set>

#include "engine/base/Log.h"
#include "engine/render/Program.h"
#include "engine/render/sdl/SdlRendererImpl.h"
#include "engine/render/sdl/SoftwareBlendChecks.h"

namespace engine {

namespace {

// Translates one factor at a time. A value outside the list counts as One, so blendModeFor gets a
// usable factor for whatever the caller passes.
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
    // Two of t1's vertices found in t0 mean one shared edge; the vertex left over is the fourth
    // corner. Three shared vertices would be the same triangle twice, and one or none no
    // rectangle.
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
    // The bounding box alone proves nothing about the shape: each corner must also lie on a left
    // or right side and on a top or bottom side, within kEps. A slanted quad fails here.
    for (int i = 0; i < 4; ++i) {
        const SDL_FPoint& p = v[q[i]].position;
        if (std::fabs(p.x - x0) > kEps && std::fabs(p.x - x1) > kEps) return false;
        if (std::fabs(p.y - y0) > kEps && std::fabs(p.y - y1) > kEps) return false;
    }
    // A horizontal edge: two corners on the same row, at both ends.
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j) {
            // The first horizontal edge found decides. On an edge from (0, 0) to (20, 0) with u
            // fixed at 0.5 and v running from 0 to 1, the u change 0 is less than the v change 1,
            // so the picture is turned. An upright picture has it the other way round.
            const SDL_Vertex& a = v[q[i]];
            const SDL_Vertex& b = v[q[j]];
            if (std::fabs(a.position.y - b.position.y) <= kEps && std::fabs(a.position.x - b.position.x) > kEps)
                return std::fabs(a.tex_coord.x - b.tex_coord.x) < std::fabs(a.tex_coord.y - b.tex_coord.y);
        }
    return false;
}

} // namespace

SDL_BlendMode SdlRenderer::Impl::blendModeFor(const BlendFunc& given) {
    // Keyed by the function as given, before any rewriting below, so each pair is worked out and
    // its fallback logged once until resizeOffscreen empties the map.
    auto key = std::make_pair(given.src, given.dst);
    auto it = blendModes.find(key);
    if (it != blendModes.end()) return it->second;

    // Our pictures keep straight alpha. Blend functions written for premultiplied
    // pictures (source factor One) mean the same with the source's alpha applied.
    BlendFunc bf = given;
    // One/OneMinusSrcAlpha becomes SrcAlpha/OneMinusSrcAlpha and so plain alpha blending. One/Zero
    // is left out because it means overwrite and must reach SDL_BLENDMODE_NONE below.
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
        // The draw blend mode is also what an untextured batch is drawn with, and such a batch may
        // still be waiting, since drawTriangles asks for the new mode before it flushes the old
        // batch. The probe therefore puts back the mode it found.
        SDL_BlendMode previous = SDL_BLENDMODE_NONE;
        SDL_GetRenderDrawBlendMode(r, &previous);
        if (SDL_SetRenderDrawBlendMode(r, custom) == 0) {
            mode = custom;
        } else {
            // With a destination factor of One the closest standard mode is additive; the other
            // functions fall back to alpha blending.
            mode = bf.dst == BlendFunc::One ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
            log("SdlRenderer: blend function 0x%x/0x%x drawn as %s", unsigned(given.src), unsigned(given.dst),
                mode == SDL_BLENDMODE_ADD ? "additive" : "alpha");
        }
        SDL_SetRenderDrawBlendMode(r, previous);
    }
    blendModes[key] = mode;
    return mode;
}

// Hands out a layer of the output's size, so a pixel position means the same on a layer as on the
// output. Free layers of an earlier size are destroyed first. A reused layer still holds its old
// pixels, so beginMask and beginMaskContent clear what they get.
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

// Leaves SDL's render target as it is. beginFrame and endFrame point it back at the output
// themselves right after this call.
void SdlRenderer::Impl::releaseTargets() {
    for (auto& m : masks) {
        recycleTarget(m.stencil);
        recycleTarget(m.content);
    }
    masks.clear();
}

// Null for the output, whose bounds are not tracked. The pointer leads into the mask stack, so it
// must not be kept across the opening or closing of a mask.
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
        // A mask has its content id from beginMask on, but its content texture only from
        // beginMaskContent. Until then the id finds nothing and bindTarget refuses it.
        if (m.contentId == id && m.content) return m.content;
    }
    return nullptr;
}

void SdlRenderer::Impl::applyClip() {
    SDL_Renderer* r = self->sdlRenderer();
    if (clips.empty()) {
        SDL_RenderSetClipRect(r, nullptr);
    } else {
        // The stack keeps the true, possibly empty rectangle, and only SDL gets the replacement.
        // Clips nested in an empty one must still be cut against the empty one.
        SDL_Rect applied = clips.back();
        if (applied.w <= 0 || applied.h <= 0) applied = SDL_Rect{-2, -2, 1, 1};
        SDL_RenderSetClipRect(r, &applied);
    }
}

// ---------------------------------------------------------------------------------------------

SdlRenderer::SdlRenderer() : m_impl(std::make_unique<Impl>()) { m_impl->self = this; }

SdlRenderer::~SdlRenderer() {
    // Triangles still waiting are dropped, not drawn, and the batch forgets its texture before the
    // copies it points to are destroyed.
    m_impl->verts.clear();
    m_impl->indices.clear();
    m_impl->batchTexture = nullptr;
    m_impl->batchData = nullptr;
    m_impl->dropAllCopies();
    if (m_impl->scratch) SDL_DestroyTexture(m_impl->scratch);
    m_impl->scratch = nullptr;
    // Our copies die with the SDL renderer: take them off their textures first.
    auto uploaded = m_impl->uploaded;
    // Releasing the backend data destroys `d`, so the texture is read out first and `d` is not
    // touched afterwards. The loop runs over a copy of the set, so changes to the set during a
    // release cannot upset it.
    for (SdlTextureData* d : uploaded) {
        Texture* t = d->texture;
        t->releaseBackendData();
    }
    m_impl->releaseTargets();
    for (SDL_Texture* t : m_impl->freeTargets) SDL_DestroyTexture(t);
    if (m_impl->composite) SDL_DestroyTexture(m_impl->composite);
    // SDL_DestroyRenderer also frees the textures made with it, so they have to be destroyed
    // before it. The surface is the memory an offscreen renderer draws into and must outlive that
    // renderer.
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    if (m_surface) SDL_FreeSurface(m_surface);
}

std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(SDL_Window* window, bool vsync) {
    if (!window) return nullptr;
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    // Set before anything else, because describe() answers "offscreen software" when there is no
    // window, and the search for a software rasteriser below reads its answer.
    r->m_window = window;
    Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    r->m_renderer = SDL_CreateRenderer(window, -1, flags);
    // OpenGL on a software rasteriser (Mesa's llvmpipe or softpipe, as on a device without a
    // graphics chip or under Xvfb) draws this game's frames at about half the speed of SDL's own
    // software renderer with our shortcuts: take that one instead, unless a driver was asked for.
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    std::string why;
    if (r->m_renderer && (!asked || !*asked)) {
        const std::string accelerated = r->describe();
        // describe() gives the driver followed by the name OpenGL reports, such as "opengl on
        // llvmpipe", so looking for part of the text is enough. A non-empty `why` marks the
        // renderer as rejected and goes into the log line later.
        for (const char* rasteriser : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
            if (accelerated.find(rasteriser) != std::string::npos) why = accelerated + " rasterises in software";
        if (!why.empty()) {
            // SDL allows one renderer to a window, so this one has to go before the software
            // renderer can be made.
            SDL_DestroyRenderer(r->m_renderer);
            r->m_renderer = nullptr;
        }
    }
    // Reached with no renderer either because the accelerated one could not be made or because it
    // was rejected above.
    if (!r->m_renderer) r->m_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!r->m_renderer) {
        log("SdlRenderer: cannot make a renderer for the window: %s", SDL_GetError());
        return nullptr;
    }
    SDL_RendererInfo info;
    // When SDL cannot tell what the renderer is, it is treated as the software one. The failed
    // call is tested first, so `info` is not read unfilled.
    r->m_impl->guardTurnedRects = SDL_GetRendererInfo(r->m_renderer, &info) != 0 ||
                                  (info.flags & SDL_RENDERER_SOFTWARE) != 0 || SDL_strcmp(info.name, "software") == 0;
    if (why.empty()) log("SdlRenderer: the window is drawn by %s", r->describe().c_str());
    else log("SdlRenderer: the window is drawn by %s (%s: the faster here)", r->describe().c_str(), why.c_str());
    return r;
}

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(int width, int height) {
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    // resizeOffscreen returns nothing; a failure shows here as a renderer that is still null.
    r->resizeOffscreen(width, height);
    if (!r->m_renderer) return nullptr;
    return r;
}

// Makes the offscreen surface and its renderer, or replaces them with a pair of another size. A
// side below 1 becomes 1. Nothing happens for a window's renderer, nor when the size is already
// right.
void SdlRenderer::resizeOffscreen(int width, int height) {
    if (m_window) return;
    if (m_surface && m_surface->w == width && m_surface->h == height) return;
    // The new surface and renderer are both complete before the old pair is touched, so a failure
    // returns with the old pair still working.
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
        // The copies belong to the old SDL renderer. Once they are off their textures, sdlTexture
        // makes new ones the next time each texture is drawn.
        auto uploaded = m_impl->uploaded;
        for (SdlTextureData* d : uploaded) d->texture->releaseBackendData();
        m_impl->releaseTargets();
        for (SDL_Texture* t : m_impl->freeTargets) SDL_DestroyTexture(t);
        m_impl->freeTargets.clear();
        if (m_impl->composite) SDL_DestroyTexture(m_impl->composite);
        m_impl->composite = nullptr;
        m_impl->compositeW = m_impl->compositeH = 0;
        m_impl->blendModes.clear();
        // Matches no real blend function, so the next draw asks blendModeFor again. The remembered
        // mode, like the map cleared above, may rest on a probe of the old renderer.
        m_impl->lastBlend = BlendFunc{-1, -1};
        SDL_DestroyRenderer(m_renderer);
        SDL_FreeSurface(m_surface);
    }
    m_surface = surface;
    m_renderer = renderer;
    m_impl->guardTurnedRects = true;
    m_impl->currentTarget = 0;
    m_impl->blendsLikeSdl = softblend::blendMatchesSdl();
    m_impl->quadsThroughScratch = softblend::scratchMatchesSdl();
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
}

std::string SdlRenderer::describe() const {
    if (!m_renderer) return "none";
    if (!m_window) return "offscreen software";
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(m_renderer, &info) != 0) return "unknown";
    std::string out = info.name;
    // Comparing six characters takes in the OpenGL ES drivers too, since their names start the
    // same way.
    if (SDL_strncmp(info.name, "opengl", 6) == 0) {
        // The context SDL made for the window is current once the renderer exists.
        using GetString = const unsigned char* (*)(unsigned);
        // Looked up at run time, so the program need not link against OpenGL. Without the
        // function, or without an answer from it, the driver's name stands alone.
        auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        constexpr unsigned kGlRenderer = 0x1F01;
        if (const unsigned char* name = getString ? getString(kGlRenderer) : nullptr)
            out += std::string(" on ") + reinterpret_cast<const char*>(name);
    }
    return out;
}

Size SdlRenderer::outputSize() const {
    if (m_surface) return Size(float(m_surface->w), float(m_surface->h));
    int w = 0, h = 0;
    if (m_renderer) SDL_GetRendererOutputSize(m_renderer, &w, &h);
    return Size(float(w), float(h));
}

// Returns this renderer's copy of the texture, uploading it when there is none, when another
// renderer made it, or when the pixel version has moved on. A texture carries one copy at a time,
// so drawing it with two renderers in turn uploads it each time.
SDL_Texture* SdlRenderer::sdlTexture(Texture* texture) {
    if (!texture || !texture->surface() || !m_renderer) return nullptr;
    auto* data = static_cast<SdlTextureData*>(texture->backendData());
    if (data && data->owner() == this && data->version == texture->version()) return data->sdl;
    // New or changed pixels: a fresh copy.
    if (data) {
        // The waiting batch still draws from the old copy, so it has to be drawn before that copy
        // is destroyed.
        if (data->owner() == this && data->sdl == m_impl->batchTexture) flush();
        texture->releaseBackendData();
    }
    SDL_Texture* sdl = SDL_CreateTextureFromSurface(m_renderer, texture->surface());
    if (!sdl) {
        log("SdlRenderer: cannot upload \"%s\": %s", texture->path().c_str(), SDL_GetError());
        return nullptr;
    }
    // The filter is chosen only here, at upload. Texture::setAntiAlias raises the version for that
    // reason, which leads to a fresh copy with the new filter.
    SDL_SetTextureScaleMode(sdl, texture->isAntiAlias() ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    auto fresh = std::make_unique<SdlTextureData>(m_impl.get(), texture, sdl);
    fresh->version = texture->version();
    fresh->measureAlpha();
    Uint32 format = 0;
    // True only when both the surface and SDL's texture are ABGR8888, meaning that the upload kept
    // the pixel layout.
    fresh->abgr = SDL_QueryTexture(sdl, &format, nullptr, nullptr, nullptr) == 0 && format == SDL_PIXELFORMAT_ABGR8888 &&
                  texture->surface()->format->format == SDL_PIXELFORMAT_ABGR8888;
    // The set holds a plain pointer while the texture becomes the owner. The destructor and
    // resizeOffscreen use the set to find the copies they must take back.
    m_impl->uploaded.insert(fresh.get());
    texture->setBackendData(std::move(fresh));
    return sdl;
}

void SdlRenderer::setRectShortcuts(bool on) {
    // Triangles already queued are drawn under the setting they were queued with.
    flush();
    m_impl->rectShortcuts = on;
}

bool SdlRenderer::rectShortcuts() const { return m_impl->rectShortcuts; }

// Draws the queued triangles with whatever target, clip and blend mode are in force now, so code
// that changes one of these has to call it first. The batch's texture and mode stay set, and a
// following draw with the same pair goes on without setting them again.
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
    // Counts the batch once, however it was drawn.
    ++m_stats.batches;
    im.verts.clear();
    im.indices.clear();
}

void SdlRenderer::beginFrame(const Color4B& clear) {
    if (!m_renderer) return;
    // A frame left open is finished first, which also shows it when there is a window.
    if (m_inFrame) endFrame();
    if (m_followDirector) m_designToPixels = directorDesignToPixels();
    m_stats = RenderStats();
    Impl& im = *m_impl;
    im.ageCopies();
    // Masks left over from before would otherwise keep their layers and be found by target id in
    // the new frame.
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
    // An unclosed mask is thrown away rather than composited, so what was drawn inside it does not
    // appear.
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
    // Keeps the finished frame's numbers, since beginFrame starts m_stats from zero again.
    m_lastStats = m_stats;
    if (m_window) SDL_RenderPresent(m_renderer);
    else SDL_RenderFlush(m_renderer);
}

void SdlRenderer::present() {
    if (m_renderer && m_window && !m_inFrame) SDL_RenderPresent(m_renderer);
}

// Queues triangles, already transformed to pixels, in the current batch. SDL draws them at the
// next flush, which comes when the texture, blend mode, clip or target changes, when the batch is
// full, when pixels are read or when the frame ends.
void SdlRenderer::drawTriangles(Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                                int indexCount, const BlendFunc& blend, const Program* program) {
    // An incomplete last triangle is ignored: 8 indices are drawn as 6.
    indexCount -= indexCount % 3;
    if (!m_inFrame || !vertices || !indices || vertexCount <= 0 || indexCount < 3) return;
    Impl& im = *m_impl;
    SDL_Texture* sdl = nullptr;
    if (texture) {
        sdl = sdlTexture(texture);
        if (!sdl) return;
    }
    // Checked before anything is queued, so a single bad index rejects the whole call and leaves
    // the batch as it was. The flag limits the log to one line per renderer.
    for (int i = 0; i < indexCount; ++i) {
        if (indices[i] < 0 || indices[i] >= vertexCount) {
            if (!im.warnedBadIndex) log("SdlRenderer: triangle index %d out of range (%d vertices)", indices[i], vertexCount);
            im.warnedBadIndex = true;
            return;
        }
    }
    // Neighbouring draws tend to share a blend function, and remembering the last one saves the
    // map lookup.
    if (!(blend == im.lastBlend)) {
        im.lastMode = im.blendModeFor(blend);
        im.lastBlend = blend;
    }
    const SDL_BlendMode mode = im.lastMode;
    // A batch has one texture and one mode. It is also cut by size: with 59990 vertices waiting, a
    // draw of 20 more would make 60010, so the 59990 are drawn first.
    if (sdl != im.batchTexture || mode != im.batchMode || im.verts.size() + size_t(vertexCount) > 60000) {
        flush();
        im.batchTexture = sdl;
        im.batchData = texture ? static_cast<SdlTextureData*>(texture->backendData()) : nullptr;
        im.batchMode = mode;
        // Set only after the flush, because the previous batch may have used this same texture
        // with another mode. Triangles without a texture take their mode from the renderer
        // instead.
        if (sdl) SDL_SetTextureBlendMode(sdl, mode);
        else SDL_SetRenderDrawBlendMode(m_renderer, mode);
    }

    // A program that changes no colour is dropped here, which spares a call for each vertex below.
    if (program && program->isIdentity()) program = nullptr;
    const AffineTransform& t = m_designToPixels;
    // Only mask layers track what was drawn on them; endMask uses the bounds to read back no more
    // than it needs.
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
        // Counts the far vertices removed below as well, so the bounds can be larger than what is
        // drawn. endMask cuts them to the layer's size.
        if (bounds) bounds->add(out[i].position.x, out[i].position.y);
    }

    // Triangles that reach far off the target are clipped away whole: they miss it, or are
    // so large that nothing drawn from them could be right.
    bool anyFar = false;
    for (int i = 0; i < vertexCount && !anyFar; ++i) anyFar = !nearPixel(out[i].position.x) || !nearPixel(out[i].position.y);
    if (anyFar) {
        auto isNear = [&](int i) { return nearPixel(out[i].position.x) && nearPixel(out[i].position.y); };
        // A triangle stays only when all three of its corners are near. The list is a member so
        // that its memory is reused from call to call.
        im.nearIndices.clear();
        for (int k = 0; k + 2 < indexCount; k += 3)
            if (isNear(indices[k]) && isNear(indices[k + 1]) && isNear(indices[k + 2]))
                im.nearIndices.insert(im.nearIndices.end(), indices + k, indices + k + 3);
        for (int i = 0; i < vertexCount; ++i)
            if (!isNear(i)) out[i].position = SDL_FPoint{0, 0};   // referenced by no triangle now
        if (int(im.nearIndices.size()) < indexCount && !im.warnedFarGeometry) {
            log("SdlRenderer: geometry far off the target is clipped away (a corner at %g, %g)",
                double(vertices[0].position.x), double(vertices[0].position.y));
            im.warnedFarGeometry = true;
        }
        // From here on `indices` points into im.nearIndices, which must not change until the
        // indices have been copied into the batch.
        indices = im.nearIndices.data();
        indexCount = int(im.nearIndices.size());
        if (indexCount == 0) {
            // Nothing is left to draw: the vertices just added are taken off again, and the call
            // still counts as a draw call with no triangles.
            im.verts.resize(size_t(base));
            ++m_stats.drawCalls;
            return;
        }
    }

    const int triangles = indexCount / 3;
    bool anyTurned = false;
    if (im.guardTurnedRects && sdl && triangles >= 2) {
        // Grown in large steps: a particle system's triangles grow a few at a time.
        if (im.turnedTriangles.capacity() < size_t(triangles))
            im.turnedTriangles.reserve(std::max(size_t(triangles), 2 * im.turnedTriangles.capacity() + 256));
        im.turnedTriangles.assign(size_t(triangles), 0);
        // Every neighbouring pair is tested, not just pairs starting at an even triangle, because
        // a rectangle may begin after a single triangle. Both triangles of a match are marked.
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
    // The caller's indices count from its own first vertex; adding `base` moves them to where
    // those vertices lie in the batch. With 100 vertices waiting, index 2 becomes 102.
    for (int i = 0; i < indexCount; ++i) idx[i] = base + indices[i];
    // SDL's software renderer draws two triangles with a common edge as a rectangle copy, which
    // cannot turn the picture. Without shared indices they are drawn as triangles. Each turned
    // rectangle adds 6 vertices to the batch.
    if (anyTurned) {
        // Vertices of their own for every triangle of a turned rectangle: shared by no other triangle.
        for (int k = 0; k < triangles; ++k) {
            if (!im.turnedTriangles[size_t(k)]) continue;
            for (int j = 0; j < 3; ++j) {
                const int i = 3 * k + j;
                // push_back may move the vertices in memory, so the vertex is copied out first,
                // and `out` must not be used from this loop on.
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
    // The waiting triangles belong to the clip in force before this one.
    flush();
    Rect px = m_designToPixels.apply(worldRect);
    SDL_Rect r;
    // A clip far beyond the target clips the same as one held at the far edge.
    r.x = clampedPixel(std::round(px.minX()));
    r.y = clampedPixel(std::round(px.minY()));
    // The edges are rounded, not the width, so clips that share an edge meet without a gap or an
    // overlap. Edges at 10.4 and 20.6 give x = 10 and width 21 - 10 = 11, and a neighbour starting
    // at 20.6 begins at 21.
    r.w = std::max(0, clampedPixel(std::round(px.maxX())) - r.x);
    r.h = std::max(0, clampedPixel(std::round(px.maxY())) - r.y);
    auto& clips = m_impl->clips;
    if (!clips.empty()) {
        SDL_Rect both;
        // Rectangles that do not meet leave an empty clip. It stays on the stack, and further
        // clips nested in it come out empty too.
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
        // Each entry was cut against the one below when it was pushed, so the top one alone is the
        // whole clip.
        SDL_Rect applied = clips.back();
        if (applied.w <= 0 || applied.h <= 0) applied = SDL_Rect{-2, -2, 1, 1};
        SDL_RenderSetClipRect(m_renderer, &applied);
    }
}

// --- targets and masks -------------------------------------------------------------------------

int SdlRenderer::currentTargetId() const { return m_impl->currentTarget; }

// Switches drawing to the output (0) or to a mask layer by id. An unknown id returns false before
// the flush, with the current target unchanged.
bool SdlRenderer::bindTarget(int id) {
    if (!m_renderer) return false;
    Impl& im = *m_impl;
    // This compares only our own record. Code that calls SDL_SetRenderTarget directly must set
    // currentTarget to -1 first, or this line would skip the switch.
    if (id == im.currentTarget) return true;
    SDL_Texture* t = nullptr;
    if (id != 0) {
        t = im.textureOfTarget(id);
        if (!t) return false;
    }
    flush();
    SDL_SetRenderTarget(m_renderer, t);
    im.currentTarget = id;
    // The clip does not carry over reliably when SDL changes targets, so it is set again each
    // time.
    if (im.clips.empty()) {
        SDL_RenderSetClipRect(m_renderer, nullptr);
    } else {
        SDL_Rect applied = im.clips.back();
        if (applied.w <= 0 || applied.h <= 0) applied = SDL_Rect{-2, -2, 1, 1};
        SDL_RenderSetClipRect(m_renderer, &applied);
    }
    return true;
}

// Opens a mask: what is drawn from now on goes to a transparent stencil layer until
// beginMaskContent. Masks nest, and previousTarget remembers where endMask has to draw the result.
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
    // Has to be on the stack before bindTarget, which looks the id up there.
    im.masks.push_back(m);
    SDL_SetRenderTarget(m_renderer, m.stencil);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 0);
    // SDL_RenderClear ignores the clip rectangle, so a reused layer is emptied completely even
    // while a clip is set.
    SDL_RenderClear(m_renderer);
    im.currentTarget = -1;   // forces bindTarget to switch
    bindTarget(m.stencilId);
    ++m_stats.maskLayers;
}

void SdlRenderer::beginMaskContent() {
    if (!m_inFrame) return;
    Impl& im = *m_impl;
    // A content texture that is already there means a second call for the same mask, which is
    // refused as well.
    if (im.masks.empty() || im.masks.back().content) {
        log("SdlRenderer: beginMaskContent without beginMask");
        return;
    }
    flush();
    // A reference, so the content texture set below is stored in the stack, where textureOfTarget
    // and endMask find it.
    Impl::MaskLayer& m = im.masks.back();
    m.content = im.targetTexture();
    if (!m.content) return;
    SDL_SetRenderTarget(m_renderer, m.content);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 0);
    SDL_RenderClear(m_renderer);
    im.currentTarget = -1;
    bindTarget(m.contentId);
}

// Closes the innermost mask. Both layers are read back, content pixels that fail the stencil test
// are cleared, and the rest is uploaded to a composite texture and drawn onto the target that was
// current before beginMask.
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
    // A normal mask shows nothing outside its stencil: content over columns 0 to 100 with a
    // stencil over 40 to 60 needs only those 20 columns. An inverted mask shows content exactly
    // where the stencil is missing, so the full content bounds stay.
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
            // Dividing by alpha, rounded to nearest, undoes the premultiplication: a stored 64 at
            // alpha 128 gives (16320 + 64) / 128 = 128. Alpha 0 is handled apart to avoid dividing
            // by zero, 255 needs no change, and the cap at 255 keeps the result within a byte.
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
        // The composite only grows: after a 100 x 50 region, one of 40 x 80 makes it 100 x 80.
        // Smaller regions use its top left corner.
        if (!im.composite || im.compositeW < w || im.compositeH < h) {
            if (im.composite) SDL_DestroyTexture(im.composite);
            im.compositeW = std::max(w, im.compositeW);
            im.compositeH = std::max(h, im.compositeH);
            im.composite = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                             im.compositeW, im.compositeH);
            if (im.composite) SDL_SetTextureBlendMode(im.composite, SDL_BLENDMODE_BLEND);
        }
        im.masks.pop_back();
        // The target was switched directly for reading back, so the record is made invalid to
        // force bindTarget to switch. That also restores the clip, which then applies to the
        // composite.
        im.currentTarget = -1;
        bindTarget(m.previousTarget);
        if (im.composite) {
            const SDL_Rect src{0, 0, w, h};
            SDL_UpdateTexture(im.composite, &src, im.contentPixels.data(), w * 4);
            SDL_RenderCopy(m_renderer, im.composite, &src, &rect);
            // This copy bypasses drawTriangles, which otherwise extends the bounds. Without this
            // an outer mask's endMask could leave the inner mask's picture out of its region.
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
        // Forces bindTarget to act, since the record still names the layer although SDL is on the
        // output. The clip comes back with it.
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
        // SDL queues drawing commands of its own. They must have run before the surface's memory
        // is read directly.
        SDL_RenderFlush(m_renderer);
        // The offscreen surface is the output itself, so no change of target is needed here. It
        // has 4 bytes a pixel, and rows are stepped by pitch, which may exceed the width times 4.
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
    // Tested before the conversion to int, which is undefined for values an int cannot hold.
    if (!nearPixel(p.x) || !nearPixel(p.y)) return Color4B(0, 0, 0, 0);   // off the target
    // Rounds down instead of towards zero: -0.5 becomes -1 and counts as outside, where a plain
    // cast would read column or row 0.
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
    // The surface uses the memory of `px` without copying it, so `px` must live until the surface
    // is freed.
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
