#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/Screenshot.h"
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureAnimation.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/director/Director.h"
#include "engine/render/Texture.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/scene/Sprite.h"
#include "kids/KSProgressBar.h"
#include "kids/KSVisibleRect.h"
#include "tools/WeightLayer.h"
#include "ToolTestSupport.h"
#include "treatment/Role.h"

using engine::Vec2;
using tooltest::Heard;
using tooltest::kSlack;

namespace {

const char* kKey = "S1_weight";
const char* kExport = "Image/MainGame/bg03_1/weight/scale/scale.ExportJson";
constexpr int kFootFinger = 2;
constexpr int kOtherFinger = 3;
// The scale's movement: 120 frames, 2 s of holding.
constexpr float kMovementFrames = 120;

std::string textureOf(engine::Sprite* sprite) {
    return sprite && sprite->getTexture() ? sprite->getTexture()->path() : "";
}

class Scale : public tooltest::ToolScene {
protected:
    WeightLayer* placeScale() {
        if (!open(tooltest::kMotherCheckUp)) return nullptr;
        pickUp(kKey);
        if (!reachTarget()) return nullptr;
        release();
        scale = tool<WeightLayer>();
        return scale;
    }
    Vec2 foot() const { return scale->m_tapSprite->getPosition(); }
    float frame() const {
        return scale->m_toolArmature ? scale->m_toolArmature->getAnimation()->getCurrentFrame() : -1.0f;
    }
    int pressSounds() { return h.audio().countStartingWith("effect play Sound/weight_max.mp3 "); }
    // Holds the foot with `id` for `seconds`, then lets go.
    void holdFoot(double seconds, int id = kFootFinger) {
        const Vec2 p = foot();
        h.down(id, p);
        h.step();
        h.advance(seconds - 1.0 / 60);
        h.up(id, p);
        h.step();
    }

