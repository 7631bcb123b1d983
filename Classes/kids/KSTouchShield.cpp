/*
 * Provides a layer that joins the touch dispatch at a priority of its own and blocks new touches
 * while shown.
 */
#include "kids/KSTouchShield.h"

namespace kids {

KSTouchShield* KSTouchShield::create() {
    auto* shield = new KSTouchShield();
    if (!shield->init()) {
        shield->release();
        return nullptr;
    }
    shield->autorelease();
    return shield;
}

bool KSTouchShield::init() {
    if (!Layer::init()) return false;
    setTouchPriority(kTouchPriority);
    setTouchSwallows(true);
    setTouchEnabled(true);
    return true;
}

bool KSTouchShield::onTouchBegan(engine::Touch*) {
    // A hidden ancestor hides the shield without changing its own flag, so the whole parent chain
    // is checked.
    for (const engine::Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

} // namespace kids
