// The game's own interval actions (start, step, update, stop, done) inside
// sequences and repeats, and stop() reaching every action exactly once.
#include "ActionFixture.h"

using namespace engine;
using actiontest::ActionFixture;

namespace {

// Records what the engine does to it, like a sound-playing effect that lasts 1 s.
struct Probe {
    int starts = 0, stops = 0, updates = 0;
    float lastT = -1;
    std::vector<int> startFrames;
};

class ProbeAction : public ActionInterval {
public:
    static ProbeAction* create(float duration, Probe& probe, const int& frame) {
        auto* a = new ProbeAction(probe, frame);
        if (a->initWithDuration(duration)) { a->autorelease(); return a; }
        delete a;
        return nullptr;
    }
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        ++m_probe.starts;
        m_probe.startFrames.push_back(m_frame);
    }
    void update(float t) override {
        ++m_probe.updates;
        m_probe.lastT = t;
    }
    void stop() override {
        ++m_probe.stops;
        ActionInterval::stop();
    }

private:
    ProbeAction(Probe& probe, const int& frame) : m_probe(probe), m_frame(frame) {}
    Probe& m_probe;
    const int& m_frame;
};

// Holds its time still for its first few steps (as an action waiting for an
// outside event does), then runs as usual; it decides itself when it is done.
class HoldAction : public ActionInterval {
public:
    static HoldAction* create(float duration, int holdSteps) {
        auto* a = new HoldAction();
        a->m_holdSteps = holdSteps;
        if (a->initWithDuration(duration)) { a->autorelease(); return a; }
        delete a;
        return nullptr;
    }
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        m_steps = 0;
    }
    void step(float dt) override {
        if (++m_steps <= m_holdSteps) return;
        ActionInterval::step(dt);
    }
    bool isDone() const override { return m_steps > m_holdSteps && ActionInterval::isDone(); }

private:
    int m_holdSteps = 0;
    int m_steps = 0;
};

} // namespace

class CustomActionTest : public ActionFixture {};

TEST_F(CustomActionTest, SequenceOfCustomActionsStartsEachOnTimeAndStopsEachOnce) {
    Probe probe;
    node->runAction(Sequence::create(
        {ProbeAction::create(1, probe, frame), ProbeAction::create(1, probe, frame), ProbeAction::create(1, probe, frame)}));
    frames(200);
    // The first starts with the sequence, each next one the frame its predecessor ends.
    EXPECT_EQ(probe.startFrames, (std::vector<int>{0, 60, 120}));
    EXPECT_EQ(probe.starts, 3);
    EXPECT_EQ(probe.stops, 3);
    EXPECT_EQ(probe.lastT, 1.0f);
    EXPECT_EQ(running(), 0);
}

TEST_F(CustomActionTest, RepeatOfACustomActionRestartsItEachTime) {
    Probe probe;
    node->runAction(Repeat::create(ProbeAction::create(0.5f, probe, frame), 3));
    frames(1, 2.0f);   // one long frame: every repetition runs through to its end
    EXPECT_EQ(probe.starts, 3);
    EXPECT_EQ(probe.stops, 3);
    EXPECT_EQ(probe.lastT, 1.0f);
    EXPECT_EQ(running(), 0);
}

TEST_F(CustomActionTest, ASequenceWaitsForACustomActionThatHoldsItsTime) {
    node->runAction(Sequence::create({HoldAction::create(0.1f, 3), mark("after")}));
    frames(20);
    EXPECT_EQ(frameOf("after"), 9);   // 3 frames held, then 0.1 s
}

TEST_F(CustomActionTest, AStoppedSequenceIsDroppedWithoutEndingItsCurrentPart) {
    // stop() belongs to an action that ran to its end: an action stopped from
    // outside is dropped as it stands, and nothing of it runs again.
    Probe first, second;
    auto* seq = Sequence::create({ProbeAction::create(0.5f, first, frame), ProbeAction::create(0.5f, second, frame)});
    node->runAction(seq);
    frames(40);
    const float reached = second.lastT;
    node->stopAction(seq);
    frames(30);
    EXPECT_EQ(first.stops, 1);
    EXPECT_EQ(second.starts, 1);
    EXPECT_EQ(second.stops, 0);
    EXPECT_EQ(second.lastT, reached);
    EXPECT_GT(reached, 0.0f);
    EXPECT_LT(reached, 1.0f);
    EXPECT_EQ(running(), 0);
}

TEST_F(CustomActionTest, EasedCustomActionGetsTheEasedFraction) {
    Probe probe;
    node->runAction(EaseIn::create(ProbeAction::create(1, probe, frame), 2));
    frames(30);
    EXPECT_NEAR(probe.lastT, 0.25f, 1e-3);
    frames(30);
    EXPECT_EQ(probe.lastT, 1.0f);
    EXPECT_EQ(probe.stops, 1);
}
