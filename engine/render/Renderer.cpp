/*
 * Holds the parts of drawing that do not depend on a backend: reading the director's mapping as a
 * matrix, and reducing quads and plain rectangles to a drawTriangles call.
 */
#include "engine/render/Renderer.h"

#include "engine/director/Director.h"

namespace engine {

AffineTransform Renderer::directorDesignToPixels() {
    // Three probe points are enough because the mapping is affine. If the origin lands on (100,
    // 640), (1, 0) on (102, 640) and (0, 1) on (100, 638), then a = 2, d = -2, b = c = 0 and the
    // translation is (100, 640).
    const Director& d = Director::instance();
    Vec2 o = d.convertToPixels(Vec2(0, 0));
    Vec2 x = d.convertToPixels(Vec2(1, 0));
    Vec2 y = d.convertToPixels(Vec2(0, 1));
    AffineTransform t;
    t.a = x.x - o.x;
    t.b = x.y - o.y;
    t.c = y.x - o.x;
    t.d = y.y - o.y;
    t.tx = o.x;
    t.ty = o.y;
    return t;
}

void Renderer::drawQuad(Texture* texture, const Vertex quad[4], const BlendFunc& blend, const Program* program) {
    static const int kIndices[6] = {0, 1, 2, 2, 1, 3};
    drawTriangles(texture, quad, 4, kIndices, 6, blend, program);
}

void Renderer::drawSolidRect(const Rect& rect, const AffineTransform& nodeToWorld, const Color4B& color,
                             const BlendFunc& blend, const Program* program) {
    Vertex q[4];
    q[0].position = nodeToWorld.apply(Vec2(rect.minX(), rect.minY()));
    q[1].position = nodeToWorld.apply(Vec2(rect.maxX(), rect.minY()));
    q[2].position = nodeToWorld.apply(Vec2(rect.minX(), rect.maxY()));
    q[3].position = nodeToWorld.apply(Vec2(rect.maxX(), rect.maxY()));
    for (auto& v : q) v.color = color;
    drawQuad(nullptr, q, blend, program);
}

} // namespace engine
