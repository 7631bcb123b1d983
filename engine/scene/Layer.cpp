/*
 * Sizes a node to the window and keeps its touch and keypad registrations in step with whether it
 * is running. The enabled flags hold what is wanted and the registered flags what has been handed
 * to the dispatchers. onEnter, onExit and the setters compare the two, so a handler is added once
 * and removed once.
 */
#include "engine/scene/Layer.h"

#include "engine/director/Director.h"

namespace engine {

Layer* Layer::create() {
    Layer* layer = new Layer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool Layer::init() {
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::instance().getWinSize());
    return true;
}

// Both dispatchers were given a raw pointer to this layer, so a layer destroyed while still
// registered has to withdraw it here.
Layer::~Layer() {
    if (m_touchRegistered) Director::instance().touchDispatcher().removeDelegate(this);
    if (m_keypadRegistered) Director::instance().keypadDispatcher().removeDelegate(this);
}

// The priority and the swallow flag are read at this moment, so they must be set before the layer
// registers.
void Layer::registerWithTouchDispatcher() {
    Director::instance().touchDispatcher().addTargetedDelegate(this, m_touchPriority, m_touchSwallows);
}

void Layer::unregisterFromTouchDispatcher() { Director::instance().touchDispatcher().removeDelegate(this); }

void Layer::onEnter() {
    // The layer's own handler is registered before its children enter, so
    // touch sprites inside it are newer and are offered touches first.
    m_running = true;
    if (m_touchEnabled && !m_touchRegistered) {
        registerWithTouchDispatcher();
        m_touchRegistered = true;
    }
    if (m_keypadEnabled && !m_keypadRegistered) {
        Director::instance().keypadDispatcher().addDelegate(this);
        m_keypadRegistered = true;
    }
    Node::onEnter();
}

void Layer::onExit() {
    if (m_touchRegistered) {
        unregisterFromTouchDispatcher();
        m_touchRegistered = false;
    }
    if (m_keypadRegistered) {
        Director::instance().keypadDispatcher().removeDelegate(this);
        m_keypadRegistered = false;
    }
    Node::onExit();
}

void Layer::setTouchEnabled(bool enabled) {
    if (m_touchEnabled == enabled) return;
    m_touchEnabled = enabled;
    // Outside the running state only the wish is stored; the next onEnter acts on it.
    if (!m_running) return;
    if (enabled && !m_touchRegistered) {
        registerWithTouchDispatcher();
        m_touchRegistered = true;
    } else if (!enabled && m_touchRegistered) {
        unregisterFromTouchDispatcher();
        m_touchRegistered = false;
    }
}

void Layer::setTouchPriority(int priority) {
    if (m_touchPriority == priority) return;
    m_touchPriority = priority;
    // The dispatcher got the old priority at registration, so a registered layer leaves and joins
    // again with the new one.
    if (m_touchRegistered) {
        unregisterFromTouchDispatcher();
        registerWithTouchDispatcher();
    }
}

void Layer::setKeypadEnabled(bool enabled) {
    if (m_keypadEnabled == enabled) return;
    m_keypadEnabled = enabled;
    if (!m_running) return;
    if (enabled && !m_keypadRegistered) {
        Director::instance().keypadDispatcher().addDelegate(this);
        m_keypadRegistered = true;
    } else if (!enabled && m_keypadRegistered) {
        Director::instance().keypadDispatcher().removeDelegate(this);
        m_keypadRegistered = false;
    }
}

} // namespace engine
