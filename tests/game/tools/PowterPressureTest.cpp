#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/Screenshot.h"
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureAnimation.h"
#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/scene/Sprite.h"
#include "kids/KSProgressBar.h"
#include "tools/PowterPressure.h"
#include "ToolTestSupport.h"
#include "treatment/Role.h"
#include "treatment/ToolsSets.h"

using engine::Vec2;
using tooltest::kSlack;

namespace {

std::string textureOf(engine::Node* node) {
    auto* sprite = dynamic_cast<engine::Sprite*>(node);
    return sprite && sprite->getTexture() ? sprite->getTexture()->path() : "";
}

// Children of `parent` at z-order `z` of class T.
template <class T>
std::vector<T*> childrenAt(engine::Node* parent, int z) {
    std::vector<T*> out;
    for (engine::Node* child : parent->getChildren())
        if (auto* t = dynamic_cast<T*>(child); t && child->getZOrder() == z) out.push_back(t);
    return out;
}

engine::Sprite* leadHand(engine::Node* tool) {
    for (engine::Node* child : tool->getChildren())
        if (textureOf(child) == "Image/EAR-UI/ui_hand_lead.png") return static_cast<engine::Sprite*>(child);
    return nullptr;
}

class Powder : public tooltest::ToolScene {
protected:
    static constexpr int kTap = 2;
    static constexpr int kOther = 3;

    // The baby's care with the powder dropped on the baby; the dragging finger stays down.
    PowterPressure* dropPowder() {
        if (!open(tooltest::kBabyCare)) return nullptr;
        pickUp("S4_powder");
        if (!tool<PowterPressure>()) return nullptr;
        if (!reachTarget()) return nullptr;
        return tool<PowterPressure>();
    }
    // The shaker's centre on the screen.
    Vec2 shakerPoint(PowterPressure* tool) const {
        return tool->convertToWorldSpace(tool->m_tapSprite->getPosition());
    }
    void tapShaker(PowterPressure* tool, int id = kTap) {
        const Vec2 p = shakerPoint(tool);
        h.down(id, p);
        h.step();
        h.up(id, p);
        h.step();
    }
    int puffSounds() { return h.audio().countStartingWith("effect play Sound/penwu.mp3"); }
    // Touches the shaker's own entry in the touch dispatch holds (it only ever hears them through the tool layer).
    std::size_t claimedByShakerItself(PowterPressure* tool) const {
        engine::TouchHandler* own = engine::Director::instance().touchDispatcher().findHandler(tool->m_tapSprite);
        return own ? own->claimedCount() : 0;
    }
};

TEST_F(Powder, CatalogueRowDrawsTheLayerUnderTheDraggedPowder) {
    const ToolSet* row = findToolSet("S4_powder");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->create, &PowterPressure::create);
    EXPECT_EQ(row->setUp, &PowterPressure::SetUp);
    EXPECT_EQ(row->zOrder, 20);
    EXPECT_STREQ(row->helpImage, "Image/EAR-UI/help_words/baby_talcum_powder.png");
}

