/*
 * Moves a node along a straight line, with optional hops. The base class works out each position
 * from the start, the end and t, while subclasses supply the end point and any extra offset.
 * Before each move it compares the node's position with the one it set last and keeps the
 * difference as drift, which lets several of these actions share a node.
 */
#include "engine/actions/MoveActions.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/detail/Lerp.h"
#include "engine/scene/Node.h"

namespace engine {


void PositionAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
    m_end = endFrom(m_start);
    m_drift = Vec2();
    m_last = m_start;
}

void PositionAction::update(float t) {
    if (!m_target) return;
    const Vec2& now = m_target->getPosition();
    // If this action last set x = 10 and a jump has since moved the node to 13, the 3 joins the
    // drift and is added to each later position of this run.
    if (now != m_last) m_drift += now - m_last;
    Vec2 offset = offsetAt(t);
    Vec2 p(detail::lerp(m_start.x, m_end.x, t) + offset.x, detail::lerp(m_start.y, m_end.y, t) + offset.y);
    if (m_drift != Vec2()) p += m_drift;
    m_target->setPosition(p);
    // Remembered with offset and drift included, so the action's own movement isn't taken for
    // drift next time.
    m_last = p;
}

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* a = new MoveBy();
    if (a->initWithDuration(duration, delta)) { a->autorelease(); return a; }
    delete a;
    return nullptr;
}

bool MoveBy::initWithDuration(float duration, const Vec2& delta) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    m_delta = delta;
    return true;
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* a = new MoveTo();
    if (a->initWithDuration(duration, position)) { a->autorelease(); return a; }
    delete a;
    return nullptr;
}

bool MoveTo::initWithDuration(float duration, const Vec2& position) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    m_to = position;
    return true;
}

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    auto* a = new JumpBy();
    if (a->initWithDuration(duration, delta, height, jumps)) { a->autorelease(); return a; }
    delete a;
    return nullptr;
}

bool JumpBy::initWithDuration(float duration, const Vec2& delta, float height, int jumps) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    m_delta = delta;
    m_height = height;
    // A negative count becomes 0, which offsetAt treats as a plain move without arcs.
    m_jumps = std::max(jumps, 0);
    return true;
}

Vec2 JumpBy::offsetAt(float t) const {
    if (m_jumps == 0 || t <= 0 || t >= 1) return {};
    // f is the place within the current hop. With 2 jumps and a height of 40, t = 0.25 gives f =
    // 0.5 and the full 40; t = 0.5 gives f = 0, back on the line.
    float f = std::fmod(t * static_cast<float>(m_jumps), 1.0f);
    return {0, m_height * 4 * f * (1 - f)};
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    auto* a = new JumpTo();
    if (a->initWithDuration(duration, position, height, jumps)) { a->autorelease(); return a; }
    delete a;
    return nullptr;
}

bool JumpTo::initWithDuration(float duration, const Vec2& position, float height, int jumps) {
    // The zero delta plays no part, since JumpTo's endFrom returns m_to instead.
    if (!JumpBy::initWithDuration(duration, Vec2(), height, jumps)) return false;
    m_to = position;
    return true;
}

} // namespace engine
