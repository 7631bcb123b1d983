/*
 * Gives the render tests a base fixture, plain test colours and a tolerant colour check. A test
 * class derives from RenderFixture, which passes a frame size and the render asset folder on to
 * the harness. The test then draws, reads pixels back and hands them to EXPECT_COLOR, which
 * compares them through near and prints both colours through str when they differ.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/director/Director.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/scene/Scene.h"
#include "support/Harness.h"
#include "support/OffscreenScene.h"

namespace rendertest {

inline mbtest::Harness::Options fixtureOptions(engine::Size frame = engine::Size(768, 1024)) {
    mbtest::Harness::Options o;
    o.frame = frame;
    o.assetRoot = mbtest::fixture("render");
    return o;
}

// A headless application on the render fixtures, drawing every frame into an
// offscreen surface the size of the frame.
class RenderFixture : public mbtest::OffscreenSceneTest {
protected:
    explicit RenderFixture(engine::Size frame = engine::Size(768, 1024)) : OffscreenSceneTest(fixtureOptions(frame)) {}
};

// Each channel is compared on its own, alpha included: with the default tolerance 252 matches 255
// and 251 does not.
inline bool near(const engine::Color4B& a, const engine::Color4B& b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
           std::abs(a.a - b.a) <= tolerance;
}

inline std::string str(const engine::Color4B& c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

// Both arguments are copied first, so a pixel read is evaluated once although it is compared and
// printed. A mismatch is reported without ending the test.
#define EXPECT_COLOR(actual, expected)                                                                    \
    do {                                                                                                  \
        engine::Color4B a_ = (actual), e_ = (expected);                                                   \
        EXPECT_TRUE(rendertest::near(a_, e_)) << #actual << " is " << rendertest::str(a_) << ", expected " \
                                              << rendertest::str(e_);                                     \
    } while (0)

constexpr engine::Color4B kRed{255, 0, 0, 255};
constexpr engine::Color4B kGreen{0, 255, 0, 255};
constexpr engine::Color4B kBlue{0, 0, 255, 255};
constexpr engine::Color4B kYellow{255, 255, 0, 255};
constexpr engine::Color4B kMagenta{255, 0, 255, 255};
constexpr engine::Color4B kBlack{0, 0, 0, 255};

} // namespace rendertest
