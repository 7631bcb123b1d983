#pragma once
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Node.h"

namespace engine {

// A full-screen node that can take touches and the back key. Its touch
// delegate is registered as it enters, before its children enter.
class Layer : public Node, public TouchDelegate, public KeypadDelegate {
public:
    static Layer* create();
    bool init() override;
    ~Layer() override;

    void onEnter() override;
    void onExit() override;

    // Touches: registered with `touchPriority()` and `touchSwallows()` while running.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_touchEnabled; }
    void setTouchPriority(int priority);
    int getTouchPriority() const { return m_touchPriority; }
    void setTouchSwallows(bool swallows) { m_touchSwallows = swallows; }
    bool getTouchSwallows() const { return m_touchSwallows; }
    // Override to register differently (the default: one targeted delegate).
    virtual void registerWithTouchDispatcher();
    virtual void unregisterFromTouchDispatcher();

    void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return m_keypadEnabled; }

protected:
    bool m_touchEnabled = false;
    bool m_touchRegistered = false;
    int m_touchPriority = 0;
    bool m_touchSwallows = false;
    bool m_keypadEnabled = false;
    bool m_keypadRegistered = false;
};

} // namespace engine
