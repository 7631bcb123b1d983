/*
 * Turns the fraction of time gone into a visibility switch. The visibility saved at the start is
 * put back at both ends and on stop.
 */
#include "engine/actions/Blink.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

Blink* Blink::create(float duration, int times) {
    auto* a = new Blink();
    if (a->initWithDuration(duration, times)) { a->autorelease(); return a; }
    delete a;
    return nullptr;
}

bool Blink::initWithDuration(float duration, int times) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    m_times = std::max(times, 0);
    return true;
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_wasVisible = target->isVisible();
}

void Blink::update(float t) {
    if (!m_target) return;
    if (t >= 1 || t <= 0 || m_times == 0) {
        m_target->setVisible(m_wasVisible);
        return;
    }
    // With 2 times a slice is 0.5: t = 0.6 is 0.1 into its slice, not past 0.25, so the node is
    // hidden; t = 0.8 is 0.3 in and shows it.
    float slice = 1.0f / static_cast<float>(m_times);
    float within = std::fmod(t, slice);
    m_target->setVisible(within > slice / 2);
}

void Blink::stop() {
    if (m_target) m_target->setVisible(m_wasVisible);
    ActionInterval::stop();
}

} // namespace engine
