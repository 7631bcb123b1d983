#pragma once
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

// Shows part of a sprite's picture: a bar that grows from a midpoint, or a pie
// that sweeps clockwise from twelve o'clock around the midpoint. The percentage
// (0..100) says how much is shown. The sprite is kept, not added as a child: the
// timer draws its picture in its own space, with its own size.
class ProgressTimer : public Node {
public:
    enum class Type { Radial, Bar };

    // Null when `sprite` is null.
    static ProgressTimer* create(Sprite* sprite);
    bool initWithSprite(Sprite* sprite);

    Sprite* getSprite() const { return m_sprite.get(); }
    void setSprite(Sprite* sprite);

    void setType(Type type) { m_type = type; }
    Type getType() const { return m_type; }

    // Kept in 0..100.
    void setPercentage(float percentage);
    float getPercentage() const { return m_percentage; }

    // In the picture's unit square (0,0 lower-left, 1,1 upper-right).
    // Bar: the point the bar grows from. Radial: the centre of the sweep.
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return m_midpoint; }

    // Bar only: how much each axis follows the percentage. (1, 0) grows the bar
    // horizontally at full height, (0, 1) vertically at full width, (1, 1) both ways.
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return m_barChangeRate; }

    // Radial: counter-clockwise. Bar: grows from the mirrored midpoint.
    void setReverseDirection(bool reverse) { m_reverse = reverse; }
    bool isReverseDirection() const { return m_reverse; }

    // The shown part as a polygon in the unit square (a rectangle for bars, a fan
    // whose first point is the midpoint for radial timers). Empty at 0 %.
    std::vector<Vec2> shownPolygon() const;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    std::string texturePath() const override;

private:
    std::vector<Vec2> barPolygon() const;
    std::vector<Vec2> radialPolygon() const;

    RefPtr<Sprite> m_sprite;
    Type m_type = Type::Radial;
    float m_percentage = 0;
    Vec2 m_midpoint{0.5f, 0.5f};
    Vec2 m_barChangeRate{1, 1};
    bool m_reverse = false;
};

} // namespace engine
