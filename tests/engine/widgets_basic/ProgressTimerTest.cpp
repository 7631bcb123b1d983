/*
 * Checks which part of its picture a progress timer draws and how progress actions move its
 * percentage. The drawing tests set a percentage, draw a frame and probe pixels on both sides of
 * the expected edge. The action tests advance the harness clock and read the percentage halfway
 * and after the end. Both kinds start from the same two-coloured bar, so a probe tells the shown
 * part from the hidden one and the left half from the right.
 */
#include <gtest/gtest.h>

#include "engine/actions/ProgressActions.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"

#include "NodeRenderFixture.h"

using namespace engine;
using namespace nodetest;

namespace {

class ProgressTimerTest : public NodeRenderFixture {
protected:
    // The bar picture (100 x 20, red left half, blue right half) centred at (200, 200):
    // it spans x 150..250 and y 190..210.
    ProgressTimer* addBar() {
        // The midpoint and change rate keep their defaults here; tests that look at the bar's
        // shape set them themselves.
        ProgressTimer* timer = ProgressTimer::create(Sprite::create("bar.png"));
        timer->setType(ProgressTimer::Type::Bar);
        timer->setPosition(200, 200);
        scene->addChild(timer);
        return timer;
    }
};

TEST_F(ProgressTimerTest, BarShowsThePartGivenByMidpointRateAndPercentage) {
    struct Probe {
        float x, y;
        Color4B expected;
    };
    struct Case {
        const char* name;
        // The midpoint is the place the bar grows from, in parts of the picture's size. A rate of
        // 1 makes that axis follow the percentage, and 0 keeps it at full length.
        Vec2 midpoint, rate;
        float percent;
        std::vector<Probe> probes;
    };
    // The probes sit just either side of the edge. At 30% from the left it is at x 150 + 30 = 180,
    // so 177 is drawn and 183 is not; from the right it is at 220. Growing from the centre both
    // ways, 50% leaves x 175..225 and y 195..205.
    const Case cases[] = {
        {"from the left, 30%", {0, 0}, {1, 0}, 30,
         {{152, 192, kRed}, {177, 208, kRed}, {183, 200, kBlack}, {240, 200, kBlack}}},
        {"from the left, 75%", {0, 0}, {1, 0}, 75,
         {{152, 200, kRed}, {222, 200, kBlue}, {228, 200, kBlack}}},
        {"from the right, 30%", {1, 0}, {1, 0}, 30,
         {{248, 200, kBlue}, {223, 200, kBlue}, {217, 200, kBlack}, {152, 200, kBlack}}},
        {"upwards, 50%", {0, 0}, {0, 1}, 50,
         {{152, 192, kRed}, {248, 198, kBlue}, {152, 202, kBlack}, {248, 208, kBlack}}},
        {"from the centre both ways, 50%", {0.5f, 0.5f}, {1, 1}, 50,
         {{177, 200, kRed}, {223, 203, kBlue}, {172, 200, kBlack}, {200, 193, kBlack}}},
        {"empty", {0, 0}, {1, 0}, 0, {{152, 200, kBlack}, {248, 200, kBlack}}},
        {"full", {0, 0}, {1, 0}, 100, {{151, 191, kRed}, {249, 209, kBlue}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases draw at the same place, so an earlier, longer bar would show behind the new
        // one.
        scene->removeAllChildren();
        ProgressTimer* timer = addBar();
        timer->setMidpoint(c.midpoint);
        timer->setBarChangeRate(c.rate);
        timer->setPercentage(c.percent);
        frame();
        for (const Probe& p : c.probes) {
            SCOPED_TRACE("at " + std::to_string(p.x) + "," + std::to_string(p.y));
            EXPECT_RGB(at(p.x, p.y), p.expected);
        }
    }
}

TEST_F(ProgressTimerTest, RadialSweepsClockwiseFromTwelveOClock) {
    ProgressTimer* timer = ProgressTimer::create(Sprite::create("bar.png"));
    timer->setPosition(200, 200);
    timer->setPercentage(25);   // radial is the default type; the sweep covers the upper right quarter
    scene->addChild(timer);
    frame();
    // The probes lie 40 beside and 5 above or below the centre, so each falls into a different
    // quarter of the sweep.
    EXPECT_RGB(at(240, 205), kBlue);
    EXPECT_RGB(at(160, 205), kBlack);
    EXPECT_RGB(at(240, 195), kBlack);
    timer->setPercentage(75);   // everything but the upper left quarter
    frame();
    EXPECT_RGB(at(240, 195), kBlue);
    EXPECT_RGB(at(160, 195), kRed);
    EXPECT_RGB(at(160, 205), kBlack);
}

TEST_F(ProgressTimerTest, PercentageIsKeptInRange) {
    ProgressTimer* timer = addBar();
    // Values outside 0..100 are cut to the nearer end, so 140 reads back as 100 and -5 as 0.
    timer->setPercentage(140);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 100);
    timer->setPercentage(-5);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 0);
    EXPECT_EQ(ProgressTimer::create(nullptr), nullptr);
}

TEST_F(ProgressTimerTest, ProgressToMovesFromTheCurrentValueAndEndsExactly) {
    ProgressTimer* timer = addBar();
    timer->setPercentage(20);
    timer->runAction(ProgressTo::create(0.5f, 60));
    // Half of the 0.5 s takes the value half of the way from 20 to 60. At 80 points a second, the
    // tolerance of 1.5 stands for about 0.02 s.
    h.advance(0.25);
    EXPECT_NEAR(timer->getPercentage(), 40, 1.5);
    // The time now passes the end by 0.05 s. The value must stop at exactly 60 without
    // overshooting, and the action must be gone.
    h.advance(0.3);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 60);
    EXPECT_EQ(timer->numberOfRunningActions(), 0);

    // This action brings its own start value, so the bar jumps from 60 to 90 on the first step.
    timer->runAction(ProgressFromTo::create(1.0f, 90, 10));
    h.step();
    EXPECT_NEAR(timer->getPercentage(), 90, 1.5);
    h.advance(0.5);
    EXPECT_NEAR(timer->getPercentage(), 50, 1.5);
    h.advance(0.6);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 10);
}

TEST_F(ProgressTimerTest, StepsStartedInOneFrameEndAtTheLastTarget) {
    // A bar that is filled one percent at a time starts a new 0.5 s progress each step,
    // all in the same frame; the value must settle on the last one.
    ProgressTimer* timer = addBar();
    timer->setMidpoint(Vec2(0, 0));
    timer->setBarChangeRate(Vec2(1, 0));
    for (int k = 1; k <= 25; ++k) timer->runAction(ProgressTo::create(0.5f, float(k)));
    h.advance(0.25);
    // All 25 actions start from 0 and run side by side, each writing the percentage. The last one
    // started has the final word in each frame: halfway it gives 25 / 2 = 12.5, where the first
    // would give 0.5.
    EXPECT_NEAR(timer->getPercentage(), 12.5, 1);
    h.advance(0.3);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 25);
    frame();
    // At 25% the edge is at x 175, between the two probes.
    EXPECT_RGB(at(172, 200), kRed);
    EXPECT_RGB(at(178, 200), kBlack);
}

TEST_F(ProgressTimerTest, ProgressOnAnotherNodeDoesNothing) {
    Sprite* sprite = Sprite::create("bar.png");
    scene->addChild(sprite);
    // A sprite has no percentage to move, so the action just runs out its time and ends.
    sprite->runAction(ProgressTo::create(0.2f, 50));
    h.advance(0.3);
    EXPECT_EQ(sprite->numberOfRunningActions(), 0);
}

} // namespace
