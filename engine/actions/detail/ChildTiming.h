#pragma once
#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"

namespace engine {
namespace detail {

// One inner action of a sequence, spawn, repeat or easing, with its interval
// side looked up once (no casts per frame).
struct ChildAction {
    RefPtr<FiniteTimeAction> action;
    ActionInterval* interval = nullptr;   // the same object when it is an interval action
    bool running = false;                 // started and not yet stopped

    ChildAction() = default;
    explicit ChildAction(FiniteTimeAction* a) : action(a), interval(dynamic_cast<ActionInterval*>(a)) {}

    float duration() const { return action->getDuration(); }
    // True when the action only ends by taking time (an instant one runs in a zero-length step).
    bool needsTime() const { return action->getDuration() > 0; }

    void start(Node* target) {
        stopIfRunning();
        running = true;
        action->startWithTarget(target);
    }
    // Clears the flag before calling stop(), so a stop() that re-enters the owner
    // never reaches the same action twice.
    void stopIfRunning() {
        if (!running) return;
        running = false;
        action->stop();
    }

    // Steps the action with at most `available` seconds: an interval action gets
    // what it still needs when that is less, an instant one gets nothing. Returns
    // the seconds used: what it was given when it finished, else all of `available`.
    float stepWithin(float available, bool& done) {
        float give = 0;
        if (needsTime()) {
            give = available;
            if (interval) {
                float need = interval->getDuration() - interval->getElapsed();
                if (need > 0 && need < available) give = need;
            }
        }
        action->step(give);
        done = action->isDone();
        return done ? give : available;
    }
};

// True when an inner action's call-back ended or paused the run that was
// stepping: the owner was stopped (its target cleared), restarted, or its
// node's actions were paused (for example the node left the scene).
bool runInterrupted(const Action& owner, unsigned runAtStart, unsigned runNow);

} // namespace detail
} // namespace engine
