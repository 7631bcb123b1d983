/*
 * Draws a texture part as a stretchable nine-part grid. The factories go through make() to
 * initWithTexture(), which fixes the part inside the texture and its upright size, and
 * setCapInsets() then reduces the centre rectangle to four border widths. draw() combines those
 * widths with the current content size on each call, so a new size or new insets need no rebuild.
 * Picture coordinates stay upright with y down throughout; uvAt() alone deals with parts stored
 * rotated.
 */
#include "engine/scene/NineSliceSprite.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

// The caller gets an autoreleased object and must retain it, or add it to a parent, to keep it. If
// init fails, the reference from `new` is dropped here.
NineSliceSprite* make(Texture* texture, const Rect& rect, bool rotated, const Rect& capInsets) {
    if (!texture) return nullptr;
    auto* s = new NineSliceSprite();
    if (s->initWithTexture(texture, rect, rotated, capInsets)) {
        s->autorelease();
        return s;
    }
    s->release();
    return nullptr;
}

// Dereferences `t`, so callers check for null first.
Rect wholeOf(const Texture* t) { return Rect(0, 0, float(t->width()), float(t->height())); }

} // namespace

NineSliceSprite* NineSliceSprite::create(const std::string& path, const Rect& capInsets) {
    Texture* texture = TextureCache::instance().addImage(path);
    return texture ? make(texture, wholeOf(texture), false, capInsets) : nullptr;
}

NineSliceSprite* NineSliceSprite::create(const std::string& path, const Rect& rect, const Rect& capInsets) {
    Texture* texture = TextureCache::instance().addImage(path);
    return texture ? make(texture, rect, false, capInsets) : nullptr;
}

NineSliceSprite* NineSliceSprite::createWithTexture(Texture* texture, const Rect& capInsets) {
    return texture ? make(texture, wholeOf(texture), false, capInsets) : nullptr;
}

NineSliceSprite* NineSliceSprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!frame) return nullptr;
    // The frame's rectangle has the upright width and height even when the frame is stored
    // rotated; the flag tells initWithTexture() to swap them.
    return make(frame->getTexture(), frame->getRect(), frame->isRotated(), capInsets);
}

NineSliceSprite* NineSliceSprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    SpriteFrame* frame = SpriteFrameCache::instance().spriteFrameByName(name);
    if (!frame) {
        log("NineSliceSprite: no sprite frame \"%s\"", name.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame, capInsets);
}

bool NineSliceSprite::initWithTexture(Texture* texture, const Rect& rect, bool rotated, const Rect& capInsets) {
    if (!texture || !Node::init()) return false;
    m_texture = texture;
    // Keep the part inside the texture (a rotated part covers height x width texels).
    const float tw = float(texture->width()), th = float(texture->height());
    // Size of the area covered in the texture. An upright 40 x 20 part stored rotated covers 20
    // texels across and 40 down.
    const float spanX = rotated ? rect.size.height : rect.size.width;
    const float spanY = rotated ? rect.size.width : rect.size.height;
    const float x = std::max(0.0f, std::min(rect.origin.x, tw));
    const float y = std::max(0.0f, std::min(rect.origin.y, th));
    // What sticks out past the far edge is cut off: in a texture 100 wide, x = 90 with a span of
    // 20 keeps 10.
    const float w = std::max(0.0f, std::min(spanX, tw - x)), h = std::max(0.0f, std::min(spanY, th - y));
    m_rotated = rotated;
    // Swaps the clamped spans back, so m_rect has its origin in the texture but an upright size.
    m_rect = rotated ? Rect(x, y, h, w) : Rect(x, y, w, h);
    m_original = m_rect.size;
    m_program = ProgramCache::instance().standard();
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // Must come after m_original is set, because the insets are clamped against it.
    setCapInsets(capInsets);
    Node::setContentSize(m_original);
    return true;
}

void NineSliceSprite::setCapInsets(const Rect& capInsets) {
    const float w = m_original.width, h = m_original.height;
    Rect c = capInsets;
    // Only a rectangle with no size and a zero origin selects the default thirds; a 30 x 60
    // picture then gets (10, 20, 10, 20). With another origin, an empty size is kept as a centre
    // without area: (10, 10, 0, 0) in a 30 x 30 picture gives left 10 and right 20.
    if (c.size.width <= 0 && c.size.height <= 0 && c.origin.x == 0 && c.origin.y == 0) {
        c = Rect(w / 3, h / 3, w / 3, h / 3);
    }
    // Keep the centre inside the picture.
    const float x0 = std::max(0.0f, std::min(c.minX(), w)), x1 = std::max(x0, std::min(c.maxX(), w));
    const float y0 = std::max(0.0f, std::min(c.minY(), h)), y1 = std::max(y0, std::min(c.maxY(), h));
    // The clamped rectangle is stored, so getCapInsets() can differ from what was passed. In a
    // picture 30 wide, x = 10 with width 40 becomes width 20 and a right border of 0.
    m_capInsets = Rect(x0, y0, x1 - x0, y1 - y0);
    m_left = x0;
    m_right = w - x1;
    m_top = y0;
    m_bottom = h - y1;
}

