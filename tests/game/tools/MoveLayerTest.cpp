/*
 * Plays the vitamin tool with simulated fingers and checks what the scene, the sound log and the
 * rendered pixels show. The fixture opens the mother's check-up, picks the vitamin up and drags it
 * onto its target; lifting the finger then starts a timed sequence of glide, shrink with fade, and
 * completion. The tests sample that sequence frame by frame or at chosen moments, so their numbers
 * are seconds since the release. One case lets go early to show that none of it starts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/Screenshot.h"
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureAnimation.h"
#include "engine/director/Director.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "kids/KSProgressBar.h"
#include "tools/MoveLayer.h"
#include "ToolTestSupport.h"
#include "treatment/Role.h"
#include "treatment/ToolsSets.h"

using engine::Vec2;
using tooltest::kSlack;

namespace {

// A size mismatch ends only this helper, not the calling test, and keeps the loop from indexing
// past the end of the shorter list.
void expectTimes(const std::vector<double>& got, const std::vector<double>& want, const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], kSlack) << what << " #" << i;
}

class Vitamin : public tooltest::ToolScene {
protected:
    // Gives null when the scene does not open or no MoveLayer is in place after the pick-up, so
    // callers assert on the result before using it.
    MoveLayer* pickUpVitamin() {
        if (!open(tooltest::kMotherCheckUp)) return nullptr;
        pickUp("S1_vitamin");
        return tool<MoveLayer>();
    }
    // Drops the vitamin inside its target but off the target's centre, so that the glide shows.
    bool reachTargetOffCentre() {
        kids::KSRectSprite* sprite = toolSprite();
        const engine::Rect& r = sprite->m_rects.at(0);
        // The finger moves by the gap between the wanted point and the sprite's respond point,
        // because that point, not the finger, has to land there. The offset (40, -30) puts it 50
        // units from the centre.
        moveFingerBy(Vec2(r.midX() + 40, r.midY() - 30) - sprite->respondPoint(), 12);
        // Both halves matter: the target must have registered the vitamin, and the sprite must
        // still be over 20 units from the centre, or the glide time measured later would mean
        // nothing.
        return !Doctor::s_noMoveInRectYet && sprite->getPosition().distance(Vec2(r.midX(), r.midY())) > 20;
    }
};

TEST_F(Vitamin, CatalogueRowDrawsTheLayerOverTheDraggedVitamin) {
    const ToolSet* row = findToolSet("S1_vitamin");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->create, &MoveLayer::create);
    EXPECT_EQ(row->setUp, &MoveLayer::SetUp);
    EXPECT_EQ(row->zOrder, 40);
    EXPECT_STREQ(row->helpImage, "Image/EAR-UI/help_words/mommy_vc.png");
}

// Dropped on the mother: the mother opens her mouth with the pill sound at
// once; the vitamin glides 0.8 s, then shrinks to 0.3 and fades out over the
// same 0.5 s; at 1.3 s it is hidden and the bar fills; reward at 1.8 s,
// completion at 2.5 s. It stays at scale 0.3.
TEST_F(Vitamin, GlidesThenShrinksAndFadesAwayAndCompletes) {
    MoveLayer* tool = pickUpVitamin();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->getZOrder(), 40);
    ASSERT_NE(tool->m_progressBar, nullptr);
    EXPECT_FALSE(tool->m_hasPartItems);
    kids::KSSprite* icon = doctor->m_iconSprites[static_cast<std::size_t>(indexOf("S1_vitamin"))];
    engine::Armature* mother = doctor->m_role->m_armature;
    ASSERT_NE(mother, nullptr);

    ASSERT_TRUE(reachTargetOffCentre());
    mark();
    EXPECT_TRUE(tool->m_isUsed);
    EXPECT_EQ(mother->getAnimation()->getCurrentMovementID(), "open");
    EXPECT_EQ(h.audio().countStartingWith("effect play Sound/Take_pills.mp3"), 1);
    const engine::Rect target = toolSprite()->m_rects[0];
    const Vec2 centre(target.midX(), target.midY());
    release();

    // -1 means not seen yet. Each time is stored once, at the first frame where its condition
    // holds, and an event that never comes leaves -1, which fails the later comparison.
    double glidedAt = -1, shrinkFrom = -1, fadeFrom = -1, shrunkAt = -1, fadedAt = -1, hiddenAt = -1, fullAt = -1,
           goneAt = -1;
    float scaleMid = -1;
    int opacityMid = -1;
    auto heard = listen(2.7, [&](double t) {
        kids::KSRectSprite* vitamin = toolSprite();
        if (glidedAt < 0 && vitamin->getPosition() == centre) glidedAt = t;
        if (shrinkFrom < 0 && vitamin->getScale() < 1) shrinkFrom = t;
        if (fadeFrom < 0 && vitamin->getOpacity() < 255) fadeFrom = t;
        if (shrunkAt < 0 && std::fabs(vitamin->getScale() - 0.3f) < 1e-4f) shrunkAt = t;
        if (fadedAt < 0 && vitamin->getOpacity() == 0) fadedAt = t;
        // Half a frame at 60 frames a second either side of 1.05 s, the midpoint of the 0.8 to 1.3
        // s shrink, so the frame nearest the middle is sampled.
        if (std::fabs(t - 1.05) < 0.5 / 60) {
            scaleMid = vitamin->getScale();
            opacityMid = vitamin->getOpacity();
        }
        if (hiddenAt < 0 && !vitamin->isVisible()) hiddenAt = t;
        // The tool is looked up again before its bar is read, since the layer goes away at
        // completion while this callback keeps running until 2.7 s.
        if (fullAt < 0 && this->tool<MoveLayer>() && tool->m_progressBar->getValue() >= 100) fullAt = t;
        if (goneAt < 0 && !this->tool<MoveLayer>()) goneAt = t;
    });

    EXPECT_NEAR(glidedAt, 0.8, kSlack);
    // Shrinking and fading share the same half second right after the glide.
    EXPECT_NEAR(shrinkFrom, 0.8, kSlack);
    EXPECT_NEAR(fadeFrom, 0.8, kSlack);
    EXPECT_NEAR(shrunkAt, 1.3, kSlack);
    EXPECT_NEAR(fadedAt, 1.3, kSlack);
    // Halfway from 1 to 0.3 is 0.65, and half of 255 is about 128; the tolerances allow for the
    // sample being up to a frame off.
    EXPECT_NEAR(scaleMid, 0.65f, 0.05f);
    EXPECT_NEAR(opacityMid, 128, 20);
    EXPECT_NEAR(hiddenAt, 1.3, kSlack);
    EXPECT_NEAR(fullAt, 1.3, kSlack);
    EXPECT_EQ(toolSprite()->getPosition(), centre);

    EXPECT_EQ(h.audio().countStartingWith("effect play Sound/Take_pills.mp3"), 1);
    expectTimes(timesOf(heard, "Sound/bigstars.mp3"), {1.8}, "reward");
    expectTimes(timesOf(heard, "Sound/knit_yeah.mp3"), {2.5}, "completion");
    EXPECT_NEAR(goneAt, 2.5, kSlack);
    EXPECT_EQ(icon->getTag(), ToolDone);

    // Waits well past completion to show that nothing restores the scale or makes the vitamin
    // visible again.
    h.advance(2.0);
    EXPECT_FLOAT_EQ(toolSprite()->getScale(), 0.3f);
    EXPECT_FALSE(toolSprite()->isVisible());
}

// Let go before the target: the tool goes, nothing is taken or marked done.
TEST_F(Vitamin, ReleasingBeforeTheTargetRemovesTheTool) {
    ASSERT_NE(pickUpVitamin(), nullptr);
    moveFingerBy(Vec2(220, 150), 6);
    release();
    EXPECT_EQ(tool<MoveLayer>(), nullptr);
    // Three seconds outlast the full 2.5 s sequence, so a delayed sound or reward would have
    // appeared by now.
    h.advance(3);
    EXPECT_EQ(h.audio().countStartingWith("effect play Sound/Take_pills.mp3"), 0);
    EXPECT_EQ(h.audio().countStartingWith("effect play Sound/bigstars.mp3"), 0);
    EXPECT_NE(doctor->m_role->m_armature->getAnimation()->getCurrentMovementID(), "open");
    EXPECT_FLOAT_EQ(toolSprite()->getScale(), 1.0f);
    EXPECT_EQ(doctor->m_iconSprites[static_cast<std::size_t>(indexOf("S1_vitamin"))]->getTag(), ToolIcon);
}

// The vitamin half-way through shrinking into the mother's mouth.
TEST_F(Vitamin, DrawsTheVitaminShrinkingOnTheMother) {
    auto renderer = engine::SdlRenderer::createOffscreen(768, 1024);
    ASSERT_NE(renderer, nullptr);
    engine::Director::instance().setRenderer(renderer.get());
    ASSERT_NE(pickUpVitamin(), nullptr);
    ASSERT_TRUE(reachTarget());
    release();
    // At 0.6 s the glide is still running, so the vitamin is at full size and opacity when its
    // pixel is read.
    h.advance(0.6);
    const Vec2 centre = toolSprite()->getPosition();
    const engine::Color4B whole = renderer->pixelAtPoint(centre);
    // Now 1.0 s after the release, 0.2 s into the 0.5 s shrink: scale about 0.72 and opacity about
    // 153.
    h.advance(0.4);   // shrinking and fading
    const std::string path = mbtest::screenshotPath("vitamin_shrinking.png");
    EXPECT_TRUE(renderer->saveScreenshot(path)) << path;
    std::printf("screenshot: %s\n", path.c_str());
    // At 1.5 s the vitamin is hidden, and the reward at 1.8 s has not yet begun to draw over the
    // sampled point.
    h.advance(0.5);   // gone
    const engine::Color4B after = renderer->pixelAtPoint(centre);
    EXPECT_GT(std::abs(whole.r - after.r) + std::abs(whole.g - after.g) + std::abs(whole.b - after.b), 30)
        << "the vitamin is not drawn over the mother";
    // The director holds only a raw pointer, so it is cleared before the local renderer is
    // destroyed.
    engine::Director::instance().setRenderer(nullptr);
}

} // namespace
