/*
 * Offers each touch that begins on a visible layer to the registered delegates in order, and
 * forwards that finger's later events to the one that claimed it. Ownership is kept per touch id
 * in m_touchOwners, while m_currentDelegate serves calls that carry no touch. Entering the scene
 * joins the touch dispatcher; leaving it ends that registration and forgets the owners, but keeps
 * the delegate list. Delegates are held as plain pointers, so each must be unregistered before it
 * is destroyed.
 */
#include "kids/KSPopLayer.h"

#include <algorithm>
#include <iterator>

#include "engine/director/Director.h"

namespace kids {

KSPopLayer* KSPopLayer::create(const engine::Color4B& color) {
    auto* layer = new KSPopLayer(true);
    if (layer->initWithColor(color)) {
        layer->autorelease();
        return layer;
    }
    layer->release();
    return nullptr;
}

KSPopLayer::KSPopLayer(bool swallow) : m_swallow(swallow) {}

KSPopLayer::~KSPopLayer() {
    // Needed only when the layer is destroyed without an onExit() after its last onEnter();
    // otherwise the flag is already false.
    if (m_registered) engine::Director::instance().touchDispatcher().removeDelegate(this);
}

bool KSPopLayer::init() { return initWithColor(engine::Color4B(0, 0, 0, 0)); }

void KSPopLayer::registerTouch(engine::TouchDelegate* delegate) {
    if (!delegate || isContainTouch(delegate)) return;
    m_delegates.push_back(delegate);
}

void KSPopLayer::unRegisterTouch(engine::TouchDelegate* delegate) {
    auto it = std::find(m_delegates.begin(), m_delegates.end(), delegate);
    if (it == m_delegates.end()) return;
    m_delegates.erase(it);
    // The delegate is forgotten in the touch records too, so later moves and releases of fingers
    // it owned find no owner and are dropped. Taking the iterator that erase returns keeps the
    // loop valid.
    if (m_currentDelegate == delegate) m_currentDelegate = nullptr;
    for (auto owner = m_touchOwners.begin(); owner != m_touchOwners.end();)
        owner = owner->second == delegate ? m_touchOwners.erase(owner) : std::next(owner);
}

bool KSPopLayer::isContainTouch(engine::TouchDelegate* delegate) const {
    return std::find(m_delegates.begin(), m_delegates.end(), delegate) != m_delegates.end();
}

bool KSPopLayer::holdsTouch(engine::TouchDelegate* delegate) const {
    for (const auto& owner : m_touchOwners)
        if (owner.second == delegate) return true;
    return false;
}

engine::TouchDelegate* KSPopLayer::ownerOf(engine::Touch* touch) const {
    if (!touch) return m_currentDelegate;
    auto it = m_touchOwners.find(touch->getID());
    return it != m_touchOwners.end() && isContainTouch(it->second) ? it->second : nullptr;
}

void KSPopLayer::registerWithTouchDispatcher() {
    engine::Director::instance().touchDispatcher().addTargetedDelegate(this, kTouchPriority, m_swallow);
}

void KSPopLayer::onEnter() {
    engine::ColorLayer::onEnter();
    registerWithTouchDispatcher();
    m_registered = true;
}

void KSPopLayer::onExit() {
    engine::ColorLayer::onExit();
    engine::Director::instance().touchDispatcher().removeDelegate(this);
    m_registered = false;
    m_touchOwners.clear();
}

bool KSPopLayer::onTouchBegan(engine::Touch* touch) {
    if (!isVisible()) return false;
    // The extra reference keeps the layer alive until the method returns, even if a delegate's
    // handler removes it from the scene.
    engine::RefPtr<KSPopLayer> keep(this);
    m_currentDelegate = nullptr;
    // A delegate may register or unregister others while it is offered the
    // touch: walk a copy and skip those that have gone.
    std::vector<engine::TouchDelegate*> offered = m_delegates;
    for (engine::TouchDelegate* delegate : offered) {
        if (!isContainTouch(delegate)) continue;
        if (delegate->onTouchBegan(touch)) {
            // It may have unregistered itself while claiming.
            if (isContainTouch(delegate)) m_currentDelegate = delegate;
            break;
        }
    }
    if (touch) {
        // When nobody claimed the touch, an entry left under the same id would send this finger's
        // moves to an earlier owner, so it is erased.
        if (m_currentDelegate) m_touchOwners[touch->getID()] = m_currentDelegate;
        else m_touchOwners.erase(touch->getID());
    }
    return true;
}

void KSPopLayer::onTouchMoved(engine::Touch* touch) {
    engine::RefPtr<KSPopLayer> keep(this);
    if (engine::TouchDelegate* owner = ownerOf(touch)) owner->onTouchMoved(touch);
}

void KSPopLayer::onTouchEnded(engine::Touch* touch) {
    engine::RefPtr<KSPopLayer> keep(this);
    // The owner is looked up before its entry goes, and the records are cleared before the call,
    // so a handler that asks holdsTouch() finds this touch already finished.
    engine::TouchDelegate* owner = ownerOf(touch);
    if (touch) m_touchOwners.erase(touch->getID());
    m_currentDelegate = nullptr;
    if (owner) owner->onTouchEnded(touch);
}

void KSPopLayer::onTouchCancelled(engine::Touch* touch) {
    engine::RefPtr<KSPopLayer> keep(this);
    engine::TouchDelegate* owner = ownerOf(touch);
    if (touch) m_touchOwners.erase(touch->getID());
    m_currentDelegate = nullptr;
    if (owner) owner->onTouchCancelled(touch);
}

}  // namespace kids
