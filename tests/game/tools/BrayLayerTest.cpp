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
#include "engine/director/Director.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/scene/Label.h"
#include "kids/KSProgressBar.h"
#include "tools/BrayLayer.h"
#include "ToolTestSupport.h"
#include "treatment/Role.h"
#include "treatment/ToolsSets.h"

using engine::Vec2;
using tooltest::Heard;
using tooltest::kSlack;

namespace {

const char* kExportJson = "Image/MainGame/bg03_1/b/b/b.ExportJson";

template <class T>
T* childOf(engine::Node* parent) {
    for (engine::Node* child : parent->getChildren())
        if (auto* t = dynamic_cast<T*>(child)) return t;
    return nullptr;
}

void expectTimes(const std::vector<double>& got, const std::vector<double>& want, const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], kSlack) << what << " #" << i;
}

// The id the recording backend gave the scanner's loop, from its "effect play" line.
std::string loopId(const engine::RecordingAudioBackend& audio) {
    const std::string prefix = "effect play Sound/add_/bbb.mp3 loop=1 id=";
    for (const std::string& line : audio.lines())
        if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
    return "";
}

class Ultrasound : public tooltest::ToolScene {
protected:
    // The mother's check-up with the scanner picked up from the strip.
    BrayLayer* pickUpScanner() {
        if (!open(tooltest::kMotherCheckUp)) return nullptr;
        pickUp("S1_b");
        return tool<BrayLayer>();
    }
};

TEST_F(Ultrasound, CatalogueRowDrawsTheLayerOverTheDraggedScanner) {
    const ToolSet* row = findToolSet("S1_b");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->create, &BrayLayer::create);
    EXPECT_EQ(row->setUp, &BrayLayer::SetUp);
    EXPECT_EQ(row->zOrder, 40);
    EXPECT_STREQ(row->helpImage, "Image/EAR-UI/help_words/mommy_b.png");
}

