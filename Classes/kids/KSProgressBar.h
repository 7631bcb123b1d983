#pragma once
#include "engine/scene/Node.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"

namespace kids {

class KSProgressCallback;

// A horizontal bar that fills from the left in 1-percent steps and tells its
// listener, half a second after the step that reaches the threshold, that the
// job is done.
class KSProgressBar : public engine::Node {
public:
    static constexpr int kStepActionTag = 1;

    // Built from the picture of the full bar; null when it cannot be loaded.
    static KSProgressBar* create(const char* file);

    KSProgressBar() = default;
    ~KSProgressBar() override;
    bool initWithFile(const char* file);

    // Centred behind the filling.
    void setBackground(engine::Sprite* sprite);
    // The threshold is taken only when it lies in 0..100.
    void setProgressCallback(KSProgressCallback* cb, float threshold);
    // Adds `amount` (in units of m_maximum) as a run of 1-percent steps.
    void increase(float amount);

    float getValue() const { return m_value; }
    engine::ProgressTimer* getProgressTimer() const { return m_progressTimer; }

    KSProgressCallback* m_progressCallback = nullptr;
    bool m_fired = false;
    engine::ProgressTimer* m_progressTimer = nullptr;
    float m_maximum = 100;
    float m_value = 0;
    float m_threshold = 100;

private:
    void stepOnce();
    void check();
};

} // namespace kids
