/*
 * Draws a node's content through a mask made from another node. visit works out the world
 * transform and then drives the renderer in a fixed sequence: beginMask, the stencil,
 * beginMaskContent, the content, endMask with the threshold and the inversion. The life-cycle
 * overrides pass their events on to a stencil that has no parent and leave one that has a parent
 * alone.
 */
#include "engine/scene/ClippingNode.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"

namespace engine {

ClippingNode* ClippingNode::create() { return create(nullptr); }

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* node = new ClippingNode();
    if (node->initWithStencil(stencil)) {
        node->autorelease();
        return node;
    }
    node->release();
    return nullptr;
}

bool ClippingNode::init() { return initWithStencil(nullptr); }

bool ClippingNode::initWithStencil(Node* stencil) {
    if (!Node::init()) return false;
    setStencil(stencil);
    m_alphaThreshold = 1;
    m_inverted = false;
    return true;
}

ClippingNode::~ClippingNode() {
    // Without this a parentless stencil that is also held elsewhere would stay marked as running
    // after this node is gone.
    if (m_running && ownsStencilLifecycle() && m_stencil->isRunning()) m_stencil->onExit();
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == m_stencil.get()) return;
    // Keeps the old stencil alive for its exit calls below, since overwriting m_stencil may drop
    // the last reference.
    RefPtr<Node> old = m_stencil;
    m_stencil = stencil;
    if (m_running) {
        if (old && !old->getParent() && old->isRunning()) {
            old->onExitTransitionDidStart();
            old->onExit();
        }
        if (ownsStencilLifecycle() && !m_stencil->isRunning()) {
            m_stencil->onEnter();
            m_stencil->onEnterTransitionDidFinish();
        }
    }
}

void ClippingNode::setAlphaThreshold(float threshold) {
    // NaN leaves the threshold as it was; 1.5 becomes 1 and -0.2 becomes 0.
    if (std::isnan(threshold)) return;
    m_alphaThreshold = std::max(0.0f, std::min(1.0f, threshold));
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (ownsStencilLifecycle() && !m_stencil->isRunning()) m_stencil->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (ownsStencilLifecycle()) m_stencil->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
    if (ownsStencilLifecycle()) m_stencil->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    // The stencil leaves before this node, the reverse of onEnter.
    if (ownsStencilLifecycle() && m_stencil->isRunning()) m_stencil->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (ownsStencilLifecycle()) m_stencil->cleanup();
    Node::cleanup();
}

void ClippingNode::visitContent(Renderer& renderer, const AffineTransform& world) {
    // The first loop stops at the first child with a z-order of 0 or more, so it needs sorted
    // children.
    sortAllChildren();
    std::size_t i = 0, n = m_children.size();
    for (; i < n && m_children[i]->getZOrder() < 0; ++i) m_children[i]->visit(renderer, world);
    draw(renderer, world);
    for (; i < n; ++i) m_children[i]->visit(renderer, world);
}

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!m_visible) return;
    const AffineTransform world = nodeToParentTransform().concat(parentToWorld);
    if (!m_stencil || !m_stencil->isVisible()) {
        // An empty mask lets nothing through; inverted, it lets everything through.
        if (m_inverted) visitContent(renderer, world);
        return;
    }
    renderer.beginMask();
    m_stencil->visit(renderer, world);
    renderer.beginMaskContent();
    visitContent(renderer, world);
    renderer.endMask(m_alphaThreshold, m_inverted);
}

} // namespace engine