// One use, timed from the frame in which the scanner reached its target: glide
// 0.8 s, baby fading in 0.8..1.8 s with the mother smiling, message at 3.3 s,
// scanner gone and bar full at 6.3 s, reward at 6.8 s (the scanner sound ends
// there), completion at 7.5 s.
TEST_F(Ultrasound, RunsFromPickUpToTheCheckMark) {
    BrayLayer* tool = pickUpScanner();
    ASSERT_NE(tool, nullptr);
    const int index = indexOf("S1_b");
    kids::KSSprite* icon = doctor->m_iconSprites[static_cast<std::size_t>(index)];
    engine::Armature* mother = doctor->m_role->m_armature;
    ASSERT_NE(mother, nullptr);
    EXPECT_EQ(tool->getZOrder(), 40);
    ASSERT_NE(tool->m_progressBar, nullptr);
    const std::string id = loopId(h.audio());
    ASSERT_FALSE(id.empty()) << "the scanner sound does not loop while it is held";
    EXPECT_EQ(h.audio().countStartingWith("effect play Sound/voiceover/vo_06.mp3"), 0);

    ASSERT_TRUE(reachTarget());
    mark();
    EXPECT_TRUE(tool->m_isUsed);
    const engine::Rect target = toolSprite()->m_rects[0];
    const Vec2 centre(target.midX(), target.midY());
    const engine::Size size = toolSprite()->getContentSize();
    // The scanner no longer follows the finger, which is then lifted.
    moveFingerBy(Vec2(-150, 200), 3);
    release();

    double glidedAt = -1, babyAt = -1, smileAt = -1, labelAt = -1, hiddenAt = -1, fullAt = -1, unloadedAt = -1,
           goneAt = -1;
    int babyOpacityAt13 = -1, babyOpacityAt18 = -1, labelOpacityAt38 = -1, labelOpacityAt43 = -1;
    engine::Armature* baby = nullptr;
    engine::Label* label = nullptr;
    bool babyDuringGlide = false;
    auto heard = listen(7.7, [&](double t) {
        kids::KSRectSprite* scanner = toolSprite();
        if (glidedAt < 0 && scanner->getPosition() == centre) glidedAt = t;
        if (!baby) {
            baby = childOf<engine::Armature>(scanner);
            if (baby) babyAt = t;
            if (baby && t < 0.75) babyDuringGlide = true;
        }
        if (smileAt < 0 && mother->getAnimation()->getCurrentMovementID() == "smile1") smileAt = t;
        if (!label && (label = childOf<engine::Label>(scanner))) labelAt = t;
        if (baby && std::fabs(t - 1.3) < 0.5 / 60) babyOpacityAt13 = baby->getOpacity();
        if (baby && std::fabs(t - 1.85) < 0.5 / 60) babyOpacityAt18 = baby->getOpacity();
        if (label && std::fabs(t - 3.8) < 0.5 / 60) labelOpacityAt38 = label->getOpacity();
        if (label && std::fabs(t - 4.35) < 0.5 / 60) labelOpacityAt43 = label->getOpacity();
        if (hiddenAt < 0 && !scanner->isVisible()) hiddenAt = t;
        if (fullAt < 0 && this->tool<BrayLayer>() && tool->m_progressBar->getValue() >= 100) fullAt = t;
        if (unloadedAt < 0 && babyAt >= 0 && !engine::ArmatureDataManager::instance().isExportLoaded(kExportJson))
            unloadedAt = t;
        if (goneAt < 0 && !this->tool<BrayLayer>()) goneAt = t;
    });

    EXPECT_NEAR(glidedAt, 0.8, kSlack);
    EXPECT_FALSE(babyDuringGlide);
    EXPECT_NEAR(babyAt, 0.8, kSlack);
    EXPECT_NEAR(smileAt, 0.8, kSlack);
    ASSERT_NE(baby, nullptr);
    EXPECT_EQ(baby->getName(), "b");
    EXPECT_EQ(baby->getZOrder(), 30);
    EXPECT_EQ(baby->getPosition(), Vec2(150 + size.width / 2, 500 + size.height / 2));
    EXPECT_EQ(baby->getAnimation()->getCurrentMovementIndex(), 0);
    EXPECT_GT(babyOpacityAt13, 90);   // halfway through its 1 s fade-in
    EXPECT_LT(babyOpacityAt13, 170);
    EXPECT_EQ(babyOpacityAt18, 255);

    EXPECT_NEAR(labelAt, 3.3, kSlack);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "Congratulations! It's a baby boy!");
    EXPECT_EQ(label->getFontName(), "Brady Bunch Remastered");
    EXPECT_EQ(label->getFontSize(), 50);
    EXPECT_EQ(label->getColor(), engine::Color3B(255, 199, 187));
    EXPECT_EQ(label->getZOrder(), 30);
    EXPECT_EQ(label->getPosition(), Vec2(100 + size.width / 2, 650 + size.height / 2));
    EXPECT_GT(labelOpacityAt38, 90);
    EXPECT_LT(labelOpacityAt38, 170);
    EXPECT_EQ(labelOpacityAt43, 255);

    // Baby and message go with the scanner; the bar fills and the export is unloaded.
    EXPECT_NEAR(hiddenAt, 6.3, kSlack);
    EXPECT_NEAR(fullAt, 6.3, kSlack);
    EXPECT_NEAR(unloadedAt, 6.3, kSlack);
    EXPECT_EQ(baby->getParent(), toolSprite());
    EXPECT_EQ(label->getParent(), toolSprite());

    expectTimes(timesOf(heard, "Sound/bbb.mp3"), {0.8}, "bbb");
    expectTimes(timesOf(heard, "Sound/voiceover/vo_06.mp3"), {0.8}, "vo_06");
    expectTimes(timesOf(heard, "Sound/voiceover/po_03.mp3"), {3.3}, "po_03");
    expectTimes(timesOf(heard, "Sound/bigstars.mp3"), {6.8}, "reward");
    std::vector<double> loopStops;
    for (const Heard& e : heard)
        if (e.line == "effect stop id=" + id) loopStops.push_back(e.at);
    expectTimes(loopStops, {6.8}, "scanner sound stop");
    expectTimes(timesOf(heard, "Sound/knit_yeah.mp3"), {7.5}, "completion");
    EXPECT_NEAR(goneAt, 7.5, kSlack);

    EXPECT_EQ(icon->getTag(), ToolDone);
    EXPECT_EQ(doctor->m_finishedCount, 1);
    EXPECT_EQ(h.audio().countStartingWith("effect play Sound/voiceover/vo_06.mp3"), 1);
}

