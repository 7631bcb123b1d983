/*
 * Blends a node's opacity or colour from the value it has at the start to a fixed goal. Each start
 * reads that value afresh, so an action run again sets out from wherever the node then stands.
 * Each update works from the two stored ends and t, not from the last frame's result, so byte
 * rounding doesn't build up.
 */
#include "engine/actions/ColorActions.h"

#include "engine/actions/detail/Lerp.h"
#include "engine/scene/Node.h"

namespace engine {

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* a = new FadeTo();
    if (a->initWithDuration(duration, opacity)) { a->autorelease(); return a; }
    delete a;
    return nullptr;
}

bool FadeTo::initWithDuration(float duration, uint8_t opacity) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    m_to = opacity;
    return true;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_from = target->getOpacity();
}

void FadeTo::update(float t) {
    if (m_target) m_target->setOpacity(detail::lerpByte(m_from, m_to, t));
}

FadeIn* FadeIn::create(float duration) {
    auto* a = new FadeIn();
    // Only the goal is fixed: a half-opaque node fades just the rest of the way.
    if (a->initWithDuration(duration, 255)) { a->autorelease(); return a; }
    delete a;
    return nullptr;
}

FadeOut* FadeOut::create(float duration) {
    auto* a = new FadeOut();
    if (a->initWithDuration(duration, 0)) { a->autorelease(); return a; }
    delete a;
    return nullptr;
}

TintTo* TintTo::create(float duration, const Color3B& color) {
    auto* a = new TintTo();
    if (a->initWithDuration(duration, color)) { a->autorelease(); return a; }
    delete a;
    return nullptr;
}

bool TintTo::initWithDuration(float duration, const Color3B& color) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    m_to = color;
    return true;
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_from = target->getColor();
}

void TintTo::update(float t) {
    if (!m_target) return;
    // The channels are blended separately with the same t, so all three arrive together.
    m_target->setColor(Color3B(detail::lerpByte(m_from.r, m_to.r, t), detail::lerpByte(m_from.g, m_to.g, t),
                               detail::lerpByte(m_from.b, m_to.b, t)));
}

} // namespace engine
