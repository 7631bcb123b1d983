#pragma once
#include <string>

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Program.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace engine {

// A picture cut into nine parts by its cap insets, drawn at any size: the four
// corners keep their pixels, the edges stretch along their length and the
// centre stretches both ways.
//
// Cap insets are the centre part, as a rectangle in the picture's pixels
// (origin at its top-left). An empty rectangle means the middle third of each
// side. The content size is the preferred size (the picture's size until one
// is set). When the preferred size is smaller than the two caps of a side,
// those caps shrink together so nothing is drawn inside out.
class NineSliceSprite : public Node {
public:
    static NineSliceSprite* create(const std::string& path, const Rect& capInsets = Rect());
    // `rect`: the part of the picture to use (pixels, origin top-left).
    static NineSliceSprite* create(const std::string& path, const Rect& rect, const Rect& capInsets);
    static NineSliceSprite* createWithTexture(Texture* texture, const Rect& capInsets = Rect());
    static NineSliceSprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect());
    static NineSliceSprite* createWithSpriteFrameName(const std::string& name, const Rect& capInsets = Rect());

    bool initWithTexture(Texture* texture, const Rect& rect, bool rotated, const Rect& capInsets);

    void setPreferredSize(const Size& size);
    const Size& getPreferredSize() const { return getContentSize(); }
    void setContentSize(const Size& size) override;
    // The size of the picture part it was made from.
    const Size& getOriginalSize() const { return m_original; }

    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return m_capInsets; }
    float getInsetLeft() const { return m_left; }
    float getInsetRight() const { return m_right; }
    float getInsetTop() const { return m_top; }
    float getInsetBottom() const { return m_bottom; }

    Texture* getTexture() const { return m_texture.get(); }
    void setBlendFunc(const BlendFunc& blend) { m_blend = blend; }
    const BlendFunc& getBlendFunc() const { return m_blend; }
    bool setProgram(const std::string& name);
    Program* getProgram() const { return m_program.get(); }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    std::string texturePath() const override;

private:
    // Texture coordinates of a point of the picture part (pixels, origin top-left, upright).
    Vec2 uvAt(float px, float py) const;

    RefPtr<Texture> m_texture;
    Rect m_rect;                 // the picture part in the texture
    bool m_rotated = false;
    Size m_original;
    Rect m_capInsets;
    float m_left = 0, m_right = 0, m_top = 0, m_bottom = 0;
    BlendFunc m_blend = BlendFunc::alpha();
    RefPtr<Program> m_program;
};

} // namespace engine
