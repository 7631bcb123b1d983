/*
 * Drives a progress bar through increase() and checks the values it reports, the percentage it
 * shows and the time of its done report. The fixture puts a fresh, empty bar into a new scene for
 * each test, and a Listener keeps the reports in order. increase() is followed by h.step() or
 * h.advance() before anything is checked, because the reports are expected only once the harness
 * has run frames. Done is timed on the harness clock, so the half-second delay can be measured.
 */
#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "kids/KSProgressBar.h"
#include "kids/KSProgressCallback.h"
#include "support/Harness.h"

using kids::KSProgressBar;

namespace {

// The picture every tool's bar is made of.
const char* const kBar = "Image/MainGame/di.png";

// fixedUpdate() reads the clock through h, so h must be set on any listener that may live to see
// the done report.
struct Listener : kids::KSProgressCallback {
    std::vector<float> values;
    std::vector<double> fixedAt;
    mbtest::Harness* h = nullptr;
    void fixedUpdate() override { fixedAt.push_back(h->now()); }
    void updateProgress(float value) override { values.push_back(value); }
};

// Both ends are included: upTo(1, 3) gives 1, 2, 3.
std::vector<float> upTo(int from, int to) {
    std::vector<float> v;
    for (int i = from; i <= to; ++i) v.push_back(static_cast<float>(i));
    return v;
}

class ProgressBars : public ::testing::Test {
protected:
    void SetUp() override {
        listener.h = &h;
        h.run(engine::Scene::create());
        bar = KSProgressBar::create(kBar);
        ASSERT_NE(bar, nullptr);
        bar->setPosition(384, 136);
        h.scene()->addChild(bar);
    }
    // Declared before the harness, so it is destroyed after it and outlasts the scene that holds
    // the bar.
    Listener listener;
    mbtest::Harness h;
    KSProgressBar* bar = nullptr;
};

TEST_F(ProgressBars, IsBuiltEmptyFromThePictureOfTheFullBar) {
    EXPECT_EQ(bar->getContentSize(), engine::Size(230, 80));
    engine::ProgressTimer* timer = bar->m_progressTimer;
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->getParent(), bar);
    EXPECT_EQ(timer->getZOrder(), 1);
    EXPECT_EQ(timer->getType(), engine::ProgressTimer::Type::Bar);
    EXPECT_EQ(timer->getMidpoint(), engine::Vec2(0, 0));
    EXPECT_EQ(timer->getBarChangeRate(), engine::Vec2(1, 0));
    // The middle of the 230 x 80 content: 230 / 2 = 115 and 80 / 2 = 40.
    EXPECT_EQ(timer->getPosition(), engine::Vec2(115, 40));
    EXPECT_EQ(timer->getPercentage(), 0);
    EXPECT_EQ(bar->m_value, 0);

