#pragma once
#include <string>

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Program.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace engine {

// A picture: a rectangle of a texture (or a sprite frame) drawn as two textured
// triangles with the node's full world transform, displayed colour and opacity.
// Its content size is the picture's (untrimmed) size; the anchor is the centre.
class Sprite : public Node {
public:
    static Sprite* create();   // no texture, draws nothing
    // The picture at `path` through the texture cache; null when it cannot be loaded.
    static Sprite* create(const std::string& path);
    // The picture at `path`, or, when it cannot be loaded, a stand-in that draws nothing
    // but has `standInSize` (the size the layout expects of the picture), with a log line.
    // Never null.
    static Sprite* createOrStandIn(const std::string& path, const Size& standInSize);
    // A rectangle of the picture (pixels, origin top-left).
    static Sprite* create(const std::string& path, const Rect& rect);
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // From the sprite frame cache; null when there is no such frame.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    Sprite();
    ~Sprite() override;
    bool init() override;
    bool initWithFile(const std::string& path);
    bool initWithFile(const std::string& path, const Rect& rect);
    bool initWithTexture(Texture* texture);
    bool initWithTexture(Texture* texture, const Rect& rect, bool rotated = false);
    bool initWithSpriteFrame(SpriteFrame* frame);
    bool initWithSpriteFrameName(const std::string& name);

    // --- the picture -------------------------------------------------------------------------
    Texture* getTexture() const { return m_texture.get(); }
    // A new texture. When the sprite showed the whole of its old texture (or had none),
    // it now shows the whole of the new one and takes its size; otherwise the rect stays.
    void setTexture(Texture* texture);
    // Same with a picture from the texture cache; a picture that cannot be loaded leaves the sprite as it is.
    bool setTexture(const std::string& path);
    // Shows `rect` of the texture (pixels, origin top-left); the content size becomes its size.
    void setTextureRect(const Rect& rect);
    // `untrimmedSize` becomes the content size; the quad sits centred in it.
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return m_rect; }
    bool isTextureRectRotated() const { return m_rectRotated; }
    // Where the quad's lower-left corner sits in the node (trimmed frames).
    const Vec2& getOffsetPosition() const { return m_offsetPosition; }

    void setDisplayFrame(SpriteFrame* frame);
    void setSpriteFrame(SpriteFrame* frame) { setDisplayFrame(frame); }
    bool setDisplayFrameWithName(const std::string& name);   // false if there is no such frame
    bool isFrameDisplayed(SpriteFrame* frame) const;
    // A frame describing what is shown now.
    SpriteFrame* displayFrame() const;

    void setFlipX(bool flip) { m_flipX = flip; }
    void setFlipY(bool flip) { m_flipY = flip; }
    bool isFlipX() const { return m_flipX; }
    bool isFlipY() const { return m_flipY; }

    void setBlendFunc(const BlendFunc& blend) { m_blend = blend; }
    const BlendFunc& getBlendFunc() const { return m_blend; }

    // The program that colours it (default: the standard one). An unknown name logs a line
    // and changes nothing.
    bool setProgram(const std::string& name);
    void setProgram(Program* program);
    Program* getProgram() const { return m_program.get(); }
    const std::string& getProgramName() const { return m_programName; }

    // The four corners in node space and their texture coordinates (bl, br, tl, tr).
    void quadVertices(Vertex out[4], const AffineTransform& nodeToWorld, const Color4B& color) const;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    std::string texturePath() const override;

protected:
    void updateTexCoords();

    RefPtr<Texture> m_texture;
    Rect m_rect;
    bool m_rectRotated = false;
    Vec2 m_offsetPosition;
    Vec2 m_unflippedOffsetFromCentre;   // frame offset (y up) of the trimmed rect
    bool m_flipX = false, m_flipY = false;
    BlendFunc m_blend = BlendFunc::alpha();
    RefPtr<Program> m_program;
    std::string m_programName;
    // Texture coordinates of bl, br, tl, tr.
    Vec2 m_uv[4];
};

} // namespace engine
