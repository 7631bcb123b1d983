#pragma once
#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

namespace engine {

// Moves the node's position from where it is when the action starts to an end
// point, optionally hopping on the way. Position actions add up: a move and a
// jump running together on one node both show (a star can fly to a place while
// it hops), because each one also carries along whatever else moved the node
// since its last frame. Alone, an action ends exactly on its end point.
class PositionAction : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    // The end point, given where the node starts.
    virtual Vec2 endFrom(const Vec2& start) const = 0;
    // Extra offset at t (the arcs of a jump); zero at t = 0 and t = 1.
    virtual Vec2 offsetAt(float t) const { (void)t; return {}; }

    Vec2 m_start, m_end;
    Vec2 m_drift;   // what other code or actions moved the node by while this one ran
    Vec2 m_last;    // the position this action set last
};

// Moves by `delta` in `duration` seconds.
class MoveBy : public PositionAction {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    bool initWithDuration(float duration, const Vec2& delta);
    const Vec2& getDelta() const { return m_delta; }

protected:
    Vec2 endFrom(const Vec2& start) const override { return start + m_delta; }
    Vec2 m_delta;
};

// Moves to `position` in `duration` seconds.
class MoveTo : public PositionAction {
public:
    static MoveTo* create(float duration, const Vec2& position);
    bool initWithDuration(float duration, const Vec2& position);

protected:
    Vec2 endFrom(const Vec2&) const override { return m_to; }
    Vec2 m_to;
};

// Moves by `delta` in `duration` seconds in `jumps` arcs of `height`.
class JumpBy : public PositionAction {
public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    bool initWithDuration(float duration, const Vec2& delta, float height, int jumps);

protected:
    Vec2 endFrom(const Vec2& start) const override { return start + m_delta; }
    Vec2 offsetAt(float t) const override;
    Vec2 m_delta;
    float m_height = 0;
    int m_jumps = 1;
};

// Jumps to `position` in `duration` seconds in `jumps` arcs of `height`.
class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    bool initWithDuration(float duration, const Vec2& position, float height, int jumps);

protected:
    Vec2 endFrom(const Vec2&) const override { return m_to; }
    Vec2 m_to;
};

} // namespace engine
