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
#include "tools/BloodPressure.h"
#include "ToolTestSupport.h"

using engine::Vec2;
using tooltest::Heard;
using tooltest::kSlack;

namespace {

const char* kKey = "S1_sphygmomanometer";
const char* kExport = "Image/MainGame/bg03_1/sphygmomanometer/sph/sph.ExportJson";
const char* kTono = "Sound/tono.mp3";
constexpr int kTapFinger = 2;
constexpr int kOtherFinger = 3;

std::string textureOf(engine::Sprite* sprite) {
    return sprite && sprite->getTexture() ? sprite->getTexture()->path() : "";
}

engine::Node* childWithTexture(engine::Node* parent, const std::string& texture) {
    for (engine::Node* child : parent->getChildren())
        if (textureOf(dynamic_cast<engine::Sprite*>(child)) == texture) return child;
    return nullptr;
}

class BloodPressureTool : public tooltest::ToolScene {
protected:
    // The cuff picked up, dropped on the mother and let go of; the bulb and the
    // body have finished sliding in when `settle`.
    BloodPressure* placeCuff(bool settle = true) {
        if (!open(tooltest::kMotherCheckUp)) return nullptr;
        pickUp(kKey);
        if (!reachTarget()) return nullptr;
        release();
        cuff = tool<BloodPressure>();
        if (cuff && settle) h.advance(0.6);
        return cuff;
    }

    Vec2 bulb() const { return cuff->m_tapSprite->getPosition(); }
    float frame() const {
        return cuff->m_toolArmature ? cuff->m_toolArmature->getAnimation()->getCurrentFrame() : -1.0f;
    }
    int tonos() { return h.audio().countStartingWith(std::string("effect play ") + kTono + " "); }
    void tapBulb(int id = kTapFinger) {
        h.down(id, bulb());
        h.step();
        h.up(id, bulb());
        h.step();
    }

    BloodPressure* cuff = nullptr;
};

// The whole use: the drop brings the device, every tap plays the armature for
// 1.5 s starting 0.2 s later, and when its movement (3 s) has ended the bar
// fills, the reward plays and the icon is marked done.
TEST_F(BloodPressureTool, TapsRunTheCuffUntilItsMovementEndsAndTheToolCompletes) {
    ASSERT_NE(placeCuff(false), nullptr);
    EXPECT_EQ(cuff->getZOrder(), 40);
    EXPECT_TRUE(cuff->m_isUsed);
    EXPECT_FALSE(toolSprite()->isVisible());
    const Vec2 o = kids::KSVisibleRect::getDesignOffset();

    // The device armature, paused on its first frame.
    ASSERT_NE(cuff->m_toolArmature, nullptr);
    EXPECT_EQ(cuff->m_toolArmature->getParent(), cuff);
    EXPECT_EQ(cuff->m_toolArmature->getZOrder(), 200);
    EXPECT_EQ(cuff->m_toolArmature->getPosition(), Vec2(o.x + 50, o.y + 400));
    EXPECT_TRUE(cuff->m_toolArmature->getAnimation()->isPaused());
    // Bulb (a registered touch sprite) and body, sliding in from the dropped tool.
    ASSERT_NE(cuff->m_tapSprite, nullptr);
    ASSERT_NE(cuff->m_bodySprite, nullptr);
    EXPECT_TRUE(cuff->isContainTouch(cuff->m_tapSprite));
    EXPECT_EQ(cuff->m_tapSprite->getZOrder(), 5);
    EXPECT_EQ(cuff->m_bodySprite->getZOrder(), 4);
    EXPECT_EQ(textureOf(cuff->m_tapSprite), BloodPressure::kBulbReleased);
    EXPECT_EQ(textureOf(cuff->m_bodySprite), BloodPressure::kBody);
    EXPECT_LT(cuff->m_tapSprite->getPosition().distance(toolSprite()->getPosition()), 30.0f);
    engine::Node* hand = childWithTexture(cuff, "Image/EAR-UI/ui_hand_lead.png");
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->getZOrder(), 20);
    EXPECT_EQ(hand->getPosition(), Vec2(o.x + 680, o.y + 250));

