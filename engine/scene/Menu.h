#pragma once
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"
#include "engine/scene/MenuItem.h"

namespace engine {

// A layer of MenuItems that takes touches at priority -128 and swallows the
// touches it claims. Its handler is registered as it enters, before its items
// enter. A touch that starts on an enabled, visible item selects it; while the
// finger moves the selection follows it from item to item (and is dropped
// between items); lifting the finger activates the item still selected. A
// menu, or a menu inside a parent, that is not visible claims nothing, and a
// menu follows one finger at a time.
//
// The menu covers the screen (like any layer) and sits at (0, 0) until placed;
// its items are placed in its space.
class Menu : public Layer {
public:
    static constexpr int kHandlerPriority = -128;

    static Menu* create();
    // A null-terminated list of items.
    static Menu* create(MenuItem* item, ...);
    static Menu* createWithItem(MenuItem* item);
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    bool init() override;
    bool initWithArray(const std::vector<MenuItem*>& items);
    ~Menu() override;

    // A disabled menu claims no touches (its items keep their own flags).
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }

    // The item selected by the finger now on the menu, or null.
    MenuItem* getSelectedItem() const { return m_selectedItem.get(); }
    bool isTracking() const { return m_tracking; }

    // The enabled, visible item under a world point (the topmost one), or null.
    MenuItem* itemForWorldPoint(const Vec2& worldPoint) const;

    // Lays the items out in a column (centred on the menu's origin, top to bottom)
    // or a row (left to right), `padding` apart.
    void alignItemsVertically(float padding = 5);
    void alignItemsHorizontally(float padding = 5);

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

    void onExit() override;

protected:
    bool isShownOnScreen() const;
    void dropSelection();

    bool m_enabled = true;
    bool m_tracking = false;
    int m_touchId = -1;
    RefPtr<MenuItem> m_selectedItem;
};

} // namespace engine
