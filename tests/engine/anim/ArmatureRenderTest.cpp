/*
 * Checks an armature by the pixels it leaves on the screen: stacking order, position, scale,
 * opacity, colour and hidden displays. A test adds the robot, plays a movement or changes a bone,
 * steps the engine so the change is drawn, and then compares colours at a few fixed points.
 * BoneSwitches runs one test body over a table of switches, while the ArmatureRender tests each
 * follow a sequence of their own.
 */
#include <cstdio>
#include <functional>

#include "AnimFixture.h"
#include "engine/render/Texture.h"

using namespace engine;
using animtest::AnimTest;
using animtest::kBlack;
using animtest::kBlue;
using animtest::kGreen;
using animtest::kRed;
using animtest::kYellow;

namespace {

// Points of the robot's armature space and what covers them at rest.
constexpr Vec2 kBody{-10, 30};     // body only
constexpr Vec2 kOverlap{17, 30};   // arm in front of the body
constexpr Vec2 kArmOnly{23, 30};   // arm beside the body
constexpr Vec2 kHead{0, 75};
constexpr Vec2 kHat{0, 96};
constexpr Vec2 kRightOfShoulder{45, 50};

class ArmatureRender : public AnimTest {
protected:
    // Reads the spot where addRobot() puts the robot. It does not follow the robot, so after a
    // move it still looks at the old place.
    Color4B at(Vec2 p) { return pixel(p.x, p.y); }
};

TEST_F(ArmatureRender, BonesDrawTheirPicturesInZOrderAtTheArmaturesPlace) {
    Armature* robot = addRobot();
    step();
    EXPECT_RGB(at(kBody), kRed);
    EXPECT_RGB(at(kOverlap), kBlue);
    EXPECT_RGB(at(kArmOnly), kBlue);
    EXPECT_RGB(at(kHead), kGreen);
    EXPECT_RGB(at(kHat), kYellow);
    EXPECT_RGB(at(Vec2(0, -10)), kBlack);

    robot->setPosition(200, 300);
    step();
    EXPECT_RGB(renderer->pixelAtPoint(Vec2(200 + kHead.x, 300 + kHead.y)), kGreen);
    EXPECT_RGB(at(kHead), kBlack);
}

// The game's switches on one bone and what they do to the drawn picture (cascading to child bones).
struct SwitchCase {
    // Becomes the last part of the test's name, unchanged, so it must be unique and hold only
    // letters, digits and underscores.
    const char* label;
    const char* bone;
    std::function<void(Bone*)> apply;
    Color4B body, overlap, head, hat;
};

class BoneSwitches : public AnimTest, public ::testing::WithParamInterface<SwitchCase> {
protected:
    Color4B at(Vec2 p) { return pixel(p.x, p.y); }
};

TEST_P(BoneSwitches, ReachTheDrawnPixels) {
    const SwitchCase& c = GetParam();
    Armature* robot = addRobot();
    robot->getAnimation()->play("idle");
    // The switch is set after play and before the step, so the expected colours also show that a
    // running movement does not overwrite it.
    c.apply(robot->getBone(c.bone));
    step();
    EXPECT_RGB(at(kBody), c.body);
    EXPECT_RGB(at(kOverlap), c.overlap);
    EXPECT_RGB(at(kHead), c.head);
    EXPECT_RGB(at(kHat), c.hat);
}

const Color4B kHalfRed{128, 0, 0, 255};
const Color4B kHalfGreen{0, 128, 0, 255};
const Color4B kHalfYellow{128, 128, 0, 255};

// The half opacity case blends at the overlap: the body leaves red 128 on black, then the arm at
// 128/255 keeps about half of that, 64, and adds blue 128.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoneSwitches,
    ::testing::Values(
        SwitchCase{"head_opacity_0_hides_head_and_hat", "head", [](Bone* b) { b->setOpacity(0); }, kRed, kBlue, kBlack, kBlack},
        SwitchCase{"head_invisible_hides_head_and_hat", "head", [](Bone* b) { b->setVisible(false); }, kRed, kBlue, kBlack, kBlack},
        SwitchCase{"hat_opacity_0_hides_the_hat_only", "hat", [](Bone* b) { b->setOpacity(0); }, kRed, kBlue, kGreen, kBlack},
        SwitchCase{"arm_opacity_0_shows_the_body_behind", "arm", [](Bone* b) { b->setOpacity(0); }, kRed, kRed, kGreen, kYellow},
        SwitchCase{"body_half_opacity_halves_every_bone", "body", [](Bone* b) { b->setOpacity(128); }, kHalfRed,
                   Color4B{64, 0, 128, 255}, kHalfGreen, kHalfYellow},
        SwitchCase{"head_colour_tints_head_and_hat", "head", [](Bone* b) { b->setColor(Color3B(128, 128, 128)); }, kRed,
                   kBlue, kHalfGreen, kHalfYellow},
        SwitchCase{"opacity_255_again_shows_it", "head", [](Bone* b) { b->setOpacity(0); b->setOpacity(255); }, kRed,
                   kBlue, kGreen, kYellow}),
    [](const ::testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.label); });

