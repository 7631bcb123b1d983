#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {

class Texture;
class Program;

// One corner of a triangle. `position` is in engine coordinates (design units,
// origin at the lower-left of the design area, y up); `uv` in the texture's
// normalised space (0,0 = the texture's top-left, 1,1 = its bottom-right).
struct Vertex {
    Vec2 position;
    Color4B color;
    Vec2 uv;
};

// What the renderer did in the last frame (benchmarks, tests).
struct RenderStats {
    int drawCalls = 0;     // drawTriangles calls
    int triangles = 0;
    int batches = 0;       // backend submissions after merging
    int maskLayers = 0;
    int shortcuts = 0;     // rectangles and quads the backend drew a cheaper way (same pixels)
};

// Draws a frame as textured, coloured triangles. Nodes call it from draw().
// Everything a node sends is mapped from engine coordinates to output pixels by
// `designToPixels()`, which by default follows the director (its design size,
// frame size and resolution policy) and is read again at each beginFrame.
class Renderer {
public:
    virtual ~Renderer() = default;

    // --- frame -------------------------------------------------------------------------------
    virtual void beginFrame(const Color4B& clear) = 0;
    virtual void endFrame() = 0;
    bool inFrame() const { return m_inFrame; }
    // Output size in pixels.
    virtual Size outputSize() const = 0;

    // Engine coordinates -> output pixels (origin top-left, y down).
    const AffineTransform& designToPixels() const { return m_designToPixels; }
    // A fixed mapping (stops following the director).
    void setDesignToPixels(const AffineTransform& t) { m_designToPixels = t; m_followDirector = false; }
    // Take the mapping from the director at every beginFrame (the default).
    void followDirector() { m_followDirector = true; }
    bool followsDirector() const { return m_followDirector; }
    // The director's current mapping (Director::convertToPixels as an affine transform).
    static AffineTransform directorDesignToPixels();

    // --- drawing -----------------------------------------------------------------------------
    // Triangles of `texture` (null: untextured, the vertex colour alone). `indices` index
    // `vertices` in threes. `program` (null = standard) turns each vertex colour into the one
    // drawn. Outside beginFrame/endFrame calls are ignored.
    virtual void drawTriangles(Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                               int indexCount, const BlendFunc& blend, const Program* program) = 0;
    // A quad given as bottom-left, bottom-right, top-left, top-right.
    void drawQuad(Texture* texture, const Vertex quad[4], const BlendFunc& blend, const Program* program);
    // An untextured rectangle of node space `rect` under `nodeToWorld`.
    void drawSolidRect(const Rect& rect, const AffineTransform& nodeToWorld, const Color4B& color,
                       const BlendFunc& blend = BlendFunc::alpha(), const Program* program = nullptr);

    // Makes the backend's own copy of `texture` now (a picture about to be shown: its first
    // frame then has nothing to upload). Nothing for a backend without copies.
    virtual void prepareTexture(Texture* texture) { (void)texture; }

    // --- clipping to a rectangle (scroll views) ------------------------------------------------
    // Draws only inside `worldRect` (engine coordinates) intersected with the clip already set.
    virtual void pushClipRect(const Rect& worldRect) = 0;
    virtual void popClipRect() = 0;

    // --- masks (clipping nodes) --------------------------------------------------------------
    // A mask is drawn in two offscreen layers:
    //   beginMask();          ...draw the stencil...
    //   beginMaskContent();   ...draw the content...
    //   endMask(threshold, inverted);
    // endMask lays the content onto the target below where the stencil passes: a pixel passes
    // when the stencil's alpha there is greater than `alphaThreshold` * 255 (a threshold of
    // 1 or more counts any visible stencil pixel, i.e. alpha > 0); `inverted` lets the
    // content through where the stencil does not pass instead. Masks nest.
    virtual void beginMask() = 0;
    virtual void beginMaskContent() = 0;
    virtual void endMask(float alphaThreshold, bool inverted) = 0;

    // --- render targets ----------------------------------------------------------------------
    // The id of the target draws go to now: 0 is the output (window or offscreen surface);
    // open mask layers have their own ids. Save it and bind it back to restore it.
    virtual int currentTargetId() const = 0;
    // Binds a target by id; false (and nothing changes) for an id that is not open.
    virtual bool bindTarget(int id) = 0;

    // --- reading back ------------------------------------------------------------------------
    // The output's pixels (RGBA, rows top to bottom), after the last endFrame or now.
    virtual bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;
    // Writes the output as a PNG file. False (and a log line) when it cannot.
    virtual bool saveScreenshot(const std::string& path) = 0;

    const RenderStats& lastFrameStats() const { return m_lastStats; }
    const RenderStats& frameStats() const { return m_stats; }

protected:
    AffineTransform m_designToPixels;
    bool m_followDirector = true;
    bool m_inFrame = false;
    RenderStats m_stats;
    RenderStats m_lastStats;
};

} // namespace engine
