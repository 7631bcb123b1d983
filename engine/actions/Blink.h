#pragma once
#include "engine/actions/Action.h"

namespace engine {

// Hides and shows the node `times` times over `duration` seconds: each blink is
// hidden for its first half and shown for its second. When it ends (or is
// stopped) the node's visibility is what it was when the action started.
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, int times);
    bool initWithDuration(float duration, int times);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

protected:
    int m_times = 1;
    bool m_wasVisible = true;
};

} // namespace engine
