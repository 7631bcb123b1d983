/*
 * Implements the scene tree: a parent retains its children, passes enter and exit calls down to
 * them, and draws them around itself in z order. Children point back with a plain pointer, which
 * is cleared when they are detached or the parent dies. Actions and scheduled calls live in the
 * Director's managers under the node's address; they are paused while the node is not running and
 * dropped by cleanup() or the destructor. Transforms and displayed colours are not cached but
 * worked out by walking up the parents.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <cxxabi.h>
#include <cstdlib>
#include <typeinfo>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/scheduler/Scheduler.h"

namespace engine {

namespace {
// Shared by all nodes. It numbers each add or reorder, so siblings with equal z keep a definite
// order.
unsigned g_arrival = 0;
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
} // namespace

Node* Node::create() {
    Node* node = new Node();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

Node::Node() = default;

// Both managers know this node by its raw address, and scheduled functions may capture `this`, so
// its entries must go before the memory does. Children get no exit calls here.
Node::~Node() {
    Director& director = Director::instance();
    director.actionManager().forgetTarget(this);
    director.scheduler().unscheduleAllForOwner(this);
    for (Node* child : m_children) {
        // A child retained elsewhere outlives this node, so its parent pointer is cleared before
        // the release.
        child->m_parent = nullptr;
        child->release();
    }
}

std::string Node::className() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // Falls back to the mangled name when demangling fails.
    std::string name = (status == 0 && demangled) ? demangled : mangled;
    // __cxa_demangle allocates with malloc, so the result is freed with free(), which accepts
    // null.
    std::free(demangled);
    const std::string prefix = "engine::";
    if (name.compare(0, prefix.size(), prefix) == 0) name.erase(0, prefix.size());
    return name;
}

// --- tree ------------------------------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->m_zOrder : 0, child ? child->m_tag : -1); }

// Keeps the tag the child already has.
void Node::addChild(Node* child, int zOrder) { addChild(child, zOrder, child ? child->m_tag : -1); }

// Null, the node itself and a child that already has a parent are ignored without a message. To
// move a child, remove it from its old parent first, with cleanup false if its actions should
// survive.
void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child || child == this) return;
    if (child->m_parent) {
        // A node has one parent; adding it elsewhere is a programming error we survive.
        return;
    }
    child->retain();
    child->m_zOrder = zOrder;
    child->m_tag = tag;
    child->m_orderOfArrival = ++g_arrival;
    m_children.push_back(child);
    m_reorderDirty = true;
    child->setParent(this);
    // A running parent has already passed its own enter calls down, so a late child gets both
    // here. It is linked on both sides by now, so its onEnter() can use getParent().
    if (m_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

// Expects a child of this node; removeChild() checks that. The exit calls and cleanup run while
// the child still has its parent, and the release comes last because it may destroy the child.
void Node::detachChild(Node* child, bool cleanup) {
    if (m_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    child->setParent(nullptr);
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it != m_children.end()) m_children.erase(it);
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->m_parent != this) return;
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    // Removes only the first match, even if several children share the tag.
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<Node*> children;
    // Empties the list before any callback runs, so a child added by an exit handler goes into the
    // fresh list and is not removed by this loop. Handlers see getChildren() without the old
    // children.
    children.swap(m_children);
    for (Node* child : children) {
        if (m_running) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
        child->setParent(nullptr);
        child->release();
    }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // The parent may hold the last reference, so this node can be destroyed before the call
    // returns.
    if (m_parent) m_parent->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int zOrder) {
    if (!child || child->m_parent != this) return;
    // A fresh number moves the child behind its siblings of equal z, even when its z does not
    // change.
    child->m_orderOfArrival = ++g_arrival;
    child->m_zOrder = zOrder;
    m_reorderDirty = true;
}

void Node::setZOrder(int z) {
    // Goes through the parent so that its list is marked for sorting. Without a parent the value
    // is just stored, and addChild(child) uses it later.
    if (m_parent) m_parent->reorderChild(this, z);
    else m_zOrder = z;
}

// Looks at direct children only. With duplicate tags the result depends on the list order, which
// sorting can change.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : m_children)
        if (child->m_tag == tag) return child;
    return nullptr;
}

void Node::sortAllChildren() {
    if (!m_reorderDirty) return;
    // Insertion sort: children arrive mostly in order, and it needs no buffer (no allocation in a frame).
    auto before = [](const Node* a, const Node* b) {
        if (a->m_zOrder != b->m_zOrder) return a->m_zOrder < b->m_zOrder;
        return a->m_orderOfArrival < b->m_orderOfArrival;
    };
    for (std::size_t i = 1; i < m_children.size(); ++i) {
        Node* child = m_children[i];
        std::size_t j = i;
        // Shifts larger siblings one place right until the child fits: z values 0, 2, 1 become 0,
        // 1, 2 with one shift.
        for (; j > 0 && before(child, m_children[j - 1]); --j) m_children[j] = m_children[j - 1];
        m_children[j] = child;
    }
    m_reorderDirty = false;
}

// --- properties ------------------------------------------------------------------------------

void Node::setPosition(const Vec2& position) { m_position = position; }

void Node::setAnchorPoint(const Vec2& anchor) { m_anchorPoint = anchor; }

// The anchor is a fraction of the size: (0.5, 0.5) in a 100 x 40 node gives (50, 20).
Vec2 Node::getAnchorPointInPoints() const {
    return Vec2(m_anchorPoint.x * m_contentSize.width, m_anchorPoint.y * m_contentSize.height);
}

void Node::setContentSize(const Size& size) { m_contentSize = size; }

void Node::setColor(const Color3B& color) {
    m_color = color;
    updateDisplayedColor();
}

void Node::setOpacity(uint8_t opacity) {
    m_opacity = opacity;
    updateDisplayedColor();
}

uint8_t Node::getDisplayedOpacity() const {
    unsigned value = m_opacity;
    // The walk ends at the first ancestor that does not cascade, even if ones above it do. Opacity
    // 128 under a cascading parent of 128 gives 128 * 128 / 255 = 64, rounded down.
    for (const Node* p = m_parent; p && p->m_cascadeOpacity; p = p->m_parent) value = value * p->m_opacity / 255;
    return static_cast<uint8_t>(value);
}

Color3B Node::getDisplayedColor() const {
    unsigned r = m_color.r, g = m_color.g, b = m_color.b;
    // Works like the opacity, but follows the separate colour flag.
    for (const Node* p = m_parent; p && p->m_cascadeColor; p = p->m_parent) {
        r = r * p->m_color.r / 255;
        g = g * p->m_color.g / 255;
        b = b * p->m_color.b / 255;
    }
    return Color3B(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
}

// --- geometry --------------------------------------------------------------------------------

AffineTransform Node::nodeToParentTransform() const {
    // Scale, then rotate (clockwise), then move so that the anchor lands on the position.
    float x = m_position.x, y = m_position.y;
    Vec2 anchor = getAnchorPointInPoints();
    // Here the position means the lower-left corner of the unscaled, unrotated box. With anchor
    // offset (50, 20) and position (10, 10), x becomes 60 and tx comes out as 60 - 50 = 10.
    // Scaling and rotation still turn about the anchor.
    if (m_ignoreAnchor) {
        x += anchor.x;
        y += anchor.y;
    }
    float cx = 1, sx = 0;
    if (m_rotation != 0) {
        // With y up, a positive mathematical angle turns counter-clockwise, hence the minus sign.
        // At 90 degrees the node's x axis maps to (0, -1), pointing down.
        float radians = -m_rotation * kDegToRad;
        cx = std::cos(radians);
        sx = std::sin(radians);
    }
    AffineTransform t;
    // (a, b) is where the node's x axis goes and (c, d) where its y axis goes, so each takes its
    // own scale.
    t.a = cx * m_scaleX;
    t.b = sx * m_scaleX;
    t.c = -sx * m_scaleY;
    t.d = cx * m_scaleY;
    // The anchor point (in the node's space) maps to (x, y).
    t.tx = x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = y - (t.b * anchor.x + t.d * anchor.y);
    return t;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // The node's own transform applies first, then each ancestor's in turn. The cost grows with
    // the depth, so avoid repeated calls in deep trees.
    for (const Node* p = m_parent; p; p = p->m_parent) t = t.concat(p->nodeToParentTransform());
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return worldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return nodeToWorldTransform().apply(nodePoint); }

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    // A null touch gives a default Vec2.
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2();
}

// Covers this node's own content size, not its children.
Rect Node::getBoundingBox() const {
    return nodeToParentTransform().apply(Rect(0, 0, m_contentSize.width, m_contentSize.height));
}

// --- life cycle ------------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children are walked, so a child added by an entering sibling enters through
    // addChild(); the check on m_running below then keeps it from entering twice.
    m_running = true;
    resumeSchedulerAndActions();
    // A child may remove siblings while entering; walk a snapshot that keeps them alive.
    std::vector<RefPtr<Node>> children(m_children.begin(), m_children.end());
    for (auto& child : children)
        if (child->m_parent == this && !child->m_running) child->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    // The snapshot retains the children, so a handler may remove siblings; the parent check skips
    // those already gone.
    std::vector<RefPtr<Node>> children(m_children.begin(), m_children.end());
    for (auto& child : children)
        if (child->m_parent == this) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    std::vector<RefPtr<Node>> children(m_children.begin(), m_children.end());
    for (auto& child : children)
        if (child->m_parent == this) child->onExitTransitionDidStart();
}

void Node::onExit() {
    // Only pauses: the children stay attached and the actions stay registered, so a later
    // onEnter() can resume them. Removing them for good is the job of cleanup().
    pauseSchedulerAndActions();
    // Cleared before the children exit, so a child added meanwhile is not entered.
    m_running = false;
    std::vector<RefPtr<Node>> children(m_children.begin(), m_children.end());
    for (auto& child : children)
        if (child->m_parent == this && child->m_running) child->onExit();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    std::vector<RefPtr<Node>> children(m_children.begin(), m_children.end());
    // Unlike the enter and exit walks, this has no parent check: each child in the snapshot is
    // cleaned up even if it was detached on the way.
    for (auto& child : children) child->cleanup();
}

// --- actions ---------------------------------------------------------------------------------

Scheduler& Node::scheduler() const { return Director::instance().scheduler(); }

ActionManager& Node::actionManager() const { return Director::instance().actionManager(); }

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // An action started on a node that is not running is added paused, and onEnter() resumes it.
    // It is therefore fine to start actions while building a scene.
    actionManager().addAction(action, this, !m_running);
    return action;
}

void Node::stopAllActions() { actionManager().removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) {
    // Passes no target, unlike the calls by tag, which are limited to this node.
    if (action) actionManager().removeAction(action);
}

void Node::stopActionByTag(int tag) { actionManager().removeActionByTag(tag, this); }

Action* Node::getActionByTag(int tag) const { return actionManager().getActionByTag(tag, this); }

int Node::numberOfRunningActions() const { return actionManager().numberOfRunningActionsInTarget(this); }

// --- scheduled calls -------------------------------------------------------------------------

void Node::scheduleUpdate() {
    // The lambda holds a plain `this` and does not keep the node alive; the destructor removes the
    // entry. On a node that is not running, the updates wait for onEnter().
    scheduler().scheduleUpdate([this](float dt) { update(dt); }, this, 0, !m_running);
}

void Node::unscheduleUpdate() { scheduler().unscheduleUpdate(this); }

void Node::schedule(std::function<void(float)> fn, const ScheduleKey& key, float interval, unsigned repeat,
                    float delay) {
    scheduler().schedule(std::move(fn), this, key, interval, repeat, delay, !m_running);
}

void Node::scheduleOnce(std::function<void(float)> fn, const ScheduleKey& key, float delay) {
    // A repeat of 0 means a single call, made after `delay`.
    scheduler().schedule(std::move(fn), this, key, 0, 0, delay, !m_running);
}

void Node::unschedule(const ScheduleKey& key) { scheduler().unschedule(this, key); }

bool Node::isScheduled(const ScheduleKey& key) const { return scheduler().isScheduled(this, key); }

void Node::unscheduleAllSelectors() { scheduler().unscheduleAllForOwner(this); }

// Children are left alone here; onEnter() and onExit() reach them by their own walk.
void Node::pauseSchedulerAndActions() {
    scheduler().pauseOwner(this);
    actionManager().pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    scheduler().resumeOwner(this);
    actionManager().resumeTarget(this);
}

// --- drawing ---------------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // Hides the whole subtree, since the children are visited from here.
    if (!m_visible) return;
    AffineTransform world = nodeToParentTransform().concat(parentToWorld);
    sortAllChildren();
    // The count is taken once, so children must not be added or removed while drawing: after a
    // removal the index could run past the end of the list.
    std::size_t i = 0, n = m_children.size();
    // Relies on the sort above, as it stops at the first z that is not negative. With z values -1,
    // 0 and 3, the order is -1, this node, 0, 3.
    for (; i < n && m_children[i]->m_zOrder < 0; ++i) m_children[i]->visit(renderer, world);
    draw(renderer, world);
    for (; i < n; ++i) m_children[i]->visit(renderer, world);
}

} // namespace engine
