/*
 * Gives nodes a touch box and the handling of one followed touch. offerTouch walks a tree from the
 * front and asks usable widgets through onTouchBegan, which refuses by default. An override that
 * accepts has to store the touch in m_touch, since isTracking compares against it; end, cancel or
 * leaving the scene clears it.
 */
#include "engine/widgets/Widget.h"

namespace engine {

Widget::Widget() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
}

Widget::~Widget() = default;

bool Widget::canTakeTouches() const {
    if (!m_touchEnabled || !isRunning()) return false;
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    Vec2 p = convertToNodeSpace(worldPoint);
    const Size& s = getContentSize();
    return Rect(0, 0, s.width, s.height).containsPoint(p);
}

bool Widget::onTouchBegan(Touch* touch) {
    (void)touch;
    return false;
}

void Widget::onTouchMoved(Touch* touch, float duration) {
    (void)touch;
    (void)duration;
}

void Widget::onTouchEnded(Touch* touch, float duration) {
    (void)duration;
    if (isTracking(touch)) m_touch.reset();
}

void Widget::onTouchCancelled(Touch* touch, float duration) {
    (void)duration;
    if (isTracking(touch)) m_touch.reset();
}

void Widget::onExit() {
    if (m_touch) {
        // Keeps the touch alive while the cancel handler drops m_touch; the reset afterwards
        // covers overrides that leave it set.
        RefPtr<Touch> touch = m_touch;
        onTouchCancelled(touch.get(), 0);
        m_touch.reset();
    }
    Node::onExit();
}

Widget* Widget::onLongPress(Touch* touch) {
    (void)touch;
    return nullptr;
}

Widget* Widget::offerTouch(Node* root, Touch* touch) {
    if (!root || !touch) return nullptr;
    root->sortAllChildren();
    // Copy: a widget may change the tree while it takes the touch.
    std::vector<RefPtr<Node>> children(root->getChildren().begin(), root->getChildren().end());
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        Node* child = it->get();
        // The parent is checked again because a widget asked earlier may have moved this child
        // elsewhere.
        if (!child->isVisible() || child->getParent() != root) continue;
        if (auto* widget = dynamic_cast<Widget*>(child)) {
            // A widget that refuses is not searched inside; the loop goes on to the next sibling
            // behind it.
            if (widget->canTakeTouches() && widget->onTouchBegan(touch)) return widget;
        } else if (Widget* found = offerTouch(child, touch)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace engine
