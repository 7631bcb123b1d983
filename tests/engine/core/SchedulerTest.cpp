/*
 * Checks on which frames scheduled calls arrive. A parameterised test runs a table of interval,
 * repeat and delay settings and compares the frame numbers of the calls; single tests cover long
 * runs, changes made inside a callback, per-frame updates and member functions as keys. Time moves
 * just by stepping the harness, at 1/60 s a frame, so the expected frame numbers are exact.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/Harness.h"

using namespace engine;

namespace {

struct TimerCase {
    const char* name;
    float interval;
    // Counts the calls after the first: 2 gives three calls, 0 gives one.
    unsigned repeat;
    // Takes the place of the first interval. With delay 1.0 and interval 0.5 the calls come at
    // frames 60, 90 and 120, not first at 90.
    float delay;
    int frames;              // frames stepped at 1/60 s
    std::vector<int> callFrames;  // frame numbers (1-based) at which the call came
};

// GoogleTest finds this by its name and uses it to show the parameter in messages.
void PrintTo(const TimerCase& c, std::ostream* os) { *os << c.name; }

class SchedulerCases : public ::testing::TestWithParam<TimerCase> {};

TEST_P(SchedulerCases, CallsComeRepeatPlusOneTimesAtTheirIntervals) {
    const TimerCase& c = GetParam();
    mbtest::Harness h;
    Scene* scene = h.run(Scene::create());
    Node* n = Node::create();
    scene->addChild(n);
    std::vector<int> calls;
    int frame = 0;
    n->schedule([&](float) { calls.push_back(frame); }, "t", c.interval, c.repeat, c.delay);
    // The loop assigns the variable the callback captured by reference, so a call made inside
    // step() records the frame being run.
    for (frame = 1; frame <= c.frames; ++frame) h.step();
    EXPECT_EQ(calls, c.callFrames);
}

INSTANTIATE_TEST_SUITE_P(
    Timers, SchedulerCases,
    ::testing::Values(
        TimerCase{"everyFrameTwoRepeats", 0, 2, 0, 6, {1, 2, 3}},
        TimerCase{"tenthOfASecondForever", 0.1f, kRepeatForever, 0, 30, {6, 12, 18, 24, 30}},
        TimerCase{"halfSecondOnceViaRepeat0", 0.5f, 0, 0, 90, {30}},
        TimerCase{"delayThenInterval", 0.5f, 2, 1.0f, 200, {60, 90, 120}},
        TimerCase{"onceAfterDelay", 0, 0, 0.5f, 90, {30}}),
    [](const ::testing::TestParamInfo<TimerCase>& info) { return std::string(info.param.name); });

TEST(Scheduler, EightyOneTicksOfATenthTakeEightPointOneSeconds) {
    mbtest::Harness h;
    Scene* scene = h.run(Scene::create());
    int ticks = 0;
    scene->schedule([&](float) { ++ticks; }, "fold", 0.1f);
    // 0.1 s is 6 frames and 8.1 s is 486, so 81 calls fit exactly. Losing even a little time at
    // each call would make the last one late.
    h.advance(8.1);
    EXPECT_EQ(ticks, 81) << "no time lost between calls";
}

TEST(Scheduler, ACallbackMayUnscheduleItselfAndScheduleOthers) {
    mbtest::Harness h;
    Scene* scene = h.run(Scene::create());
    int a = 0, b = 0;
    scene->schedule([&](float) {
        ++a;
        // Removes the call that is running at this moment, so the scheduler has to cope with its
        // list changing under it.
        scene->unschedule("a");
        scene->schedule([&](float) { ++b; }, "b", 0);
    }, "a", 0);
    h.step();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0) << "a call scheduled during a frame waits for the next";
    h.step(2);
    EXPECT_EQ(a, 1);
    // b runs in the second and third frames, once in each.
    EXPECT_EQ(b, 2);
}

TEST(Scheduler, UpdateRunsEveryFrameAndStopsWithTheLoop) {
    mbtest::Harness h;
    struct Ticker : Node {
        int n = 0;
        void update(float) override { ++n; }
    };
    Scene* scene = h.run(Scene::create());
    auto* t = new Ticker();
    t->autorelease();
    scene->addChild(t);
    t->scheduleUpdate();
    h.step(4);
    EXPECT_EQ(t->n, 4);
    Director::instance().stopAnimation();
    h.step(4);
    EXPECT_EQ(t->n, 4) << "a stopped frame loop runs no updates";
    Director::instance().startAnimation();
    h.step();
    // The four stopped frames are not caught up: one step adds one update.
    EXPECT_EQ(t->n, 5);
}

TEST(Scheduler, MemberFunctionKeysFindTheirCall) {
    mbtest::Harness h;
    struct Owner : Node {
        int ticks = 0;
        void tick(float) { ++ticks; }
        void other(float) {}
    };
    Scene* scene = h.run(Scene::create());
    auto* o = new Owner();
    o->autorelease();
    scene->addChild(o);
    // No name is given; the member function itself identifies the call, which is how isScheduled
    // tells tick from other.
    o->schedule(&Owner::tick, 0.0f);
    EXPECT_TRUE(o->isScheduled(&Owner::tick));
    EXPECT_FALSE(o->isScheduled(&Owner::other));
    h.step(2);
    o->unschedule(&Owner::tick);
    h.step(2);
    EXPECT_EQ(o->ticks, 2);
}

} // namespace
