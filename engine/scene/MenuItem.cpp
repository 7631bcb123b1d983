#include "engine/scene/MenuItem.h"

#include <cmath>

#include "engine/base/RefPtr.h"

namespace engine {

MenuItem* MenuItem::create() { return create(MenuCallback()); }

MenuItem* MenuItem::create(const MenuCallback& callback) {
    auto* item = new MenuItem();
    if (item->initWithCallback(callback)) {
        item->autorelease();
        return item;
    }
    item->release();
    return nullptr;
}

bool MenuItem::init() { return initWithCallback(MenuCallback()); }

bool MenuItem::initWithCallback(const MenuCallback& callback) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    m_callback = callback;
    m_enabled = true;
    m_selected = false;
    return true;
}

void MenuItem::selected() { m_selected = true; }

void MenuItem::unselected() { m_selected = false; }

void MenuItem::activate() {
    if (!m_enabled || !m_callback) return;
    // The callback may remove the item (or its whole menu): keep it alive until it returns,
    // and call a copy so that replacing the callback inside it is safe.
    RefPtr<MenuItem> keep(this);
    MenuCallback callback = m_callback;
    callback(this);
}

void MenuItem::setEnabled(bool enabled) { m_enabled = enabled; }

bool MenuItem::containsWorldPoint(const Vec2& worldPoint) const {
    const AffineTransform world = nodeToWorldTransform();
    const float det = world.a * world.d - world.b * world.c;
    if (!(std::fabs(det) > 1e-8f)) return false;
    const Vec2 p = convertToNodeSpace(worldPoint);
    const Size& size = getContentSize();
    return p.x >= 0 && p.y >= 0 && p.x <= size.width && p.y <= size.height;
}

} // namespace engine
