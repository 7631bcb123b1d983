/*
 * Turns a percentage into a polygon inside the unit square and draws a sprite's picture through
 * it. The setters clamp and store; no geometry is cached, so shownPolygon() rebuilds the bar
 * rectangle or the radial fan from the current fields at each call. draw() places those points on
 * the sprite's own quad and sends the renderer a triangle fan with the sprite's texture, blend and
 * program. Changes made to the sprite's frame, flips or colour therefore show at the next draw.
 */
#include "engine/scene/ProgressTimer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kEps = 1e-6f;

float clamp01(float v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

// Where the ray from `from` along `dir` leaves the unit square.
Vec2 exitPoint(const Vec2& from, const Vec2& dir) {
    // Each axis that moves gives the distance to the edge it heads for, and the nearest edge wins.
    // From (0.5, 0.5) along (0.6, 0.8) the right edge is at 0.5 / 0.6 = 0.83 and the top at 0.5 /
    // 0.8 = 0.625, so the ray leaves at (0.875, 1).
    float t = 1e9f;
    if (dir.x > kEps) t = std::min(t, (1 - from.x) / dir.x);
    if (dir.x < -kEps) t = std::min(t, -from.x / dir.x);
    if (dir.y > kEps) t = std::min(t, (1 - from.y) / dir.y);
    if (dir.y < -kEps) t = std::min(t, -from.y / dir.y);
    // Still at its start value: neither axis moved enough to divide by, so the answer is the start
    // point itself.
    if (t > 1e8f) t = 0;
    t = std::max(t, 0.0f);
    return Vec2(clamp01(from.x + dir.x * t), clamp01(from.y + dir.y * t));
}

} // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* timer = new ProgressTimer();
    if (timer->initWithSprite(sprite)) {
        timer->autorelease();
        return timer;
    }
    timer->release();
    return nullptr;
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!sprite || !Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setSprite(sprite);
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    if (sprite == m_sprite.get()) return;
    m_sprite = sprite;
    // The size is copied here and not on draw, so a later resize of the same sprite does not reach
    // the timer.
    setContentSize(sprite ? sprite->getContentSize() : Size());
}

void ProgressTimer::setPercentage(float percentage) {
    // Comparisons with NaN are false, so the clamp below would turn it into 100 and show a full
    // timer. The old value stays instead.
    if (std::isnan(percentage)) return;
    m_percentage = std::max(0.0f, std::min(100.0f, percentage));
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) { m_midpoint = Vec2(clamp01(midpoint.x), clamp01(midpoint.y)); }

void ProgressTimer::setBarChangeRate(const Vec2& rate) { m_barChangeRate = Vec2(clamp01(rate.x), clamp01(rate.y)); }

std::vector<Vec2> ProgressTimer::shownPolygon() const {
    return m_type == Type::Bar ? barPolygon() : radialPolygon();
}

std::vector<Vec2> ProgressTimer::barPolygon() const {
    const float alpha = m_percentage / 100.0f;
    // The share of each side that shows: the whole side on an axis that does not change.
    const float fx = (1 - m_barChangeRate.x) + alpha * m_barChangeRate.x;
    // A rate between 0 and 1 gives the side a minimum: rate 0.5 at 40 % shows 0.5 + 0.4 * 0.5 =
    // 0.7 of it, and at 0 % still half.
    const float fy = (1 - m_barChangeRate.y) + alpha * m_barChangeRate.y;
    if (fx <= kEps || fy <= kEps) return {};
    const Vec2 m = m_reverse ? Vec2(1 - m_midpoint.x, 1 - m_midpoint.y) : m_midpoint;
    // The shown interval grows out of the midpoint and reaches both ends together.
    const float x0 = m.x - m.x * fx, x1 = m.x + (1 - m.x) * fx;
    // The length equals the share wherever the midpoint lies: midpoint 0.25 with share 0.4 spans
    // 0.25 - 0.1 = 0.15 to 0.25 + 0.3 = 0.55.
    const float y0 = m.y - m.y * fy, y1 = m.y + (1 - m.y) * fy;
    // The corners run around the rectangle, as the fan in draw() needs; the bl, br, tl, tr order
    // of a sprite quad would make its triangles overlap.
    return {Vec2(x0, y0), Vec2(x1, y0), Vec2(x1, y1), Vec2(x0, y1)};
}

