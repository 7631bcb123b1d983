#include "kids/KSPopLayer.h"

#include <algorithm>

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
    if (m_currentDelegate == delegate) m_currentDelegate = nullptr;
}

bool KSPopLayer::isContainTouch(engine::TouchDelegate* delegate) const {
    return std::find(m_delegates.begin(), m_delegates.end(), delegate) != m_delegates.end();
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
}

bool KSPopLayer::onTouchBegan(engine::Touch* touch) {
    if (!isVisible()) return false;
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
    return true;
}

void KSPopLayer::onTouchMoved(engine::Touch* touch) {
    engine::RefPtr<KSPopLayer> keep(this);
    if (m_currentDelegate) m_currentDelegate->onTouchMoved(touch);
}

void KSPopLayer::onTouchEnded(engine::Touch* touch) {
    engine::RefPtr<KSPopLayer> keep(this);
    engine::TouchDelegate* current = m_currentDelegate;
    m_currentDelegate = nullptr;
    if (current) current->onTouchEnded(touch);
}

void KSPopLayer::onTouchCancelled(engine::Touch* touch) {
    engine::RefPtr<KSPopLayer> keep(this);
    engine::TouchDelegate* current = m_currentDelegate;
    m_currentDelegate = nullptr;
    if (current) current->onTouchCancelled(touch);
}

}  // namespace kids
