/*
 * Routes touches to delegates in priority order and passes device keys to keypad delegates. A
 * touch is offered to handlers in its began phase; later phases reach just the handlers that
 * claimed it. While dispatch() walks m_handlers the list keeps its size and order: additions wait
 * in m_toAdd, removals are flagged, and applyPending() settles both afterwards. The keypad side
 * instead works through a snapshot that removals also edit.
 */
#include "engine/input/TouchDispatcher.h"

#include <algorithm>

namespace engine {

// Compares object identity, not the finger id, so a later touch with the same id does not match an
// old claim.
bool TouchHandler::hasClaimed(const Touch* touch) const {
    for (const auto& t : m_claimed)
        if (t.get() == touch) return true;
    return false;
}

void TouchHandler::claim(Touch* touch) {
    if (touch && !hasClaimed(touch)) m_claimed.emplace_back(touch);
}

bool TouchHandler::unclaim(const Touch* touch) {
    for (auto it = m_claimed.begin(); it != m_claimed.end(); ++it)
        if (it->get() == touch) { m_claimed.erase(it); return true; }
    return false;
}

// The dispatcher owns the handler entries but not the delegates they point to.
TouchDispatcher::~TouchDispatcher() {
    for (TouchHandler* h : m_handlers) delete h;
    for (TouchHandler* h : m_toAdd) delete h;
    for (TouchHandler* h : m_retired) delete h;
}

// With priorities -1, 0, 0, 5, a new handler of priority 0 goes to index 1, ahead of both equals.
void TouchDispatcher::insert(TouchHandler* handler) {
    // Before the first handler of the same or a higher priority: newest first among equals.
    auto pos = std::find_if(m_handlers.begin(), m_handlers.end(),
                            [&](const TouchHandler* h) { return h->m_priority >= handler->m_priority; });
    m_handlers.insert(pos, handler);
}

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallows) {
    // A delegate that is already registered keeps its first priority and swallow setting. One
    // removed earlier in the same event counts as unregistered, so it can be added again.
    if (!delegate || findHandler(delegate)) return;
    auto* h = new TouchHandler();
    h->m_delegate = delegate;
    h->m_priority = priority;
    h->m_swallows = swallows;
    if (m_dispatching) m_toAdd.push_back(h);
    else insert(h);
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    if (!delegate) return;
    // A pending entry has not been seen by dispatch(), so it can be deleted at once, even in
    // mid-event.
    for (auto it = m_toAdd.begin(); it != m_toAdd.end(); ++it)
        if ((*it)->m_delegate == delegate) { delete *it; m_toAdd.erase(it); return; }
    for (auto it = m_handlers.begin(); it != m_handlers.end(); ++it) {
        TouchHandler* h = *it;
        if (h->m_delegate != delegate || h->m_removed) continue;
        if (m_dispatching) {
            h->m_removed = true;     // silent for the rest of this event, dropped after it
        } else {
            m_handlers.erase(it);
            delete h;
        }
        return;
    }
}

void TouchDispatcher::removeAllDelegates() {
    for (TouchHandler* h : m_toAdd) delete h;
    m_toAdd.clear();
    if (m_dispatching) {
        // The entries must outlive the event, because dispatch() still reads its current handler
        // after the callback returns.
        for (TouchHandler* h : m_handlers) h->m_removed = true;
        return;
    }
    for (TouchHandler* h : m_handlers) delete h;
    m_handlers.clear();
}

TouchHandler* TouchDispatcher::findHandler(const TouchDelegate* delegate) const {
    for (TouchHandler* h : m_handlers)
        if (h->m_delegate == delegate && !h->m_removed) return h;
    for (TouchHandler* h : m_toAdd)
        if (h->m_delegate == delegate) return h;
    return nullptr;
}

