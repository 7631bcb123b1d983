#include <cmath>

#include "AnimFixture.h"

using namespace engine;
using animtest::AnimTest;

namespace {

class ArmaturePose : public AnimTest {
protected:
    static Vec2 origin(Armature* robot, const char* bone) {
        return robot->getBone(bone)->armatureTransform().apply(Vec2(0, 0));
    }
};

TEST_F(ArmaturePose, RestPoseChainsEveryBoneThroughItsParents) {
    Armature* robot = addRobot();
    // The export lists the arm before its parent; the chain still holds.
    EXPECT_EQ(robot->getBone("arm")->getParentBone(), robot->getBone("body"));
    EXPECT_EQ(robot->getBone("hat")->getParentBone(), robot->getBone("head"));
    EXPECT_EQ(robot->getBone("body")->getParentBone(), nullptr);
    EXPECT_EQ(robot->getBone("tail"), nullptr);
    Vec2 hat = origin(robot, "hat");
    EXPECT_FLOAT_EQ(hat.x, 0);
    EXPECT_FLOAT_EQ(hat.y, 96);   // head at 75 on the body, hat at 21 on the head
    // Pictures: body 40 x 60 pivoted at its bottom centre ... hat up to 96 + 6.
    Rect box = robot->boundingBoxInArmature();
    EXPECT_NEAR(box.minX(), -20, 1e-3);
    EXPECT_NEAR(box.minY(), 0, 1e-3);
    EXPECT_NEAR(box.maxX(), 25, 1e-3);
    EXPECT_NEAR(box.maxY(), 102, 1e-3);
}

TEST_F(ArmaturePose, KeyFramesTweenTheBoneAndItsChildrenFollow) {
    Armature* robot = addRobot();
    robot->getAnimation()->play("wave");
    step(15);
    // Half way to a turn of -pi (anticlockwise): the arm hanging down now points right.
    Vec2 hand = robot->getBone("arm")->armatureTransform().apply(Vec2(0, -40));
    EXPECT_NEAR(hand.x, 60, 0.05);
    EXPECT_NEAR(hand.y, 50, 0.05);
    // Turned, not mirrored: the picture's right edge now faces up.
    Vec2 corner = robot->getBone("arm")->armatureTransform().apply(Vec2(5, -40));
    EXPECT_NEAR(corner.x, 60, 0.05);
    EXPECT_NEAR(corner.y, 55, 0.05);
    step(15);
    hand = robot->getBone("arm")->armatureTransform().apply(Vec2(0, -40));
    EXPECT_NEAR(hand.x, 20, 0.05);
    EXPECT_NEAR(hand.y, 90, 0.05);

    robot->getAnimation()->play("slide", 0);
    // Pose applied at once, without a blend; the body's children move with it.
    EXPECT_NEAR(origin(robot, "body").x, 100, 1e-3);
    EXPECT_NEAR(origin(robot, "hat").x, 100, 1e-3);
    EXPECT_NEAR(origin(robot, "hat").y, 96, 1e-3);
}

TEST_F(ArmaturePose, HeldKeyFramesJumpInsteadOfTweening) {
    Armature* robot = addRobot();
    robot->getAnimation()->play("hold");
    step(9);
    EXPECT_NEAR(origin(robot, "body").x, 0, 1e-3);
    step(1);
    EXPECT_NEAR(origin(robot, "body").x, 50, 1e-3);
    step(5);
    EXPECT_NEAR(origin(robot, "body").x, 50, 1e-3);
}

// "ease": body x from 0 to 100 over 20 frames with a sine-in key frame; the movement's own
// easing over the pass is sine in too. Where the body is after 10 frames:
struct EasingCase {
    int tweenEasing;
    float x;
};

class MovementEasing : public AnimTest, public ::testing::WithParamInterface<EasingCase> {};

TEST_P(MovementEasing, BendsTimeOverThePass) {
    Armature* robot = addRobot();
    robot->getAnimation()->play("ease", -1, -1, -1, GetParam().tweenEasing);
    step(10);
    EXPECT_NEAR(robot->getBone("body")->armatureTransform().tx, GetParam().x, 0.1) << GetParam().tweenEasing;
}

INSTANTIATE_TEST_SUITE_P(Arguments, MovementEasing,
                         ::testing::Values(EasingCase{10000, 10.40f},   // the movement's own: sine in
                                           EasingCase{-1, 10.40f},      // the movement's own
                                           EasingCase{0, 29.29f},       // linear time, sine-in frame
                                           EasingCase{2, 55.60f}));     // sine out

// "slide" blends in over its own 10 frames from wherever the body was.
struct BlendCase {
    int durationTo;
    int frames;
    float x;
};

class MovementBlend : public AnimTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(MovementBlend, StartsFromThePreviousPose) {
    Armature* robot = addRobot();
    robot->getAnimation()->play("slide", GetParam().durationTo);
    step(GetParam().frames);
    EXPECT_NEAR(robot->getBone("body")->armatureTransform().tx, GetParam().x, 0.01)
        << "durationTo " << GetParam().durationTo << " after " << GetParam().frames;
}

INSTANTIATE_TEST_SUITE_P(Arguments, MovementBlend,
                         ::testing::Values(BlendCase{-1, 5, 50}, BlendCase{-1, 10, 100}, BlendCase{0, 1, 100},
                                           BlendCase{20, 5, 25}, BlendCase{20, 19, 95}));

TEST_F(ArmaturePose, BlendFromAMovingPoseKeepsItsStartingPoint) {
    Armature* robot = addRobot();
    robot->getAnimation()->play("slide", 0);
    step(5);
    ASSERT_NEAR(robot->getBone("body")->armatureTransform().tx, 100, 1e-3);
    // Back to idle over 10 frames: the body slides home from x 100.
    robot->getAnimation()->play("idle", 10);
    step(5);
    EXPECT_NEAR(robot->getBone("body")->armatureTransform().tx, 50, 0.01);
    step(5);
    EXPECT_NEAR(robot->getBone("body")->armatureTransform().tx, 0, 0.01);
}

} // namespace
