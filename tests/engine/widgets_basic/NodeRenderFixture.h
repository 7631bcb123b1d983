/*
 * Gives the widget tests a ready scene and a way to compare drawn colours. A test adds nodes to
 * the scene, calls frame() and passes the pixels read by at() to EXPECT_RGB, usually with one of
 * the constants at the end.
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

namespace nodetest {

// Builds the options in one expression, so the fixture can hand them to its base class in the
// initializer list.
inline mbtest::Harness::Options optionsFor(const std::string& assetRoot) {
    mbtest::Harness::Options o;
    o.assetRoot = assetRoot;
    return o;
}

// A headless application drawing every frame into an offscreen surface of the
// design size, on black. The asset root is the scene fixtures unless a test
// class asks for the demo pack (its fonts).
class NodeRenderFixture : public mbtest::OffscreenSceneTest {
protected:
    explicit NodeRenderFixture(const std::string& assetRoot = mbtest::fixture("scene"))
        : OffscreenSceneTest(optionsFor(assetRoot)) {}
};

// Alpha is not compared. The tolerance is inclusive and applies to each channel alone: with 3, a
// red of 252 matches 255 and 251 does not.
inline bool near(const engine::Color4B& a, const engine::Color4B& b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

inline std::string str(const engine::Color4B& c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

// Both arguments are evaluated once, into locals, so an expression that reads a pixel is not
// repeated for the message. The do-while makes the macro a single statement.
#define EXPECT_RGB(actual, expected)                                                                      \
    do {                                                                                                  \
        engine::Color4B a_ = (actual), e_ = (expected);                                                   \
        EXPECT_TRUE(nodetest::near(a_, e_)) << #actual << " is " << nodetest::str(a_) << ", expected "    \
                                            << nodetest::str(e_);                                         \
    } while (0)

constexpr engine::Color4B kRed{255, 0, 0, 255};
constexpr engine::Color4B kGreen{0, 255, 0, 255};
constexpr engine::Color4B kBlue{0, 0, 255, 255};
constexpr engine::Color4B kWhite{255, 255, 255, 255};
constexpr engine::Color4B kBlack{0, 0, 0, 255};

} // namespace nodetest
