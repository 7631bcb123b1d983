#pragma once
#include "engine/base/RefPtr.h"
#include "engine/input/Touch.h"
#include "engine/scene/Node.h"

namespace engine {

// A node of the widget kit that takes touches from a widget window (or from an
// owner that forwards them by hand). A widget's box is (0, 0, content size) in
// its own space; a touch lands on it when its location, taken into the widget's
// space through the full world transform, lies in that box.
//
// Widgets are anchored at their centre. `duration` in the touch calls is the time
// in seconds since the finger went down.
class Widget : public Node {
public:
    Widget();
    ~Widget() override;

    // The widget's own touch switch. A widget that is off, hidden (or under a hidden
    // node) or not in the running scene takes no touch.
    virtual void setTouchEnabled(bool enabled) { m_touchEnabled = enabled; }
    bool isTouchEnabled() const { return m_touchEnabled; }
    bool canTakeTouches() const;

    // Whether the world point lies in the widget's box.
    virtual bool hitTest(const Vec2& worldPoint) const;

    // Touch calls. onTouchBegan returns true when the widget takes the touch; only then
    // does it hear that touch's moves and its end or cancel.
    virtual bool onTouchBegan(Touch* touch);
    virtual void onTouchMoved(Touch* touch, float duration);
    virtual void onTouchEnded(Touch* touch, float duration);
    virtual void onTouchCancelled(Touch* touch, float duration);

    // The finger of `touch` has been held still long enough: the widget that takes the
    // long press (this one, or one inside it), or null when none does.
    virtual Widget* onLongPress(Touch* touch);

    // Leaving the running scene cancels the touch the widget follows.
    void onExit() override;

    // The touch this widget is following, or null.
    Touch* trackedTouch() const { return m_touch.get(); }

    // Offers a touch to the widgets among the descendants of `root`, topmost first
    // (reverse drawing order). Plain nodes are searched through; a widget answers for
    // itself and what it holds. Hidden nodes are skipped. The widget that took the
    // touch, or null.
    static Widget* offerTouch(Node* root, Touch* touch);

protected:
    // Whether `touch` is the one this widget follows.
    bool isTracking(const Touch* touch) const { return touch && m_touch.get() == touch; }

    bool m_touchEnabled = true;
    RefPtr<Touch> m_touch;
};

} // namespace engine
