/*
 * Tells a composite action whether the run it was stepping must break off, testing the target for
 * null before the pause query goes through it.
 */
#include "engine/actions/detail/ChildTiming.h"

#include "engine/actions/ActionManager.h"
#include "engine/scene/Node.h"

namespace engine {
namespace detail {

bool runInterrupted(const Action& owner, unsigned runAtStart, unsigned runNow) {
    Node* target = owner.getTarget();
    if (!target || runAtStart != runNow) return true;
    return target->actionManager().isTargetPaused(target);
}

} // namespace detail
} // namespace engine
