#pragma once
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

// Runs every node's actions once a frame. Targets are not retained, but a
// target is kept alive while its actions are stepped, so an action may remove
// its own node. A node's entries are dropped when the node dies.
class ActionManager {
public:
    ActionManager() = default;
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;
    ~ActionManager();

    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    int numberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    // For a node being destroyed: its actions are dropped without calls into it.
    void forgetTarget(Node* target) { removeAllActionsFromTarget(target); }
    bool isTargetPaused(const Node* target) const;

    // Steps every action that is not paused; actions added during the call
    // take their first step in the next frame.
    void update(float dt);

private:
    struct Entry {
        Node* target = nullptr;
        std::vector<Action*> actions;   // retained
        bool paused = false;
        bool dead = false;
        std::vector<Action*> added;     // retained, added during update
    };
    Entry* find(const Node* target) const;
    void removeActionAt(Entry& e, std::size_t index, bool clearTarget = true);
    void purgeDead();

    std::vector<Entry*> m_entries;
    std::unordered_map<const Node*, Entry*> m_index;
    bool m_updating = false;
    Entry* m_current = nullptr;
    bool m_currentActionRemoved = false;
    Action* m_currentAction = nullptr;
};

} // namespace engine
