#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "support/Screenshot.h"
#include "engine/director/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "DoctorTestSupport.h"

using engine::Vec2;

namespace doctortest {
namespace {

// The three treatment scenes drawn offscreen after their entrance, and the
// mother's check-up with a tool in the middle of a drag.
class TreatmentShot : public TreatmentScene {
protected:
    void SetUp() override {
        TreatmentScene::SetUp();
        renderer = engine::SdlRenderer::createOffscreen(768, 1024);
        ASSERT_NE(renderer, nullptr);
        engine::Director::instance().setRenderer(renderer.get());
    }
    void TearDown() override {
        engine::Director::instance().setRenderer(nullptr);
        engine::TextureCache::instance().removeAllTextures();
        TreatmentScene::TearDown();
    }
    void save(const std::string& name) {
        h.step();
        const std::string path = mbtest::screenshotPath(name);
        EXPECT_TRUE(renderer->saveScreenshot(path)) << path;
        std::printf("screenshot: %s\n", path.c_str());
    }
    std::unique_ptr<engine::SdlRenderer> renderer;
};

TEST_F(TreatmentShot, EachSceneAfterItsEntrance) {
    struct Case { const char* config; const char* file; };
    for (Case c : {Case{kMother, "treatment_mother.png"}, Case{kBath, "treatment_bath.png"},
                   Case{kCare, "treatment_care.png"}}) {
        SCOPED_TRACE(c.config);
        ASSERT_NE(openReady(c.config), nullptr);
        h.advance(2.0);   // the hand has gone
        save(c.file);
    }
}

TEST_F(TreatmentShot, TheMotherWithAToolHalfwayToItsTarget) {
    ASSERT_NE(openReady(kMother), nullptr);
    h.down(0, icon(2));
    h.step();
    const Vec2 from = icon(2);
    const Vec2 way = (target(2) - toolSprite(2)->respondPoint()) * 0.6f;
    for (int k = 1; k <= 12; ++k) {
        h.move(0, from + way * (k / 12.0f));
        h.step();
    }
    h.advance(0.9);   // the help banner has slid in
    save("treatment_mother_drag.png");
    h.up(0, from + way);
    h.step();
}

// The bath with a star on its way to the third icon, the first two marked done.
TEST_F(TreatmentShot, TheBathWithAStarFlyingBackToTheStrip) {
    ASSERT_NE(openReady(kBath), nullptr);
    for (int i = 0; i < 3; ++i) {
        dragOntoTarget(i);
        h.up(0, target(i));
        h.step();
        ASSERT_NE(FakeTool::last(), nullptr);
        FakeTool::last()->finish();
        h.advance(i < 2 ? 2.5 : 0.9);
    }
    save("treatment_bath_star.png");
}

} // namespace
} // namespace doctortest
