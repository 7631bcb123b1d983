/*
 * Turns a node's vertex colour into the one sent to the renderer and keeps such programs by name.
 * A program is set up once by its factory and is then only read by apply(), which tries the custom
 * function, the fixed colour, the identity shortcut and the multiply in that order. The cache
 * fills itself with the built-in programs on first use and holds a reference to each entry.
 */
#include "engine/render/Program.h"

#include <algorithm>

namespace engine {

namespace {
uint8_t scaled(uint8_t v, float f) {
    // Adding 0.5 rounds to nearest, as the cast truncates: 200 * 0.7 gives 140.5, stored as 140.
    // The clamp comes before the cast because converting an out-of-range float to uint8_t is
    // undefined.
    float x = v * f + 0.5f;
    return static_cast<uint8_t>(std::clamp(x, 0.0f, 255.0f));
}
uint8_t unit(float f) { return static_cast<uint8_t>(std::clamp(f * 255.0f + 0.5f, 0.0f, 255.0f)); }
} // namespace

Program* Program::createStandard() {
    auto* p = new Program();
    p->autorelease();
    return p;
}

Program* Program::createColorMultiply(const Color4F& multiply, bool keepVertexColor) {
    auto* p = new Program();
    p->m_multiply = multiply;
    p->m_keep = keepVertexColor;
    p->m_identityMultiply = multiply.r == 1 && multiply.g == 1 && multiply.b == 1 && multiply.a == 1;
    p->autorelease();
    return p;
}

Program* Program::createWithFunction(std::function<Color4B(const Color4B&)> fn) {
    auto* p = new Program();
    p->m_fn = std::move(fn);
    p->autorelease();
    return p;
}

Color4B Program::apply(const Color4B& c) const {
    if (m_fn) return m_fn(c);
    // Must precede the identity test: a multiply of all ones with m_keep false means opaque white,
    // not the node's own colour.
    if (!m_keep) return Color4B(unit(m_multiply.r), unit(m_multiply.g), unit(m_multiply.b), unit(m_multiply.a));
    if (m_identityMultiply) return c;
    return Color4B(scaled(c.r, m_multiply.r), scaled(c.g, m_multiply.g), scaled(c.b, m_multiply.b),
                   scaled(c.a, m_multiply.a));
}

int Program::attribLocation(const std::string& name) const {
    auto it = m_attributes.find(name);
    return it == m_attributes.end() ? -1 : it->second;
}

ProgramCache& ProgramCache::instance() {
    static ProgramCache* cache = new ProgramCache();
    return *cache;
}

ProgramCache::ProgramCache() { reloadDefaultPrograms(); }

void ProgramCache::reloadDefaultPrograms() {
    m_programs[Program::kPositionTextureColor] = Program::createStandard();
    m_programs[Program::kPositionColor] = Program::createStandard();
}

void ProgramCache::addProgram(Program* program, const std::string& name) {
    if (!program) return;
    m_programs[name] = program;
}

Program* ProgramCache::programForKey(const std::string& name) const {
    auto it = m_programs.find(name);
    return it == m_programs.end() ? nullptr : it->second.get();
}

void ProgramCache::removeProgram(const std::string& name) { m_programs.erase(name); }

Program* ProgramCache::standard() const { return programForKey(Program::kPositionTextureColor); }

} // namespace engine
