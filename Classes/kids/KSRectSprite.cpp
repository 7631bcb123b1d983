/*
 * Adds a list of target rectangles to the touch sprite, tested against one point derived from the
 * sprite's position. addRect() and setRespondAnchorPoint() prepare the targets and the point,
 * onEnter() stores the parent's world origin, and each move or release then asks isInRect() which
 * listener to call. The sprite listener is used when no rectangle holds the point or no rectangle
 * listener is set.
 */
#include "kids/KSRectSprite.h"

#include <algorithm>

#include "kids/KSSpriteCallback.h"
#include "kids/MoveInRectCallback.h"

namespace kids {

KSRectSprite* KSRectSprite::create(const char* file, bool followTouch) {
    auto* sprite = new KSRectSprite(followTouch);
    if (file && sprite->initWithFile(file)) {
        sprite->autorelease();
        return sprite;
    }
    sprite->release();
    return nullptr;
}

KSRectSprite::KSRectSprite(bool followTouch) : KSSprite(followTouch) {}

KSRectSprite::~KSRectSprite() = default;

void KSRectSprite::addRect(const engine::Rect& rect, const engine::Vec2& offset) {
    engine::Rect moved(rect.origin.x + offset.x, rect.origin.y + offset.y, rect.size.width, rect.size.height);
    // Equality is tested after the shift, so the same rectangle added with two different offsets
    // makes two entries.
    if (!isContain(moved)) m_rects.push_back(moved);
}

bool KSRectSprite::isContain(const engine::Rect& rect) const {
    return std::find(m_rects.begin(), m_rects.end(), rect) != m_rects.end();
}

void KSRectSprite::setRespondAnchorPoint(const engine::Vec2& p) {
    m_respondAnchorPoint = p;
    // Kept as a fraction of the content size: anchor (0.5, 0.5) and p (0.5, 1) give (0, 0.5). For
    // a 40 x 60 sprite at (100, 200) whose parent origin is (10, 20), respondPoint() then returns
    // (110, 250).
    m_respondOffset = p - getAnchorPoint();
}

engine::Vec2 KSRectSprite::respondPoint() const {
    const engine::Size& size = getContentSize();
    return engine::Vec2(getPositionX() + size.width * m_respondOffset.x + m_parentOrigin.x,
                        getPositionY() + size.height * m_respondOffset.y + m_parentOrigin.y);
}

int KSRectSprite::isInRect() const {
    engine::Vec2 p = respondPoint();
    for (std::size_t i = 0; i < m_rects.size(); ++i)
        if (m_rects[i].containsPoint(p)) return static_cast<int>(i);
    return -1;
}

void KSRectSprite::onEnter() {
    KSSprite::onEnter();
    if (engine::Node* parent = getParent()) {
        const engine::Size& size = parent->getContentSize();
        engine::Rect box = parent->nodeToWorldTransform().apply(engine::Rect(0, 0, size.width, size.height));
        // Sampled once per entry into the scene, so respondPoint() relies on the parent staying in
        // place afterwards.
        m_parentOrigin = box.origin;
    }
}

void KSRectSprite::onTouchMoved(engine::Touch* touch) {
    engine::RefPtr<KSRectSprite> keep(this);   // a listener may remove the sprite
    if (interruptTouchEvent(touch)) return;
    if (m_followTouch) setPosition(getPosition() + (touch->getLocation() - touch->getPreviousLocation()));
    int index = isInRect();
    // Counted once per move before either branch, so both listeners share one rhythm and moves
    // that are not due reach neither.
    bool due = frequencyCount();
    if (index != -1 && m_rectCallback && due) {
        engine::Rect rect = m_rects[static_cast<std::size_t>(index)];
        m_rectCallback->moveInRect(this, touch, rect, index);
    } else if (m_spriteCallback && due) {
        ++m_moveCount;
        m_spriteCallback->onSpriteMove(this, touch, m_moveCount);
    }
}

void KSRectSprite::onTouchEnded(engine::Touch* touch) {
    engine::RefPtr<KSRectSprite> keep(this);
    int index = isInRect();
    if (index != -1 && m_rectCallback) {
        // A local copy, so the rectangle stays valid even if the listener empties m_rects during
        // the call.
        engine::Rect rect = m_rects[static_cast<std::size_t>(index)];
        m_rectCallback->touchEndInRect(this, touch, rect, index);
        m_frequencyCounter = 0;
        // Returning here keeps the release from the sprite listener, so the counter reset done by
        // the base method is repeated above.
        return;
    }
    KSSprite::onTouchEnded(touch);
}

} // namespace kids
