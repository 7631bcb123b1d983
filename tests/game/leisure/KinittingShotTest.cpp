#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/render/sdl/SdlRenderer.h"
#include "support/Screenshot.h"
#include "KnittingTestSupport.h"

namespace knittest {
namespace {

// The knitting corner drawn offscreen: during its opening, with a piece half knitted,
// and in its finish (the burst and shine, then the flight to the basket).
class KnittingShot : public KnittingScene {
protected:
    void SetUp() override {
        KnittingScene::SetUp();
        renderer = engine::SdlRenderer::createOffscreen(768, 1024);
        ASSERT_NE(renderer, nullptr);
    }
    void TearDown() override {
        engine::Director::instance().setRenderer(nullptr);
        engine::TextureCache::instance().removeAllTextures();
        KnittingScene::TearDown();
    }
    // Draws one frame (only the frames saved are drawn, to keep the test quick).
    void save(const std::string& name) {
        engine::Director::instance().setRenderer(renderer.get());
        h.step();
        engine::Director::instance().setRenderer(nullptr);
        const std::string path = mbtest::screenshotPath(name);
        EXPECT_TRUE(renderer->saveScreenshot(path)) << path;
        std::printf("screenshot: %s\n", path.c_str());
    }
    std::unique_ptr<engine::SdlRenderer> renderer;
};

TEST_F(KnittingShot, OpeningHalfKnittedAndFinish) {
    ASSERT_NE(open(), nullptr);
    h.advance(2.4);   // the banner is up, the colour list slides in
    save("knitting_opening.png");
    h.advance(1.4);   // the lists are on, the hint sweeps
    save("knitting_ready.png");
    tapColor(3);
    tapPattern(2);
    rub(2.5, false);
    save("knitting_half.png");
    rubMore(area(), 200);
    ASSERT_TRUE(knit->isKnitDone());
    h.up(0, area());
    h.advance(0.8);
    save("knitting_finish.png");
    h.advance(2.6);
    save("knitting_to_basket.png");
}

} // namespace
} // namespace knittest

namespace knittest {
namespace {

// A piece half knitted on a tall phone and on a square tablet.
struct Shape { int w, h; const char* file; };

class KnittingShapeShot : public KnittingScene, public ::testing::WithParamInterface<Shape> {
protected:
    KnittingShapeShot() : KnittingScene(engine::Size(GetParam().w, GetParam().h)) {}
};

TEST_P(KnittingShapeShot, HalfKnitted) {
    const Shape s = GetParam();
    auto renderer = engine::SdlRenderer::createOffscreen(s.w, s.h);
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(openReady(), nullptr);
    tapColor(4);
    rub(2.5, false);
    engine::Director::instance().setRenderer(renderer.get());
    h.step();
    engine::Director::instance().setRenderer(nullptr);
    const std::string path = mbtest::screenshotPath(s.file);
    EXPECT_TRUE(renderer->saveScreenshot(path)) << path;
    std::printf("screenshot: %s\n", path.c_str());
    engine::TextureCache::instance().removeAllTextures();
}

INSTANTIATE_TEST_SUITE_P(Shapes, KnittingShapeShot,
                         ::testing::Values(Shape{540, 1170, "knitting_540x1170.png"},
                                           Shape{1200, 1200, "knitting_1200x1200.png"}));

} // namespace
} // namespace knittest
