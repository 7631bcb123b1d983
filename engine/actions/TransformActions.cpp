/*
 * Interval actions that change a node's scale or rotation. Creation stores the goal or the change
 * asked for; startWithTarget() reads the node's current value, and update() sets the node from
 * that start value and the fraction t. Because nothing is added up from frame to frame, rounding
 * does not pile up, and a restart takes the node as it then stands. startWithTarget() needs a
 * node, while update() without a target does nothing.
 */
#include "engine/actions/TransformActions.h"

#include <cmath>

#include "engine/actions/detail/Lerp.h"
#include "engine/scene/Node.h"

namespace engine {

// --- ScaleTo -------------------------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
    auto* a = new ScaleTo();
    if (a->initWithDuration(duration, sx, sy)) { a->autorelease(); return a; }
    delete a;
    return nullptr;
}

bool ScaleTo::initWithDuration(float duration, float sx, float sy) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    m_toX = sx;
    m_toY = sy;
    return true;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_fromX = target->getScaleX();
    m_fromY = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!m_target) return;
    m_target->setScaleX(detail::lerp(m_fromX, m_toX, t));
    m_target->setScaleY(detail::lerp(m_fromY, m_toY, t));
}

// --- ScaleBy -------------------------------------------------------------------------------------

ScaleBy* ScaleBy::create(float duration, float factor) { return create(duration, factor, factor); }

ScaleBy* ScaleBy::create(float duration, float sx, float sy) {
    auto* a = new ScaleBy();
    if (a->initWithDuration(duration, sx, sy)) { a->autorelease(); return a; }
    delete a;
    return nullptr;
}

// The base stores the factors as its goal for now; startWithTarget() replaces them with the real
// end scale.
bool ScaleBy::initWithDuration(float duration, float sx, float sy) {
    if (!ScaleTo::initWithDuration(duration, sx, sy)) return false;
    m_factorX = sx;
    m_factorY = sy;
    return true;
}

void ScaleBy::startWithTarget(Node* target) {
    // The base must run first, since it reads the start scale used below. Scale 2 with factor 1.5
    // ends at 3, and a second run goes from 3 to 4.5.
    ScaleTo::startWithTarget(target);
    m_toX = m_fromX * m_factorX;
    m_toY = m_fromY * m_factorY;
}

// --- RotateTo ------------------------------------------------------------------------------------

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* a = new RotateTo();
    if (a->initWithDuration(duration, degrees)) { a->autorelease(); return a; }
    delete a;
    return nullptr;
}

bool RotateTo::initWithDuration(float duration, float degrees) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    m_to = degrees;
    return true;
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_from = target->getRotation();
    // From 350 to 10 degrees the remainder is -340, which becomes a turn of +20. The remainder
    // lies within one full turn, so a single correction is enough; exactly 180 or -180 keeps its
    // sign.
    float turn = std::fmod(m_to - m_from, 360.0f);
    if (turn > 180) turn -= 360;
    if (turn < -180) turn += 360;
    m_turn = turn;
}

void RotateTo::update(float t) {
    if (!m_target) return;
    // The end is the angle asked for, not an equivalent one a turn away.
    m_target->setRotation(t == 1 ? m_to : m_from + m_turn * t);
}

// --- RotateBy ------------------------------------------------------------------------------------

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* a = new RotateBy();
    if (a->initWithDuration(duration, degrees)) { a->autorelease(); return a; }
    delete a;
    return nullptr;
}

bool RotateBy::initWithDuration(float duration, float degrees) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    m_by = degrees;
    return true;
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at each start, so repeated runs add up: 90 degrees run twice from 0 ends at 180.
    m_from = target->getRotation();
}

void RotateBy::update(float t) {
    if (!m_target) return;
    // The angle is not reduced to the short way: from 90 by 450 the node turns through more than a
    // full circle to 540.
    m_target->setRotation(detail::lerp(m_from, m_from + m_by, t));
}

} // namespace engine
