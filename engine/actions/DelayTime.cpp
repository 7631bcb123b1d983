/*
 * Creates an interval action that adds no behaviour of its own, only a duration.
 */
#include "engine/actions/DelayTime.h"

namespace engine {

DelayTime* DelayTime::create(float duration) {
    auto* a = new DelayTime();
    if (a->initWithDuration(duration)) { a->autorelease(); return a; }
    delete a;
    return nullptr;
}

} // namespace engine
