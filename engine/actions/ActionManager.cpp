#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

namespace engine {

ActionManager::~ActionManager() { removeAllActions(); purgeDead(); }

ActionManager::Entry* ActionManager::find(const Node* target) const {
    auto it = m_index.find(target);
    return it == m_index.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Entry* e = find(target);
    if (!e) {
        e = new Entry();
        e->target = target;
        e->paused = paused;
        m_entries.push_back(e);
        m_index[target] = e;
    } else if (e->dead) {
        e->dead = false;
        e->paused = paused;
    }
    action->retain();
    if (m_updating) {
        e->added.push_back(action);
    } else {
        e->actions.push_back(action);
    }
    action->startWithTarget(target);
}

void ActionManager::removeActionAt(Entry& e, std::size_t index, bool clearTarget) {
    Action* action = e.actions[index];
    if (action == m_currentAction) m_currentActionRemoved = true;
    e.actions[index] = nullptr;   // compacted after the update, or now when idle
    if (!m_updating) e.actions.erase(e.actions.begin() + static_cast<long>(index));
    // Dropped without its stop(): stop() belongs to an action that ran to its end. The
    // target is cleared, so a sequence or repeat stepping it notices it was stopped.
    if (clearTarget) action->setTarget(nullptr);
    action->release();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Entry* e = find(target);
    if (!e) return;
    for (std::size_t i = e->actions.size(); i-- > 0;)
        if (i < e->actions.size() && e->actions[i]) removeActionAt(*e, i);
    for (Action* a : e->added) a->release();
    e->added.clear();
    e->dead = true;
    if (!m_updating) purgeDead();
}

void ActionManager::removeAllActions() {
    std::vector<Entry*> entries = m_entries;
    for (Entry* e : entries) removeAllActionsFromTarget(e->target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Node* target = action->getOriginalTarget();
    Entry* e = find(target);
    if (!e) return;
    for (std::size_t i = 0; i < e->actions.size(); ++i)
        if (e->actions[i] == action) { removeActionAt(*e, i); return; }
    auto it = std::find(e->added.begin(), e->added.end(), action);
    if (it != e->added.end()) { e->added.erase(it); action->release(); }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Entry* e = find(target);
    if (!e) return;
    for (std::size_t i = 0; i < e->actions.size(); ++i)
        if (e->actions[i] && e->actions[i]->getTag() == tag) { removeActionAt(*e, i); return; }
    for (auto it = e->added.begin(); it != e->added.end(); ++it)
        if ((*it)->getTag() == tag) { Action* a = *it; e->added.erase(it); a->release(); return; }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Entry* e = find(target);
    if (!e) return nullptr;
    for (Action* a : e->actions)
        if (a && a->getTag() == tag) return a;
    for (Action* a : e->added)
        if (a->getTag() == tag) return a;
    return nullptr;
}

int ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    Entry* e = find(target);
    if (!e || e->dead) return 0;
    int n = static_cast<int>(e->added.size());
    for (Action* a : e->actions) n += (a != nullptr);
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    if (Entry* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* e = find(target)) e->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    Entry* e = find(target);
    return e && e->paused;
}

void ActionManager::update(float dt) {
    m_updating = true;
    // Entries made during the update are appended and not stepped until the next frame.
    std::size_t count = m_entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry* e = m_entries[i];
        if (e->dead || e->paused || e->actions.empty()) continue;
        Node* target = e->target;
        target->retain();   // an action may remove (and so release) its own node
        m_current = e;
        for (std::size_t k = 0; k < e->actions.size() && !e->dead; ++k) {
            Action* action = e->actions[k];
            if (!action) continue;
            m_currentAction = action;
            m_currentActionRemoved = false;
            action->retain();
            action->step(dt);
            if (!m_currentActionRemoved && action->isDone()) {
                // Taken off the list before its stop(), so a stop() that removes the
                // node (and with it this node's actions) cannot stop it a second time.
                removeActionAt(*e, k, false);
                action->stop();
            }
            action->release();
            m_currentAction = nullptr;
            if (e->paused) break;
        }
        m_current = nullptr;
        target->release();   // may destroy the node, which marks its entry dead
    }
    m_updating = false;
    for (Entry* e : m_entries) {
        if (e->dead) continue;
        e->actions.erase(std::remove(e->actions.begin(), e->actions.end(), nullptr), e->actions.end());
        if (!e->added.empty()) {
            e->actions.insert(e->actions.end(), e->added.begin(), e->added.end());
            e->added.clear();
        }
    }
    purgeDead();
}

void ActionManager::purgeDead() {
    bool any = false;
    for (Entry* e : m_entries) {
        if (!e->dead && !(e->actions.empty() && e->added.empty())) continue;
        // Entries with no actions left are dropped too, unless they carry a pause state
        // that must survive (a paused node whose actions come later keeps its flag via addAction).
        if (e->dead || (e->actions.empty() && e->added.empty())) {
            any = true;
        }
    }
    if (!any) return;
    std::vector<Entry*> keep;
    keep.reserve(m_entries.size());
    for (Entry* e : m_entries) {
        bool empty = e->actions.empty() && e->added.empty();
        if (e->dead || empty) {
            for (Action* a : e->actions) if (a) a->release();
            for (Action* a : e->added) a->release();
            m_index.erase(e->target);
            delete e;
        } else {
            keep.push_back(e);
        }
    }
    m_entries.swap(keep);
}

} // namespace engine
