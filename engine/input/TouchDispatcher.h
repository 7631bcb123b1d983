#pragma once
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/input/Touch.h"

namespace engine {

// One registered delegate: its priority, whether it swallows, and the touches it claimed.
class TouchHandler {
public:
    TouchDelegate* delegate() const { return m_delegate; }
    int priority() const { return m_priority; }
    bool swallows() const { return m_swallows; }
    bool hasClaimed(const Touch* touch) const;
    void claim(Touch* touch);            // no effect when already claimed
    bool unclaim(const Touch* touch);    // true when it was claimed
    std::size_t claimedCount() const { return m_claimed.size(); }

private:
    friend class TouchDispatcher;
    TouchDelegate* m_delegate = nullptr;
    int m_priority = 0;
    bool m_swallows = false;
    bool m_removed = false;
    std::vector<RefPtr<Touch>> m_claimed;
};

// Targeted touch dispatch. Lower priorities are offered a touch first; among
// equal priorities the delegate registered last comes first. A delegate that
// claims a touch receives its moves and its end or cancel; if it swallows, the
// delegates after it never see that touch. Registering or removing delegates
// while an event is dispatched takes effect after the event; a removed
// delegate hears nothing more, even within that event.
class TouchDispatcher {
public:
    TouchDispatcher() = default;
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;
    ~TouchDispatcher();

    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallows);
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    // The delegate's entry, or null when it is not registered.
    TouchHandler* findHandler(const TouchDelegate* delegate) const;
    bool isDispatching() const { return m_dispatching; }

    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }

    void touchesBegan(const std::vector<Touch*>& touches);
    void touchesMoved(const std::vector<Touch*>& touches);
    void touchesEnded(const std::vector<Touch*>& touches);
    void touchesCancelled(const std::vector<Touch*>& touches);

    std::size_t handlerCount() const { return m_handlers.size(); }
    // The registered handlers in the order a touch is offered to them.
    const std::vector<TouchHandler*>& handlers() const { return m_handlers; }

private:
    enum class Phase { Began, Moved, Ended, Cancelled };
    void dispatch(const std::vector<Touch*>& touches, Phase phase);
    void insert(TouchHandler* handler);
    void applyPending();

    std::vector<TouchHandler*> m_handlers;
    std::vector<TouchHandler*> m_toAdd;
    std::vector<TouchHandler*> m_retired;   // removed during a dispatch, freed after it
    bool m_dispatching = false;
    bool m_enabled = true;
};

// Receives the device back key (Escape on the desktop).
class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

class KeypadDispatcher {
public:
    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(KeypadDelegate* delegate);
    // Every registered delegate hears the key, in the order they registered; while a modal
    // delegate is set, it alone hears the back key.
    void dispatchBack();
    void dispatchMenu();
    std::size_t delegateCount() const { return m_delegates.size(); }
    // A pop-up that takes the back key for itself while it is open; null gives it back.
    void setModal(KeypadDelegate* delegate) { m_modal = delegate; }
    KeypadDelegate* modal() const { return m_modal; }

private:
    KeypadDelegate* m_modal = nullptr;
    std::vector<KeypadDelegate*> m_delegates;
    std::vector<KeypadDelegate*> m_snapshot;
};

} // namespace engine
