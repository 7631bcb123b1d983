#pragma once

namespace kids {

// Listener of a progress bar.
class KSProgressCallback {
public:
    virtual ~KSProgressCallback() = default;
    // The bar reached its threshold (sent once, 0.5 s after the step that reached it).
    virtual void fixedUpdate() = 0;
    // The bar's value became `value` (after every step).
    virtual void updateProgress(float value) = 0;
};

} // namespace kids
