#pragma once
#include <cstddef>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/actions/detail/ChildTiming.h"

namespace engine {

// Runs actions at the same time on the same node; it lasts as long as its
// longest part. Each part is stopped as soon as it ends. Null entries are skipped.
class Spawn : public ActionInterval {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... More>
    static Spawn* create(FiniteTimeAction* first, More... more) {
        static_assert((std::is_convertible_v<More, FiniteTimeAction*> && ...), "Spawn parts must be actions");
        return create({first, static_cast<FiniteTimeAction*>(more)...});
    }
    static Spawn* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);

    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float t) override;
    void stop() override;
    bool isDone() const override;

    std::size_t getPartCount() const { return m_parts.size(); }

private:
    bool interrupted(unsigned run) const { return detail::runInterrupted(*this, run, m_run); }

    std::vector<detail::ChildAction> m_parts;
    unsigned m_run = 0;
};

} // namespace engine