// Dropped on the baby the powder gives way to the shaker, which slides to its
// spot (moved by "TargetPoint") under a blinking hand; three taps fill the bar
// 34 + 34 + 34, the baby smiles from the first and the mood clears at the
// third; the bar jumps 0.5 s later and the tool completes 0.7 s after that,
// with no reward particle and no reward sound.
TEST_F(Powder, ThreePuffsFillTheBarAndCompleteWithoutTheReward) {
    ASSERT_NE(open(tooltest::kBabyCare), nullptr);
    engine::Value entry = doctor->m_config["S4_powder"];
    entry.set("TargetPoint", "{10,-20}");
    doctor->m_config.set("S4_powder", entry);
    pickUp("S4_powder");
    auto* tool = this->tool<PowterPressure>();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->getZOrder(), 20);
    ASSERT_NE(tool->m_progressBar, nullptr);
    EXPECT_EQ(tool->m_tapSprite, nullptr);
    kids::KSSprite* icon = doctor->m_iconSprites[static_cast<std::size_t>(indexOf("S4_powder"))];
    engine::Armature* baby = doctor->m_role->m_armature;
    ASSERT_NE(baby, nullptr);

    ASSERT_TRUE(reachTarget());
    EXPECT_TRUE(tool->m_isUsed);
    EXPECT_FALSE(toolSprite()->isVisible());
    kids::KSRectSprite* shaker = tool->m_tapSprite;
    ASSERT_NE(shaker, nullptr);
    EXPECT_EQ(shaker->getParent(), tool);
    EXPECT_EQ(shaker->getZOrder(), 4);
    EXPECT_EQ(shaker->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // It starts where the powder was dropped (one frame of its slide is done).
    const float path = toolSprite()->getPosition().distance(Vec2(648, 543));
    EXPECT_LT(shaker->getPosition().distance(toolSprite()->getPosition()), path / 20);
    EXPECT_EQ(textureOf(shaker), "Image/MainGame/bg03_4/talcum_powder/talcum_powder.png");
    EXPECT_TRUE(tool->isContainTouch(shaker));
    EXPECT_EQ(shaker->getCallback(), tool);
    engine::Sprite* hand = leadHand(tool);
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->getZOrder(), 20);
    EXPECT_EQ(hand->getPosition(), Vec2(638, 563));
    release();

    h.advance(0.5);
    EXPECT_EQ(shaker->getPosition(), Vec2(648, 543));
    h.advance(1.4);
    EXPECT_EQ(leadHand(tool), nullptr) << "the hand blinks 1.8 s, then goes";
    EXPECT_EQ(doctor->m_rolePending, false);

    struct Puff {
        float bar;
        int mood;
        bool pending;
    };
    const Puff puffs[] = {{34, 2, true}, {68, 2, true}, {100, 5, false}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("tap " + std::to_string(i + 1));
        tapShaker(tool);
        EXPECT_EQ(tool->m_puffCount, i + 1);
        EXPECT_FLOAT_EQ(tool->m_progressBar->getValue(), puffs[i].bar);
        EXPECT_EQ(doctor->m_roleState, puffs[i].mood);
        EXPECT_EQ(doctor->m_rolePending, puffs[i].pending);
        EXPECT_EQ(puffSounds(), i + 1);
        auto clouds = childrenAt<engine::ParticleSystem>(tool, 140);
        ASSERT_FALSE(clouds.empty());
        EXPECT_EQ(clouds.back()->getPosition(), Vec2(648 - 60, 543 - 100));
        if (i == 0) {
            EXPECT_EQ(baby->getAnimation()->getCurrentMovementID(), "smile");
        }
    }

    mark();
    const Vec2 barRest = tool->m_progressBar->getPosition();
    double jumpFrom = -1, goneAt = -1;
    bool rewardParticle = false;
    auto heard = listen(1.5, [&](double t) {
        if (this->tool<PowterPressure>()) {
            if (jumpFrom < 0 && tool->m_progressBar->getPosition() != barRest) jumpFrom = t;
            if (!childrenAt<engine::ParticleSystem>(tool, ToolLayer::kRewardParticleZ).empty()) rewardParticle = true;
        } else if (goneAt < 0) {
            goneAt = t;
        }
    });
    EXPECT_NEAR(jumpFrom, 0.5, kSlack);
    EXPECT_NEAR(goneAt, 1.2, kSlack);
    EXPECT_FALSE(rewardParticle);
    EXPECT_TRUE(timesOf(heard, "Sound/bigstars.mp3").empty());
    ASSERT_EQ(timesOf(heard, "Sound/knit_yeah.mp3").size(), 1u);
    EXPECT_NEAR(timesOf(heard, "Sound/knit_yeah.mp3")[0], 1.2, kSlack);
    EXPECT_EQ(icon->getTag(), ToolDone);
    EXPECT_EQ(doctor->m_finishedCount, 1);
}

