#include <gtest/gtest.h>

#include "engine/scene/NineSliceSprite.h"

#include "NodeRenderFixture.h"

using namespace engine;
using namespace nodetest;

namespace {

using NineSliceSpriteTest = NodeRenderFixture;

// frame9.png is 30 x 30: red 10 x 10 corners, green edges, blue centre.
TEST_F(NineSliceSpriteTest, CornersKeepTheirSizeWhileEdgesAndCentreStretch) {
    NineSliceSprite* s = NineSliceSprite::create("frame9.png", Rect(10, 10, 10, 10));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(30, 30));
    s->setPreferredSize(Size(90, 60));
    s->setPosition(400, 400);   // centred: x 355..445, y 370..430
    scene->addChild(s);
    frame();
    EXPECT_RGB(at(357, 372), kRed);
    EXPECT_RGB(at(363, 378), kRed);
    EXPECT_RGB(at(443, 428), kRed);
    EXPECT_RGB(at(400, 372), kGreen);   // bottom edge, stretched along x
    EXPECT_RGB(at(357, 400), kGreen);   // left edge, stretched along y
    EXPECT_RGB(at(443, 425), kRed);
    EXPECT_RGB(at(367, 400), kBlue);
    EXPECT_RGB(at(433, 418), kBlue);
    EXPECT_RGB(at(353, 400), kBlack);
    EXPECT_RGB(at(400, 432), kBlack);
}

TEST_F(NineSliceSpriteTest, TooSmallSizeShrinksTheCapsTogether) {
    NineSliceSprite* s = NineSliceSprite::create("frame9.png", Rect(10, 10, 10, 10));
    s->setPreferredSize(Size(10, 10));
    s->setPosition(400, 400);
    scene->addChild(s);
    frame();
    // Only the four corners, halved: all red, nothing turned inside out.
    EXPECT_RGB(at(397, 397), kRed);
    EXPECT_RGB(at(403, 403), kRed);
    EXPECT_RGB(at(407, 400), kBlack);
}

TEST_F(NineSliceSpriteTest, MissingPictureGivesNull) {
    EXPECT_EQ(NineSliceSprite::create("no_such_picture.png"), nullptr);
    EXPECT_TRUE(h.log().contains("no_such_picture.png"));
}

} // namespace