    h.advance(0.5);
    EXPECT_EQ(cuff->m_tapSprite->getPosition(), Vec2(o.x + 626.5f, o.y + 261));
    EXPECT_EQ(cuff->m_bodySprite->getPosition(), Vec2(o.x + 601, o.y + 363));
    EXPECT_FLOAT_EQ(frame(), 0);
    h.advance(1.4);
    EXPECT_EQ(childWithTexture(cuff, "Image/EAR-UI/ui_hand_lead.png"), nullptr) << "the hand blinks for 1.8 s";

    // First tap: the pressed bulb while the finger is down, the sound, then the play window.
    const Vec2 p = bulb();
    h.down(kTapFinger, p);
    h.step();
    EXPECT_EQ(tonos(), 1);
    EXPECT_EQ(textureOf(cuff->m_tapSprite), BloodPressure::kBulbPressed);
    EXPECT_FALSE(cuff->isContainTouch(cuff->m_tapSprite));
    h.move(kTapFinger, p + Vec2(3, 0));
    h.advance(0.1);
    EXPECT_EQ(textureOf(cuff->m_tapSprite), BloodPressure::kBulbPressed) << "held: still pressed";
    h.up(kTapFinger, p + Vec2(3, 0));
    h.step();
    EXPECT_EQ(textureOf(cuff->m_tapSprite), BloodPressure::kBulbReleased) << "the release reaches the bulb";
    EXPECT_FLOAT_EQ(frame(), 0) << "the armature waits 0.2 s";
    h.advance(0.15);
    EXPECT_GT(frame(), 0);
    h.advance(1.5);   // 1.78 s after the tap: the window is over
    const float afterOne = frame();
    EXPECT_NEAR(afterOne, 90, 2) << "one tap plays 1.5 s of the 3 s movement";
    EXPECT_TRUE(cuff->isContainTouch(cuff->m_tapSprite));
    h.advance(1.0);
    EXPECT_FLOAT_EQ(frame(), afterOne) << "paused between taps";

    // Second tap: the movement ends inside its window.
    mark();
    h.down(kTapFinger, bulb());
    h.step();
    h.up(kTapFinger, bulb());
    double endedAt = -1, filledAt = -1, goneAt = -1;
    bool unloadedWhenEnded = false, spriteShown = false;
    std::vector<Heard> heard = listen(4.0, [&](double t) {
        if (toolSprite()->isVisible()) spriteShown = true;
        if (endedAt < 0 && this->tool<BloodPressure>() && !cuff->m_toolArmature) {
            endedAt = t;
            unloadedWhenEnded = !engine::ArmatureDataManager::instance().isExportLoaded(kExport);
        }
        if (filledAt < 0 && this->tool<BloodPressure>() && cuff->m_progressBar->getValue() >= 100) filledAt = t;
        if (goneAt < 0 && !this->tool<BloodPressure>()) goneAt = t;
    });
    EXPECT_NEAR(endedAt, 0.2 + 1.5, kSlack) << "two taps play the whole movement";
    EXPECT_TRUE(unloadedWhenEnded);
    EXPECT_NEAR(filledAt, endedAt, kSlack);
    ASSERT_EQ(timesOf(heard, "Sound/bigstars.mp3").size(), 1u);
    EXPECT_NEAR(timesOf(heard, "Sound/bigstars.mp3")[0], endedAt + 0.5, kSlack);
    ASSERT_EQ(timesOf(heard, "Sound/knit_yeah.mp3").size(), 1u);
    EXPECT_NEAR(timesOf(heard, "Sound/knit_yeah.mp3")[0], endedAt + 1.2, kSlack);
    EXPECT_NEAR(goneAt, endedAt + 1.2, kSlack);
    EXPECT_FALSE(spriteShown) << "the dragged tool stays hidden to the end";
    kids::KSSprite* icon = doctor->m_iconSprites[static_cast<std::size_t>(indexOf(kKey))];
    EXPECT_EQ(icon->getTag(), ToolDone);
    EXPECT_TRUE(icon->getChildByTag(ToolIconImage)->isVisible()) << "the strip has the tool back";
    EXPECT_FALSE(toolSprite()->isVisible());
}

