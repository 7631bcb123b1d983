/*
 * Pins down when movements start, end and loop, counted in engine steps. The fixture's listener
 * writes each movement event with its frame number into a shared list, and the tests step to just
 * before and just onto an expected end to catch errors of a single frame. Other tests cover
 * pausing, unknown movements, replaced movements, and listeners that remove the armature or start
 * another movement during their own call. Starting a movement only queues its start event, which
 * is sent by the next step.
 */
#include "AnimFixture.h"

using namespace engine;
using animtest::AnimTest;

namespace {

class MovementTiming : public AnimTest {};

TEST_F(MovementTiming, NonLoopingMovementCompletesOnceAtItsEndAndHoldsTheLastFrame) {
    Armature* robot = addRobot();
    robot->getAnimation()->play("wave");
    // One frame short of the end, so only the start may have been reported.
    step(59);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, kMovementStart);
    EXPECT_EQ(events[0].movement, "wave");
    EXPECT_EQ(events[0].frame, 1);
    EXPECT_FALSE(robot->getAnimation()->isComplete());

    step(1);   // 60 frames of 60 = the export's 1 s
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].type, kMovementComplete);
    EXPECT_EQ(events[1].movement, "wave");
    EXPECT_EQ(events[1].frame, 60);
    EXPECT_TRUE(robot->getAnimation()->isComplete());

    // Two more lengths of the movement go by, which would show a second complete event or a frame
    // counter running past 60.
    step(120);
    EXPECT_EQ(events.size(), 2u) << "complete is sent once";
    EXPECT_FLOAT_EQ(robot->getAnimation()->getCurrentFrame(), 60);
    EXPECT_EQ(robot->getAnimation()->getCurrentMovementID(), "wave");
    // The last key frame (arm hanging down again) stays.
    Vec2 hand = robot->getBone("arm")->armatureTransform().apply(Vec2(0, -40));
    EXPECT_NEAR(hand.x, 20, 0.01);
    EXPECT_NEAR(hand.y, 10, 0.01);
}

TEST_F(MovementTiming, LoopingMovementSendsLoopCompleteAtTheEndOfEveryPass) {
    Armature* robot = addRobot();
    // Drops the listener that addRobot() set, so that only the one set after play can record the
    // start.
    robot->getAnimation()->setMovementEventListener(nullptr);
    robot->getAnimation()->playByIndex(0);
    // A listener set after play, in the same frame, still hears the start.
    listen(robot);
    // Three passes of 30 frames end at 30, 60 and 90, and 5 frames of the fourth remain. With the
    // start that makes 4 events.
    step(95);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].type, kMovementStart);
    for (int pass = 1; pass <= 3; ++pass) {
        EXPECT_EQ(events[pass].type, kMovementLoopComplete);
        EXPECT_EQ(events[pass].movement, "idle");
        EXPECT_EQ(events[pass].frame, 30 * pass);
    }
    EXPECT_EQ(count(kMovementComplete), 0);
    EXPECT_TRUE(robot->getAnimation()->isPlaying());
    EXPECT_NEAR(robot->getAnimation()->getCurrentFrame(), 5, 1e-3);
}

// How long a movement runs under the play arguments and the speed scale.
struct TimingCase {
    const char* label;
    const char* movement;   // by name, or null to use `index`
    // Read only when `movement` is null.
    int index;
    // -1 keeps the movement's own length, and in the same way -1 for `loop` keeps its own setting.
    int durationTween;
    int loop;
    float speed;
    bool loops;             // expect loop-complete events instead of one complete
    // Counted after the speed scale is applied: wave's 60 frames at speed 0.5 take 120.
    int frames;             // frames per pass
};

class MovementLength : public AnimTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(MovementLength, EndsAfterTheExpectedFrames) {
    const TimingCase& c = GetParam();
    Armature* robot = addRobot();
    ArmatureAnimation* anim = robot->getAnimation();
    anim->setSpeedScale(c.speed);
    if (c.movement) anim->play(c.movement, -1, c.durationTween, c.loop, 10000);
    else anim->playByIndex(c.index, -1, c.durationTween, c.loop, 10000);
    const MovementEventType end = c.loops ? kMovementLoopComplete : kMovementComplete;