std::vector<Vec2> ProgressTimer::radialPolygon() const {
    const float sweep = m_percentage / 100.0f * kTwoPi;
    if (sweep <= kEps) return {};
    const Vec2 m = m_midpoint;
    const float side = m_reverse ? -1.0f : 1.0f;
    // The inverse of angleOf: 0 points up, and a quarter turn points right, or left when reversed.
    auto direction = [&](float a) { return Vec2(side * std::sin(a), std::cos(a)); };
    // Angle of a point seen from the midpoint, clockwise (or counter-clockwise) from straight up.
    auto angleOf = [&](const Vec2& p) {
        float a = std::atan2(side * (p.x - m.x), p.y - m.y);
        return a < 0 ? a + kTwoPi : a;
    };

    std::vector<Vec2> fan;
    fan.push_back(m);
    fan.push_back(exitPoint(m, direction(0)));
    struct Corner { Vec2 p; float angle; };
    std::vector<Corner> corners;
    // The outline has to turn at each corner the sweep passes. From the centre at 50 % the corners
    // (1, 1) and (1, 0) lie inside, giving the fan midpoint, (0.5, 1), (1, 1), (1, 0), (0.5, 0).
    for (const Vec2& c : {Vec2(0, 0), Vec2(1, 0), Vec2(0, 1), Vec2(1, 1)}) {
        // A corner that coincides with the midpoint has no direction, hence no angle.
        if (c.distance(m) <= kEps) continue;
        float a = angleOf(c);
        // A corner right at either end of the sweep is already supplied by exitPoint().
        if (a > kEps && a < sweep - kEps) corners.push_back({c, a});
    }
    std::sort(corners.begin(), corners.end(), [](const Corner& a, const Corner& b) { return a.angle < b.angle; });
    for (const Corner& c : corners) fan.push_back(c.p);
    fan.push_back(exitPoint(m, direction(std::min(sweep, kTwoPi))));
    return fan;
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!m_sprite || !m_sprite->getTexture()) return;
    const std::vector<Vec2> poly = shownPolygon();
    if (poly.size() < 3) return;

    // The two tints multiply, with 255 as the neutral value: 128 and 128 give 64.
    const Color3B own = getDisplayedColor();
    const Color3B pic = m_sprite->getColor();
    const Color4B color(uint8_t(own.r * pic.r / 255), uint8_t(own.g * pic.g / 255), uint8_t(own.b * pic.b / 255),
                        uint8_t(getDisplayedOpacity() * m_sprite->getOpacity() / 255));
    if (color.a == 0) return;

    // The sprite's own quad (its picture, flips and trimming) in this node's space; the unit
    // square maps onto it, texture coordinates interpolated across it.
    Vertex quad[4];
    // The identity transform keeps the quad in local space; at() applies nodeToWorld after
    // interpolating.
    m_sprite->quadVertices(quad, AffineTransform::identity(), color);
    auto at = [&](const Vec2& u) {
        // The weights follow the quad order bl, br, tl, tr and add up to 1. The point (0.5, 1)
        // weighs 0, 0, 0.5, 0.5, the middle of the top edge.
        const float w0 = (1 - u.x) * (1 - u.y), w1 = u.x * (1 - u.y), w2 = (1 - u.x) * u.y, w3 = u.x * u.y;
        Vertex v;
        Vec2 local = quad[0].position * w0 + quad[1].position * w1 + quad[2].position * w2 + quad[3].position * w3;
        v.position = nodeToWorld.apply(local);
        v.uv = quad[0].uv * w0 + quad[1].uv * w1 + quad[2].uv * w2 + quad[3].uv * w3;
        v.color = color;
        return v;
    };

    std::vector<Vertex> vertices;
    vertices.reserve(poly.size());
    for (const Vec2& p : poly) vertices.push_back(at(p));
    std::vector<int> indices;
    // Bars are convex quads and radial shapes are fans around their first point: both fan out of vertex 0.
    for (int i = 1; i + 1 < int(vertices.size()); ++i) {
        indices.push_back(0);
        indices.push_back(i);
        indices.push_back(i + 1);
    }
    renderer.drawTriangles(m_sprite->getTexture(), vertices.data(), int(vertices.size()), indices.data(),
                           int(indices.size()), m_sprite->getBlendFunc(), m_sprite->getProgram());
}

std::string ProgressTimer::texturePath() const { return m_sprite ? m_sprite->texturePath() : std::string(); }

} // namespace engine
