/*
 * Runs an inner action over and over, a set number of times or without end. Driven by step, time
 * left over from one pass goes into the next; Repeat can also be driven by update with a fraction,
 * as inside an ease. The inner action may call code that stops, pauses or restarts the repeat, so
 * each start raises m_run, and the loops compare it with the value they began with before going
 * on.
 */
#include "engine/actions/Repeat.h"

#include <limits>

namespace engine {

// --- Repeat --------------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    auto* a = new Repeat();
    if (a->initWithAction(action, times)) { a->autorelease(); return a; }
    delete a;
    return nullptr;
}

bool Repeat::initWithAction(FiniteTimeAction* action, unsigned times) {
    if (!action) return false;
    m_inner = detail::ChildAction(action);
    m_times = times;
    return ActionInterval::initWithDuration(action->getDuration() * static_cast<float>(times));
}

void Repeat::startWithTarget(Node* target) {
    m_inner.stopIfRunning();
    ActionInterval::startWithTarget(target);
    // A step of the earlier run may still be on the stack; the new number tells it to leave.
    ++m_run;
    m_completed = 0;
    if (m_times > 0) m_inner.start(target);
}

// Ends the current pass and starts the next if one is due. On false the caller must return at
// once, as the run was interrupted.
bool Repeat::finishPass(unsigned run) {
    // The pass counts even when its own call-back paused or stopped this run.
    m_inner.stopIfRunning();
    ++m_completed;
    if (interrupted(run)) return false;
    if (m_completed < m_times) {
        m_inner.start(m_target);
        if (interrupted(run)) return false;
    }
    return true;
}

void Repeat::step(float dt) {
    // Code called by the inner action may release this object, and members are still read
    // afterwards.
    RefPtr<Repeat> keep(this);
    const unsigned run = m_run;
    m_elapsed += dt;
    float left = dt;
    while (m_completed < m_times) {
        if (!m_inner.running) {
            m_inner.start(m_target);
            if (interrupted(run)) return;
        }
        // A pass that needs no time goes on even with nothing left, so instant passes all run in
        // one frame.
        if (left <= 0 && m_inner.needsTime()) return;
        bool done = false;
        float used = m_inner.stepWithin(left, done);
        if (m_run != run || !done) return;   // restarted from within, or not yet done
        // With 2 second passes and a dt of 5, two passes use up 4 and the third gets the remaining
        // 1.
        left -= used;
        if (!finishPass(run)) return;
    }
}

void Repeat::update(float t) {
    RefPtr<Repeat> keep(this);
    const unsigned run = m_run;
    const float passes = t * static_cast<float>(m_times);
    while (m_completed < m_times) {
        if (!m_inner.running) {
            m_inner.start(m_target);
            if (interrupted(run)) return;
        }
        const bool lastPass = m_completed + 1 == m_times;
        if (!m_inner.needsTime()) {
            // Instant passes fall due at even steps: with 4 times, t = 0.5 gives passes = 2, so
            // two have run and the third waits for 0.75. At t = 1 the rest run whatever the
            // rounding.
            if (t < 1 && passes < static_cast<float>(m_completed + 1)) return;
            m_inner.action->step(0);
            if (m_run != run || !finishPass(run)) return;
            continue;
        }
        // With 3 times and t = 0.5, passes is 1.5: the first pass gets 1.5 and is finished, then
        // the second gets 0.5.
        float local = t == 1 ? 1 : passes - static_cast<float>(m_completed);
        if (local >= 1 && !lastPass) {
            m_inner.action->update(1);
            if (m_run != run || !finishPass(run)) return;
            continue;
        }
        // An ease can make t fall back. Finished passes aren't undone; the current one is held at
        // its beginning.
        if (local < 0) local = 0;
        m_inner.action->update(local);   // the last pass is ended by stop()
        return;
    }
}

void Repeat::stop() {
    m_inner.stopIfRunning();
    ActionInterval::stop();
}

// Goes by finished passes, not elapsed time, so rounding in the total can't cut the last one
// short.
bool Repeat::isDone() const { return m_completed >= m_times; }

// --- RepeatForever -------------------------------------------------------------------------------

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    auto* a = new RepeatForever();
    if (a->initWithAction(action)) { a->autorelease(); return a; }
    delete a;
    return nullptr;
}

bool RepeatForever::initWithAction(FiniteTimeAction* action) {
    if (!action) return false;
    m_inner = detail::ChildAction(action);
    return ActionInterval::initWithDuration(std::numeric_limits<float>::infinity());
}

void RepeatForever::startWithTarget(Node* target) {
    m_inner.stopIfRunning();
    ActionInterval::startWithTarget(target);
    ++m_run;
    m_inner.start(target);
}

void RepeatForever::step(float dt) {
    RefPtr<RepeatForever> keep(this);
    const unsigned run = m_run;
    m_elapsed += dt;
    float left = dt;
    for (;;) {
        if (!m_inner.running) {
            m_inner.start(m_target);
            if (interrupted(run)) return;
        }
        if (left <= 0 && m_inner.needsTime()) return;
        bool done = false;
        float used = m_inner.stepWithin(left, done);
        if (m_run != run || !done) return;
        left -= used;
        m_inner.stopIfRunning();
        if (interrupted(run)) return;
        m_inner.start(m_target);
        if (interrupted(run)) return;
        // Without this, an instant inner action would never use up the time left and the loop
        // wouldn't end.
        if (used <= 0) return;   // a run that takes no time: once a frame
    }
}

void RepeatForever::stop() {
    m_inner.stopIfRunning();
    ActionInterval::stop();
}

} // namespace engine