    // Stops one frame early, so an end that comes too soon fails here and one that comes too late
    // fails after the next step.
    step(c.frames - 1);
    EXPECT_EQ(count(end), 0) << c.label;
    step(1);
    EXPECT_EQ(count(end), 1) << c.label;
    // A second full length tells the two kinds apart: a loop reports its end again, a movement
    // that plays once stays at one event.
    step(c.frames);
    EXPECT_EQ(count(end), c.loops ? 2 : 1) << c.label;
    // The other kind of end must not show up at all, or a listener would take a loop for a
    // finished movement.
    EXPECT_EQ(count(c.loops ? kMovementComplete : kMovementLoopComplete), 0) << c.label;
    EXPECT_EQ(count(kMovementStart), 1) << c.label;
}

INSTANTIATE_TEST_SUITE_P(
    PlayArguments, MovementLength,
    ::testing::Values(TimingCase{"own settings by name", "wave", 0, -1, -1, 1, false, 60},
                      TimingCase{"own settings by index", nullptr, 1, -1, -1, 1, false, 60},
                      TimingCase{"own loop by index", nullptr, 0, -1, -1, 1, true, 30},
                      TimingCase{"sc 2 halves the length", "fast", 0, -1, -1, 1, false, 30},
                      TimingCase{"speed scale 0.5 doubles it", "wave", 0, -1, -1, 0.5f, false, 120},
                      TimingCase{"tween duration 30 plays 60 frames in 30", "wave", 0, 30, -1, 1, false, 30},
                      TimingCase{"loop 0 plays a looping movement once", "idle", 0, -1, 0, 1, false, 30},
                      TimingCase{"loop 1 loops a movement that does not", "wave", 0, -1, 1, 1, true, 60}),
    [](const ::testing::TestParamInfo<TimingCase>& info) {
        std::string name = info.param.label;
        // GoogleTest accepts only letters, digits and underscores in a test name, so "speed scale
        // 0.5 doubles it" becomes "speed_scale_0_5_doubles_it". Labels must still differ after
        // this change.
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST_F(MovementTiming, PauseHoldsTimeAndPoseUntilResume) {
    Armature* robot = addRobot();
    ArmatureAnimation* anim = robot->getAnimation();
    anim->play("wave");
    step(20);
    anim->pause();
    // Held by value, so the later poses are compared with the pose at the moment of the pause.
    const AffineTransform held = robot->getBone("arm")->armatureTransform();
    step(200);
    EXPECT_EQ(count(kMovementComplete), 0);
    EXPECT_NEAR(anim->getCurrentFrame(), 20, 1e-3);
    EXPECT_TRUE(anim->isPaused());
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FLOAT_EQ(robot->getBone("arm")->armatureTransform().a, held.a);
    EXPECT_FLOAT_EQ(robot->getBone("arm")->armatureTransform().b, held.b);

    anim->resume();
    // 20 frames before the pause and 39 after it make 59, so wave ends on the next one. The 200
    // paused frames do not count.
    step(39);
    EXPECT_EQ(count(kMovementComplete), 0);
    step(1);
    EXPECT_EQ(count(kMovementComplete), 1);
}

TEST_F(MovementTiming, UnknownMovementIsLoggedAndTheCurrentOneGoesOn) {
    Armature* robot = addRobot();
    ArmatureAnimation* anim = robot->getAnimation();
    anim->play("idle");
    step(10);
    anim->play("dance");
    // With 8 movements the valid indexes are 0 to 7, so 8 is the first one past the end.
    anim->playByIndex(8);
    anim->playByIndex(-3);
    EXPECT_TRUE(h.log().contains("Armature robot: no movement named dance"));
    EXPECT_TRUE(h.log().contains("Armature robot: no movement with index 8 (it has 8)"));
    EXPECT_TRUE(h.log().contains("Armature robot: no movement with index -3"));
    EXPECT_EQ(anim->getCurrentMovementID(), "idle");
    // The 10 frames already played still count: 20 more reach idle's end at 30. A restart by one
    // of the failed calls would leave it at 20 with no event.
    step(20);
    EXPECT_EQ(count(kMovementStart), 1);
    EXPECT_EQ(count(kMovementLoopComplete), 1) << "idle's first pass still ends at frame 30";
}

TEST_F(MovementTiming, PlayingAgainRestartsAndOnlyTheNewMovementReports) {
    Armature* robot = addRobot();
    ArmatureAnimation* anim = robot->getAnimation();
    anim->play("wave");
    step(40);
    anim->play("hide");
    EXPECT_EQ(anim->getCurrentMovementID(), "hide");
    // hide lasts 10 frames and starts after 40, so it completes at frame 50. The remaining 20
    // frames would reach wave's end at 60 if it were still running.
    step(30);
    // wave never completes: it was replaced 20 frames before its end.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].type, kMovementStart);
    EXPECT_EQ(events[1].movement, "hide");
    EXPECT_EQ(events[2].type, kMovementComplete);
    EXPECT_EQ(events[2].movement, "hide");
    EXPECT_EQ(events[2].frame, 50);
}

// A listener that is an object with a member function, as the game's layers are.
struct Remover {
    // Belongs to the test and must outlive the calls to this listener.
    std::vector<std::string>* seen;
    void onMovement(Armature* armature, MovementEventType type, const char* id) {
        seen->push_back(std::to_string(type) + ":" + id);
        // Takes the armature out of the scene while its own animation is still making this call,
        // so the engine must keep it alive until the call returns.
        if (type == kMovementComplete) armature->removeFromParent();
    }
};

TEST_F(MovementTiming, ListenerMayRemoveTheArmatureFromItsCall) {
    std::vector<std::string> seen;
    Remover remover{&seen};
    // The sheet's frames and texture stay in their caches, and the engine's shared objects a
    // first sprite makes stay too: count after one armature has come and gone.
    ASSERT_TRUE(loadRobot());
    ASSERT_NE(Armature::create("robot"), nullptr);
    step();
    const long before = Ref::liveCount();
    {
        Armature* robot = addRobot();
        robot->getAnimation()->setMovementEventListener(&remover, &Remover::onMovement);
        robot->getAnimation()->play("hide");
    }
    // Exactly hide's length: the complete event, and with it the removal, falls in the last of
    // these frames.
    step(10);
    // The number is the event type's value: 0 for start, 1 for complete.
    EXPECT_EQ(seen, (std::vector<std::string>{"0:hide", "1:hide"}));
    EXPECT_EQ(h.findFirst<Armature>(), nullptr);
    step(5);
    EXPECT_EQ(seen.size(), 2u);
    // The armature and its bones are gone once the frame is over.
    EXPECT_LE(Ref::liveCount(), before);
}

TEST_F(MovementTiming, ListenerMayPlayTheNextMovementFromItsCall) {
    Armature* robot = addRobot();
    ArmatureAnimation* anim = robot->getAnimation();
    anim->setMovementEventListener([&](Armature* a, MovementEventType type, const std::string& id) {
        // `frames` counts finished steps, and the listener runs inside one, so the current frame
        // is one higher.
        events.push_back({type, id, frames + 1});
        if (type == kMovementComplete && id == "hide") a->getAnimation()->play("wave");
    });
    anim->play("hide");
    // hide completes in frame 10 and the listener plays wave at once. Its start is sent in frame
    // 11, the first of its 60 frames, which puts its end at frame 70.
    step(10);
    EXPECT_EQ(anim->getCurrentMovementID(), "wave");
    step(60);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[2].type, kMovementStart);
    EXPECT_EQ(events[2].movement, "wave");
    EXPECT_EQ(events[2].frame, 11);
    EXPECT_EQ(events[3].type, kMovementComplete);
    EXPECT_EQ(events[3].movement, "wave");
    EXPECT_EQ(events[3].frame, 70);
}

TEST_F(MovementTiming, ArmatureOutsideTheSceneDoesNotAdvance) {
    ASSERT_TRUE(loadRobot());
    // No scene owns this armature yet, so the RefPtr keeps it alive through the steps that follow.
    RefPtr<Armature> robot = Armature::create("robot");
    ASSERT_TRUE(robot);
    listen(robot);
    robot->getAnimation()->play("hide");
    step(30);
    EXPECT_TRUE(events.empty());
    scene->addChild(robot);
    // hide needs its full 10 frames from here, so the 30 steps spent outside the scene added
    // nothing to its time.
    step(10);
    EXPECT_EQ(count(kMovementComplete), 1);
}

} // namespace
