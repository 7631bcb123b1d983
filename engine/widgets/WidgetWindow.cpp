/*
 * Follows each claimed touch through an entry in m_active, made in onTouchBegan and taken out in
 * finish, which serves both the end and the cancel. While entries exist, a scheduled check looks
 * for fingers held long enough. When a widget takes the long press, its entry switches from widget
 * to sender, and later moves and the end go to the window's listeners. Callbacks may change the
 * list or drop the window, so methods that call out hold a reference to the window.
 */
#include "engine/widgets/WidgetWindow.h"

#include <algorithm>

#include "engine/base/Clock.h"
#include "engine/widgets/Widget.h"

namespace engine {

namespace {
const ScheduleKey kLongPressKey = "widgets.longpress";
} // namespace

WidgetWindow* WidgetWindow::create() {
    WidgetWindow* w = new WidgetWindow();
    if (w->init()) {
        w->autorelease();
        return w;
    }
    delete w;
    return nullptr;
}

bool WidgetWindow::init() {
    if (!Layer::init()) return false;
    setTouchPriority(0);
    setTouchSwallows(true);
    setTouchEnabled(true);
    return true;
}

WidgetWindow::~WidgetWindow() = default;

WidgetWindow::Active* WidgetWindow::find(const Touch* touch) {
    for (Active& a : m_active)
        if (a.touch.get() == touch) return &a;
    return nullptr;
}

float WidgetWindow::durationOf(const Active& a) const { return static_cast<float>(Clock::now() - a.downTime); }

bool WidgetWindow::onTouchBegan(Touch* touch) {
    if (!isRunning() || find(touch)) return false;
    // A hidden ancestor hides the window as well, so the whole parent chain is checked.
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    if (!m_multiTouch && !m_active.empty()) return false;
    RefPtr<WidgetWindow> keep(this);
    Widget* widget = Widget::offerTouch(this, touch);
    if (!widget) return false;
    Active a;
    a.touch = touch;
    a.widget = widget;
    a.downTime = Clock::now();
    m_active.push_back(std::move(a));
    // One schedule serves all followed fingers; finish removes it with the last entry.
    if (!isScheduled(kLongPressKey)) schedule([this](float dt) { checkLongPress(dt); }, kLongPressKey, 0);
    return true;
}

void WidgetWindow::onTouchMoved(Touch* touch) {
    Active* a = find(touch);
    if (!a) return;
    RefPtr<WidgetWindow> keep(this);
    // Wandering is final: a finger that comes back is not a candidate again. At the default
    // tolerance a distance of exactly 10 still counts as held still.
    if (a->stillCandidate && touch->getLocation().distance(touch->getStartLocation()) > m_longClickTolerance)
        a->stillCandidate = false;
    float duration = durationOf(*a);
    if (a->sender) {
        RefPtr<Widget> sender = a->sender;
        if (m_onMovedAfterLongClick) {
            // Calling a copy lets the listener replace itself without destroying the function that
            // is running.
            AfterLongClickListener listener = m_onMovedAfterLongClick;
            listener(sender.get(), touch, duration);
        }
    } else if (a->widget) {
        RefPtr<Widget> widget = a->widget;
        widget->onTouchMoved(touch, duration);
    }
}

void WidgetWindow::finish(Touch* touch, bool cancelled) {
    auto it = std::find_if(m_active.begin(), m_active.end(), [touch](const Active& a) { return a.touch.get() == touch; });
    if (it == m_active.end()) return;
    RefPtr<WidgetWindow> keep(this);
    // The entry leaves the list before any callback, so a nested finish for the same touch finds
    // nothing and the end is reported once.
    Active a = std::move(*it);
    m_active.erase(it);
    if (m_active.empty()) unschedule(kLongPressKey);
    float duration = durationOf(a);
    if (a.sender) {
        if (m_onEndedAfterLongClick) {
            AfterLongClickListener listener = m_onEndedAfterLongClick;
            listener(a.sender.get(), touch, duration);
        }
    } else if (a.widget) {
        if (cancelled) a.widget->onTouchCancelled(touch, duration);
        else a.widget->onTouchEnded(touch, duration);
    }
}

void WidgetWindow::onTouchEnded(Touch* touch) { finish(touch, false); }

void WidgetWindow::onTouchCancelled(Touch* touch) { finish(touch, true); }

void WidgetWindow::checkLongPress(float dt) {
    (void)dt;
    RefPtr<WidgetWindow> keep(this);
    double now = Clock::now();
    // Copy the touches: a listener may end touches or change the tree.
    std::vector<RefPtr<Touch>> touches;
    // The 1e-4 absorbs rounding in the clock difference: with a limit of 0.5, a hold of 0.49995 s
    // already counts.
    for (const Active& a : m_active)
        if (a.stillCandidate && !a.sender && now - a.downTime + 1e-4 >= m_longClickTime) touches.push_back(a.touch);
    for (const RefPtr<Touch>& touch : touches) {
        Active* a = find(touch.get());
        if (!a || !a->stillCandidate) continue;
        // Cleared before asking, so a widget that declines is not asked again on the next frame.
        a->stillCandidate = false;
        RefPtr<Widget> widget = a->widget;
        if (!widget) continue;
        RefPtr<Widget> sender = widget->onLongPress(touch.get());
        a = find(touch.get());   // the listener may have ended the touch
        if (!a || !sender) continue;
        // The switch is made before the widget hears its cancel, so a move arriving during that
        // call already goes to the listener.
        a->sender = sender;
        a->widget.reset();
        widget->onTouchCancelled(touch.get(), durationOf(*a));
    }
}

void WidgetWindow::releaseAll() {
    // The widgets let go of every finger; a long press in progress ends.
    RefPtr<WidgetWindow> keep(this);
    std::vector<RefPtr<Touch>> touches;
    // finish erases from m_active, so the loop runs over a copy; a touch that a callback has
    // already ended is skipped there.
    for (const Active& a : m_active) touches.push_back(a.touch);
    for (const RefPtr<Touch>& touch : touches) finish(touch.get(), true);
}

void WidgetWindow::onExit() {
    releaseAll();
    Layer::onExit();
}

void WidgetWindow::unregisterFromTouchDispatcher() {
    releaseAll();
    Layer::unregisterFromTouchDispatcher();
}

} // namespace engine
