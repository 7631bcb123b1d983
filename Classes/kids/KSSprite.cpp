/*
 * Tests touches against the sprite's bounds, optionally drags the sprite along, and passes the
 * events to its listener. Entering the scene adds the dispatcher entry that brings the touches,
 * and leaving removes it. An interrupt is only a flag until the next move, when the sprite gives
 * up its claim in that entry. Every touch that begins here passes through startTouch(), which
 * clears what the previous touch left behind.
 */
#include "kids/KSSprite.h"

#include "engine/director/Director.h"
#include "kids/KSSpriteCallback.h"

namespace kids {

KSSprite* KSSprite::create(const char* file, bool followTouch) {
    auto* sprite = new KSSprite(followTouch);
    if (file && sprite->initWithFile(file)) {
        sprite->autorelease();
        return sprite;
    }
    sprite->release();
    return nullptr;
}

KSSprite::KSSprite(bool followTouch) : m_followTouch(followTouch) {}

KSSprite::~KSSprite() {
    if (m_registered) engine::Director::instance().touchDispatcher().removeDelegate(this);
}

void KSSprite::onEnter() {
    engine::Sprite::onEnter();
    engine::Director::instance().touchDispatcher().addTargetedDelegate(this, 0, true);
    m_registered = true;
}

void KSSprite::onExit() {
    engine::Director::instance().touchDispatcher().removeDelegate(this);
    m_registered = false;
    engine::Sprite::onExit();
}

void KSSprite::interruptTouchEvent() { m_interrupt = true; }

bool KSSprite::interruptTouchEvent(engine::Touch* touch) {
    if (!m_interrupt) return false;
    engine::TouchHandler* own = engine::Director::instance().touchDispatcher().findHandler(this);
    if (!own || !own->hasClaimed(touch)) return false;
    // Dropping the claim stops the rest of this touch from coming here. The flag is cleared only
    // now, so a move of a touch this sprite has not claimed leaves the request pending.
    own->unclaim(touch);
    m_interrupt = false;
    return true;
}

void KSSprite::handleTouchEvent(engine::TouchDelegate* target, engine::Touch* touch, bool interruptSelf) {
    if (target && touch) {
        if (engine::TouchHandler* entry = engine::Director::instance().touchDispatcher().findHandler(target)) {
            entry->claim(touch);
            // The target takes the touch as if it had begun on it: no stale
            // interrupt, counters from zero.
            if (auto* sprite = dynamic_cast<KSSprite*>(target); sprite && sprite != this) sprite->startTouch();
        }
    }
    // Written even when nothing was handed over, so passing false also cancels an interrupt that
    // is still pending.
    m_interrupt = interruptSelf;
}

bool KSSprite::frequencyCount() {
    ++m_frequencyCounter;
    // With m_frequency 3 the counter runs 1, 2, 3 and the third move reports and resets it to 0; a
    // frequency of 1 or less reports every move.
    if (m_frequencyCounter >= m_frequency) {
        m_frequencyCounter = 0;
        return true;
    }
    return false;
}

bool KSSprite::onTouchBegan(engine::Touch* touch) {
    if (!isVisible() || !m_touchEnabled) return false;
    engine::RefPtr<KSSprite> keep(this);   // the listener may remove the sprite
    // The bounding box is in the parent's coordinates, so the touch is converted to them first.
    engine::Vec2 p = getParent() ? getParent()->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
    if (!getBoundingBox().containsPoint(p)) return false;
    // Must come before the listener call: an interrupt or handover requested in
    // onSpriteClickDown() would otherwise be wiped before the first move.
    startTouch();
    if (m_spriteCallback) m_spriteCallback->onSpriteClickDown(this, touch);
    return true;
}

void KSSprite::onTouchMoved(engine::Touch* touch) {
    engine::RefPtr<KSSprite> keep(this);
    if (interruptTouchEvent(touch)) return;
    // Moving by the finger's shift instead of to its location avoids a jump when the sprite is
    // grabbed off its anchor point.
    if (m_followTouch) setPosition(getPosition() + (touch->getLocation() - touch->getPreviousLocation()));
    if (!m_spriteCallback) return;
    if (frequencyCount()) {
        ++m_moveCount;
        m_spriteCallback->onSpriteMove(this, touch, m_moveCount);
        m_frequencyCounter = 0;
    }
}

void KSSprite::onTouchEnded(engine::Touch* touch) {
    engine::RefPtr<KSSprite> keep(this);
    if (m_spriteCallback) m_spriteCallback->onSpriteClickUp(this, touch);
    // Only the frequency counter is reset; m_moveCount keeps its total until the next touch
    // starts.
    m_frequencyCounter = 0;
}

void KSSprite::onTouchCancelled(engine::Touch* touch) {
    engine::RefPtr<KSSprite> keep(this);
    if (m_spriteCallback) m_spriteCallback->onSpriteTouchCancel(this, touch);
    m_frequencyCounter = 0;
}

void KSSprite::startTouch() {
    m_interrupt = false;
    m_frequencyCounter = 0;
    m_moveCount = 0;
}

} // namespace kids
