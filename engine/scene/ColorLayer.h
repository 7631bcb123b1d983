#pragma once
#include <string>

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Program.h"
#include "engine/scene/Layer.h"

namespace engine {

// A layer filled with one colour and opacity (the node's colour and opacity).
// Without a size it covers the design area.
class ColorLayer : public Layer {
public:
    static ColorLayer* create();                           // transparent black, full size
    static ColorLayer* create(const Color4B& color);
    static ColorLayer* create(const Color4B& color, float width, float height);

    bool init() override;
    bool initWithColor(const Color4B& color);
    bool initWithColor(const Color4B& color, float width, float height);

    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);

    void setBlendFunc(const BlendFunc& blend) { m_blend = blend; }
    const BlendFunc& getBlendFunc() const { return m_blend; }
    bool setProgram(const std::string& name);
    Program* getProgram() const { return m_program.get(); }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    // Corner colours bl, br, tl, tr before the program (a gradient overrides this).
    virtual void cornerColors(Color4B out[4]) const;

    BlendFunc m_blend = BlendFunc::alpha();
    RefPtr<Program> m_program;
};

// A colour layer fading from a start colour to an end colour along `vector`
// (default (0, -1): the start colour at the top, the end colour at the bottom).
class LayerGradient : public ColorLayer {
public:
    static LayerGradient* create(const Color4B& start, const Color4B& end);
    static LayerGradient* create(const Color4B& start, const Color4B& end, const Vec2& vector);
    bool initWithColor(const Color4B& start, const Color4B& end, const Vec2& vector);

    void setStartColor(const Color3B& c) { setColor(c); }
    const Color3B& getStartColor() const { return getColor(); }
    void setEndColor(const Color3B& c) { m_endColor = c; }
    const Color3B& getEndColor() const { return m_endColor; }
    void setStartOpacity(uint8_t o) { m_startOpacity = o; }
    uint8_t getStartOpacity() const { return m_startOpacity; }
    void setEndOpacity(uint8_t o) { m_endOpacity = o; }
    uint8_t getEndOpacity() const { return m_endOpacity; }
    // Direction of the fade, from the start colour towards the end colour.
    void setVector(const Vec2& v) { m_vector = v; }
    const Vec2& getVector() const { return m_vector; }
    // Compressed: diagonal vectors still reach the full colours at the corners.
    void setCompressedInterpolation(bool on) { m_compressed = on; }
    bool isCompressedInterpolation() const { return m_compressed; }

protected:
    void cornerColors(Color4B out[4]) const override;

    Color3B m_endColor;
    uint8_t m_startOpacity = 255, m_endOpacity = 255;
    Vec2 m_vector{0, -1};
    bool m_compressed = true;
};

} // namespace engine
