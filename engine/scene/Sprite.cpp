/*
 * Maps a rectangle of a texture onto a quad and hands it to the renderer. The create functions go
 * through make() and one of the init functions. A new picture ends up in the three-argument
 * setTextureRect(), which derives content size, quad offset and m_uv from the rect. That function
 * reads m_unflippedOffsetFromCentre, so callers set the offset first. Flips are applied later, in
 * quadVertices(), and leave the stored coordinates as they are.
 */
#include "engine/scene/Sprite.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {
// Runs one init variant on a new sprite. On success the sprite goes to the autorelease pool, so a
// caller that wants to keep it must retain it; on failure it is released and the result is null.
template <class F>
Sprite* make(F&& init) {
    auto* s = new Sprite();
    if (init(s)) {
        s->autorelease();
        return s;
    }
    s->release();
    return nullptr;
}
} // namespace

Sprite* Sprite::create() { return make([](Sprite* s) { return s->init(); }); }
Sprite* Sprite::create(const std::string& path) { return make([&](Sprite* s) { return s->initWithFile(path); }); }
Sprite* Sprite::createOrStandIn(const std::string& path, const Size& standInSize) {
    if (Sprite* s = create(path)) return s;
    log("Sprite: cannot load \"%s\", a %g x %g stand-in takes its place", path.c_str(), standInSize.width,
        standInSize.height);
    Sprite* s = create();
    s->setContentSize(standInSize);
    return s;
}
Sprite* Sprite::create(const std::string& path, const Rect& rect) {
    return make([&](Sprite* s) { return s->initWithFile(path, rect); });
}
Sprite* Sprite::createWithTexture(Texture* texture) {
    return make([&](Sprite* s) { return s->initWithTexture(texture); });
}
Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    return make([&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}
Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return make([&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}
Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return make([&](Sprite* s) { return s->initWithSpriteFrameName(name); });
}

Sprite::Sprite() = default;
Sprite::~Sprite() = default;

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // The initWith functions run init() again on a sprite already in use; a program chosen before
    // that is kept.
    if (!m_program) {
        m_program = ProgramCache::instance().standard();
        m_programName = Program::kPositionTextureColor;
    }
    return true;
}

bool Sprite::initWithFile(const std::string& path) {
    Texture* texture = TextureCache::instance().addImage(path);
    return texture && initWithTexture(texture);
}

bool Sprite::initWithFile(const std::string& path, const Rect& rect) {
    Texture* texture = TextureCache::instance().addImage(path);
    return texture && initWithTexture(texture, rect);
}

bool Sprite::initWithTexture(Texture* texture) {
    if (!texture) return false;
    return initWithTexture(texture, Rect(0, 0, float(texture->width()), float(texture->height())));
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    if (!texture || !init()) return false;
    m_texture = texture;
    // An offset left over from an earlier trimmed frame would shift the new quad.
    m_unflippedOffsetFromCentre = Vec2();
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    // The frame is checked before init(), so a bad one leaves the sprite untouched.
    if (!frame || !frame->getTexture() || !init()) return false;
    setDisplayFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    // A null lookup result needs no check here: initWithSpriteFrame() turns it into false.
    return initWithSpriteFrame(SpriteFrameCache::instance().spriteFrameByName(name));
}

void Sprite::setTexture(Texture* texture) {
    if (texture == m_texture.get()) return;
    Texture* old = m_texture.get();
    // Worked out before m_texture changes, because the assignment can free the old texture.
    // Replacing a fully shown 64 x 64 texture by one of 128 x 32 makes the sprite 128 x 32; had it
    // shown the rect (0, 0, 32, 32), it would keep that rect and its size.
    const bool showedWhole = !old || (!m_rectRotated && m_rect == Rect(0, 0, float(old->width()), float(old->height())));
    m_texture = texture;
    if (texture && showedWhole) {
        m_unflippedOffsetFromCentre = Vec2();
        setTextureRect(Rect(0, 0, float(texture->width()), float(texture->height())));
    } else {
        // The pixel rect stays, but m_uv holds fractions of the texture size and must follow the
        // new one. With a null texture the old fractions remain, and draw() returns before using
        // them.
        updateTexCoords();
    }
}

bool Sprite::setTexture(const std::string& path) {
    Texture* texture = TextureCache::instance().addImage(path);
    if (!texture) return false;
    setTexture(texture);
    return true;
}

void Sprite::setTextureRect(const Rect& rect) {
    m_unflippedOffsetFromCentre = Vec2();
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    m_rect = rect;
    m_rectRotated = rotated;
    setContentSize(untrimmedSize);
    // Centres the rect in the untrimmed size, then adds the frame offset. A 40 x 30 rect in a 100
    // x 50 picture with offset (5, -2) lands at (30 + 5, 10 - 2) = (35, 8). The rect's size is
    // that of the upright picture, also when it is stored rotated.
    m_offsetPosition = Vec2((untrimmedSize.width - rect.size.width) / 2 + m_unflippedOffsetFromCentre.x,
                            (untrimmedSize.height - rect.size.height) / 2 + m_unflippedOffsetFromCentre.y);
    updateTexCoords();
}