TEST_F(ArmatureRender, KeyFrameOpacityMultipliesWithTheBonesAndTheArmatures) {
    Armature* robot = addRobot();
    robot->getAnimation()->play("fade");
    step(10);   // head alpha half way to 0
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_RGB(at(kHead), (Color4B{0, 128, 0, 255}));
    // The key frame colour is the head's display only: the hat stays.
    EXPECT_RGB(at(kHat), kYellow);
    // Paused so that the next steps redraw without moving the fade on. The key frame's half then
    // multiplies with the bone's 128: 128 * 128 / 255 is about 64.
    robot->getAnimation()->pause();
    robot->getBone("head")->setOpacity(128);
    step();
    EXPECT_RGB(at(kHead), (Color4B{0, 64, 0, 255}));
    robot->setOpacity(0);
    step();
    EXPECT_RGB(at(kBody), kBlack);
    EXPECT_RGB(at(kHat), kBlack);
}

TEST_F(ArmatureRender, DisplayIndexMinusOneHidesTheDisplayOnly) {
    Armature* robot = addRobot();
    robot->getAnimation()->play("hide");
    step();
    EXPECT_RGB(at(kArmOnly), kBlack);
    // With the arm's picture gone, the body behind it shows at the overlap.
    EXPECT_RGB(at(kOverlap), kRed);
    EXPECT_EQ(robot->getBone("arm")->displayIndex(), -1);
    robot->getAnimation()->play("idle");
    step();
    EXPECT_RGB(at(kArmOnly), kBlue);
}

TEST_F(ArmatureRender, MidMovementScreenshot) {
    Armature* robot = addRobot();
    robot->setScale(3);
    robot->setPosition(384, 400);
    robot->getAnimation()->play("wave");
    // A quarter of wave's 60 frames.
    step(15);
    // The arm points right from the shoulder, three times as big.
    EXPECT_RGB(renderer->pixelAtPoint(Vec2(384 + 3 * kRightOfShoulder.x, 400 + 3 * kRightOfShoulder.y)), kBlue);
    // The arm has left its rest position, so the point beside the body, now at (453, 490), is
    // empty.
    EXPECT_RGB(renderer->pixelAtPoint(Vec2(384 + 3 * kArmOnly.x, 400 + 3 * kArmOnly.y)), kBlack);
    EXPECT_RGB(renderer->pixelAtPoint(Vec2(384 + 3 * kHat.x, 400 + 3 * kHat.y)), kYellow);
    const std::string path = h.makeTempDir("anim-shot") + "robot_wave_mid.png";
    ASSERT_TRUE(renderer->saveScreenshot(path));
    RefPtr<Texture> shot = Texture::createWithFile(path);
    ASSERT_TRUE(shot);
    // Loading the file back proves that it is a readable picture as wide as the screen, not just
    // that a write succeeded.
    EXPECT_EQ(shot->width(), 768);
    // Setting MB_ANIM_SHOT to a path keeps a copy of the picture for a person to look at; it has
    // no effect on the result.
    if (const char* keep = std::getenv("MB_ANIM_SHOT")) renderer->saveScreenshot(keep);
}

} // namespace
