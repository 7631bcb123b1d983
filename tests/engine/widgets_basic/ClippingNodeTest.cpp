#include <gtest/gtest.h>

#include "engine/scene/ClippingNode.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Sprite.h"

#include "NodeRenderFixture.h"

using namespace engine;
using namespace nodetest;

namespace {

class ClippingNodeTest : public NodeRenderFixture {
protected:
    // A clipper at `at` holding a red block of w x h whose lower-left corner is `blockAt`
    // (clipper space), masked by `stencilPicture` centred at `stencilAt`.
    ClippingNode* clipRed(const Vec2& at, const std::string& stencilPicture, const Vec2& stencilAt,
                          const Vec2& blockAt, float w, float h) {
        Sprite* stencil = stencilPicture.empty() ? nullptr : Sprite::create(stencilPicture);
        if (stencil) stencil->setPosition(stencilAt);
        ClippingNode* clip = ClippingNode::create(stencil);
        clip->setPosition(at);
        ColorLayer* block = ColorLayer::create(Color4B(255, 0, 0, 255), w, h);
        block->setPosition(blockAt);
        clip->addChild(block);
        scene->addChild(clip);
        return clip;
    }
};

// The stencil has four bands 20 wide with alpha 0, 51, 128 and 255, over x 100..180.
// The red content covers only its lower half (y 100..120).
TEST_F(ClippingNodeTest, AlphaThresholdAndInversionPickTheBandsThatShow) {
    struct Case {
        float threshold;
        bool inverted;
        bool shows[4];
    };
    const Case cases[] = {
        {0.1f, false, {false, true, true, true}},
        {0.3f, false, {false, false, true, true}},
        {0.6f, false, {false, false, false, true}},
        {1.0f, false, {false, true, true, true}},   // any visible stencil pixel
        {0.3f, true, {true, true, false, false}},
        {1.0f, true, {true, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("threshold " + std::to_string(c.threshold) + (c.inverted ? " inverted" : ""));
        scene->removeAllChildren();
        ClippingNode* clip = clipRed(Vec2(0, 0), "alpha_bands.png", Vec2(140, 120), Vec2(100, 100), 80, 20);
        clip->setAlphaThreshold(c.threshold);
        clip->setInverted(c.inverted);
        frame();
        for (int band = 0; band < 4; ++band) {
            SCOPED_TRACE("band " + std::to_string(band));
            EXPECT_RGB(at(110.5f + 20 * band, 110), c.shows[band] ? kRed : kBlack);
            // The stencil itself is never drawn: above the content there is only black.
            EXPECT_RGB(at(110.5f + 20 * band, 130), kBlack);
        }
        // Inverted, the content also shows beyond the stencil; not inverted, it does not.
        ColorLayer* wide = ColorLayer::create(Color4B(0, 0, 255, 255), 40, 20);
        wide->setPosition(200, 100);
        clip->addChild(wide);
        frame();
        EXPECT_RGB(at(220, 110), c.inverted ? kBlue : kBlack);
    }
}

TEST_F(ClippingNodeTest, MaskFollowsTheStencilShapeNotItsBox) {
    // A disc of radius 20 centred at (20, 20) of a clipper placed at (280, 280).
    ClippingNode* clip = clipRed(Vec2(280, 280), "disc.png", Vec2(20, 20), Vec2(0, 0), 40, 40);
    clip->setAlphaThreshold(0.5f);
    frame();
    EXPECT_RGB(at(300, 300), kRed);
    EXPECT_RGB(at(300, 316), kRed);
    // Inside the disc's square, outside the disc.
    EXPECT_RGB(at(283, 283), kBlack);
    EXPECT_RGB(at(317, 317), kBlack);

    clip->setInverted(true);
    frame();
    EXPECT_RGB(at(300, 300), kBlack);
    EXPECT_RGB(at(283, 283), kRed);

    // Moving the clipper moves its stencil along with the content.
    clip->setInverted(false);
    clip->setPosition(480, 280);
    frame();
    EXPECT_RGB(at(500, 300), kRed);
    EXPECT_RGB(at(483, 283), kBlack);
    EXPECT_RGB(at(300, 300), kBlack);
}

TEST_F(ClippingNodeTest, MissingOrHiddenStencilShowsNothingOrEverythingInverted) {
    ClippingNode* clip = clipRed(Vec2(0, 0), "", Vec2(), Vec2(100, 100), 40, 40);
    frame();
    EXPECT_RGB(at(120, 120), kBlack);
    clip->setInverted(true);
    frame();
    EXPECT_RGB(at(120, 120), kRed);

    Sprite* stencil = Sprite::create("disc.png");
    stencil->setPosition(120, 120);
    clip->setStencil(stencil);
    clip->setInverted(false);
    frame();
    EXPECT_RGB(at(120, 120), kRed);
    stencil->setVisible(false);
    frame();
    EXPECT_RGB(at(120, 120), kBlack);
}

TEST_F(ClippingNodeTest, StencilWithoutParentEntersAndLeavesWithTheClipper) {
    Sprite* stencil = Sprite::create("disc.png");
    ClippingNode* clip = ClippingNode::create(stencil);
    EXPECT_FALSE(stencil->isRunning());
    scene->addChild(clip);
    EXPECT_TRUE(stencil->isRunning());
    clip->retain();
    clip->removeFromParent();
    EXPECT_FALSE(stencil->isRunning());
    clip->release();
}

} // namespace
