#pragma once
#include <cstddef>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/actions/detail/ChildTiming.h"

namespace engine {

// Runs actions one after another on the same node. Each part starts the moment
// the one before it ends, and the time left over in that frame goes on into it,
// so no time is lost or gained: a part's start is the sum of the durations
// before it. Instant parts that follow each other run in the same frame, in
// order; a call-back that stops the sequence or removes the node ends the run
// there. Null entries are skipped.
class Sequence : public ActionInterval {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    // Sequence::create(a, b, c) — a trailing nullptr is allowed and skipped.
    template <class... More>
    static Sequence* create(FiniteTimeAction* first, More... more) {
        static_assert((std::is_convertible_v<More, FiniteTimeAction*> && ...), "Sequence parts must be actions");
        return create({first, static_cast<FiniteTimeAction*>(more)...});
    }
    static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);

    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    // Driven by time fraction (when eased): parts up to t run through, forwards only.
    void update(float t) override;
    void stop() override;
    bool isDone() const override;

    std::size_t getPartCount() const { return m_parts.size(); }

private:
    bool interrupted(unsigned run) const { return detail::runInterrupted(*this, run, m_run); }
    // Ends the current part and starts the next; false when that was interrupted.
    bool finishPart(unsigned run);

    std::vector<detail::ChildAction> m_parts;
    std::vector<float> m_starts;   // start time of each part within the sequence
    std::size_t m_index = 0;       // the part now running; m_parts.size() when done
    unsigned m_run = 0;            // counts starts, so a restart from a call-back is noticed
};

} // namespace engine
