/*
 * Bends time for an inner interval action: update passes t through the subclass's curve and hands
 * the result to the inner action, which starts and stops along with the wrapper. The curves are
 * free functions that answer the ends directly, so rounding in pow or sin can't leave the inner
 * action short of its goal.
 */
#include "engine/actions/Ease.h"

#include <cmath>

namespace engine {

namespace easing {

namespace {
constexpr float kPi = 3.14159265358979f;
} // namespace

float in(float t, float rate) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return std::pow(t, rate);
}

float out(float t, float rate) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // A rate of 0 has no reciprocal; the curve then jumps to 1 as soon as t leaves 0.
    return rate == 0 ? 1 : std::pow(t, 1 / rate);
}

float inOut(float t, float rate) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    t *= 2;
    // t now runs from 0 to 2. With rate 2, an original t of 0.25 gives 0.5 * 0.5^2 = 0.125, and
    // 0.75 gives 1 - 0.125 = 0.875, its mirror image.
    if (t < 1) return 0.5f * std::pow(t, rate);
    return 1 - 0.5f * std::pow(2 - t, rate);
}

float bounceOut(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    constexpr float k = 7.5625f;
    if (t < 1 / 2.75f) return k * t * t;
    // t is shifted to the arc's lowest point, whose value is the added constant. At either edge
    // 7.5625 * (0.5 / 2.75)^2 = 0.25, so the arc meets its neighbours at 1.
    if (t < 2 / 2.75f) { t -= 1.5f / 2.75f; return k * t * t + 0.75f; }
    if (t < 2.5f / 2.75f) { t -= 2.25f / 2.75f; return k * t * t + 0.9375f; }
    t -= 2.625f / 2.75f;
    return k * t * t + 0.984375f;
}

float elasticOut(float t, float period) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    if (period <= 0) period = 0.3f;
    const float s = period / 4;
    // The quarter-period shift makes the sine -1 at t = 0, so the curve leaves from 0 without a
    // jump.
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * kPi / period) + 1;
}

float sineIn(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return 1 - std::cos(t * kPi / 2);
}

float sineOut(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return std::sin(t * kPi / 2);
}

} // namespace easing

bool ActionEase::initWithAction(ActionInterval* inner) {
    if (!inner) return false;
    m_inner = detail::ChildAction(inner);
    return ActionInterval::initWithDuration(inner->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    // An inner action left running by an earlier start is stopped before it gets the new node.
    m_inner.stopIfRunning();
    ActionInterval::startWithTarget(target);
    m_inner.start(target);
}

void ActionEase::update(float t) {
    if (m_inner.running) m_inner.action->update(ease(t));
}

void ActionEase::stop() {
    m_inner.stopIfRunning();
    ActionInterval::stop();
}

namespace {
template <class T, class... Args>
T* makeEase(ActionInterval* action, Args... args) {
    auto* a = new T(args...);
    if (a->initWithAction(action)) { a->autorelease(); return a; }
    delete a;
    return nullptr;
}
} // namespace

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    auto* a = makeEase<EaseIn>(action);
    if (a) a->m_rate = rate;
    return a;
}

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    auto* a = makeEase<EaseOut>(action);
    if (a) a->m_rate = rate;
    return a;
}

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) {
    auto* a = makeEase<EaseInOut>(action);
    if (a) a->m_rate = rate;
    return a;
}

EaseBounceOut* EaseBounceOut::create(ActionInterval* action) { return makeEase<EaseBounceOut>(action); }

EaseElasticOut* EaseElasticOut::create(ActionInterval* action, float period) {
    auto* a = makeEase<EaseElasticOut>(action);
    if (a) a->m_period = period;
    return a;
}

EaseSineIn* EaseSineIn::create(ActionInterval* action) { return makeEase<EaseSineIn>(action); }

EaseSineOut* EaseSineOut::create(ActionInterval* action) { return makeEase<EaseSineOut>(action); }

} // namespace engine
