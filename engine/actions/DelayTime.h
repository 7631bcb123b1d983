#pragma once
#include "engine/actions/Action.h"

namespace engine {

// Waits `duration` seconds and does nothing else.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
};

} // namespace engine
