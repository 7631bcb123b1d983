/*
 * Fills a rectangle of the layer's content size with one colour or a gradient. Both classes share
 * one draw, which asks the virtual cornerColors for four colours, transforms the four corners and
 * sends a single untextured quad to the renderer. The gradient only replaces cornerColors; its
 * start colour is the node's own colour, so changes to the node's colour and opacity reach it as
 * well.
 */
#include "engine/scene/ColorLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
// Builds a layer and runs the given initialiser on it. Success returns an autoreleased layer;
// failure releases it and returns null.
template <class T, class F>
T* make(F&& init) {
    auto* l = new T();
    if (init(l)) {
        l->autorelease();
        return l;
    }
    l->release();
    return nullptr;
}
} // namespace

ColorLayer* ColorLayer::create() { return make<ColorLayer>([](ColorLayer* l) { return l->init(); }); }
ColorLayer* ColorLayer::create(const Color4B& color) {
    return make<ColorLayer>([&](ColorLayer* l) { return l->initWithColor(color); });
}
ColorLayer* ColorLayer::create(const Color4B& color, float width, float height) {
    return make<ColorLayer>([&](ColorLayer* l) { return l->initWithColor(color, width, height); });
}

bool ColorLayer::init() { return initWithColor(Color4B(0, 0, 0, 0)); }

bool ColorLayer::initWithColor(const Color4B& color) {
    Size win = Director::instance().getWinSize();
    return initWithColor(color, win.width, win.height);
}

bool ColorLayer::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    Node::setColor(Color3B(color.r, color.g, color.b));
    Node::setOpacity(color.a);
    setContentSize(Size(width, height));
    // A program chosen earlier survives a second initialisation.
    if (!m_program) m_program = ProgramCache::instance().programForKey(Program::kPositionColor);
    return true;
}

void ColorLayer::changeWidth(float width) { setContentSize(Size(width, getContentSize().height)); }
void ColorLayer::changeHeight(float height) { setContentSize(Size(getContentSize().width, height)); }
void ColorLayer::changeWidthAndHeight(float width, float height) { setContentSize(Size(width, height)); }

bool ColorLayer::setProgram(const std::string& name) {
    Program* p = ProgramCache::instance().programForKey(name);
    // An unknown name leaves the current program in place.
    if (!p) {
        log("ColorLayer: no program named \"%s\"", name.c_str());
        return false;
    }
    m_program = p;
    return true;
}

void ColorLayer::cornerColors(Color4B out[4]) const {
    const Color4B c(getDisplayedColor(), getDisplayedOpacity());
    for (int i = 0; i < 4; ++i) out[i] = c;
}

void ColorLayer::draw(Renderer& renderer, const AffineTransform& m) {
    const Size& cs = getContentSize();
    if (cs.width <= 0 || cs.height <= 0) return;
    // The early return below needs more than zero alpha: with a destination factor of Zero even a
    // clear quad overwrites the screen, and a program that is not the identity may turn clear
    // input into something visible.
    Color4B colors[4];
    cornerColors(colors);
    // Transparent layers (modal layers are mostly these) leave the screen as it is.
    if (colors[0].a == 0 && colors[1].a == 0 && colors[2].a == 0 && colors[3].a == 0 &&
        m_blend.dst != BlendFunc::Zero && (!m_program || m_program->isIdentity()))
        return;
    Vertex q[4];
    // Corner order is bl, br, tl, tr, the same as in cornerColors.
    const float x[4] = {0, cs.width, 0, cs.width}, y[4] = {0, 0, cs.height, cs.height};
    for (int i = 0; i < 4; ++i) {
        q[i].position = m.apply(Vec2(x[i], y[i]));
        q[i].color = colors[i];
    }
    renderer.drawQuad(nullptr, q, m_blend, m_program.get());
}

// --- gradient ---------------------------------------------------------------------------------

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end) {
    return create(start, end, Vec2(0, -1));
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end, const Vec2& vector) {
    return make<LayerGradient>([&](LayerGradient* l) { return l->initWithColor(start, end, vector); });
}

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end, const Vec2& vector) {
    m_endColor = Color3B(end.r, end.g, end.b);
    m_startOpacity = start.a;
    m_endOpacity = end.a;
    m_vector = vector;
    // The node's opacity starts at 255 because the start alpha is kept in m_startOpacity.
    // cornerColors multiplies the two, so passing start.a here would apply it twice.
    return ColorLayer::initWithColor(Color4B(start.r, start.g, start.b, 255));
}

void LayerGradient::cornerColors(Color4B out[4]) const {
    const Color3B s = getDisplayedColor();
    const float opacity = getDisplayedOpacity() / 255.0f;
    const float sa = m_startOpacity * opacity, ea = m_endOpacity * opacity;
    const float len = std::sqrt(m_vector.x * m_vector.x + m_vector.y * m_vector.y);
    // A zero vector has no direction and would divide by zero below; the start colour fills the
    // layer.
    if (len == 0) {
        for (int i = 0; i < 4; ++i) out[i] = Color4B(s, uint8_t(sa + 0.5f));
        return;
    }
    const float c = std::sqrt(2.0f);
    Vec2 u(m_vector.x / len, m_vector.y / len);
    // Scaling makes |u.x| + |u.y| equal c, so the shares span exactly 0 to 1. For (0, -1), u
    // becomes (0, -1.414) and the shares are 0, 0, 1, 1: pure end colour below, pure start colour
    // above. Uncompressed they are about 0.146 and 0.854, so neither pure colour is reached.
    if (m_compressed) {
        const float k = 1.0f / (std::fabs(u.x) + std::fabs(u.y));
        u = u * (k * c);
    }
    // Share of the start colour at each corner (bl, br, tl, tr): the corner's
    // position against the direction of the fade.
    const float share[4] = {(c + u.x + u.y) / (2 * c), (c - u.x + u.y) / (2 * c), (c + u.x - u.y) / (2 * c),
                            (c - u.x - u.y) / (2 * c)};
    auto mix = [](float a, float b, float t) {
        // Adding 0.5 rounds to nearest, and the clamp comes first because converting an
        // out-of-range float to uint8_t is undefined.
        return uint8_t(std::clamp(b + (a - b) * t + 0.5f, 0.0f, 255.0f));
    };
    for (int i = 0; i < 4; ++i) {
        const float t = share[i];
        out[i] = Color4B(mix(s.r, m_endColor.r, t), mix(s.g, m_endColor.g, t), mix(s.b, m_endColor.b, t),
                         mix(sa, ea, t));
    }
}

} // namespace engine
