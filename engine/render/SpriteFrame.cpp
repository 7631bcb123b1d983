/*
 * Builds sprite frames and works out where a trimmed picture sits inside its original. The
 * factories all end in the five-argument create(), which refuses a null texture, so a failed
 * picture load comes out as a null frame.
 */
#include "engine/render/SpriteFrame.h"

#include "engine/render/TextureCache.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect) {
    return create(texture, rect, false, Vec2(), rect.size);
}

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize) {
    if (!texture) return nullptr;
    auto* f = new SpriteFrame();
    f->m_texture = texture;
    f->m_rect = rect;
    f->m_rotated = rotated;
    f->m_offset = offset;
    f->m_originalSize = originalSize;
    f->autorelease();
    return f;
}

SpriteFrame* SpriteFrame::create(const std::string& picturePath, const Rect& rect) {
    return create(TextureCache::instance().addImage(picturePath), rect);
}

Rect SpriteFrame::quadRectInOriginal() const {
    // Centres the trimmed size in the original, then shifts it by the offset: a 60 x 40 rect in a
    // 100 x 80 original with offset (5, -3) starts at (25, 17).
    return Rect((m_originalSize.width - m_rect.size.width) / 2 + m_offset.x,
                (m_originalSize.height - m_rect.size.height) / 2 + m_offset.y, m_rect.size.width,
                m_rect.size.height);
}

SpriteFrame* SpriteFrame::clone() const {
    SpriteFrame* f = create(m_texture.get(), m_rect, m_rotated, m_offset, m_originalSize);
    if (f) f->m_name = m_name;
    return f;
}

} // namespace engine
