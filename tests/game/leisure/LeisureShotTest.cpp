#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "LeisureTestSupport.h"
#include "engine/render/TextureCache.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "support/Screenshot.h"

using engine::Vec2;

namespace leisuretest {
namespace {

// The room drawn offscreen at rest, with the music box playing, and during a feeding,
// on the three screen shapes, for a person to look at; the box and a right food are
// played through on each.
class LeisureShot : public LeisureRoom, public ::testing::WithParamInterface<engine::Size> {
protected:
    LeisureShot() : LeisureRoom(GetParam()) {}
    void SetUp() override {
        LeisureRoom::SetUp();
        renderer = engine::SdlRenderer::createOffscreen(static_cast<int>(GetParam().width),
                                                        static_cast<int>(GetParam().height));
        ASSERT_NE(renderer, nullptr);
        engine::Director::instance().setRenderer(renderer.get());
    }
    void TearDown() override {
        engine::Director::instance().setRenderer(nullptr);
        engine::TextureCache::instance().removeAllTextures();
        LeisureRoom::TearDown();
    }
    void save(const std::string& what) {
        h.step();
        char name[96];
        std::snprintf(name, sizeof name, "leisure_%s_%dx%d.png", what.c_str(), static_cast<int>(GetParam().width),
                      static_cast<int>(GetParam().height));
        const std::string path = mbtest::screenshotPath(name);
        EXPECT_TRUE(renderer->saveScreenshot(path)) << path;
        std::printf("screenshot: %s\n", path.c_str());
    }
    std::unique_ptr<engine::SdlRenderer> renderer;
};

TEST_P(LeisureShot, AtRestWithTheMusicBoxAndDuringAFeeding) {
    ASSERT_NE(open(), nullptr);
    h.advance(2);
    save("rest");

    h.tap(centre(room->m_settingButton));
    h.advance(1);
    save("dropdown");
    h.advance(8);

    placeMusicBox();
    EXPECT_TRUE(room->m_musicBoxOn);   // the spot lies where the hand points on every shape
    h.advance(2.5);   // the notes have risen
    save("musicbox");

    startFeeding();
    save("wish");
    // The wished food half way to the mouth.
    const int k = room->m_wantedFood;
    ASSERT_GE(k, 0);
    const Vec2 from = centre(food(k));
    h.down(0, from);
    h.step();
    for (int i = 1; i <= 5; ++i) {
        h.move(0, from + (mouth() + Vec2(0, -120) - from) * (i / 5.0f));
        h.step();
    }
    save("feeding");
    h.move(0, mouth());
    h.step();
    EXPECT_EQ(room->m_feedResult, 1);   // the mouth is where the mother's is on every shape
    h.up(0, mouth());
    h.advance(0.4);
    save("eating");
}

INSTANTIATE_TEST_SUITE_P(Shapes, LeisureShot,
                         ::testing::Values(engine::Size(768, 1024), engine::Size(540, 1170), engine::Size(1200, 1200)));

} // namespace
} // namespace leisuretest
