/*
 * Plays parts in order, driven either by seconds through step() or by a time fraction through
 * update(). Both loops work on the part at m_index and hand over through finishPart(), which stops
 * it, moves the index on and starts the next. An inner call may stop, pause or restart the
 * sequence, so the loops remember m_run on entry and compare it after such calls.
 */
#include "engine/actions/Sequence.h"

#include <cmath>

namespace engine {

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* a = new Sequence();
    if (a->initWithActions(actions)) { a->autorelease(); return a; }
    delete a;
    return nullptr;
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    return create({first, second});
}

bool Sequence::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    m_parts.clear();
    m_starts.clear();
    float total = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        m_parts.emplace_back(a);
        // A part's start is the total so far: durations 1, 2 and 3 give starts 0, 1 and 3 and a
        // total of 6.
        m_starts.push_back(total);
        total += a->getDuration();
    }
    return ActionInterval::initWithDuration(total);
}

void Sequence::startWithTarget(Node* target) {
    for (auto& p : m_parts) p.stopIfRunning();   // restarted while running
    ActionInterval::startWithTarget(target);
    ++m_run;
    m_index = 0;
    if (!m_parts.empty()) m_parts[0].start(target);
}

bool Sequence::finishPart(unsigned run) {
    // The part counts as finished even when its own call-back paused or stopped
    // this run: on resuming, the next part starts rather than this one again.
    m_parts[m_index].stopIfRunning();
    ++m_index;
    if (interrupted(run)) return false;
    if (m_index < m_parts.size()) {
        m_parts[m_index].start(m_target);
        if (interrupted(run)) return false;
    }
    return true;
}

void Sequence::step(float dt) {
    RefPtr<Sequence> keep(this);
    const unsigned run = m_run;
    m_elapsed += dt;
    float left = dt;
    while (m_index < m_parts.size()) {
        detail::ChildAction& part = m_parts[m_index];
        // A part is not yet running here when the run was paused between finishing the one before
        // and starting this one.
        if (!part.running) {
            part.start(m_target);
            if (interrupted(run)) return;
        }
        // With no time left a timed part waits for the next frame, while an instant one still runs
        // now. With 0.1 s to go in a part and dt 0.3, the next part gets 0.2.
        if (left <= 0 && part.needsTime()) return;
        bool done = false;
        float used = part.stepWithin(left, done);
        if (m_run != run) return;   // restarted from within: the new run owns the state
        if (!done) return;
        left -= used;
        if (!finishPart(run)) return;
    }
}

void Sequence::update(float t) {
    if (m_parts.empty() || !std::isfinite(m_duration)) return;
    RefPtr<Sequence> keep(this);
    const unsigned run = m_run;
    const float now = t * m_duration;
    while (m_index < m_parts.size()) {
        detail::ChildAction& part = m_parts[m_index];
        if (!part.running) {
            part.start(m_target);
            if (interrupted(run)) return;
        }
        const bool last = m_index + 1 == m_parts.size();
        const float d = part.duration();
        if (d <= 0) {
            // An instant part waits for its start time, but at t = 1 it runs whatever rounding did
            // to the sum.
            if (t < 1 && now < m_starts[m_index]) return;
            part.action->step(0);
            if (m_run != run || !finishPart(run)) return;
            continue;
        }
        // Durations 1 and 3 at t = 0.5 give now = 2: the first part is finished with update(1),
        // the second gets (2 - 1) / 3. The last part may go past 1, so an easing's overshoot
        // reaches it.
        float local = t == 1 ? 1 : (now - m_starts[m_index]) / d;
        if (local >= 1 && !last) {
            part.action->update(1);
            if (m_run != run || !finishPart(run)) return;
            continue;
        }
        if (local < 0 && m_index > 0) local = 0;
        part.action->update(local);
        return;
    }
}

void Sequence::stop() {
    for (auto& p : m_parts) p.stopIfRunning();
    ActionInterval::stop();
}

// Judged by index, not elapsed time, so trailing instant parts still get their turn; an empty
// sequence is done at once.
bool Sequence::isDone() const { return m_index >= m_parts.size(); }

} // namespace engine