void NineSliceSprite::setPreferredSize(const Size& size) { setContentSize(size); }

// Negative sides become 0, and draw() skips a node with a zero side.
void NineSliceSprite::setContentSize(const Size& size) {
    Node::setContentSize(Size(std::max(0.0f, size.width), std::max(0.0f, size.height)));
}

// An unknown name leaves the current program in place and returns false.
bool NineSliceSprite::setProgram(const std::string& name) {
    Program* p = ProgramCache::instance().programForKey(name);
    if (!p) {
        log("NineSliceSprite: no program named \"%s\"", name.c_str());
        return false;
    }
    m_program = p;
    return true;
}

// Needs a texture; draw() checks for one before calling.
Vec2 NineSliceSprite::uvAt(float px, float py) const {
    const float tw = float(m_texture->width()), th = float(m_texture->height());
    if (!m_rotated) return Vec2((m_rect.origin.x + px) / tw, (m_rect.origin.y + py) / th);
    // Stored turned 90 degrees clockwise: the picture's top edge runs down the right side.
    const float h = m_rect.size.height;
    // For an upright 40 x 20 part at (100, 50), the top-left corner (0, 0) maps to texel (120,
    // 50), the top-right (40, 0) to (120, 90) and the bottom-left (0, 20) to (100, 50).
    return Vec2((m_rect.origin.x + (h - py)) / tw, (m_rect.origin.y + px) / th);
}

void NineSliceSprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!m_texture || m_original.width <= 0 || m_original.height <= 0) return;
    const Size& size = getContentSize();
    if (size.width <= 0 || size.height <= 0) return;
    const Color4B color(getDisplayedColor(), getDisplayedOpacity());
    if (color.a == 0) return;

    // Columns and rows in the node (x right, y up) and in the picture (x right, y down).
    auto fit = [](float a, float b, float room) {
        // Borders of 10 and 30 in a room of 20 are scaled by 0.5 to 5 and 15, which leaves the
        // centre no width.
        const float caps = a + b;
        if (caps <= room || caps <= 0) return std::pair<float, float>(a, b);
        const float k = room / caps;
        return std::pair<float, float>(a * k, b * k);
    };
    const auto [left, right] = fit(m_left, m_right, size.width);
    const auto [top, bottom] = fit(m_top, m_bottom, size.height);
    const float nodeX[4] = {0, left, size.width - right, size.width};
    const float nodeY[4] = {size.height, size.height - top, bottom, 0};   // top to bottom
    // Uses the unshrunk borders: a shrunk cap still shows its whole picture area, only squeezed.
    const float picX[4] = {0, m_left, m_original.width - m_right, m_original.width};
    const float picY[4] = {0, m_top, m_original.height - m_bottom, m_original.height};

    // Neighbouring parts share their corner vertices, so 16 are enough for nine quads.
    Vertex grid[16];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            Vertex& v = grid[r * 4 + c];
            v.position = nodeToWorld.apply(Vec2(nodeX[c], nodeY[r]));
            v.uv = uvAt(picX[c], picY[r]);
            v.color = color;
        }
    }
    int indices[9 * 6];
    int n = 0;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            // Skip parts with no area (a cap of zero width, or a centre squeezed away).
            if (nodeX[c + 1] - nodeX[c] <= 0 || nodeY[r] - nodeY[r + 1] <= 0) continue;
            // Vertices are stored row by row, four to a row: r = 1, c = 2 gives tl 6, tr 7, bl 10,
            // br 11.
            const int tl = r * 4 + c, tr = tl + 1, bl = tl + 4, br = bl + 1;
            // Two triangles sharing the tl-br diagonal, both counter-clockwise with y up.
            const int quad[6] = {bl, br, tl, tl, br, tr};
            for (int k = 0; k < 6; ++k) indices[n++] = quad[k];
        }
    }
    if (n > 0) renderer.drawTriangles(m_texture.get(), grid, 16, indices, n, m_blend, m_program.get());
}

std::string NineSliceSprite::texturePath() const { return m_texture ? m_texture->path() : std::string(); }

} // namespace engine
