#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;
struct SDL_Vertex;

namespace engine {

// Draws through SDL2's SDL_RenderGeometry, into a window or into an offscreen
// RGBA surface (SDL's software renderer: needs no display and no SDL_Init).
// Consecutive triangles with the same texture, blend and clip are sent together.
class SdlRenderer : public Renderer {
public:
    // A renderer for the window: accelerated when available and drawn by a graphics chip, else
    // SDL's software renderer (OpenGL on a software rasteriser is the slower of the two here);
    // SDL_RENDER_DRIVER picks one instead. Logs which draws. Null (and a log line) when SDL cannot make one.
    static std::unique_ptr<SdlRenderer> createForWindow(SDL_Window* window, bool vsync = true);
    // An offscreen width x height pixel surface. Null (and a log line) on failure.
    static std::unique_ptr<SdlRenderer> createOffscreen(int width, int height);
    ~SdlRenderer() override;

    void beginFrame(const Color4B& clear) override;
    void endFrame() override;
    Size outputSize() const override;
    // Offscreen: a new surface of that size (content lost). Window: nothing (follows the window).
    void resizeOffscreen(int width, int height);

    void drawTriangles(Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount, const BlendFunc& blend, const Program* program) override;

    void pushClipRect(const Rect& worldRect) override;
    void popClipRect() override;

    void beginMask() override;
    void beginMaskContent() override;
    void endMask(float alphaThreshold, bool inverted) override;

    int currentTargetId() const override;
    bool bindTarget(int id) override;

    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;
    bool saveScreenshot(const std::string& path) override;
    // One output pixel (origin top-left); transparent black outside.
    Color4B pixelAt(int x, int y);
    // The output pixel under an engine-coordinate point.
    Color4B pixelAtPoint(const Vec2& point);

    // Shows the frame in the window (window mode; endFrame does it too).
    void present();

    // Which SDL renderer draws, for the log: its name, and for OpenGL the GL renderer's own
    // ("opengl on llvmpipe (...)"); "offscreen software" for an offscreen surface.
    std::string describe() const;

    SDL_Renderer* sdlRenderer() const { return m_renderer; }
    SDL_Surface* offscreenSurface() const { return m_surface; }
    bool isOffscreen() const { return m_window == nullptr; }

    // The SDL texture for a texture, made (or refreshed) on demand. Null on failure.
    SDL_Texture* sdlTexture(Texture* texture);
    void prepareTexture(Texture* texture) override { sdlTexture(texture); }

    // Shortcuts of SDL's software renderer (alpha or additive blending, one colour on all four
    // corners): an upright, unflipped picture drawn as a rectangle skips its fully transparent
    // rows and columns, and one drawn scaled to the same size frame after frame is drawn from
    // a copy scaled once; into the offscreen surface, untinted pictures are blended in place
    // and untinted turned quads go through an unblended scratch layer. The pixels are the same
    // either way (the blending follows SDL's own rounding, checked when the renderer is made).
    // On by default; off draws everything through SDL as sent.
    void setRectShortcuts(bool on);
    bool rectShortcuts() const;

    struct Impl;   // backend state (SdlRendererImpl.h)

private:
    SdlRenderer();
    void flush();

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Surface* m_surface = nullptr;
    std::unique_ptr<Impl> m_impl;
};

} // namespace engine
