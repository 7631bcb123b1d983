// Easing curves at known points, and eased actions in a sequence.
#include <cmath>
#include <functional>

#include "ActionFixture.h"

using namespace engine;
using actiontest::ActionFixture;

namespace {

// Tests easing on two levels: the curve functions are called directly with a fraction of time, and
// the ease actions are run on the fixture's node frame by frame. A default frame is 1/60 s, so a
// frame count converts straight into the fraction the curve receives. The action tests read the
// result from the node's position, from the number of running actions and from the frames recorded
// by call-backs.
struct CurvePoint {
    const char* name;
    std::function<float(float)> curve;
    float t;
    float expected;
};

} // namespace

TEST(EaseCurveTest, KnownValues) {
    // The values can be worked out by hand. In is t to the power of the rate, 0.5² = 0.25, and out
    // is its inverse, √0.25 = 0.5. In-out at 0.75 mirrors 0.25: 1 - 0.125 = 0.875. The second
    // bounce hop is 0.75 + 7.5625·(t - 1.5/2.75)², which gives 0.765625 at 0.5. Elastic crests at
    // half its period, where 2 to the power of -10t is added to 1: for period 0.4 that is 1 + 2⁻²
    // = 1.25.
    const CurvePoint points[] = {
        {"in rate 2", [](float t) { return easing::in(t, 2); }, 0.5f, 0.25f},
        {"in rate 3", [](float t) { return easing::in(t, 3); }, 0.5f, 0.125f},
        {"out rate 2", [](float t) { return easing::out(t, 2); }, 0.25f, 0.5f},
        {"in-out first half", [](float t) { return easing::inOut(t, 2); }, 0.25f, 0.125f},
        {"in-out middle", [](float t) { return easing::inOut(t, 2); }, 0.5f, 0.5f},
        {"in-out second half", [](float t) { return easing::inOut(t, 2); }, 0.75f, 0.875f},
        {"bounce first landing", easing::bounceOut, 1 / 2.75f, 1.0f},
        {"bounce mid second hop", easing::bounceOut, 0.5f, 0.765625f},
        {"bounce top of second hop", easing::bounceOut, 1.5f / 2.75f, 0.75f},
        {"bounce top of last hop", easing::bounceOut, 2.625f / 2.75f, 0.984375f},
        {"elastic crest", [](float t) { return easing::elasticOut(t, 0.3f); }, 0.15f, 1 + std::pow(2.0f, -1.5f)},
        {"elastic crossing", [](float t) { return easing::elasticOut(t, 0.3f); }, 0.075f, 1.0f},
        {"elastic period 0.4", [](float t) { return easing::elasticOut(t, 0.4f); }, 0.2f, 1 + 0.25f},
        {"sine in", easing::sineIn, 0.5f, 1 - std::sqrt(0.5f)},
        {"sine out", easing::sineOut, 0.5f, std::sqrt(0.5f)},
    };
    for (const auto& p : points) EXPECT_NEAR(p.curve(p.t), p.expected, 1e-5) << p.name;
}

// Exact equality matters because an action lands on its target only if the last fraction is 1. The
// elastic formula still carries a term scaled by 2⁻¹⁰ at t = 1, so its end cannot be left to the
// formula.
TEST(EaseCurveTest, EveryCurveIsExactlyZeroAtStartAndOneAtEnd) {
    const std::function<float(float)> curves[] = {
        [](float t) { return easing::in(t, 2.5f); },  [](float t) { return easing::out(t, 2.5f); },
        [](float t) { return easing::inOut(t, 3); },  easing::bounceOut,
        [](float t) { return easing::elasticOut(t); }, [](float t) { return easing::elasticOut(t, 0.45f); },
        easing::sineIn,                                easing::sineOut,
    };
    for (const auto& f : curves) {
        EXPECT_EQ(f(0), 0.0f);
        EXPECT_EQ(f(1), 1.0f);
    }
}

class EaseActionTest : public ActionFixture {};

TEST_F(EaseActionTest, EasedMoveFollowsItsCurveAndEndsExactly) {
    node->setPosition(0, 0);
    node->runAction(EaseIn::create(MoveTo::create(1, Vec2(100, 0)), 2));
    frames(30);
    // Half the time squared is a quarter of the way: 0.5² · 100 = 25.
    EXPECT_NEAR(node->getPositionX(), 25, 1e-2);
    frames(30);
    EXPECT_EQ(node->getPositionX(), 100);
    EXPECT_EQ(running(), 0);
}

TEST_F(EaseActionTest, ElasticMoveOvershootsThenLandsBeforeTheNextPart) {
    node->setPosition(0, 0);
    float furthest = 0;
    Vec2 whenCalled;
    node->runAction(Sequence::create({EaseElasticOut::create(MoveTo::create(0.6f, Vec2(100, 0)), 0.4f),
                                      CallFunc::create([&] { whenCalled = node->getPosition(); })}));
    // 35 frames are one short of the 36 that make 0.6 s. The furthest point is sampled each frame
    // because the swing, near 125 at its first crest, has died down by the end.
    for (int i = 0; i < 35; ++i) {
        frames(1);
        furthest = std::max(furthest, node->getPositionX());
    }
    EXPECT_GT(furthest, 110);   // it overshoots the end
    // Still the default zero vector: passing x = 100 on the way must not count as the end of the
    // move.
    EXPECT_EQ(whenCalled, Vec2());
    frames(1);   // 0.6 s
    EXPECT_EQ(whenCalled, Vec2(100, 0));
    EXPECT_EQ(running(), 0);
}

TEST_F(EaseActionTest, DropInWithBounceOutTouchesDownEarlyAndEndsOnTarget) {
    node->setPosition(384, 1024);
    node->runAction(EaseBounceOut::create(MoveTo::create(0.9f, Vec2(384, 525))));
    // Frame 20 of 54 is t = 0.37, where the curve gives about 0.98, so y is about 1024 - 0.98 ·
    // 499 = 534.
    frames(20);   // just after the first landing (at 0.9 / 2.75 s)
    EXPECT_LT(node->getPositionY(), 540);
    frames(9);    // the top of the first hop, a quarter of the way back up
    EXPECT_GT(node->getPositionY(), 640);
    // This makes 53 frames, one before 0.9 s is up.
    frames(24);
    EXPECT_EQ(running(), 1);
    frames(1);
    EXPECT_EQ(running(), 0);
    EXPECT_EQ(node->getPosition(), Vec2(384, 525));
}

TEST_F(EaseActionTest, EasedSequenceRunsItsCallBacksOnceInOrder) {
    node->setPosition(0, 0);
    // The ease wraps the whole sequence, so both moves and the call-backs share one eased clock.
    node->runAction(EaseIn::create(
        Sequence::create({mark("a"), MoveBy::create(0.5f, Vec2(10, 0)), mark("b"), MoveBy::create(0.5f, Vec2(10, 0)),
                          mark("c")}),
        2));
    // Ten frames past the end, so a call-back that ran twice would show up in the names.
    frames(70);
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(frameOf("a"), 1);
    // At frame 42 the eased time is 0.7² = 0.49, at frame 43 it is about 0.514.
    EXPECT_EQ(frameOf("b"), 43);   // eased time reaches half way at sqrt(0.5) of the second
    EXPECT_EQ(frameOf("c"), 60);
    EXPECT_EQ(node->getPositionX(), 20);
}
