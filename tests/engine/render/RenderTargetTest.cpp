#include <gtest/gtest.h>

#include "engine/render/TextureCache.h"

#include "RenderFixture.h"

using namespace engine;
using namespace rendertest;

namespace {

// Draws straight through the renderer, outside the director's frame.
class RenderTargetTest : public RenderFixture {
protected:
    // `texture` stretched over the engine-space rectangle `r`.
    void picture(Texture* texture, const Rect& r, Color4B color = Color4B(255, 255, 255, 255)) {
        Vertex q[4];
        const Vec2 corners[4] = {Vec2(r.minX(), r.minY()), Vec2(r.maxX(), r.minY()), Vec2(r.minX(), r.maxY()),
                                 Vec2(r.maxX(), r.maxY())};
        const Vec2 uv[4] = {Vec2(0, 1), Vec2(1, 1), Vec2(0, 0), Vec2(1, 0)};
        for (int i = 0; i < 4; ++i) q[i] = Vertex{corners[i], color, uv[i]};
        renderer->drawQuad(texture, q, BlendFunc::alpha(), nullptr);
    }
    void solid(const Rect& r, Color4B color) { renderer->drawSolidRect(r, AffineTransform::identity(), color); }
};

TEST_F(RenderTargetTest, TargetIdsCanBeSavedAndBoundBack) {
    renderer->beginFrame(kBlack);
    EXPECT_EQ(renderer->currentTargetId(), 0);
    EXPECT_FALSE(renderer->bindTarget(42));
    EXPECT_EQ(renderer->currentTargetId(), 0);

    renderer->beginMask();
    const int stencil = renderer->currentTargetId();
    EXPECT_NE(stencil, 0);
    solid(Rect(0, 0, 768, 1024), kRed);   // the whole screen passes
    renderer->beginMaskContent();
    const int content = renderer->currentTargetId();
    EXPECT_NE(content, 0);
    EXPECT_NE(content, stencil);
    solid(Rect(100, 100, 100, 100), kGreen);

    // Drawing to the output in the middle of a mask, then back into the mask's content.
    ASSERT_TRUE(renderer->bindTarget(0));
    EXPECT_EQ(renderer->currentTargetId(), 0);
    solid(Rect(500, 500, 100, 100), kBlue);
    EXPECT_COLOR(at(550, 550), kBlue);
    EXPECT_COLOR(at(150, 150), kBlack);   // the content waits for the end of the mask
    ASSERT_TRUE(renderer->bindTarget(content));
    solid(Rect(300, 100, 100, 100), kYellow);

    // A mask inside the mask gets targets of its own and gives the outer content back.
    renderer->beginMask();
    const int inner = renderer->currentTargetId();
    EXPECT_NE(inner, content);
    EXPECT_NE(inner, stencil);
    renderer->beginMaskContent();
    renderer->endMask(1, false);
    EXPECT_EQ(renderer->currentTargetId(), content);

    renderer->endMask(1, false);
    EXPECT_EQ(renderer->currentTargetId(), 0);
    EXPECT_FALSE(renderer->bindTarget(content)) << "a closed mask's target is gone";
    renderer->endFrame();
    EXPECT_COLOR(at(150, 150), kGreen);
    EXPECT_COLOR(at(350, 150), kYellow);
    EXPECT_COLOR(at(550, 550), kBlue);
    EXPECT_EQ(renderer->lastFrameStats().maskLayers, 2);
}

TEST_F(RenderTargetTest, MaskLetsContentThroughWhereTheStencilPasses) {
    Texture* disc = TextureCache::instance().addImage("disc.png");
    ASSERT_NE(disc, nullptr);
    // The disc stretched over 200 x 200 at (100, 100): inside at its centre, outside at its corners.
    const Vec2 centre(200, 200), corner(110, 110), beside(350, 200);
    struct Case {
        const char* name;
        uint8_t stencilOpacity;
        float threshold;
        bool inverted;
        Color4B atCentre, atCorner, atBeside;
    };
    const Color4B grey(60, 60, 60, 255);
    const Case cases[] = {
        {"plain", 255, 1, false, kRed, grey, grey},
        {"inverted", 255, 1, true, grey, kRed, kRed},
        {"faint stencil under a high threshold", 100, 0.5f, false, grey, grey, grey},
        {"faint stencil under a low threshold", 100, 0.2f, false, kRed, grey, grey},
        {"faint stencil, inverted", 100, 0.5f, true, kRed, kRed, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        renderer->beginFrame(grey);
        renderer->beginMask();
        picture(disc, Rect(100, 100, 200, 200), Color4B(255, 255, 255, c.stencilOpacity));
        renderer->beginMaskContent();
        solid(Rect(100, 100, 300, 200), kRed);   // reaches beside the disc too
        renderer->endMask(c.threshold, c.inverted);
        renderer->endFrame();
        EXPECT_COLOR(at(centre.x, centre.y), c.atCentre);
        EXPECT_COLOR(at(corner.x, corner.y), c.atCorner);
        EXPECT_COLOR(at(beside.x, beside.y), c.atBeside);
        EXPECT_COLOR(at(500, 500), grey);   // nothing outside the content
    }
}

TEST_F(RenderTargetTest, HalfTransparentContentKeepsItsColourThroughTheMask) {
    renderer->beginFrame(kBlack);
    renderer->beginMask();
    solid(Rect(0, 0, 768, 1024), kRed);
    renderer->beginMaskContent();
    solid(Rect(100, 100, 100, 100), Color4B(255, 255, 255, 128));
    renderer->endMask(1, false);
    renderer->endFrame();
    EXPECT_COLOR(at(150, 150), Color4B(128, 128, 128, 255));
}

} // namespace