// Dragged up, the scanner stops at y = 360 while the finger goes on; it follows
// the finger sideways and comes down again with it.
TEST_F(Ultrasound, ScannerIsHeldAtHeight360) {
    ASSERT_NE(pickUpScanner(), nullptr);
    kids::KSRectSprite* scanner = toolSprite();
    // Away from the target first (it lies at x 250..390).
    moveFingerBy(Vec2(650, 0) - Vec2(finger.x, 0), 6);
    const Vec2 start = scanner->getPosition();
    ASSERT_LT(start.y, 360);
    ASSERT_TRUE(Doctor::s_noMoveInRectYet) << "the scanner went through its target";

    struct Step {
        Vec2 fingerBy;
        Vec2 expected;   // where the scanner is afterwards (relative to start where x is concerned)
    };
    const float up = 360 - start.y;
    const Step steps[] = {
        {Vec2(0, up - 20), Vec2(start.x, 340)},        // still below the limit
        {Vec2(0, 300), Vec2(start.x, 360)},            // held at 360
        {Vec2(40, 200), Vec2(start.x + 40, 360)},      // further up and aside: aside only
        {Vec2(0, -50), Vec2(start.x + 40, 310)},       // down again by what the finger moved
    };
    for (const Step& s : steps) {
        moveFingerBy(s.fingerBy, 5);
        EXPECT_FLOAT_EQ(scanner->getPosition().x, s.expected.x);
        EXPECT_FLOAT_EQ(scanner->getPosition().y, s.expected.y);
    }
    EXPECT_TRUE(Doctor::s_noMoveInRectYet);
    EXPECT_NE(tool<BrayLayer>(), nullptr);
    EXPECT_FALSE(tool<BrayLayer>()->m_isUsed);
    release();
}

// Let go before the target: the scanner sound stops and the tool goes, nothing is done.
TEST_F(Ultrasound, ReleasingEarlyStopsTheScannerSoundAndRemovesTheTool) {
    ASSERT_NE(pickUpScanner(), nullptr);
    const std::string id = loopId(h.audio());
    ASSERT_FALSE(id.empty());
    moveFingerBy(Vec2(250, 120), 6);
    release();
    EXPECT_EQ(tool<BrayLayer>(), nullptr);
    EXPECT_GE(h.audio().countStartingWith("effect stop id=" + id), 1);
    h.advance(8);
    EXPECT_EQ(h.audio().countStartingWith("effect play Sound/bigstars.mp3"), 0);
    EXPECT_EQ(h.audio().countStartingWith("effect play Sound/voiceover/vo_06.mp3"), 0);
    EXPECT_EQ(doctor->m_iconSprites[static_cast<std::size_t>(indexOf("S1_b"))]->getTag(), ToolIcon);
    EXPECT_EQ(doctor->m_finishedCount, 0);
}

// The scanner on the mother with the baby and the message over it.
TEST_F(Ultrasound, DrawsTheBabyAndTheMessageOnTheScanner) {
    auto renderer = engine::SdlRenderer::createOffscreen(768, 1024);
    ASSERT_NE(renderer, nullptr);
    engine::Director::instance().setRenderer(renderer.get());
    ASSERT_NE(pickUpScanner(), nullptr);
    ASSERT_TRUE(reachTarget());
    h.advance(4.5);
    kids::KSRectSprite* scanner = toolSprite();
    auto* baby = childOf<engine::Armature>(scanner);
    auto* label = childOf<engine::Label>(scanner);
    ASSERT_NE(baby, nullptr);
    ASSERT_NE(label, nullptr);
    // The message's box: its text is drawn there in its colour, on a background that is not.
    const engine::Rect box = label->getBoundingBox();
    const Vec2 origin = scanner->convertToWorldSpace(box.origin);
    int textPixels = 0;
    for (int i = 0; i < 60; ++i) {
        const Vec2 p(origin.x + box.size.width * (0.2f + 0.6f * i / 60.0f), origin.y + box.size.height * 0.5f);
        const engine::Color4B c = renderer->pixelAtPoint(p);
        if (std::abs(c.r - 255) < 10 && std::abs(c.g - 199) < 12 && std::abs(c.b - 187) < 12) ++textPixels;
    }
    EXPECT_GT(textPixels, 3) << "the message is not drawn";

    const std::string path = mbtest::screenshotPath("ultrasound_in_use.png");
    EXPECT_TRUE(renderer->saveScreenshot(path)) << path;
    std::printf("screenshot: %s\n", path.c_str());
    release();
    engine::Director::instance().setRenderer(nullptr);
}

} // namespace
