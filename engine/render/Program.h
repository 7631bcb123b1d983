#pragma once
#include <functional>
#include <map>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {

// How a node's colours reach the screen. The renderer draws textured triangles
// whose texture colour is multiplied by a per-vertex colour; a program turns the
// node's vertex colour into the one sent:
//     out = vertexColor' * texel,   vertexColor' = keep ? vertexColor * multiply : multiply
// (each channel clamped to 0..255). The standard program keeps the colour as it is.
// A darkening program multiplies rgb by 0.7 and alpha by 0.95.
class Program : public Ref {
public:
    // Names of the built-in programs.
    static constexpr const char* kPositionTextureColor = "ShaderPositionTextureColor";  // the standard one
    static constexpr const char* kPositionColor = "ShaderPositionColor";                // untextured, same maths

    static Program* createStandard();
    // `keepVertexColor` false: the node's own colour and opacity are ignored (out = multiply * texel).
    static Program* createColorMultiply(const Color4F& multiply, bool keepVertexColor = true);
    // Any per-vertex colour function.
    static Program* createWithFunction(std::function<Color4B(const Color4B&)> fn);

    Color4B apply(const Color4B& vertexColor) const;
    bool isIdentity() const { return !m_fn && m_keep && m_identityMultiply; }

    // Kept so code written for shader programs reads naturally: attribute names
    // are recorded, linking and uniforms have nothing to do here.
    void bindAttribLocation(const std::string& name, int index) { m_attributes[name] = index; }
    int attribLocation(const std::string& name) const;
    bool link() { return true; }
    void updateUniforms() {}

private:
    Program() = default;
    Color4F m_multiply;
    bool m_keep = true;
    bool m_identityMultiply = true;
    std::function<Color4B(const Color4B&)> m_fn;
    std::map<std::string, int> m_attributes;
};

// Programs by name. The built-in ones are there from the start.
class ProgramCache {
public:
    static ProgramCache& instance();
    void addProgram(Program* program, const std::string& name);
    void addProgram(const std::string& name, Program* program) { addProgram(program, name); }
    // Null when nothing is registered under the name.
    Program* programForKey(const std::string& name) const;
    bool hasProgram(const std::string& name) const { return m_programs.count(name) != 0; }
    void removeProgram(const std::string& name);
    // Puts the built-in programs back as new (custom ones stay).
    void reloadDefaultPrograms();
    // The standard textured-colour program.
    Program* standard() const;

private:
    ProgramCache();
    std::map<std::string, RefPtr<Program>> m_programs;
};

} // namespace engine
