/*
 * Turns a fraction of elapsed time into eased progress along quarter or half cosine waves, with
 * both ends pinned to exactly 0 and 1.
 */
#include "engine/anim/TweenEasing.h"

#include <cmath>

namespace engine {

float tweenEase(int kind, float t) {
    // Negated so that NaN gives 0 too.
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    constexpr float kHalfPi = 1.57079632679f;
    switch (kind) {
        case kTweenSineIn: return 1 - std::cos(t * kHalfPi);
        case kTweenSineOut: return std::sin(t * kHalfPi);
        case kTweenSineInOut: return 0.5f * (1 - std::cos(t * 2 * kHalfPi));
        default: return t;
    }
}

} // namespace engine
