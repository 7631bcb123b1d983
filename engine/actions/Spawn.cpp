/*
 * Runs its parts side by side, giving each running part the same dt in step() or its own share of
 * the fraction in update(). A part's running flag is the record of what is left to do: ended parts
 * are skipped, and the spawn is done when no flag is set. Inner calls may stop, pause or restart
 * the spawn, so the loops check m_run and leave early.
 */
#include "engine/actions/Spawn.h"

#include <algorithm>
#include <cmath>

namespace engine {

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* a = new Spawn();
    if (a->initWithActions(actions)) { a->autorelease(); return a; }
    delete a;
    return nullptr;
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    return create({first, second});
}

bool Spawn::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    m_parts.clear();
    float longest = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        m_parts.emplace_back(a);
        longest = std::max(longest, a->getDuration());
    }
    return ActionInterval::initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target) {
    for (auto& p : m_parts) p.stopIfRunning();
    ActionInterval::startWithTarget(target);
    // A part's start may restart the spawn; the saved number then differs and this older loop
    // gives up.
    const unsigned run = ++m_run;
    for (auto& p : m_parts) {
        p.start(target);
        if (interrupted(run)) return;
    }
}

void Spawn::step(float dt) {
    RefPtr<Spawn> keep(this);
    const unsigned run = m_run;
    m_elapsed += dt;
    for (auto& p : m_parts) {
        if (!p.running) continue;
        p.action->step(dt);
        if (m_run != run) return;
        // The ended part is stopped before the pause check, so a resumed run does not step it
        // again.
        if (p.action->isDone()) p.stopIfRunning();
        if (interrupted(run)) return;
    }
}

void Spawn::update(float t) {
    // An infinite duration has no usable fraction: 0 times infinity is not even a number.
    if (!std::isfinite(m_duration)) return;
    RefPtr<Spawn> keep(this);
    const unsigned run = m_run;
    // In a 2 s spawn at t = 0.75, now is 1.5, so a 1 s part is held at 1.
    const float now = t * m_duration;
    for (auto& p : m_parts) {
        if (!p.running) continue;
        const float d = p.duration();
        if (d <= 0) {
            p.action->step(0);
            if (m_run != run) return;
            // Clearing the flag makes an instant part run once per start, not on every update.
            p.stopIfRunning();
        } else {
            // The longest parts follow t as it is (an easing may take it past 1);
            // shorter ones hold their end once they reach it.
            p.action->update(d >= m_duration ? t : std::min(now / d, 1.0f));
        }
        if (interrupted(run)) return;
    }
}

void Spawn::stop() {
    for (auto& p : m_parts) p.stopIfRunning();
    ActionInterval::stop();
}

bool Spawn::isDone() const {
    for (const auto& p : m_parts)
        if (p.running) return false;
    return true;
}

} // namespace engine
