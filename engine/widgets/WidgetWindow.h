#pragma once
#include <functional>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"

namespace engine {

class Widget;

// A layer that hands touches to the widgets inside it. Its handler (priority 0)
// is registered as it enters, before its children; it claims, and swallows, only
// a touch that lands on one of its widgets (topmost first, found through plain
// nodes too), and gives that widget the touch's moves and its end.
//
// Long press: when a finger stays down within a few units of where it went down
// for the long-click time (engine clock, checked every frame), the widget under it
// is asked to take a long press (a button asks its long-click listener). Once one
// is taken, the widget's own touch is cancelled and the window reports the rest of
// that touch to its two listeners instead: every move, and the end (a cancel ends
// it too), each with the sender and the time since the finger went down.
//
// With multi-touch off (the default) the window follows one finger at a time.
class WidgetWindow : public Layer {
public:
    using AfterLongClickListener = std::function<void(Widget* sender, Touch* touch, float duration)>;

    static WidgetWindow* create();
    bool init() override;
    ~WidgetWindow() override;

    void setMultiTouchEnabled(bool enabled) { m_multiTouch = enabled; }
    bool isMultiTouchEnabled() const { return m_multiTouch; }

    // Seconds a finger is held still before it is a long press (default 0.5).
    void setLongClickTime(float seconds) { m_longClickTime = seconds; }
    float getLongClickTime() const { return m_longClickTime; }
    // How far (design units) a finger may wander and still be held still (default 10).
    void setLongClickTolerance(float distance) { m_longClickTolerance = distance; }
    float getLongClickTolerance() const { return m_longClickTolerance; }

    void setOnTouchMovedAfterLongClickListener(AfterLongClickListener listener) {
        m_onMovedAfterLongClick = std::move(listener);
    }
    void setOnTouchEndedAfterLongClickListener(AfterLongClickListener listener) {
        m_onEndedAfterLongClick = std::move(listener);
    }

    // Touches the window follows now.
    std::size_t activeTouchCount() const { return m_active.size(); }

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void onExit() override;
    // Switched off (setTouchEnabled(false)), the window hears nothing more of the
    // fingers it follows: it lets go of them first, as a cancel (a long press in
    // progress ends), so that it starts clean when it is switched on again.
    void unregisterFromTouchDispatcher() override;

private:
    struct Active {
        RefPtr<Touch> touch;
        RefPtr<Widget> widget;       // the widget that took the touch
        RefPtr<Widget> sender;       // the widget that took the long press
        double downTime = 0;
        bool stillCandidate = true;  // no long press asked yet and the finger has not wandered
    };
    Active* find(const Touch* touch);
    void finish(Touch* touch, bool cancelled);
    void releaseAll();
    void checkLongPress(float dt);
    float durationOf(const Active& a) const;

    std::vector<Active> m_active;
    bool m_multiTouch = false;
    float m_longClickTime = 0.5f;
    float m_longClickTolerance = 10;
    AfterLongClickListener m_onMovedAfterLongClick;
    AfterLongClickListener m_onEndedAfterLongClick;
};

} // namespace engine
