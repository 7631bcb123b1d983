#pragma once
#include "engine/actions/Action.h"
#include "engine/actions/detail/ChildTiming.h"

namespace engine {

// Easing curves: each maps the fraction of time gone (0..1) to the fraction of
// the change done. All are exactly 0 at 0 and exactly 1 at 1; elastic-out
// overshoots 1 in between.
namespace easing {
float in(float t, float rate);          // t^rate
float out(float t, float rate);         // t^(1/rate)
float inOut(float t, float rate);       // in for the first half, out for the second
float bounceOut(float t);               // lands and bounces three times, smaller each time
float elasticOut(float t, float period = 0.3f);
float sineIn(float t);
float sineOut(float t);
} // namespace easing

// Runs an interval action with its time bent by an easing curve. The inner
// action lasts as long and is started, updated and stopped through this one.
class ActionEase : public ActionInterval {
public:
    bool initWithAction(ActionInterval* inner);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    ActionInterval* getInnerAction() const { return m_inner.interval; }

protected:
    virtual float ease(float t) const = 0;
    detail::ChildAction m_inner;
};

class EaseIn : public ActionEase {
public:
    static EaseIn* create(ActionInterval* action, float rate);

protected:
    float ease(float t) const override { return easing::in(t, m_rate); }
    float m_rate = 1;
};

class EaseOut : public ActionEase {
public:
    static EaseOut* create(ActionInterval* action, float rate);

protected:
    float ease(float t) const override { return easing::out(t, m_rate); }
    float m_rate = 1;
};

class EaseInOut : public ActionEase {
public:
    static EaseInOut* create(ActionInterval* action, float rate);

protected:
    float ease(float t) const override { return easing::inOut(t, m_rate); }
    float m_rate = 1;
};

class EaseBounceOut : public ActionEase {
public:
    static EaseBounceOut* create(ActionInterval* action);

protected:
    float ease(float t) const override { return easing::bounceOut(t); }
};

class EaseElasticOut : public ActionEase {
public:
    static EaseElasticOut* create(ActionInterval* action, float period = 0.3f);

protected:
    float ease(float t) const override { return easing::elasticOut(t, m_period); }
    float m_period = 0.3f;
};

class EaseSineIn : public ActionEase {
public:
    static EaseSineIn* create(ActionInterval* action);

protected:
    float ease(float t) const override { return easing::sineIn(t); }
};

class EaseSineOut : public ActionEase {
public:
    static EaseSineOut* create(ActionInterval* action);

protected:
    float ease(float t) const override { return easing::sineOut(t); }
};

} // namespace engine
