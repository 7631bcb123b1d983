#pragma once
#include <cmath>
#include <cstdint>

namespace engine {
namespace detail {

// Exact at both ends: lerp(a, b, 0) == a and lerp(a, b, 1) == b.
inline float lerp(float a, float b, float t) { return a * (1 - t) + b * t; }

// A colour channel or opacity between a and b, rounded and kept in 0..255 (easing may overshoot).
inline uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    float v = std::round(lerp(a, b, t));
    return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

} // namespace detail
} // namespace engine