void TouchDispatcher::applyPending() {
    auto gone = [](TouchHandler* h) {
        if (!h->m_removed) return false;
        delete h;
        return true;
    };
    // Flagged entries go before the additions come in, so a delegate removed and added again in
    // one event ends with just its new entry. The additions are inserted in registration order,
    // which puts the newest first among equals here too.
    m_handlers.erase(std::remove_if(m_handlers.begin(), m_handlers.end(), gone), m_handlers.end());
    std::vector<TouchHandler*> added;
    added.swap(m_toAdd);
    for (TouchHandler* h : added) insert(h);
}

void TouchDispatcher::touchesBegan(const std::vector<Touch*>& t) { dispatch(t, Phase::Began); }
void TouchDispatcher::touchesMoved(const std::vector<Touch*>& t) { dispatch(t, Phase::Moved); }
void TouchDispatcher::touchesEnded(const std::vector<Touch*>& t) { dispatch(t, Phase::Ended); }
void TouchDispatcher::touchesCancelled(const std::vector<Touch*>& t) { dispatch(t, Phase::Cancelled); }

void TouchDispatcher::dispatch(const std::vector<Touch*>& touches, Phase phase) {
    if (!m_enabled || m_dispatching) return;
    m_dispatching = true;
    // The count stays valid through the callbacks, since m_handlers neither grows nor shrinks
    // while m_dispatching is set.
    std::size_t count = m_handlers.size();
    for (Touch* touch : touches) {
        // Holds a reference so that the touch survives callbacks and unclaim() dropping theirs.
        RefPtr<Touch> keep(touch);
        for (std::size_t i = 0; i < count; ++i) {
            TouchHandler* h = m_handlers[i];
            if (h->m_removed) continue;
            bool claimed = false;
            if (phase == Phase::Began) {
                claimed = h->m_delegate->onTouchBegan(touch);
                // A delegate that removed itself inside onTouchBegan gets no claim, yet its answer
                // still counts for swallowing below.
                if (claimed && !h->m_removed) h->claim(touch);
            } else if (h->hasClaimed(touch)) {
                claimed = true;
                switch (phase) {
                case Phase::Moved: h->m_delegate->onTouchMoved(touch); break;
                // The claim is dropped before the callback, so the delegate's handler no longer
                // lists the touch when it hears of the end.
                case Phase::Ended: h->unclaim(touch); h->m_delegate->onTouchEnded(touch); break;
                case Phase::Cancelled: h->unclaim(touch); h->m_delegate->onTouchCancelled(touch); break;
                default: break;
                }
            }
            if (claimed && h->m_swallows) break;
        }
    }
    m_dispatching = false;
    applyPending();
}

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    if (delegate && std::find(m_delegates.begin(), m_delegates.end(), delegate) == m_delegates.end())
        m_delegates.push_back(delegate);
}

// Also edits m_snapshot, so a delegate removed by another one's callback is not called later for
// the same key.
void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) {
    if (m_modal == delegate) m_modal = nullptr;
    m_delegates.erase(std::remove(m_delegates.begin(), m_delegates.end(), delegate), m_delegates.end());
    m_snapshot.erase(std::remove(m_snapshot.begin(), m_snapshot.end(), delegate), m_snapshot.end());
}

void KeypadDispatcher::dispatchBack() {
    if (m_modal) {
        m_modal->keyBackClicked();
        return;
    }
    m_snapshot = m_delegates;
    while (!m_snapshot.empty()) {
        KeypadDelegate* d = m_snapshot.front();
        // Taken off before the call, so the callback may remove this or another delegate without
        // upsetting the loop. Delegates added meanwhile wait for the next key.
        m_snapshot.erase(m_snapshot.begin());
        d->keyBackClicked();
    }
}

// Unlike the back key, the menu key ignores the modal delegate.
void KeypadDispatcher::dispatchMenu() {
    m_snapshot = m_delegates;
    while (!m_snapshot.empty()) {
        KeypadDelegate* d = m_snapshot.front();
        m_snapshot.erase(m_snapshot.begin());
        d->keyMenuClicked();
    }
}

} // namespace engine