// While the armature plays (1.7 s from a tap) the bulb is out of the layer's
// forwarding: taps then are swallowed and only one window plays; after it the
// bulb takes taps again.
TEST_F(BloodPressureTool, ASecondTapWithinOnePointSevenSecondsIsSwallowed) {
    ASSERT_NE(placeCuff(), nullptr);
    const double t0 = h.now();
    tapBulb();
    ASSERT_EQ(tonos(), 1);
    for (double at : {0.3, 0.9, 1.6}) {
        h.advance(t0 + at - h.now());
        tapBulb(kOtherFinger);
        EXPECT_EQ(tonos(), 1) << "a tap " << at << " s after the first";
        EXPECT_EQ(textureOf(cuff->m_tapSprite), BloodPressure::kBulbReleased) << at;
    }
    h.advance(t0 + 1.8 - h.now());
    EXPECT_NEAR(frame(), 90, 2) << "the swallowed taps added no play time";
    tapBulb(kOtherFinger);
    EXPECT_EQ(tonos(), 2) << "1.7 s after a tap the bulb takes taps again";
    EXPECT_EQ(textureOf(cuff->m_tapSprite), BloodPressure::kBulbReleased);
}

// A second finger on the bulb while the first holds it is swallowed by the tool
// layer, and the first finger's release still reaches the bulb.
TEST_F(BloodPressureTool, ASecondFingerOnTheHeldBulbIsSwallowed) {
    ASSERT_NE(placeCuff(), nullptr);
    const Vec2 p = bulb();
    h.down(kTapFinger, p);
    h.step();
    h.advance(0.3);
    tapBulb(kOtherFinger);
    h.down(kOtherFinger, p + Vec2(5, 5));
    h.step();
    h.move(kOtherFinger, p + Vec2(40, 5));
    h.step();
    EXPECT_EQ(tonos(), 1);
    EXPECT_EQ(textureOf(cuff->m_tapSprite), BloodPressure::kBulbPressed);
    h.move(kTapFinger, p + Vec2(2, 2));
    h.up(kTapFinger, p + Vec2(2, 2));
    h.step();
    EXPECT_EQ(textureOf(cuff->m_tapSprite), BloodPressure::kBulbReleased) << "the holding finger's release is lost";
    h.up(kOtherFinger, p + Vec2(40, 5));
    h.step();
    EXPECT_EQ(textureOf(cuff->m_tapSprite), BloodPressure::kBulbReleased);
    h.advance(1.5);
    EXPECT_NEAR(frame(), 90, 2);
    EXPECT_EQ(tonos(), 1);
}

// The system cancels the finger on the bulb: the bulb is let go as on a release.
TEST_F(BloodPressureTool, ACancelledPressLetsTheBulbGo) {
    ASSERT_NE(placeCuff(), nullptr);
    h.down(kTapFinger, bulb());
    h.step();
    ASSERT_EQ(textureOf(cuff->m_tapSprite), BloodPressure::kBulbPressed);
    h.cancel(kTapFinger);
    h.step();
    EXPECT_EQ(textureOf(cuff->m_tapSprite), BloodPressure::kBulbReleased);
    h.advance(2);
    tapBulb();   // the bulb takes taps again
    EXPECT_EQ(tonos(), 2);
}