    engine::Sprite* back = engine::Sprite::create(kBar);
    // Starts from a different anchor to show that setBackground() centres the picture itself.
    back->setAnchorPoint(engine::Vec2(0, 0));
    bar->setBackground(back);
    EXPECT_EQ(back->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    EXPECT_EQ(back->getPosition(), engine::Vec2(115, 40));
    EXPECT_EQ(back->getZOrder(), -1);

    EXPECT_EQ(KSProgressBar::create("Image/no/such/bar.png"), nullptr);
}

TEST_F(ProgressBars, StepsAreWholePercentsAndTheBarStopsAtAHundred) {
    struct Case {
        const char* what;
        std::vector<float> amounts;
        std::vector<float> expected;
    } cases[] = {
        {"a quarter", {25}, upTo(1, 25)},
        {"less than one percent", {0.5f}, {}},
        {"fractions truncate", {2.9f}, upTo(1, 2)},
        {"negative", {-10}, {}},
        {"more than full", {250}, upTo(1, 100)},
        {"past the end", {90, 30, 5}, upTo(1, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* b = KSProgressBar::create(kBar);
        h.scene()->addChild(b);
        Listener l;
        b->setProgressCallback(&l, 100);
        // One step per amount lets each run finish before the next starts. In the last case 90
        // reports 1 to 90, 30 adds only 91 to 100, and 5 adds nothing.
        for (float a : c.amounts) {
            b->increase(a);
            h.step();
        }
        EXPECT_EQ(l.values, c.expected);
        EXPECT_EQ(b->m_value, c.expected.empty() ? 0 : c.expected.back());
        // This listener has no harness pointer and dies with the iteration, so it is detached
        // before the done report of a full bar comes due.
        b->setProgressCallback(nullptr, 100);
        b->removeFromParent();
    }
}

TEST_F(ProgressBars, FourQuartersFillItAndReportDoneOnceHalfASecondLater) {
    bar->setProgressCallback(&listener, 100);
    for (int i = 0; i < 3; ++i) {
        bar->increase(25);
        h.step();
    }
    EXPECT_EQ(listener.values, upTo(1, 75));
    h.advance(1.0);
    EXPECT_TRUE(listener.fixedAt.empty());
    EXPECT_FLOAT_EQ(bar->m_progressTimer->getPercentage(), 75);

    bar->increase(25);
    h.step();
    const double full = h.now();
    EXPECT_EQ(listener.values, upTo(1, 100));
    EXPECT_TRUE(bar->m_fired);
    // 0.45 s is just short of the delay; the next 0.1 s carries the clock past 0.5 s.
    h.advance(0.45);
    EXPECT_TRUE(listener.fixedAt.empty());
    h.advance(0.1);
    ASSERT_EQ(listener.fixedAt.size(), 1u);
    // Time moves in whole frames, so the report may be off by about a frame.
    EXPECT_NEAR(listener.fixedAt[0] - full, 0.5, 1.5 * mbtest::Harness::kFrame);
    EXPECT_FLOAT_EQ(bar->m_progressTimer->getPercentage(), 100);

    // Full: more does nothing, and done is never sent again.
    bar->increase(25);
    h.advance(1.0);
    EXPECT_EQ(listener.values.size(), 100u);
    EXPECT_EQ(listener.fixedAt.size(), 1u);
}

TEST_F(ProgressBars, ALowerThresholdReportsDoneWhileTheBarFillsOn) {
    bar->setProgressCallback(&listener, 150);
    EXPECT_EQ(bar->m_threshold, 100);
    bar->setProgressCallback(&listener, -1);
    EXPECT_EQ(bar->m_threshold, 100);
    bar->setProgressCallback(&listener, 60);
    EXPECT_EQ(bar->m_threshold, 60);

    bar->increase(50);
    h.step();
    h.advance(1.0);
    EXPECT_TRUE(listener.fixedAt.empty());
    // 50 + 30 = 80 crosses the threshold of 60 in the middle of a run; the run still goes on to
    // 80.
    bar->increase(30);
    h.step();
    const double reached = h.now();
    EXPECT_EQ(listener.values, upTo(1, 80));
    h.advance(0.6);
    ASSERT_EQ(listener.fixedAt.size(), 1u);
    EXPECT_NEAR(listener.fixedAt[0] - reached, 0.5, 1.5 * mbtest::Harness::kFrame);
    bar->increase(20);
    h.advance(1.0);
    EXPECT_EQ(bar->m_value, 100);
    EXPECT_EQ(listener.fixedAt.size(), 1u);
}

TEST_F(ProgressBars, WithoutAListenerItFillsButNothingIsScheduled) {
    bar->increase(100);
    h.step();
    EXPECT_EQ(bar->m_value, 100);
    EXPECT_FALSE(bar->m_fired);
    // A listener set afterwards hears nothing: the bar is already full.
    bar->setProgressCallback(&listener, 100);
    bar->increase(10);
    h.advance(1.0);
    EXPECT_TRUE(listener.values.empty());
    EXPECT_TRUE(listener.fixedAt.empty());
}

// The runs ask for 140 between them before a frame has passed, yet each value from 1 to 100 is
// reported once and done is sent once.
TEST_F(ProgressBars, TwoRunsStartedInOneFrameStillStopAtAHundred) {
    bar->setProgressCallback(&listener, 100);
    bar->increase(70);
    bar->increase(70);
    h.advance(1.0);
    EXPECT_EQ(bar->m_value, 100);
    EXPECT_EQ(listener.values, upTo(1, 100));
    EXPECT_EQ(listener.fixedAt.size(), 1u);
}

} // namespace