// The shaker shows its pressed picture from touch-down until the finger lifts,
// wherever the finger goes meanwhile; a tap during the slide ends the slide there.
TEST_F(Powder, HoldingTheShakerKeepsItPressedAndStopsItsSlide) {
    PowterPressure* tool = dropPowder();
    ASSERT_NE(tool, nullptr);
    release();
    h.advance(0.2);
    kids::KSRectSprite* shaker = tool->m_tapSprite;
    const Vec2 midSlide = shaker->getPosition();
    ASSERT_NE(midSlide, Vec2(638, 563));
    ASSERT_NE(midSlide, toolSprite()->getPosition());

    const Vec2 p = shakerPoint(tool);
    h.down(kTap, p);
    h.step();
    EXPECT_EQ(textureOf(shaker), PowterPressure::kPressed);
    EXPECT_EQ(tool->m_puffCount, 1);
    for (Vec2 by : {Vec2(10, 5), Vec2(300, 200)}) {   // on the shaker, then far off it
        h.move(kTap, p + by);
        h.step();
        EXPECT_EQ(textureOf(shaker), PowterPressure::kPressed);
    }
    h.advance(0.5);
    EXPECT_EQ(shaker->getPosition(), midSlide) << "the slide goes on after a tap";
    EXPECT_EQ(claimedByShakerItself(tool), 0u);
    h.up(kTap, p + Vec2(300, 200));
    h.step();
    EXPECT_EQ(textureOf(shaker), PowterPressure::kReleased);
    EXPECT_EQ(tool->m_puffCount, 1);
    EXPECT_FLOAT_EQ(tool->m_progressBar->getValue(), 34);
}

TEST_F(Powder, ACancelledPressLetsTheShakerGo) {
    PowterPressure* tool = dropPowder();
    ASSERT_NE(tool, nullptr);
    release();
    h.advance(0.6);
    h.down(kTap, shakerPoint(tool));
    h.step();
    ASSERT_EQ(textureOf(tool->m_tapSprite), PowterPressure::kPressed);
    h.cancel(kTap);
    h.step();
    EXPECT_EQ(textureOf(tool->m_tapSprite), PowterPressure::kReleased);
}

enum class SecondFinger { DragFingerStillDown, OtherFingerElsewhere, OtherFingerOnShaker };

class PowderSecondFinger : public Powder, public ::testing::WithParamInterface<SecondFinger> {};