// Let go before it reached the mother: the tool goes, nothing is loaded or done.
TEST_F(BloodPressureTool, ReleasedBeforeTheTargetTheToolIsCancelled) {
    ASSERT_NE(open(tooltest::kMotherCheckUp), nullptr);
    pickUp(kKey);
    ASSERT_NE(tool<BloodPressure>(), nullptr);
    moveFingerBy(Vec2(0, 120), 6);
    release();
    EXPECT_EQ(tool<BloodPressure>(), nullptr);
    EXPECT_FALSE(engine::ArmatureDataManager::instance().isExportLoaded(kExport));
    EXPECT_EQ(doctor->m_iconSprites[static_cast<std::size_t>(indexOf(kKey))]->getTag(), ToolIcon);
    EXPECT_FALSE(toolSprite()->isVisible());
}

// An export the pack does not have: one clear log line, no armature, and the
// first tap is the whole measurement, so the modal tool does not stay for ever.
TEST_F(BloodPressureTool, WithoutItsArmatureOneTapCompletesTheTool) {
    ASSERT_NE(open(tooltest::kMotherCheckUp), nullptr);
    engine::Value entry = doctor->m_config[kKey];
    entry.set("animation", "Image/MainGame/bg03_1/sphygmomanometer/none/none");
    doctor->m_config.set(kKey, entry);
    pickUp(kKey);
    ASSERT_TRUE(reachTarget());
    release();
    cuff = tool<BloodPressure>();
    ASSERT_NE(cuff, nullptr);
    EXPECT_EQ(cuff->m_toolArmature, nullptr);
    EXPECT_TRUE(h.log().contains("cannot load the armature export Image/MainGame/bg03_1/sphygmomanometer/none/none"));
    h.advance(0.6);
    tapBulb();
    h.advance(1.5);
    EXPECT_NE(tool<BloodPressure>(), nullptr) << "the tap's window is still open";
    h.advance(1.5);
    EXPECT_EQ(tool<BloodPressure>(), nullptr);
    EXPECT_EQ(doctor->m_iconSprites[static_cast<std::size_t>(indexOf(kKey))]->getTag(), ToolDone);
}

// What the player sees between two taps: the device beside the mother, its
// bulb and body drawn where the scene showed only the room before the drop.
TEST_F(BloodPressureTool, ShowsTheDeviceBesideTheMother) {
    auto renderer = engine::SdlRenderer::createOffscreen(768, 1024);
    ASSERT_NE(renderer, nullptr);
    engine::Director::instance().setRenderer(renderer.get());
    ASSERT_NE(open(tooltest::kMotherCheckUp), nullptr);
    const Vec2 o = kids::KSVisibleRect::getDesignOffset();
    const Vec2 bulbAt(o.x + 626.5f, o.y + 261), bodyAt(o.x + 601, o.y + 363 + 40);
    const engine::Color4B bulbBefore = renderer->pixelAtPoint(bulbAt);
    const engine::Color4B bodyBefore = renderer->pixelAtPoint(bodyAt);
    pickUp(kKey);
    ASSERT_TRUE(reachTarget());
    release();
    cuff = tool<BloodPressure>();
    ASSERT_NE(cuff, nullptr);
    h.advance(3.0);   // slid in; the hand and the help banner have gone
    tapBulb();
    h.advance(0.9);
    EXPECT_GT(frame(), 30);
    const std::string path = mbtest::screenshotPath("blood_pressure_in_use.png");
    EXPECT_TRUE(renderer->saveScreenshot(path)) << path;
    std::printf("screenshot: %s\n", path.c_str());
    auto differs = [](engine::Color4B a, engine::Color4B b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30;
    };
    EXPECT_TRUE(differs(renderer->pixelAtPoint(bulbAt), bulbBefore)) << "no bulb drawn";
    EXPECT_TRUE(differs(renderer->pixelAtPoint(bodyAt), bodyBefore)) << "no gauge drawn";
}

} // namespace
