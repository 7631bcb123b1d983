#pragma once
#include "engine/actions/Action.h"
#include "engine/actions/detail/ChildTiming.h"

namespace engine {

// Runs an action `times` times in a row on the same node. Each run starts the
// moment the one before ends, with the time left over in that frame, so a
// repeat of d-second actions ends after exactly times x d seconds. A repeat of
// instant actions runs every repetition in one frame unless one of them stops
// it (a call-back that stops it or removes the node).
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool initWithAction(FiniteTimeAction* action, unsigned times);

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float t) override;
    void stop() override;
    bool isDone() const override;

    FiniteTimeAction* getInnerAction() const { return m_inner.action.get(); }
    unsigned getTimes() const { return m_times; }
    unsigned getCompleted() const { return m_completed; }

private:
    bool interrupted(unsigned run) const { return detail::runInterrupted(*this, run, m_run); }
    // Ends the current repetition and starts the next; false when that was interrupted.
    bool finishPass(unsigned run);

    detail::ChildAction m_inner;
    unsigned m_times = 0;
    unsigned m_completed = 0;
    unsigned m_run = 0;
};

// Runs an action again and again until it is stopped; each run starts with the
// time the one before left over. An instant action (or a run that takes no
// time) runs once a frame. It never ends by itself: its duration is infinite.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(FiniteTimeAction* action);
    bool initWithAction(FiniteTimeAction* action);

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    // A never-ending action has no fraction of its time: easing it does nothing.
    void update(float t) override { (void)t; }
    void stop() override;
    bool isDone() const override { return false; }

    FiniteTimeAction* getInnerAction() const { return m_inner.action.get(); }

private:
    bool interrupted(unsigned run) const { return detail::runInterrupted(*this, run, m_run); }

    detail::ChildAction m_inner;
    unsigned m_run = 0;
};

} // namespace engine