// More fingers than one: every new touch on the shaker puffs, one elsewhere does
// nothing, and each finger's release reaches the shaker it belongs to, so the
// shaker is pressed exactly while a finger holds it. The shaker hears the
// touches only through the tool layer.
TEST_P(PowderSecondFinger, EachFingerIsHandledOnItsOwn) {
    PowterPressure* tool = dropPowder();
    ASSERT_NE(tool, nullptr);
    kids::KSRectSprite* shaker = tool->m_tapSprite;
    engine::TouchHandler* layerEntry = engine::Director::instance().touchDispatcher().findHandler(tool);
    ASSERT_NE(layerEntry, nullptr);

    switch (GetParam()) {
    case SecondFinger::DragFingerStillDown: {
        // The finger that brought the powder is still down; a second finger taps the shaker.
        tapShaker(tool);
        EXPECT_EQ(tool->m_puffCount, 1);
        EXPECT_FLOAT_EQ(tool->m_progressBar->getValue(), 34);
        release();
        EXPECT_EQ(tool->m_puffCount, 1);
        EXPECT_EQ(textureOf(shaker), PowterPressure::kReleased);
        tapShaker(tool);   // the second tap
        EXPECT_EQ(tool->m_puffCount, 2);
        EXPECT_FLOAT_EQ(tool->m_progressBar->getValue(), 68);
        break;
    }
    case SecondFinger::OtherFingerElsewhere: {
        release();
        const Vec2 p = shakerPoint(tool);
        h.down(kTap, p);
        h.step();
        h.down(kOther, Vec2(120, 900));
        h.step();
        EXPECT_EQ(layerEntry->claimedCount(), 2u);
        h.move(kOther, Vec2(140, 880));
        h.step();
        h.up(kOther, Vec2(140, 880));
        h.step();
        EXPECT_EQ(textureOf(shaker), PowterPressure::kPressed) << "another finger let the shaker go";
        EXPECT_EQ(tool->m_puffCount, 1);
        h.up(kTap, p);
        h.step();
        EXPECT_EQ(textureOf(shaker), PowterPressure::kReleased) << "the holding finger's release was lost";
        EXPECT_FLOAT_EQ(tool->m_progressBar->getValue(), 34);
        break;
    }
    case SecondFinger::OtherFingerOnShaker: {
        release();
        const Vec2 p = shakerPoint(tool);
        h.down(kTap, p);
        h.step();
        h.down(kOther, p + Vec2(10, -10));
        h.step();
        EXPECT_EQ(tool->m_puffCount, 2);
        EXPECT_FLOAT_EQ(tool->m_progressBar->getValue(), 68);
        EXPECT_EQ(claimedByShakerItself(tool), 0u);
        h.up(kOther, p + Vec2(10, -10));
        h.step();
        EXPECT_EQ(textureOf(shaker), PowterPressure::kPressed) << "the first finger still holds it";
        h.up(kTap, p);
        h.step();
        EXPECT_EQ(textureOf(shaker), PowterPressure::kReleased);
        EXPECT_EQ(tool->m_puffCount, 2);
        break;
    }
    }
    EXPECT_EQ(claimedByShakerItself(tool), 0u);
    EXPECT_EQ(layerEntry->claimedCount(), 0u);
    EXPECT_EQ(puffSounds(), tool->m_puffCount);
}

INSTANTIATE_TEST_SUITE_P(Cases, PowderSecondFinger,
                         ::testing::Values(SecondFinger::DragFingerStillDown, SecondFinger::OtherFingerElsewhere,
                                           SecondFinger::OtherFingerOnShaker),
                         [](const ::testing::TestParamInfo<SecondFinger>& info) {
                             switch (info.param) {
                             case SecondFinger::DragFingerStillDown: return std::string("DragFingerStillDown");
                             case SecondFinger::OtherFingerElsewhere: return std::string("OtherFingerElsewhere");
                             case SecondFinger::OtherFingerOnShaker: return std::string("OtherFingerOnShaker");
                             }
                             return std::string("?");
                         });

// Taps after the third still puff with their sound until the tool has gone; the
// bar stays full and the mood stays cleared.
TEST_F(Powder, TapsAfterTheThirdStillPuff) {
    PowterPressure* tool = dropPowder();
    ASSERT_NE(tool, nullptr);
    release();
    h.advance(0.6);
    for (int i = 0; i < 4; ++i) tapShaker(tool);
    EXPECT_EQ(tool->m_puffCount, 4);
    EXPECT_EQ(puffSounds(), 4);
    EXPECT_FLOAT_EQ(tool->m_progressBar->getValue(), 100);
    EXPECT_EQ(childrenAt<engine::ParticleSystem>(tool, 140).size(), 4u);
    EXPECT_EQ(doctor->m_roleState, 5);
    EXPECT_FALSE(doctor->m_rolePending);
    h.advance(1.5);
    EXPECT_EQ(this->tool<PowterPressure>(), nullptr);
    EXPECT_EQ(doctor->m_finishedCount, 1);
}

// On a screen wider than the design area the spot keeps its place in the
// centred design area: shaker and hand move right by the design offset.
TEST_F(Powder, TheSpotFollowsTheDesignOffsetOnAWideScreen) {
    engine::Director::instance().setFrameSize(engine::Size(1200, 1200));   // design offset (128, 0)
    PowterPressure* tool = dropPowder();
    ASSERT_NE(tool, nullptr);
    ASSERT_EQ(kids::KSVisibleRect::getDesignOffset(), Vec2(128, 0));
    engine::Sprite* hand = leadHand(tool);
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->getPosition(), Vec2(638 + 128, 563));
    release();
    h.advance(0.5);
    EXPECT_EQ(tool->m_tapSprite->getPosition(), Vec2(638 + 128, 563));
    tapShaker(tool);
    EXPECT_EQ(tool->m_puffCount, 1);
    EXPECT_EQ(childrenAt<engine::ParticleSystem>(tool, 140).back()->getPosition(), Vec2(638 + 128 - 60, 563 - 100));
}

