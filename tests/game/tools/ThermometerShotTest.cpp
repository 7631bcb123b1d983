#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>

#include "support/Screenshot.h"
#include "engine/anim/Armature.h"
#include "engine/director/Director.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "kids/KSProgressBar.h"
#include "tools/ThermometerLayer.h"
#include "ToolTestSupport.h"

using engine::Color4B;
using engine::Vec2;

namespace {

bool near(Color4B a, Color4B b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

struct Shot {
    const char* key;
    const char* config;
    double after;        // seconds after the tool reached its target
    const char* file;
};

void PrintTo(const Shot& shot, std::ostream* os) { *os << shot.key; }

class ProgressShot : public tooltest::ToolScene {
protected:
    std::unique_ptr<engine::SdlRenderer> renderer;
};

class ThermometerShot : public tooltest::ToolScene, public ::testing::WithParamInterface<Shot> {
protected:
    // Outlives the fixture's TearDown, which takes it away from the director.
    std::unique_ptr<engine::SdlRenderer> renderer;
};

// The tool drawn over the patient while it rests there (the thermometer on the
// mother, the bottle feeding the baby), then gone once the tool completed.
TEST_P(ThermometerShot, DrawsTheToolOnThePatientWhileItWorks) {
    const Shot& shot = GetParam();
    renderer = engine::SdlRenderer::createOffscreen(768, 1024);
    ASSERT_NE(renderer, nullptr);
    engine::Director::instance().setRenderer(renderer.get());
    ASSERT_NE(open(shot.config), nullptr);

    pickUp(shot.key);
    ASSERT_TRUE(reachTarget());
    h.advance(shot.after);
    auto* tool = this->tool<ThermometerLayer>();
    ASSERT_NE(tool, nullptr);
    ASSERT_NE(tool->m_toolArmature, nullptr);
    EXPECT_TRUE(toolSprite()->isVisible());
    EXPECT_TRUE(tool->m_toolArmature->getAnimation()->isPlaying());

    // Sample the picture at a few points of the resting tool.
    const engine::Rect box = toolSprite()->getBoundingBox();
    const Vec2 points[] = {Vec2(box.midX(), box.midY()), Vec2(box.minX() + box.size.width * 0.3f, box.midY()),
                           Vec2(box.midX(), box.minY() + box.size.height * 0.7f)};
    Color4B with[3];
    for (int i = 0; i < 3; ++i) with[i] = renderer->pixelAtPoint(points[i]);
    const std::string path = mbtest::screenshotPath(shot.file);
    EXPECT_TRUE(renderer->saveScreenshot(path)) << path;
    std::printf("screenshot: %s\n", path.c_str());

    h.advance(6.0);   // completed: the tool sprite is hidden
    EXPECT_FALSE(toolSprite()->isVisible());
    int differing = 0;
    for (int i = 0; i < 3; ++i)
        if (!near(with[i], renderer->pixelAtPoint(points[i]), 12)) ++differing;
    EXPECT_GE(differing, 2) << "the tool does not show over the patient";

    release();
}

INSTANTIATE_TEST_SUITE_P(Tools, ThermometerShot,
                         ::testing::Values(Shot{"S1_thermometer", tooltest::kMotherCheckUp, 2.0, "thermometer_resting.png"},
                                           Shot{"S4_milk", tooltest::kBabyCare, 1.8, "milk_mid_feed.png"}),
                         [](const ::testing::TestParamInfo<Shot>& info) { return std::string(info.param.key); });

// A tool's bar half full: the filled half reads apart from the empty half behind it.
TEST_F(ProgressShot, TheFillStandsOutFromTheBarsBackground) {
    renderer = engine::SdlRenderer::createOffscreen(768, 1024);
    ASSERT_NE(renderer, nullptr);
    engine::Director::instance().setRenderer(renderer.get());
    ASSERT_NE(open(tooltest::kMotherCheckUp), nullptr);
    pickUp("S1_thermometer");
    auto* tool = this->tool<ThermometerLayer>();
    ASSERT_NE(tool, nullptr);
    ASSERT_NE(tool->m_progressBar, nullptr);
    moveFingerBy(Vec2(0, 700));   // the thermometer held high, away from the bar and the mother
    tool->m_progressBar->increase(50);
    h.advance(1.0);
    ASSERT_FLOAT_EQ(tool->m_progressBar->getValue(), 50);
    const engine::Rect box = tool->m_progressBar->getBoundingBox();
    const Vec2 origin = tool->m_progressBar->getParent()->convertToWorldSpace(box.origin);
    const float y = origin.y + box.size.height * 0.5f;
    const Color4B filled = renderer->pixelAtPoint(Vec2(origin.x + box.size.width * 0.3f, y));
    const Color4B empty = renderer->pixelAtPoint(Vec2(origin.x + box.size.width * 0.7f, y));
    const int contrast = std::abs(filled.r - empty.r) + std::abs(filled.g - empty.g) + std::abs(filled.b - empty.b);
    EXPECT_GE(contrast, 120) << "filled " << int(filled.r) << "," << int(filled.g) << "," << int(filled.b)
                             << " empty " << int(empty.r) << "," << int(empty.g) << "," << int(empty.b);
    release();
}

} // namespace
