#pragma once
#include <functional>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace engine {

// What an item calls when it is activated; `sender` is the item.
using MenuCallback = std::function<void(Ref* sender)>;

// One choice of a Menu. The menu selects it while a finger is on it and
// activates it when the finger is lifted on it. Subclasses show the selection
// by overriding selected() / unselected() (calling these first).
class MenuItem : public Node {
public:
    static MenuItem* create();
    static MenuItem* create(const MenuCallback& callback);
    bool init() override;
    bool initWithCallback(const MenuCallback& callback);

    // The finger went down on the item or came back onto it.
    virtual void selected();
    // The finger left the item, was lifted or the touch was cancelled.
    virtual void unselected();
    // Calls the callback with this item when the item is enabled.
    virtual void activate();

    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    bool isSelected() const { return m_selected; }

    void setCallback(const MenuCallback& callback) { m_callback = callback; }
    // A member function of `target` (not retained: it must outlive the item or be reset).
    template <class T>
    void setTarget(T* target, void (T::*selector)(Ref*)) {
        if (!target || !selector) {
            m_callback = nullptr;
            return;
        }
        m_callback = [target, selector](Ref* sender) { (target->*selector)(sender); };
    }
    bool hasCallback() const { return static_cast<bool>(m_callback); }

    // The item's box (0, 0, content size) in its parent's space.
    Rect rect() const { return getBoundingBox(); }
    // Whether a world point lies on the item, with its full transform (scale,
    // rotation, ancestors). An item scaled to nothing contains no point.
    bool containsWorldPoint(const Vec2& worldPoint) const;

protected:
    bool m_enabled = true;
    bool m_selected = false;
    MenuCallback m_callback;
};

} // namespace engine
