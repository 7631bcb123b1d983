#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/director/Director.h"
#include "engine/particles/ParticleFlower.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/sdl/SdlRenderer.h"

#include "ParticleTestSupport.h"

using namespace engine;
using particletest::ParticleFixture;

namespace {

// Draws every frame into an offscreen picture the size of the design area.
class ParticleDrawTest : public ParticleFixture {
protected:
    ParticleDrawTest() {
        renderer = SdlRenderer::createOffscreen(768, 1024);
        Director::instance().setRenderer(renderer.get());
        Director::instance().setClearColor(Color4B(0, 0, 0, 255));
    }
    ~ParticleDrawTest() override { Director::instance().setRenderer(nullptr); }

    Color4B at(float x, float y) { return renderer->pixelAtPoint(Vec2(x, y)); }
    static bool lit(const Color4B& c) { return c.r + c.g + c.b > 30; }
    // Lit pixels in the square of half-size `half` around (cx, cy), every `step` units.
    int litAround(float cx, float cy, float half, float step = 2) {
        int n = 0;
        for (float y = cy - half; y <= cy + half; y += step)
            for (float x = cx - half; x <= cx + half; x += step) n += lit(at(x, y));
        return n;
    }
    // Writes what was drawn under the temporary directory, for a person to look at.
    void keepPicture(const std::string& name) {
        const std::string dir = std::filesystem::temp_directory_path().string() + "/mbtest-particles";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(renderer->saveScreenshot(dir + "/" + name));
    }

    std::unique_ptr<SdlRenderer> renderer;
};

TEST_F(ParticleDrawTest, FlowerPresetBloomsAroundWhereItIsPut) {
    ParticleFlower* flower = ParticleFlower::create();
    ASSERT_NE(flower, nullptr);
    EXPECT_EQ(flower->getTexture(), ParticleSystem::defaultTexture());
    EXPECT_EQ(flower->getDuration(), ParticleSystem::kDurationInfinity);
    EXPECT_TRUE(flower->isBlendAdditive());
    flower->setPosition(384, 600);
    scene->addChild(flower);
    h.advance(1.5);
    keepPicture("flower.png");

    EXPECT_GT(flower->getParticleCount(), 50);
    // Petals all around the centre, in more than one colour...
    const int near = litAround(384, 600, 120);
    EXPECT_GT(near, 300) << "the flower should cover much of its neighbourhood";
    int quarters = 0;
    quarters += litAround(384 - 60, 600 + 60, 50, 4) > 0;
    quarters += litAround(384 + 60, 600 + 60, 50, 4) > 0;
    quarters += litAround(384 - 60, 600 - 60, 50, 4) > 0;
    quarters += litAround(384 + 60, 600 - 60, 50, 4) > 0;
    EXPECT_EQ(quarters, 4) << "the petals go every way";
    // ...and none far from it.
    EXPECT_EQ(litAround(384, 150, 100, 4), 0);
    EXPECT_EQ(litAround(100, 950, 60, 4), 0);
}

TEST_F(ParticleDrawTest, FlowerWithAGivenPictureDrawsThatPictureAtTheGivenSpeed) {
    // The map's press effect: the flower at speed 80 with a picture of its own, removing itself.
    ParticleFlower* flower = ParticleFlower::create();
    flower->setSpeed(80);
    ASSERT_TRUE(flower->setTexture("fx/ring.png"));
    flower->setAutoRemoveOnFinish(true);
    flower->setPosition(200, 200);
    scene->addChild(flower);
    h.advance(0.5);
    keepPicture("flower_texture.png");
    EXPECT_EQ(flower->texturePath(), "fx/ring.png");
    EXPECT_FLOAT_EQ(flower->getSpeed(), 80);
    // The picture is plain red: whatever colour a petal has, only red shows.
    int red = 0, other = 0;
    for (float y = 120; y <= 280; y += 2)
        for (float x = 120; x <= 280; x += 2) {
            const Color4B c = at(x, y);
            if (!lit(c)) continue;
            (c.g == 0 && c.b == 0) ? ++red : ++other;
        }
    EXPECT_GT(red, 100);
    EXPECT_EQ(other, 0);
    // It never finishes by itself: an endless preset stays until stopped.
    h.advance(5);
    EXPECT_EQ(flower->getParent(), scene);
}

TEST_F(ParticleDrawTest, ParticleIsASquareOfItsPictureInItsColourAndSize) {
    ParticleSystem* p = ParticleSystem::createWithTotalParticles(1);
    p->setEmissionRate(1000);
    p->setLife(100);
    p->setStartSize(40);
    p->setStartColor(Color4F(0, 1, 0, 1));
    p->setEndColor(Color4F(0, 1, 0, 1));
    ASSERT_TRUE(p->setTexture("square.png"));
    p->setPosition(300, 400);
    scene->addChild(p);
    h.step(2);
    keepPicture("square.png");
    const Color4B green(0, 255, 0, 255), black(0, 0, 0, 255);
    EXPECT_EQ(at(300, 400), green);
    EXPECT_EQ(at(300 - 18, 400 - 18), green);
    EXPECT_EQ(at(300 + 18, 400 + 18), green);
    EXPECT_EQ(at(300 - 23, 400), black);
    EXPECT_EQ(at(300 + 23, 400), black);
    EXPECT_EQ(at(300, 400 + 23), black);

    // Turned 45 degrees, the corners of the old square go dark while its tips reach further.
    p->resetSystem();
    p->setStartSpin(45);
    p->setEndSpin(45);
    h.step(2);
    EXPECT_EQ(at(300 - 18, 400 - 18), black);
    EXPECT_EQ(at(300, 400 + 26), green);

    // Half-transparent emitter: the node's opacity reaches its particles.
    p->setOpacity(128);
    h.step();
    const Color4B half = at(300, 400);
    EXPECT_NEAR(half.g, 128, 3);
    EXPECT_EQ(half.r, 0);
}

TEST_F(ParticleDrawTest, EffectFromAFileDrawsAndItsParticlesAreBatchedInOneCall) {
    ParticleSystem* p = ParticleSystem::create("sparks.plist");
    ASSERT_NE(p, nullptr);
    p->setPosition(384, 300);
    scene->addChild(p);
    h.advance(1.0);
    keepPicture("sparks.png");
    EXPECT_GT(p->getParticleCount(), 20);
    // Sparks rise from the emitter (angle 90) and fall back under gravity.
    EXPECT_GT(litAround(384, 420, 80), 20);
    EXPECT_EQ(litAround(384, 80, 60, 4), 0);
    EXPECT_EQ(renderer->lastFrameStats().drawCalls, 1);
    EXPECT_EQ(renderer->lastFrameStats().triangles, 2 * p->getParticleCount());
}

} // namespace
