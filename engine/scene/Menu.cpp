/*
 * Follows one finger over a set of items and activates the item under it on release. onTouchBegan
 * claims the touch and stores its id and item; the move, end and cancel handlers ignore touches
 * with another id. The selected item is held by a counted reference, so it outlives its removal
 * from the menu. Tracking state is cleared before an item is told that the touch is over.
 */
#include "engine/scene/Menu.h"

#include <algorithm>
#include <cstdarg>

#include "engine/input/Touch.h"

namespace engine {

Menu* Menu::create() { return createWithArray({}); }

Menu* Menu::create(MenuItem* item, ...) {
    std::vector<MenuItem*> items;
    // A null first item gives an empty menu without reading the rest. Otherwise the loop stops
    // only at a null pointer, so the caller must end the list with one.
    if (item) {
        items.push_back(item);
        va_list args;
        va_start(args, item);
        while (MenuItem* next = va_arg(args, MenuItem*)) items.push_back(next);
        va_end(args);
    }
    return createWithArray(items);
}

Menu* Menu::createWithItem(MenuItem* item) {
    std::vector<MenuItem*> items;
    if (item) items.push_back(item);
    return createWithArray(items);
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* menu = new Menu();
    if (menu->initWithArray(items)) {
        menu->autorelease();
        return menu;
    }
    menu->release();
    return nullptr;
}

bool Menu::init() { return initWithArray({}); }

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    // Plain field writes are enough here, because Layer::onEnter reads them when it registers the
    // handler.
    m_touchEnabled = true;
    m_touchPriority = kHandlerPriority;
    m_touchSwallows = true;
    m_enabled = true;
    setPosition(0, 0);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i]) addChild(items[i], 0);
    }
    return true;
}

Menu::~Menu() = default;

// One hidden ancestor hides the menu, so the walk goes up to the root.
bool Menu::isShownOnScreen() const {
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

MenuItem* Menu::itemForWorldPoint(const Vec2& worldPoint) const {
    // The item drawn last is on top: look from the end of the drawing order.
    std::vector<Node*> children = m_children;
    // Sorting a copy leaves the child order alone, and a stable sort keeps equal z-orders in that
    // order. Children A (0), B (0), C (-1) sort to C, A, B and are tested as B, A, C.
    std::stable_sort(children.begin(), children.end(),
                     [](const Node* a, const Node* b) { return a->getZOrder() < b->getZOrder(); });
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        // A disabled or hidden item does not block the search; an item beneath it can still be
        // found.
        if (item && item->isVisible() && item->isEnabled() && item->containsWorldPoint(worldPoint)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    if (m_tracking || !m_enabled || !m_running || !isShownOnScreen()) return false;
    MenuItem* item = itemForWorldPoint(touch->getLocation());
    if (!item) return false;
    // selected() can be overridden and might release the menu, so a reference is held and the
    // tracking state is complete before the call.
    RefPtr<Menu> keep(this);
    m_tracking = true;
    m_touchId = touch->getID();
    m_selectedItem = item;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (!m_tracking || touch->getID() != m_touchId) return;
    RefPtr<Menu> keep(this);
    MenuItem* item = itemForWorldPoint(touch->getLocation());
    if (item == m_selectedItem.get()) return;
    // The old item is unselected before the new one is selected, so two never look pressed
    // together. Over a gap the new item is null and nothing stays selected.
    if (m_selectedItem) m_selectedItem->unselected();
    m_selectedItem = item;
    if (item) item->selected();
}

void Menu::onTouchEnded(Touch* touch) {
    if (!m_tracking || touch->getID() != m_touchId) return;
    // The item's callback may remove the item or this menu: both stay alive until it returns.
    RefPtr<Menu> keep(this);
    RefPtr<MenuItem> item = m_selectedItem;
    // Cleared before the calls below, so a callback finds the menu idle and able to claim a new
    // touch.
    m_tracking = false;
    m_touchId = -1;
    m_selectedItem = nullptr;
    if (item) {
        item->unselected();
        // An item taken out of the menu during the touch is not activated.
        if (item->getParent() == this) item->activate();
    }
}

void Menu::onTouchCancelled(Touch* touch) {
    if (!m_tracking || touch->getID() != m_touchId) return;
    RefPtr<Menu> keep(this);
    dropSelection();
}

// Ends tracking as onTouchEnded does, but without activating the item.
void Menu::dropSelection() {
    RefPtr<MenuItem> item = m_selectedItem;
    m_tracking = false;
    m_touchId = -1;
    m_selectedItem = nullptr;
    if (item) item->unselected();
}

void Menu::onExit() {
    // A menu leaving the screen forgets the finger on it; its handler goes with Layer::onExit.
    if (m_tracking) dropSelection();
    Layer::onExit();
}

void Menu::alignItemsVertically(float padding) {
    // Starting at minus one padding leaves a gap only between items. Heights 20 and 40 with
    // padding 5 give 65, so y starts at 32.5 and the centres land at 22.5 and -12.5. Placing by
    // centre relies on the items' middle anchor point.
    float height = -padding;
    for (Node* child : m_children) height += child->getContentSize().height * child->getScaleY() + padding;
    float y = height / 2;
    for (Node* child : m_children) {
        const float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(0, y - h / 2);
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally(float padding) {
    // The same sum along x: widths 30 and 50 with padding 10 give 90, so x starts at -45 and the
    // centres are -30 and 20.
    float width = -padding;
    for (Node* child : m_children) width += child->getContentSize().width * child->getScaleX() + padding;
    float x = -width / 2;
    for (Node* child : m_children) {
        const float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

} // namespace engine
