#pragma once
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Texture.h"

namespace engine {

// A picture inside a texture: the rectangle it occupies (pixels, origin at the
// texture's top-left), whether it is stored rotated 90 degrees clockwise, and the
// trimming information of sprite sheets: the untrimmed (original) size and the
// offset of the trimmed rectangle's centre from the original's centre (y up).
//
// For a rotated frame the rect's width and height are those of the upright
// picture; in the texture it covers rect.size.height x rect.size.width pixels
// starting at rect.origin.
class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(Texture* texture, const Rect& rect);
    static SpriteFrame* create(Texture* texture, const Rect& rect, bool rotated, const Vec2& offset,
                               const Size& originalSize);
    // Loads the picture through the texture cache; null (and the cache's log line) if it fails.
    static SpriteFrame* create(const std::string& picturePath, const Rect& rect);

    Texture* getTexture() const { return m_texture.get(); }
    const Rect& getRect() const { return m_rect; }
    bool isRotated() const { return m_rotated; }
    const Vec2& getOffset() const { return m_offset; }
    const Size& getOriginalSize() const { return m_originalSize; }
    // The trimmed rectangle inside the original picture, in node space (origin lower-left, y up):
    // where a sprite showing this frame draws its quad.
    Rect quadRectInOriginal() const;

    // The name it was registered under in the sprite frame cache, if any.
    const std::string& name() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }

    SpriteFrame* clone() const;

private:
    SpriteFrame() = default;
    RefPtr<Texture> m_texture;
    Rect m_rect;
    bool m_rotated = false;
    Vec2 m_offset;
    Size m_originalSize;
    std::string m_name;
};

} // namespace engine
