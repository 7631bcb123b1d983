/*
 * Drives a progress timer's percentage by blending between two stored ends. The node's type is
 * checked at each use, so on another kind of node the action runs out its time without effect.
 */
#include "engine/actions/ProgressActions.h"

#include "engine/actions/detail/Lerp.h"
#include "engine/scene/ProgressTimer.h"

namespace engine {

ProgressTo* ProgressTo::create(float duration, float percent) {
    auto* a = new ProgressTo();
    if (a->initWithDuration(duration, percent)) {
        a->autorelease();
        return a;
    }
    a->release();
    return nullptr;
}

bool ProgressTo::initWithDuration(float duration, float percent) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    m_to = percent;
    return true;
}

// dynamic_cast gives null for a null target as well as for another node type, so one check covers
// both.
ProgressTimer* ProgressTo::timer() const { return dynamic_cast<ProgressTimer*>(m_target); }

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (ProgressTimer* t = timer()) m_from = t->getPercentage();
}

void ProgressTo::update(float t) {
    if (ProgressTimer* timer = this->timer()) timer->setPercentage(detail::lerp(m_from, m_to, t));
}

ProgressFromTo* ProgressFromTo::create(float duration, float from, float to) {
    auto* a = new ProgressFromTo();
    if (a->initWithDuration(duration, from, to)) {
        a->autorelease();
        return a;
    }
    a->release();
    return nullptr;
}

bool ProgressFromTo::initWithDuration(float duration, float from, float to) {
    if (!ProgressTo::initWithDuration(duration, to)) return false;
    m_start = from;
    return true;
}

void ProgressFromTo::startWithTarget(Node* target) {
    ProgressTo::startWithTarget(target);
    // Must follow the base call, which puts the timer's current percentage in m_from. The wanted
    // start is kept apart in m_start so that each restart can set it again.
    m_from = m_start;
}

} // namespace engine
