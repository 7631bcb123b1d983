#pragma once
#include <map>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/input/Touch.h"

namespace engine {

// Turns finger events from the window, a script or a test into touches for the
// Director's touch dispatcher. Each finger id keeps one Touch from down to up.
class TouchInput {
public:
    static TouchInput& instance();
    void down(int id, Vec2 location);
    void move(int id, Vec2 location);
    void up(int id, Vec2 location);
    void cancel(int id);
    void cancelAll();
    bool isDown(int id) const { return m_touches.count(id) != 0; }
    Touch* touch(int id) const;
    // Where a finger (or, in the window, the mouse without a button) was last; false before any.
    bool lastLocation(Vec2& out) const {
        out = m_last;
        return m_hasLast;
    }
    // The mouse moving with no button down: recorded as the last location, no touch.
    void hover(Vec2 location) {
        m_last = location;
        m_hasLast = true;
    }

private:
    std::map<int, RefPtr<Touch>> m_touches;
    Vec2 m_last;
    bool m_hasLast = false;
};

} // namespace engine
