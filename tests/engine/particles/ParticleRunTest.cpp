/*
 * Runs particle systems inside a headless application, one frame at a time, and checks how many
 * particles live, when they go and where they move. A test usually builds a system through the
 * fixture's helper, changes a few settings, attaches it to the running scene and lets simulated
 * time pass before reading the particle count, the particle list or world positions. The expected
 * numbers are worked out by hand for 60 frames a second, so tolerances mostly stand for a frame of
 * drift or a fraction of a birth. Settings that shape a particle are made before the first frame,
 * because the particle is born in it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/base/RefPtr.h"
#include "engine/particles/ParticleSystem.h"

#include "ParticleTestSupport.h"

using namespace engine;
using particletest::ParticleFixture;

namespace {

class ParticleRunTest : public ParticleFixture {
protected:
    // A still emitter with no randomness: `rate` particles a second, each living `life` seconds.
    ParticleSystem* emitter(int total, float rate, float life) {
        // The pointer returned is not owned by the caller: add it to a node before the next frame,
        // or hold it in a RefPtr when it has to outlive its place in the scene.
        ParticleSystem* p = ParticleSystem::createWithTotalParticles(total);
        p->setEmissionRate(rate);
        p->setLife(life);
        p->setStartSize(4);
        return p;
    }
    // Steps whole frames until `seconds` have passed.
    void run(double seconds) { h.advance(seconds); }
};

TEST_F(ParticleRunTest, EmitsAtItsRateUntilThePoolIsFull) {
    struct Case {
        int total;
        float rate;
        double seconds;
        int expected;
    };
    const Case cases[] = {
        {100, 10, 1.0, 10},
        {100, 10, 2.5, 25},
        {100, 30, 0.5, 15},
        {5, 30, 2.0, 5},   // the pool caps it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.total << " particles at " << c.rate << "/s for " << c.seconds << " s");
        // A life of 100 s outlasts every case, so nothing dies and the count equals the births.
        ParticleSystem* p = emitter(c.total, c.rate, 100);
        scene->addChild(p);
        run(c.seconds);
        // At 10 a second a frame is worth only a sixth of a particle, so the last whole birth may
        // fall just before or after the end of the run.
        EXPECT_NEAR(p->getParticleCount(), c.expected, 1);
        // The tolerance above would accept 6 particles in a pool of 5; this check does not.
        EXPECT_LE(p->getParticleCount(), c.total);
        scene->removeChild(p);
    }
}

TEST_F(ParticleRunTest, ParticlesDieAtTheEndOfTheirLifeAndTheirPlacesAreReused) {
    ParticleSystem* p = emitter(100, 60, 0.5f);
    scene->addChild(p);
    // Two seconds are four lifetimes, enough for births and deaths to balance at 60 * 0.5 = 30
    // particles.
    run(2.0);
    // Steady state: a life's worth of births.
    EXPECT_NEAR(p->getParticleCount(), 30, 2);
    for (const Particle& q : p->particles()) {
        EXPECT_GT(q.timeToLive, 0);
        EXPECT_LE(q.timeToLive, 0.5f);
    }
    // A full pool refills as its particles die.
    ParticleSystem* small = emitter(3, 60, 0.25f);
    scene->addChild(small);
    // About 60 births are wanted in this second, with only 3 places and a life of a quarter
    // second, so the pool can still be full at the end only if the places of dead particles are
    // used again.
    run(1.0);
    EXPECT_EQ(small->getParticleCount(), 3);
}

TEST_F(ParticleRunTest, StopEndsBirthsAndTheParticlesOutDie) {
    ParticleSystem* p = emitter(100, 20, 1.0f);
    scene->addChild(p);
    run(1.0);
    const int before = p->getParticleCount();
    // About 20 are expected; without a good number out, the checks after the stop would prove
    // nothing.
    ASSERT_GE(before, 18);
    p->stopSystem();
    EXPECT_FALSE(p->isActive());
    int last = before;
    // Thirty frames are half a second, half of a life: the older particles die on the way, while
    // those born shortly before the stop must still be there.
    for (int frame = 0; frame < 30; ++frame) {
        h.step();
        EXPECT_LE(p->getParticleCount(), last) << "a particle was born after stop";
        last = p->getParticleCount();
    }
    EXPECT_GT(last, 0) << "particles out should live their life";
    // With the half second above this makes 1.1 s since the stop, longer than the 1 s life of the
    // youngest particle.
    run(0.6);
    EXPECT_EQ(p->getParticleCount(), 0);
    // Without auto-remove it stays where it is.
    EXPECT_EQ(p->getParent(), scene);
}

TEST_F(ParticleRunTest, ResetStartsOverForTheFullDuration) {
    ParticleSystem* p = emitter(100, 20, 5.0f);
    // 0.5 s at 20 a second gives 10 births, and the 5 s life keeps all of them countable after the
    // first run.
    p->setDuration(0.5f);
    scene->addChild(p);
    run(1.0);
    EXPECT_FALSE(p->isActive());
    const int firstRun = p->getParticleCount();
    EXPECT_NEAR(firstRun, 10, 1);

    p->resetSystem();
    EXPECT_TRUE(p->isActive());
    EXPECT_EQ(p->getParticleCount(), 0);
    EXPECT_FLOAT_EQ(p->getElapsed(), 0);
    // Still inside the 0.5 s duration if time restarted at zero; had the old elapsed time been
    // kept, the system would already have stopped.
    run(0.4);
    EXPECT_TRUE(p->isActive());
    run(0.6);
    EXPECT_FALSE(p->isActive());
    // Both runs last 1 s and nothing here is random, so the counts must match exactly, not just
    // nearly.
    EXPECT_EQ(p->getParticleCount(), firstRun);
}

TEST_F(ParticleRunTest, InfiniteDurationNeverStops) {
    ParticleSystem* p = emitter(10, 20, 0.2f);
    // The helper sets no duration, so this also pins the default that the rest of the test relies
    // on.
    ASSERT_EQ(p->getDuration(), ParticleSystem::kDurationInfinity);
    scene->addChild(p);
    run(30.0);
    EXPECT_TRUE(p->isActive());
    EXPECT_GT(p->getParticleCount(), 0);
}

// Records when it goes away (the flag outlives the test, should the system outlive it).
class WatchedSystem : public ParticleSystem {
public:
    explicit WatchedSystem(std::shared_ptr<bool> gone) : m_gone(std::move(gone)) {}
    ~WatchedSystem() override { *m_gone = true; }

private:
    std::shared_ptr<bool> m_gone;
};

TEST_F(ParticleRunTest, FiniteEffectRemovesItselfFromItsParentWhenItsLastParticleDies) {
    auto gone = std::make_shared<bool>(false);
    Node* holder = Node::create();
    scene->addChild(holder);
    auto* p = new WatchedSystem(gone);
    ASSERT_TRUE(p->initWithFile("burst.plist"));   // 0.5 s of births, each living 0.5 s
    // Gives up the reference that came with new. Once the pool lets go, the holder is the only
    // owner, so removal from it must destroy the system.
    p->autorelease();
    p->setAutoRemoveOnFinish(true);
    holder->addChild(p, 3, 77);

    // The checks follow the effect's timeline: at 0.4 s it still emits, at 0.6 s births are over
    // but the late particles live on, and at 1.1 s the last of them, born at about 0.5 s, has
    // died.
    run(0.4);
    EXPECT_TRUE(p->isActive());
    run(0.2);
    EXPECT_FALSE(p->isActive());
    EXPECT_GT(p->getParticleCount(), 0);
    EXPECT_EQ(holder->getChildByTag(77), p) << "still has particles out";
    run(0.5);
    // From here p may point to a destroyed object, so only the holder and the shared flag are
    // asked.
    EXPECT_EQ(holder->getChildByTag(77), nullptr);
    EXPECT_EQ(holder->getChildrenCount(), 0);
    EXPECT_TRUE(*gone) << "nobody else held it: it should be freed at the end of the frame";
    // Further frames run with the system gone, so that an update still registered for it would
    // have a chance to show up.
    h.step(5);
}

TEST_F(ParticleRunTest, FiniteEffectWithoutAutoRemoveStaysAndIsQuiet) {
    ParticleSystem* p = ParticleSystem::create("burst.plist");
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->isAutoRemoveOnFinish());
    scene->addChild(p);
    run(2.0);
    EXPECT_EQ(p->getParent(), scene);
    EXPECT_EQ(p->getParticleCount(), 0);
    EXPECT_FALSE(p->isActive());
}

TEST_F(ParticleRunTest, StoppedAutoRemovingEffectGoesOnceItsParticlesDie) {
    // An endless effect told to stop: the way a scrubbing tool ends its bubbles.
    RefPtr<ParticleSystem> p(emitter(50, 30, 0.5f));
    // The RefPtr keeps the system alive after the scene drops it, which lets the test question it
    // directly at the end.
    p->setAutoRemoveOnFinish(true);
    scene->addChild(p.get());
    run(1.0);
    // Auto-remove must not act while the system is still emitting.
    EXPECT_EQ(p->getParent(), scene);
    p->stopSystem();
    // 0.3 s after the stop some particles of the 0.5 s life remain; at 0.6 s none can.
    run(0.3);
    EXPECT_EQ(p->getParent(), scene);
    run(0.3);
    EXPECT_EQ(p->getParent(), nullptr);
    EXPECT_EQ(scene->getChildrenCount(), 0);
    // Removed with clean-up: no more updates reach it even if someone still holds it.
    EXPECT_FALSE(p->isRunning());
}

TEST_F(ParticleRunTest, OnlyTheFrameLoopOfTheRunningSceneDrivesIt) {
    RefPtr<ParticleSystem> p(emitter(100, 30, 10));
    run(1.0);
    EXPECT_EQ(p->getParticleCount(), 0) << "not in the scene: nothing happens";

    scene->addChild(p.get());
    run(1.0);
    const int emitted = p->getParticleCount();
    EXPECT_NEAR(emitted, 30, 1);

    p->pauseSchedulerAndActions();
    // The count alone would not show whether particles keep ageing during the pause, so the time
    // left of one of them is compared too.
    const float life = p->particles().front().timeToLive;
    run(1.0);
    EXPECT_EQ(p->getParticleCount(), emitted);
    EXPECT_FLOAT_EQ(p->particles().front().timeToLive, life);
    p->resumeSchedulerAndActions();
    run(0.5);
    // 30 + 0.5 * 30 = 45: the paused second is not made up afterwards, which would give about 75.
    EXPECT_NEAR(p->getParticleCount(), 45, 1);

    // Taken out without clean-up and put back: it carries on.
    scene->removeChild(p.get(), false);
    run(1.0);
    EXPECT_NEAR(p->getParticleCount(), 45, 1);
    scene->addChild(p.get());
    run(0.5);
    EXPECT_NEAR(p->getParticleCount(), 60, 1);
}

TEST_F(ParticleRunTest, GravityModeMovesParticlesAlongTheirDirectionAndPullsThemDown) {
    // At 1000 a second the single place is filled in the first frame, and the 10 s life keeps the
    // same particle at index 0 for the whole test.
    ParticleSystem* p = emitter(1, 1000, 10);
    p->setPosition(200, 300);
    p->setSpeed(120);
    p->setAngle(0);   // to the right
    p->setGravity(Vec2(0, -100));
    scene->addChild(p);
    h.step();
    ASSERT_EQ(p->getParticleCount(), 1);
    const Vec2 born = p->particleWorldPosition(0);
    run(1.0);
    const Vec2 now = p->particleWorldPosition(0);
    EXPECT_NEAR(now.x - born.x, 120, 1.0);
    // Half g t squared (from an age of one frame to 61 frames), give or take the frame steps.
    EXPECT_NEAR(now.y - born.y, -50 * (61.0 * 61 - 1) / 3600, 1.5);

    // Straight up, with a radial push: it flies faster than its speed alone.
    ParticleSystem* q = emitter(1, 1000, 10);
    q->setSpeed(100);
    q->setAngle(90);
    q->setRadialAccel(100);
    scene->addChild(q);
    h.step();
    const Vec2 start = q->particleWorldPosition(0);
    run(1.0);
    const Vec2 end = q->particleWorldPosition(0);
    EXPECT_NEAR(end.x - start.x, 0, 1e-3);
    // The push points away from the source, here along the flight: 100 * 1 + 0.5 * 100 * 1 = 150.
    // The tolerance takes in the speed already gained in the first frame, about 1.7.
    EXPECT_NEAR(end.y - start.y, 150, 3.0);
}

TEST_F(ParticleRunTest, TangentialAccelerationTurnsParticlesAroundTheSource) {
    ParticleSystem* p = emitter(1, 1000, 10);
    p->setSpeed(100);
    p->setAngle(0);
    p->setTangentialAccel(200);   // counter-clockwise
    scene->addChild(p);
    run(0.5);
    ASSERT_EQ(p->getParticleCount(), 1);
    const Particle& q = p->particles().front();
    EXPECT_GT(q.pos.x, 0);
    // A push of fixed direction would give about 0.5 * 200 * 0.25 = 25; the low bound tests only
    // the sense of the turn, since the push swings round with the particle.
    EXPECT_GT(q.pos.y, 5) << "turned towards +y";
}

TEST_F(ParticleRunTest, RadiusModeCirclesTheSourceWhileTheRadiusShrinks) {
    ParticleSystem* p = emitter(1, 1000, 2);
    p->setEmitterMode(ParticleSystem::Mode::Radius);
    p->setPosition(400, 400);
    p->setStartRadius(100);
    p->setEndRadius(20);
    p->setRotatePerSecond(90);
    p->setAngle(0);
    scene->addChild(p);
    h.step();
    ASSERT_EQ(p->getParticleCount(), 1);
    auto distance = [&](const Vec2& w) { return std::hypot(w.x - 400, w.y - 400); };
    auto turn = [&](const Vec2& w) { return std::atan2(w.y - 400, w.x - 400) * 180 / 3.14159265; };
    const Vec2 a = p->particleWorldPosition(0);
    EXPECT_NEAR(distance(a), 100, 1.0);
    run(1.0);
    const Vec2 b = p->particleWorldPosition(0);
    // The radius loses 80 in 2 s, or 40 a second. The particle is one frame older than 1 s, so it
    // really is near 59.3, within the tolerance.
    EXPECT_NEAR(distance(b), 60, 1.0);   // halfway from 100 to 20
    double turned = turn(b) - turn(a);
    // atan2 jumps from 180 to -180, so a turn across that line comes out negative: from 170 to
    // -100 gives -270, and adding 360 restores 90.
    if (turned < 0) turned += 360;
    EXPECT_NEAR(turned, 90, 2.0);

    // With no finish radius it keeps its start radius.
    ParticleSystem* still = emitter(1, 1000, 2);
    still->setEmitterMode(ParticleSystem::Mode::Radius);
    still->setStartRadius(50);
    still->setRotatePerSecond(45);
    scene->addChild(still);
    run(1.0);
    const Particle& q = still->particles().front();
    EXPECT_NEAR(std::hypot(q.pos.x, q.pos.y), 50, 1e-3);
}

TEST_F(ParticleRunTest, PositionTypeDecidesWhatParticlesFollow) {
    struct Case {
        ParticleSystem::PositionType type;
        const char* name;
        Vec2 afterEmitterMoved;
        Vec2 afterParentMoved;
    };
    // The particle is born at x = 100 + 10 = 110. Moving the emitter from 10 to 50 carries only
    // the grouped one along, to 150. Moving the parent by 200 then carries the relative one to 310
    // and the grouped one to 350, while the free one stays at 110.
    const Case cases[] = {
        {ParticleSystem::PositionType::Free, "free", {110, 100}, {110, 100}},
        {ParticleSystem::PositionType::Relative, "relative", {110, 100}, {310, 100}},
        {ParticleSystem::PositionType::Grouped, "grouped", {150, 100}, {350, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* parent = Node::create();
        parent->setPosition(100, 100);
        scene->addChild(parent);
        ParticleSystem* p = emitter(1, 1000, 100);   // one still particle, born at once
        p->setPositionType(c.type);
        p->setPosition(10, 0);
        parent->addChild(p);
        // The particle has to be born before anything moves, or it would simply start at the new
        // place.
        h.step();
        ASSERT_EQ(p->getParticleCount(), 1);
        Vec2 w = p->particleWorldPosition(0);
        EXPECT_NEAR(w.x, 110, 1e-3);
        EXPECT_NEAR(w.y, 100, 1e-3);

        p->setPosition(50, 0);
        h.step();
        w = p->particleWorldPosition(0);
        EXPECT_NEAR(w.x, c.afterEmitterMoved.x, 1e-3);
        EXPECT_NEAR(w.y, c.afterEmitterMoved.y, 1e-3);

        parent->setPosition(300, 100);
        h.step();
        w = p->particleWorldPosition(0);
        EXPECT_NEAR(w.x, c.afterParentMoved.x, 1e-3);
        EXPECT_NEAR(w.y, c.afterParentMoved.y, 1e-3);
        scene->removeChild(parent);
    }
}

TEST_F(ParticleRunTest, RotatedEmitterSendsParticlesTheWayItFaces) {
    // A firework turned a quarter counter-clockwise: its "right" becomes up.
    ParticleSystem* p = emitter(1, 1000, 10);
    p->setPosition(300, 300);
    // Node rotation counts clockwise while the emission angle counts counter-clockwise, hence the
    // minus sign.
    p->setRotation(-90);
    p->setSpeed(100);
    p->setAngle(0);
    scene->addChild(p);
    h.step();
    const Vec2 a = p->particleWorldPosition(0);
    run(1.0);
    const Vec2 b = p->particleWorldPosition(0);
    EXPECT_NEAR(b.x - a.x, 0, 0.5);
    EXPECT_NEAR(b.y - a.y, 100, 1.0);
}

TEST_F(ParticleRunTest, LifeAndSpeedSettersAndTheirVariancesShapeNewParticles) {
    // 6030 / 60 is 100.5 births a frame; the spare half keeps rounding from turning the exact
    // count of 100 into 99.
    ParticleSystem* p = emitter(200, 6030, 1.0f);   // a hundred births a frame
    p->setLife(2.0f);
    p->setLifeVar(0.5f);
    p->setSpeed(80);
    p->setSpeedVar(20);
    p->setAngleVar(180);
    scene->addChild(p);
    h.step();
    ASSERT_EQ(p->getParticleCount(), 100);
    float minLife = 1e9f, maxLife = 0, minSpeed = 1e9f, maxSpeed = 0;
    for (const Particle& q : p->particles()) {
        minLife = std::min(minLife, q.timeToLive);
        maxLife = std::max(maxLife, q.timeToLive);
        // No acceleration is set, so the length of the direction vector is still the speed drawn
        // at birth.
        const float s = std::hypot(q.dir.x, q.dir.y);
        minSpeed = std::min(minSpeed, s);
        maxSpeed = std::max(maxSpeed, s);
    }
    // Born this frame and aged by it: life within 2 +- 0.5, speed within 80 +- 20, and spread out.
    EXPECT_GE(minLife, 1.5f - 0.02f);
    // Ageing only lowers the time left, so the upper bound needs no slack, while the lower one
    // allows 0.02 s, just over one frame.
    EXPECT_LE(maxLife, 2.5f);
    // Half of the possible spread of 1 s is asked for, which fails if the variance is ignored; the
    // speed check below does the same with 20 out of 40.
    EXPECT_GT(maxLife - minLife, 0.5f);
    EXPECT_GE(minSpeed, 60 - 0.5f);
    EXPECT_LE(maxSpeed, 100 + 0.5f);
    EXPECT_GT(maxSpeed - minSpeed, 20);

    // Set with no variance: every particle alike.
    ParticleSystem* exact = emitter(50, 6030, 1.0f);
    exact->setSpeed(33);
    scene->addChild(exact);
    h.step();
    for (const Particle& q : exact->particles()) EXPECT_NEAR(std::hypot(q.dir.x, q.dir.y), 33, 1e-3);
}

TEST_F(ParticleRunTest, SizeColourAndSpinChangeOverALife) {
    ParticleSystem* p = emitter(1, 1000, 1.0f);
    p->setStartSize(10);
    p->setEndSize(30);
    p->setStartColor(Color4F(1, 0, 0, 1));
    p->setEndColor(Color4F(0, 0, 1, 0));
    p->setStartSpin(0);
    p->setEndSpin(90);
    scene->addChild(p);
    run(0.5);   // born in the first of these frames: half a life old
    ASSERT_EQ(p->getParticleCount(), 1);
    const Particle& q = p->particles().front();
    // Halfway values: size (10 + 30) / 2 = 20, colour parts 0.5 and spin 45. One frame changes
    // them by about 0.33, 0.017 and 1.5, which the tolerances allow for.
    EXPECT_NEAR(q.size, 20, 0.5);
    EXPECT_NEAR(q.color.r, 0.5, 0.03);
    EXPECT_NEAR(q.color.b, 0.5, 0.03);
    EXPECT_NEAR(q.color.a, 0.5, 0.03);
    EXPECT_NEAR(q.rotation, 45, 1.5);
}

} // namespace
