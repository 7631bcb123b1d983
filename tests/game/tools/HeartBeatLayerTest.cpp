#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/Screenshot.h"
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureAnimation.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/render/Texture.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Sprite.h"
#include "kids/KSProgressBar.h"
#include "kids/KSVisibleRect.h"
#include "tools/HeartBeatLayer.h"
#include "ToolTestSupport.h"

using engine::Vec2;
using tooltest::Heard;
using tooltest::kSlack;

namespace {

const char* kKey = "S1_stethoscope";
const char* kHeartExport = "Image/MainGame/bg03_1/stethoscope/heart1/heart1.ExportJson";
const char* kVoice = "Sound/VoiceOver/mommy1_normal.mp3";

engine::Sprite* heartPicture(engine::Node* tool) {
    for (engine::Node* child : tool->getChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        if (sprite && sprite->getTexture() && sprite->getTexture()->path() == HeartBeatLayer::kHeartPicture)
            return sprite;
    }
    return nullptr;
}

engine::Armature* heartArmature(engine::Node* tool) {
    for (engine::Node* child : tool->getChildren())
        if (auto* a = dynamic_cast<engine::Armature*>(child); a && a->getName() == HeartBeatLayer::kHeartArmature)
            return a;
    return nullptr;
}

class Stethoscope : public tooltest::ToolScene {};

// Dragged upward, the stethoscope stops at y = 400; below that it follows the
// finger's moves (by their distance, from where it is held).
TEST_F(Stethoscope, IsHeldAtOrBelowFourHundredWhileDragged) {
    ASSERT_NE(open(tooltest::kMotherCheckUp), nullptr);
    pickUp(kKey);
    ASSERT_NE(tool<HeartBeatLayer>(), nullptr);
    kids::KSRectSprite* sprite = toolSprite();
    ASSERT_LT(finger.y, 400);
    EXPECT_EQ(sprite->getPosition(), finger);
    // Out to the right of the target first, then straight up.
    moveFingerBy(Vec2(660 - finger.x, 0), 6);
    const float x = sprite->getPositionX();
    struct Step {
        float fingerY;
        float spriteY;
    };
    const Step steps[] = {{250, 250}, {399, 399}, {430, 400}, {700, 400}, {900, 400}, {800, 300}, {650, 150}};
    for (const Step& s : steps) {
        moveFingerBy(Vec2(0, s.fingerY - finger.y), 4);
        EXPECT_FLOAT_EQ(sprite->getPositionY(), s.spriteY) << "finger at y " << s.fingerY;
        EXPECT_FLOAT_EQ(sprite->getPositionX(), x);
        EXPECT_LE(sprite->getPositionY(), 400);
    }
    release();
    EXPECT_EQ(tool<HeartBeatLayer>(), nullptr) << "let go outside the target: cancelled";
}

// On a tall phone the mother and her target stand higher, in the centred design
// area: the height limit stands in that area too, so the stethoscope still reaches her.
TEST_F(Stethoscope, OnATallScreenItIsHeldInTheDesignAreaAndStillReachesTheBelly) {
    engine::Director::instance().setFrameSize(engine::Size(540, 1170));   // design offset (0, 320)
    ASSERT_NE(open(tooltest::kMotherCheckUp), nullptr);
    const float limit = 400 + kids::KSVisibleRect::getDesignOffset().y;
    ASSERT_GT(limit, 400);
    pickUp(kKey);
    kids::KSRectSprite* sprite = toolSprite();
    moveFingerBy(Vec2(660 - finger.x, 0), 6);
    moveFingerBy(Vec2(0, 1300 - finger.y), 8);
    EXPECT_FLOAT_EQ(sprite->getPositionY(), limit);
    moveFingerBy(Vec2(0, 300 - finger.y), 8);
    ASSERT_TRUE(reachTarget(0, 30));
    EXPECT_TRUE(tool<HeartBeatLayer>()->m_isUsed);
    release();
}

// One use, from the drop to the check mark, in three set-ups: the pack's strip
// (the scanner last: glide and heart), a strip with another last tool (no glide,
// no heart) and a heart whose movement loops (no "complete", so no voice-over).
struct StripCase {
    const char* name;
    const char* lastKey;   // the key the scene set up last; null: the pack's own (the scanner)
    bool loopHeart;
    bool glides;
    bool voice;
};

class StethoscopeRun : public tooltest::ToolScene, public ::testing::WithParamInterface<StripCase> {};

TEST_P(StethoscopeRun, CompletesFourSecondsAfterTheDrop) {
    const StripCase& run = GetParam();
    ASSERT_NE(open(tooltest::kMotherCheckUp), nullptr);
    ASSERT_EQ(doctor->m_toolNames.back(), "S1_b");
    if (run.lastKey) doctor->m_setupIndex = indexOf(run.lastKey);
    const Vec2 o = kids::KSVisibleRect::getDesignOffset();
    engine::ColorLayer* parts = nullptr;
    for (engine::ColorLayer* layer : doctor->m_partItems)
        if (layer->getChildrenCount() == 1 && layer->getChildren()[0]->getOpacity() == 0) parts = layer;
    ASSERT_NE(parts, nullptr) << "the belly picture of the stethoscope";

    pickUp(kKey);
    auto* stethoscope = tool<HeartBeatLayer>();
    ASSERT_NE(stethoscope, nullptr);
    EXPECT_EQ(stethoscope->getZOrder(), 40);
    EXPECT_EQ(stethoscope->m_patientName, "mommy1");
    ASSERT_TRUE(reachTarget());
    mark();
    EXPECT_TRUE(stethoscope->m_isUsed);
    EXPECT_EQ(doctor->m_curPartItem, parts);
    EXPECT_EQ(parts->getChildren()[0]->getOpacity(), 255) << "the belly picture shows at the drop";
    release();
    const engine::Rect rect = toolSprite()->m_rects[0];
    const Vec2 dropped = toolSprite()->getPosition();

    double heartAt = -1, filledAt = -1, goneAt = -1;
    Vec2 at1s;
    bool heartPlaced = false, unloadedAtEnd = false;
    std::vector<Heard> heard = listen(6.0, [&](double t) {
        HeartBeatLayer* live = this->tool<HeartBeatLayer>();
        if (std::fabs(t - 1.1) < 0.5 / 60) at1s = toolSprite()->getPosition();
        if (live && heartAt < 0 && heartPicture(live)) {
            heartAt = t;
            engine::Armature* heart = heartArmature(live);
            heartPlaced = heart && heart->getZOrder() == 2 && heart->getPosition() == Vec2(o.x + 490, o.y + 516) &&
                          heartPicture(live)->getZOrder() == 1 &&
                          heartPicture(live)->getPosition() == Vec2(o.x + 595, o.y + 616);
            if (heart && run.loopHeart) heart->getAnimation()->playByIndex(0, -1, -1, 1);
        }
        if (live && filledAt < 0 && live->m_progressBar->getValue() >= 100) filledAt = t;
        if (!live && goneAt < 0) {
            goneAt = t;
            unloadedAtEnd = !engine::ArmatureDataManager::instance().isExportLoaded(kHeartExport);
        }
    });

    if (run.glides) {
        EXPECT_EQ(at1s, Vec2(rect.midX(), rect.midY() - 550)) << "glides 1 s to 550 below the target";
        EXPECT_NEAR(heartAt, 1.0, kSlack);
        EXPECT_TRUE(heartPlaced);
        ASSERT_EQ(timesOf(heard, HeartBeatLayer::kHeartSound).size(), 1u);
        EXPECT_NEAR(timesOf(heard, HeartBeatLayer::kHeartSound)[0], 1.0, kSlack);
        EXPECT_TRUE(unloadedAtEnd);
    } else {
        EXPECT_EQ(at1s, dropped) << "stays where it was dropped";
        EXPECT_LT(heartAt, 0) << "no heart display";
        EXPECT_TRUE(timesOf(heard, HeartBeatLayer::kHeartSound).empty());
    }
    // The heart movement (200 frames) ends 3.33 s after it started.
    const std::vector<double> voice = timesOf(heard, kVoice);
    if (run.voice) {
        ASSERT_EQ(voice.size(), 1u);
        EXPECT_NEAR(voice[0], 1.0 + 200.0 / 60, kSlack);
    } else {
        EXPECT_TRUE(voice.empty());
    }
    // The bar fills 4 s after the drop, whatever the heart does; reward and completion follow.
    EXPECT_NEAR(filledAt, 4.0, kSlack);
    ASSERT_EQ(timesOf(heard, "Sound/bigstars.mp3").size(), 1u);
    EXPECT_NEAR(timesOf(heard, "Sound/bigstars.mp3")[0], 4.5, kSlack);
    ASSERT_EQ(timesOf(heard, "Sound/knit_yeah.mp3").size(), 1u);
    EXPECT_NEAR(timesOf(heard, "Sound/knit_yeah.mp3")[0], 5.2, kSlack);
    EXPECT_NEAR(goneAt, 5.2, kSlack);
    EXPECT_EQ(doctor->m_iconSprites[static_cast<std::size_t>(indexOf(kKey))]->getTag(), ToolDone);
    EXPECT_FALSE(toolSprite()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Strips, StethoscopeRun,
                         ::testing::Values(StripCase{"ScannerLast", nullptr, false, true, true},
                                           StripCase{"ScaleLast", "S1_weight", false, false, false},
                                           StripCase{"LoopingHeart", nullptr, true, true, false}),
                         [](const ::testing::TestParamInfo<StripCase>& info) { return std::string(info.param.name); });

// Dropped on the belly, the stethoscope glides 550 below the target's middle: the
// picture keeps most of what it shows (the chest piece and the tube) on the screen,
// the chest piece on the belly, instead of going off the bottom edge.
TEST_F(Stethoscope, AfterItsGlideTheChestPieceRestsOnTheBelly) {
    auto renderer = engine::SdlRenderer::createOffscreen(768, 1024);
    ASSERT_NE(renderer, nullptr);
    engine::Director::instance().setRenderer(renderer.get());
    ASSERT_NE(open(tooltest::kMotherCheckUp), nullptr);
    ASSERT_EQ(doctor->m_toolNames.back(), "S1_b");
    pickUp(kKey);
    ASSERT_TRUE(reachTarget());
    moveFingerBy(Vec2(12, -6), 3);   // the finger goes on a little, then lifts
    release();
    const engine::Rect target = toolSprite()->m_rects[0];
    h.advance(1.2);
    kids::KSRectSprite* sprite = toolSprite();
    ASSERT_TRUE(sprite->isVisible());
    ASSERT_NEAR(sprite->getPositionY(), target.midY() - 550, 1);
    const std::string path = mbtest::screenshotPath("stethoscope_on_the_belly.png");
    EXPECT_TRUE(renderer->saveScreenshot(path)) << path;
    std::printf("screenshot: %s\n", path.c_str());
    engine::RefPtr<engine::Texture> picture(engine::Texture::createWithFile(sprite->texturePath()));
    ASSERT_NE(picture.get(), nullptr);
    const engine::Rect box = sprite->getBoundingBox();
    const float H = engine::Director::instance().getVisibleSize().height;
    int shown = 0, opaque = 0, topmost = -1;
    for (int y = 0; y < picture->height(); ++y)
        for (int x = 0; x < picture->width(); ++x) {
            if (picture->pixelAt(x, y).a < 128) continue;
            ++opaque;
            if (topmost < 0) topmost = y;
            const float worldY = box.maxY() - static_cast<float>(y) * box.size.height / picture->height();
            shown += worldY >= 0 && worldY <= H;
        }
    ASSERT_GT(opaque, 0);
    EXPECT_GT(shown, opaque * 6 / 10) << shown << " of " << opaque << " pixels on the screen";
    // The topmost part (the chest piece) ends inside the target it was dropped on.
    const float chestTop = box.maxY() - static_cast<float>(topmost) * box.size.height / picture->height();
    EXPECT_GE(chestTop, target.minY());
    EXPECT_LE(chestTop - 80, target.maxY());
}

// The heart on screen while the stethoscope listens.
TEST_F(Stethoscope, ShowsTheBeatingHeart) {
    auto renderer = engine::SdlRenderer::createOffscreen(768, 1024);
    ASSERT_NE(renderer, nullptr);
    engine::Director::instance().setRenderer(renderer.get());
    ASSERT_NE(open(tooltest::kMotherCheckUp), nullptr);
    const Vec2 o = kids::KSVisibleRect::getDesignOffset();
    const Vec2 heartAt(o.x + 595, o.y + 616);
    const engine::Color4B before = renderer->pixelAtPoint(heartAt);
    pickUp(kKey);
    ASSERT_TRUE(reachTarget());
    release();
    h.advance(2.0);
    auto* stethoscope = tool<HeartBeatLayer>();
    ASSERT_NE(stethoscope, nullptr);
    ASSERT_NE(heartArmature(stethoscope), nullptr);
    const std::string path = mbtest::screenshotPath("stethoscope_heart.png");
    EXPECT_TRUE(renderer->saveScreenshot(path)) << path;
    std::printf("screenshot: %s\n", path.c_str());
    const engine::Color4B now = renderer->pixelAtPoint(heartAt);
    EXPECT_GT(std::abs(now.r - before.r) + std::abs(now.g - before.g) + std::abs(now.b - before.b), 30)
        << "no heart picture drawn";
}

} // namespace