    WeightLayer* scale = nullptr;
};

// The drop puts the paused scale and the foot in place; the scale runs only
// while the foot is held, pauses when it is let go, and when its movement has
// played out (2 s of holding in all) the mother says "no" once, the bar fills
// and the tool completes.
TEST_F(Scale, RunsOnlyWhileTheFootIsHeldAndCompletesWhenItsMovementEnds) {
    ASSERT_NE(placeScale(), nullptr);
    EXPECT_EQ(scale->getZOrder(), 40);
    EXPECT_TRUE(scale->m_isUsed);
    EXPECT_FALSE(toolSprite()->isVisible());
    const Vec2 o = kids::KSVisibleRect::getDesignOffset();
    const Vec2 T = scale->configPoint("TargetPoint");
    ASSERT_NE(scale->m_toolArmature, nullptr);
    EXPECT_EQ(scale->m_toolArmature->getZOrder(), 2);
    EXPECT_EQ(scale->m_toolArmature->getPosition(), Vec2(o.x + 108 + T.x, o.y + 147 + T.y));
    EXPECT_TRUE(scale->m_toolArmature->getAnimation()->isPaused());
    ASSERT_NE(scale->m_tapSprite, nullptr);
    EXPECT_EQ(scale->m_tapSprite->getZOrder(), 4);
    EXPECT_EQ(foot(), Vec2(o.x + 281 + T.x, o.y + 320 + T.y));
    EXPECT_EQ(textureOf(scale->m_tapSprite), WeightLayer::kFootReleased);
    EXPECT_TRUE(scale->isContainTouch(scale->m_tapSprite));

    h.advance(1.0);
    EXPECT_FLOAT_EQ(frame(), 0) << "nothing runs before the foot is pressed";

    // Held for 0.5 s (with the finger moving a little), then let go.
    const Vec2 p = foot();
    h.down(kFootFinger, p);
    h.step();
    EXPECT_EQ(pressSounds(), 1);
    EXPECT_EQ(textureOf(scale->m_tapSprite), WeightLayer::kFootPressed);
    for (int i = 1; i <= 29; ++i) {
        h.move(kFootFinger, p + Vec2(static_cast<float>(i % 3), 0));
        h.step();
    }
    h.up(kFootFinger, p);
    h.step();
    const float held = frame();
    EXPECT_NEAR(held, 30, 2) << "half a second of the movement";
    EXPECT_EQ(textureOf(scale->m_tapSprite), WeightLayer::kFootReleased);
    EXPECT_TRUE(scale->m_toolArmature->getAnimation()->isPaused());
    h.advance(1.0);
    EXPECT_FLOAT_EQ(frame(), held) << "let go: the scale waits";

    // Short presses advance it only for the time they were held.
    holdFoot(0.25);
    EXPECT_NEAR(frame(), held + 15, 2);
    h.advance(0.5);
    EXPECT_NEAR(frame(), held + 15, 2);
    EXPECT_EQ(pressSounds(), 2);

    // Held to the end: the movement ends after the remaining time.
    engine::Armature* mother = doctor->m_role->m_armature;
    ASSERT_NE(mother, nullptr);
    const float left = (kMovementFrames - frame()) / 60;
    mark();
    h.down(kFootFinger, foot());
    double endedAt = -1, filledAt = -1, goneAt = -1;
    bool unloaded = false;
    int noStarts = 0;
    std::string lastMovement = mother->getAnimation()->getCurrentMovementID();
    auto countNo = [&] {
        const std::string now = mother->getAnimation()->getCurrentMovementID();
        if (now == "no" && lastMovement != "no") ++noStarts;
        lastMovement = now;
    };
    std::vector<Heard> heard = listen(4.5, [&](double t) {
        WeightLayer* live = this->tool<WeightLayer>();
        if (live && endedAt < 0 && !scale->m_toolArmature) {
            endedAt = t;
            unloaded = !engine::ArmatureDataManager::instance().isExportLoaded(kExport);
            EXPECT_FALSE(scale->m_tapSprite->isVisible()) << "the foot goes when the movement ends";
            EXPECT_EQ(mother->getAnimation()->getCurrentMovementID(), "no") << "the mother reacts at once";
        }
        if (live && filledAt < 0 && live->m_progressBar->getValue() >= 100) filledAt = t;
        if (!live && goneAt < 0) goneAt = t;
        countNo();
    });
    // Two more ticks of the scene's 3 s patient timer: no second "no".
    listen(6.5, [&](double) { countNo(); });
    h.up(kFootFinger, Vec2());
    h.step();
    EXPECT_NEAR(endedAt, left, kSlack);
    EXPECT_TRUE(unloaded);
    EXPECT_NEAR(filledAt, endedAt, kSlack);
    EXPECT_EQ(noStarts, 1) << "the mother's \"no\" plays once";
    EXPECT_FALSE(doctor->m_rolePending);
    ASSERT_EQ(timesOf(heard, "Sound/bigstars.mp3").size(), 1u);
    EXPECT_NEAR(timesOf(heard, "Sound/bigstars.mp3")[0], endedAt + 0.5, kSlack);
    ASSERT_EQ(timesOf(heard, "Sound/knit_yeah.mp3").size(), 1u);
    EXPECT_NEAR(goneAt, endedAt + 1.2, kSlack);
    EXPECT_EQ(doctor->m_iconSprites[static_cast<std::size_t>(indexOf(kKey))]->getTag(), ToolDone);
    EXPECT_FALSE(toolSprite()->isVisible());
}

// A second finger on the foot while the first holds it is swallowed by the tool
// layer: no second press, and the first finger's release still pauses the
// scale. A cancelled hold ends as a release does.
TEST_F(Scale, ASecondFingerIsSwallowedAndTheFirstFingersReleaseStillPauses) {
    ASSERT_NE(placeScale(), nullptr);
    const Vec2 p = foot();
    const double downAt = h.now();
    h.down(kFootFinger, p);
    h.step();
    h.advance(0.2);
    h.down(kOtherFinger, p + Vec2(4, 4));
    h.step();
    h.advance(0.1);
    EXPECT_EQ(pressSounds(), 1);
    EXPECT_FALSE(scale->isContainTouch(scale->m_tapSprite));
    h.up(kOtherFinger, p + Vec2(4, 4));
    h.step();
    EXPECT_FALSE(scale->m_toolArmature->getAnimation()->isPaused()) << "the first finger still holds";
    EXPECT_EQ(textureOf(scale->m_tapSprite), WeightLayer::kFootPressed);
    h.advance(0.2);
    const double upAt = h.now();
    h.up(kFootFinger, p);
    h.step();
    const float held = frame();
    EXPECT_NEAR(held, (upAt - downAt) * 60, 2) << "ran for as long as the first finger held";
    EXPECT_TRUE(scale->m_toolArmature->getAnimation()->isPaused());
    EXPECT_EQ(textureOf(scale->m_tapSprite), WeightLayer::kFootReleased);
    h.advance(0.5);
    EXPECT_FLOAT_EQ(frame(), held);

    // The foot takes a finger again; a cancel of that hold pauses the scale too.
    h.down(kOtherFinger, p);
    h.step();
    EXPECT_EQ(pressSounds(), 2);
    h.advance(0.25);
    h.cancel(kOtherFinger);
    h.step();
    const float afterCancel = frame();
    EXPECT_NEAR(afterCancel, held + 15, 2);
    h.advance(0.5);
    EXPECT_FLOAT_EQ(frame(), afterCancel);
    EXPECT_TRUE(scale->isContainTouch(scale->m_tapSprite));
    EXPECT_EQ(textureOf(scale->m_tapSprite), WeightLayer::kFootReleased);
}

// An export the pack does not have: one clear log line, no armature, and one
// press of the foot is the whole weighing, so the modal tool does not stay for ever.
TEST_F(Scale, WithoutItsArmatureOnePressCompletesTheTool) {
    ASSERT_NE(open(tooltest::kMotherCheckUp), nullptr);
    engine::Value entry = doctor->m_config[kKey];
    entry.set("animation", "Image/MainGame/bg03_1/weight/none/none");
    doctor->m_config.set(kKey, entry);
    pickUp(kKey);
    ASSERT_TRUE(reachTarget());
    release();
    scale = tool<WeightLayer>();
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(scale->m_toolArmature, nullptr);
    EXPECT_TRUE(h.log().contains("cannot load the armature export Image/MainGame/bg03_1/weight/none/none"));
    ASSERT_NE(scale->m_tapSprite, nullptr);
    h.advance(0.5);
    EXPECT_NE(tool<WeightLayer>(), nullptr);
    holdFoot(0.1);
    EXPECT_FALSE(scale->m_tapSprite->isVisible());
    h.advance(1.3);
    EXPECT_EQ(tool<WeightLayer>(), nullptr);
    EXPECT_EQ(doctor->m_iconSprites[static_cast<std::size_t>(indexOf(kKey))]->getTag(), ToolDone);
}

// The scale as the player sees it while weighing.
TEST_F(Scale, ShowsTheScaleAndTheFoot) {
    auto renderer = engine::SdlRenderer::createOffscreen(768, 1024);
    ASSERT_NE(renderer, nullptr);
    engine::Director::instance().setRenderer(renderer.get());
    ASSERT_NE(open(tooltest::kMotherCheckUp), nullptr);
    const Vec2 o = kids::KSVisibleRect::getDesignOffset();
    const Vec2 footAt(o.x + 281, o.y + 320);
    const engine::Color4B before = renderer->pixelAtPoint(footAt);
    pickUp(kKey);
    ASSERT_TRUE(reachTarget());
    release();
    scale = tool<WeightLayer>();
    ASSERT_NE(scale, nullptr);
    h.advance(3.0);   // the hand and the help banner have gone
    h.down(kFootFinger, foot());
    h.advance(0.8);
    EXPECT_GT(frame(), 30);
    const std::string path = mbtest::screenshotPath("scale_weighing.png");
    EXPECT_TRUE(renderer->saveScreenshot(path)) << path;
    std::printf("screenshot: %s\n", path.c_str());
    const engine::Color4B now = renderer->pixelAtPoint(footAt);
    EXPECT_GT(std::abs(now.r - before.r) + std::abs(now.g - before.g) + std::abs(now.b - before.b), 30)
        << "no foot drawn";
    h.up(kFootFinger, foot());
    h.step();
}

} // namespace
