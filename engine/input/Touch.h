#pragma once
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

// One finger. Locations are engine coordinates: design units, origin at the lower left.
class Touch : public Ref {
public:
    explicit Touch(int id, Vec2 location = Vec2()) : m_id(id), m_location(location), m_previous(location), m_start(location) {}
    int getID() const { return m_id; }
    Vec2 getLocation() const { return m_location; }
    Vec2 getPreviousLocation() const { return m_previous; }
    Vec2 getStartLocation() const { return m_start; }
    Vec2 getDelta() const { return m_location - m_previous; }
    // Moves the finger; the old location becomes the previous one.
    void moveTo(Vec2 location) { m_previous = m_location; m_location = location; }

private:
    int m_id;
    Vec2 m_location, m_previous, m_start;
};

// Receives the touches it claims. `onTouchBegan` returns true to claim the touch.
class TouchDelegate {
public:
    virtual ~TouchDelegate() = default;
    virtual bool onTouchBegan(Touch* touch) { (void)touch; return false; }
    virtual void onTouchMoved(Touch* touch) { (void)touch; }
    virtual void onTouchEnded(Touch* touch) { (void)touch; }
    virtual void onTouchCancelled(Touch* touch) { (void)touch; }
};

} // namespace engine
