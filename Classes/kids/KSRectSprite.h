#pragma once
#include <vector>

#include "kids/KSSprite.h"

namespace kids {

class MoveInRectCallback;

// A touch sprite that is dragged onto target rectangles: while its respond
// point is inside one of them, moves and the release go to the rectangle
// listener instead of the sprite listener.
class KSRectSprite : public KSSprite {
public:
    // Null when the picture cannot be loaded.
    static KSRectSprite* create(const char* file, bool followTouch);

    explicit KSRectSprite(bool followTouch);
    ~KSRectSprite() override;

    // Adds `rect` moved by `offset` unless an equal rectangle is there already.
    void addRect(const engine::Rect& rect, const engine::Vec2& offset);
    void removeAllRect() { m_rects.clear(); }
    bool isContain(const engine::Rect& rect) const;
    // Set the anchor point first: later anchor changes are not followed.
    void setRespondAnchorPoint(const engine::Vec2& p);
    // The respond point in world coordinates.
    engine::Vec2 respondPoint() const;
    // Index of the first rectangle holding the respond point, or -1.
    int isInRect() const;

    void onEnter() override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;

    MoveInRectCallback* m_rectCallback = nullptr;
    engine::Vec2 m_respondAnchorPoint;
    engine::Vec2 m_respondOffset;
    engine::Vec2 m_parentOrigin;
    std::vector<engine::Rect> m_rects;
};

} // namespace kids
