#pragma once

namespace engine {

// The easing kinds of armature exports: 0 linear, 1 sine in, 2 sine out,
// 3 sine in-out. Any other kind is linear. Maps the fraction of time gone
// (clamped to 0..1) to the fraction of the change done.
enum TweenEasingKind { kTweenLinear = 0, kTweenSineIn = 1, kTweenSineOut = 2, kTweenSineInOut = 3 };

float tweenEase(int kind, float t);

} // namespace engine
