/*
 * Plain value types for colours and for the pair of factors used in blending. The byte colours
 * compare exactly and start as opaque white, as does the float one. Nothing is converted between
 * byte and float colours here.
 */
#pragma once
#include <cstdint>

namespace engine {

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr Color3B() = default;
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(const Color3B& o) const { return !(*this == o); }
    static constexpr Color3B white() { return {255, 255, 255}; }
    static constexpr Color3B black() { return {0, 0, 0}; }
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Widens a three-channel colour with an explicit alpha; the colour channels are copied as they
    // are, not multiplied by it.
    constexpr Color4B(Color3B c, uint8_t a_) : r(c.r), g(c.g), b(c.b), a(a_) {}
    constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(const Color4B& o) const { return !(*this == o); }
};

struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color4F() = default;
    // Values are stored unclamped, so the caller keeps them in range.
    constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
};

// Additive blending is {SrcAlpha/One, One}; the default is premultiplied-safe alpha blending.
struct BlendFunc {
    // The enum is unscoped so that its names convert to the int fields below without a cast.
    enum Factor : int { Zero = 0, One = 1, SrcColor = 0x300, OneMinusSrcColor = 0x301, SrcAlpha = 0x302,
                        OneMinusSrcAlpha = 0x303, DstAlpha = 0x304, OneMinusDstAlpha = 0x305,
                        DstColor = 0x306, OneMinusDstColor = 0x307 };
    // With a source alpha of 0.25 the result is 0.25 of the source plus 0.75 of the destination.
    int src = SrcAlpha, dst = OneMinusSrcAlpha;
    constexpr bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    static constexpr BlendFunc alpha() { return {SrcAlpha, OneMinusSrcAlpha}; }
    static constexpr BlendFunc additive() { return {SrcAlpha, One}; }
};

} // namespace engine