// A shaker picture that cannot be loaded is logged; a plain box takes its place
// and the powder can still be used to the end.
TEST_F(Powder, AMissingShakerPictureIsLoggedAndTheToolStillWorks) {
    ASSERT_NE(open(tooltest::kBabyCare), nullptr);
    engine::Value entry = doctor->m_config["S4_powder"];
    entry.set("img", "Image/MainGame/bg03_4/talcum_powder/nothing.png");
    doctor->m_config.set("S4_powder", entry);
    pickUp("S4_powder");
    ASSERT_TRUE(reachTarget());
    auto* tool = this->tool<PowterPressure>();
    ASSERT_NE(tool, nullptr);
    ASSERT_NE(tool->m_tapSprite, nullptr);
    EXPECT_TRUE(h.log().contains(
        "S4_powder: cannot load the shaker picture Image/MainGame/bg03_4/talcum_powder/nothing.png"));
    release();
    h.advance(0.6);
    for (int i = 0; i < 3; ++i) tapShaker(tool);
    EXPECT_EQ(tool->m_puffCount, 3);
    h.advance(1.5);
    EXPECT_EQ(this->tool<PowterPressure>(), nullptr);
    EXPECT_EQ(doctor->m_iconSprites[static_cast<std::size_t>(indexOf("S4_powder"))]->getTag(), ToolDone);
}

// Let go before the target: the tool goes without a shaker.
TEST_F(Powder, ReleasingBeforeTheTargetRemovesTheTool) {
    ASSERT_NE(open(tooltest::kBabyCare), nullptr);
    pickUp("S4_powder");
    ASSERT_NE(tool<PowterPressure>(), nullptr);
    moveFingerBy(Vec2(250, 60), 6);
    release();
    EXPECT_EQ(tool<PowterPressure>(), nullptr);
    h.advance(2);
    EXPECT_EQ(puffSounds(), 0);
    EXPECT_EQ(doctor->m_iconSprites[static_cast<std::size_t>(indexOf("S4_powder"))]->getTag(), ToolIcon);
}

// The shaker pressed at its spot with a cloud of powder, the hand still blinking.
TEST_F(Powder, DrawsTheShakerPuffingOverTheBaby) {
    auto renderer = engine::SdlRenderer::createOffscreen(768, 1024);
    ASSERT_NE(renderer, nullptr);
    engine::Director::instance().setRenderer(renderer.get());
    PowterPressure* tool = dropPowder();
    ASSERT_NE(tool, nullptr);
    h.step();
    const Vec2 spot(638, 563);   // "TargetPoint" is {0,0} in the pack
    const engine::Color4B before = renderer->pixelAtPoint(spot + Vec2(0, 30));
    release();
    h.advance(1.9);   // the shaker at its spot, the hand gone
    ASSERT_EQ(shakerPoint(tool), spot);
    h.down(kTap, spot);
    h.step();
    h.advance(0.4);
    const engine::Color4B pressed = renderer->pixelAtPoint(spot + Vec2(0, 30));
    EXPECT_GT(std::abs(before.r - pressed.r) + std::abs(before.g - pressed.g) + std::abs(before.b - pressed.b), 30)
        << "the shaker is not drawn at its spot";
    const std::string path = mbtest::screenshotPath("powder_puffing.png");
    EXPECT_TRUE(renderer->saveScreenshot(path)) << path;
    std::printf("screenshot: %s\n", path.c_str());
    h.up(kTap, spot);
    h.step();
    engine::Director::instance().setRenderer(nullptr);
}

} // namespace
