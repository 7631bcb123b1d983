#pragma once
#include "engine/actions/Action.h"

namespace engine {

class ProgressTimer;

// Moves a progress timer's percentage from where it is when the action starts
// to `percent` over `duration` seconds. On any other node it does nothing.
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percent);
    bool initWithDuration(float duration, float percent);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    float getTo() const { return m_to; }

protected:
    ProgressTimer* timer() const;
    float m_from = 0, m_to = 0;
};

// Moves a progress timer's percentage from `from` to `to` over `duration` seconds.
class ProgressFromTo : public ProgressTo {
public:
    static ProgressFromTo* create(float duration, float from, float to);
    bool initWithDuration(float duration, float from, float to);
    void startWithTarget(Node* target) override;

private:
    float m_start = 0;
};

} // namespace engine
