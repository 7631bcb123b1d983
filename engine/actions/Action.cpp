/*
 * Turns frame times into progress: step() adds up elapsed time and hands update() a fraction
 * clamped to 0..1, while instant actions hand it 1 at once.
 */
#include "engine/actions/Action.h"

#include <algorithm>

namespace engine {

void Action::startWithTarget(Node* target) {
    m_target = target;
    // Survives stop(), because ActionManager::removeAction() looks up the entry by it.
    m_originalTarget = target;
}

void Action::stop() { m_target = nullptr; }

bool ActionInterval::initWithDuration(float duration) {
    m_duration = std::max(duration, 0.0f);
    m_elapsed = 0;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_elapsed = 0;
}

bool ActionInterval::isDone() const { return m_elapsed >= m_duration - 1e-6f; }

void ActionInterval::step(float dt) {
    m_elapsed += dt;
    float t = m_duration > 0 ? std::min(1.0f, m_elapsed / m_duration) : 1.0f;
    // Same tolerance as isDone(), so the finishing step delivers exactly 1: with duration 1,
    // elapsed 0.9999995 gives 1.
    if (m_duration > 0 && m_elapsed >= m_duration - 1e-6f) t = 1.0f;
    update(std::max(0.0f, t));
}

void ActionInstant::step(float dt) {
    (void)dt;
    update(1);
}

} // namespace engine