void Sprite::updateTexCoords() {
    // An empty texture would make the divisions below fail, so the coordinates stay as they were.
    if (!m_texture || m_texture->width() <= 0 || m_texture->height() <= 0) return;
    const float tw = float(m_texture->width()), th = float(m_texture->height());
    const float x = m_rect.origin.x, y = m_rect.origin.y, w = m_rect.size.width, h = m_rect.size.height;
    if (!m_rectRotated) {
        // Texture rows count downwards, so the picture's bottom has the larger value: y 32 and
        // height 64 in a texture 128 high give t = 0.25 and b = 0.75.
        const float l = x / tw, r = (x + w) / tw, t = y / th, b = (y + h) / th;
        m_uv[0] = Vec2(l, b);
        m_uv[1] = Vec2(r, b);
        m_uv[2] = Vec2(l, t);
        m_uv[3] = Vec2(r, t);
    } else {
        // Stored turned 90 degrees clockwise: the picture's left edge runs along the top of
        // its place in the texture, which is h wide and w high.
        const float l = x / tw, r = (x + h) / tw, t = y / th, b = (y + w) / th;
        // Going right in the picture moves down in the texture, and going up moves right. A 20 x
        // 50 picture thus covers an area 50 wide and 20 high.
        m_uv[0] = Vec2(l, t);   // bottom-left
        m_uv[1] = Vec2(l, b);   // bottom-right
        m_uv[2] = Vec2(r, t);   // top-left
        m_uv[3] = Vec2(r, b);   // top-right
    }
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) return;
    // Holds the frame to the end of the update, as it is read again after the texture has been
    // replaced.
    RefPtr<SpriteFrame> keep(frame);
    m_unflippedOffsetFromCentre = frame->getOffset();
    // Assigned directly, because setTexture() could first reset the rect and content size to the
    // whole texture.
    if (frame->getTexture() != m_texture.get()) m_texture = frame->getTexture();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

bool Sprite::setDisplayFrameWithName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::instance().spriteFrameByName(name);
    if (!frame) return false;
    setDisplayFrame(frame);
    return true;
}

// Compares values and not frame pointers, so another frame object describing the same area counts
// as displayed.
bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    return frame && frame->getTexture() == m_texture.get() && frame->getRect() == m_rect &&
           frame->isRotated() == m_rectRotated && frame->getOffset() == m_unflippedOffsetFromCentre;
}

SpriteFrame* Sprite::displayFrame() const {
    if (!m_texture) return nullptr;
    // The content size serves as the original size, since setTextureRect() stored it there.
    return SpriteFrame::create(m_texture.get(), m_rect, m_rectRotated, m_unflippedOffsetFromCentre, getContentSize());
}

bool Sprite::setProgram(const std::string& name) {
    Program* p = ProgramCache::instance().programForKey(name);
    if (!p) {
        log("Sprite: no program named \"%s\"", name.c_str());
        return false;
    }
    m_program = p;
    m_programName = name;
    return true;
}

void Sprite::setProgram(Program* program) {
    m_program = program;
    // A program passed by pointer comes without a key, and the former name would no longer match
    // it.
    m_programName.clear();
}

void Sprite::quadVertices(Vertex out[4], const AffineTransform& m, const Color4B& color) const {
    const Size& cs = getContentSize();
    float x0 = m_offsetPosition.x, y0 = m_offsetPosition.y;
    const float w = m_rect.size.width, h = m_rect.size.height;
    Vec2 uv[4] = {m_uv[0], m_uv[1], m_uv[2], m_uv[3]};
    if (m_flipX) {
        // Mirrors the quad's place in the content box as well as its picture, so trimmed margins
        // change sides too. A quad 40 wide at x 35 in a box 100 wide moves to 100 - 35 - 40 = 25.
        x0 = cs.width - x0 - w;
        std::swap(uv[0], uv[1]);
        std::swap(uv[2], uv[3]);
    }
    if (m_flipY) {
        // Same for top and bottom. It works on the array already swapped by flipX, so both flips
        // together give a half turn.
        y0 = cs.height - y0 - h;
        std::swap(uv[0], uv[2]);
        std::swap(uv[1], uv[3]);
    }
    const float x1 = x0 + w, y1 = y0 + h;
    // Transform the corners straight from the matrix (cheaper than four apply() calls).
    out[0].position = Vec2(m.a * x0 + m.c * y0 + m.tx, m.b * x0 + m.d * y0 + m.ty);
    out[1].position = Vec2(m.a * x1 + m.c * y0 + m.tx, m.b * x1 + m.d * y0 + m.ty);
    out[2].position = Vec2(m.a * x0 + m.c * y1 + m.tx, m.b * x0 + m.d * y1 + m.ty);
    out[3].position = Vec2(m.a * x1 + m.c * y1 + m.tx, m.b * x1 + m.d * y1 + m.ty);
    for (int i = 0; i < 4; ++i) {
        out[i].color = color;
        out[i].uv = uv[i];
    }
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!m_texture || m_rect.size.width <= 0 || m_rect.size.height <= 0) return;
    const Color4B color(getDisplayedColor(), getDisplayedOpacity());
    // Nothing to see: a fully transparent picture under a blend that keeps the background.
    if (color.a == 0 && m_blend.dst != BlendFunc::Zero && (!m_program || m_program->isIdentity())) return;
    Vertex q[4];
    // With nodeToWorld the corners come out in world space; ProgressTimer passes the identity to
    // get them in node space.
    quadVertices(q, nodeToWorld, color);
    renderer.drawQuad(m_texture.get(), q, m_blend, m_program.get());
}

std::string Sprite::texturePath() const { return m_texture ? m_texture->path() : std::string(); }

} // namespace engine
