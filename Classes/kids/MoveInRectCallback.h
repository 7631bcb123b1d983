#pragma once
#include "engine/base/Geometry.h"

namespace engine {
class Touch;
}

namespace kids {

class KSRectSprite;

// Listener of a draggable sprite's response rectangles.
class MoveInRectCallback {
public:
    virtual ~MoveInRectCallback() = default;
    // The sprite's respond point moved while inside rectangle `index` (`rect`).
    virtual void moveInRect(KSRectSprite* sprite, engine::Touch* touch, const engine::Rect& rect, int index) = 0;
    // The touch ended while the respond point was inside rectangle `index`.
    virtual void touchEndInRect(KSRectSprite* sprite, engine::Touch* touch, const engine::Rect& rect, int index) = 0;
};

} // namespace kids
