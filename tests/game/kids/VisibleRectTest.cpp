/*
 * Checks how KSVisibleRect turns 768 x 1024 design coordinates into positions on screens of other
 * proportions. Each test creates a harness with a given frame, runs the layout start-up for that
 * same frame, then compares the real design size, the offset and the positions given to new nodes.
 * The layout values are static, so the start-up has to come before a node is placed.
 */
#include <gtest/gtest.h>

#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "kids/KSVisibleRect.h"
#include "support/Harness.h"

using engine::Size;
using engine::Vec2;
using namespace kids;

namespace {

// Starts the layout as the application does: fit, then make the whole screen
// in design units the engine's design resolution.
void startLayout(const Size& frame) {
    KSVisibleRect::setupVisibleRect(frame, Size(768, 1024));
    // Read back only after the setup above, which derives it from the frame: a 1200 x 1200 frame
    // gives 1024 x 1024.
    Size real = KSVisibleRect::getRealDesignSize();
    engine::Director::instance().setDesignResolutionSize(real.width, real.height, engine::ResolutionPolicy::NoBorder);
    KSVisibleRect::calculateOffset();
}

// Uses a fresh node without a parent for each call, so no earlier position or parent transform
// affects the result.
Vec2 placed(float x, float y, BorderType hor, BorderType ver) {
    engine::Node* n = engine::Node::create();
    KSVisibleRect::setPosition(n, x, y, hor, ver);
    return n->getPosition();
}

TEST(VisibleRect, SquareScreenCentresTheDesignArea) {
    mbtest::Harness::Options o;
    o.frame = Size(1200, 1200);
    mbtest::Harness h(o);
    startLayout(o.frame);
    // The height limits the fit: 1200 / 1024 = 1.171875 pixels per unit, so the width holds 1200 /
    // 1.171875 = 1024 units. The spare 1024 - 768 = 256 is split into 128 a side.
    EXPECT_EQ(KSVisibleRect::getRealDesignSize(), Size(1024, 1024));
    EXPECT_EQ(KSVisibleRect::getDesignOffset(), Vec2(128, 0));

    struct Case {
        float x, y;
        BorderType h, v;
        Vec2 expected;
    } cases[] = {
        {60, 60, BorderLeft, BorderTop, {60, 964}},
        {384, 512, BorderNone, BorderNone, {512, 512}},
        {60, 60, BorderRight, BorderBottom, {964, 60}},
        {60, 60, BorderAbsoluteX, BorderAbsoluteY, {60, 60}},
        {60, 60, BorderNone, BorderBottom, {188, 60}},
        // The first matching bit wins: left before right, top before bottom.
        {60, 60, BorderType(BorderLeft | BorderRight), BorderType(BorderTop | BorderBottom), {60, 964}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.h << "/" << c.v);
        EXPECT_EQ(placed(c.x, c.y, c.h, c.v), c.expected);
    }
}

TEST(VisibleRect, ThreeByFourScreenKeepsDesignCoordinates) {
    mbtest::Harness::Options o;
    o.frame = Size(1536, 2048);
    mbtest::Harness h(o);
    startLayout(o.frame);
    EXPECT_EQ(KSVisibleRect::getRealDesignSize(), Size(768, 1024));
    EXPECT_EQ(KSVisibleRect::getDesignOffset(), Vec2(0, 0));
    // With a zero offset, centred, left or bottom, and absolute coordinates all coincide.
    for (BorderType hor : {BorderNone, BorderLeft, BorderAbsoluteX})
        for (BorderType ver : {BorderNone, BorderBottom, BorderAbsoluteY})
            EXPECT_EQ(placed(100, 200, hor, ver), Vec2(100, 200)) << hor << "/" << ver;
    // Right and top measure inwards from the far edges: 768 - 100 = 668 and 1024 - 200 = 824.
    EXPECT_EQ(placed(100, 200, BorderRight, BorderTop), Vec2(668, 824));
}

TEST(VisibleRect, TallScreenOffsetsVertically) {
    mbtest::Harness::Options o;
    o.frame = Size(768, 1366);
    mbtest::Harness h(o);
    startLayout(o.frame);
    EXPECT_EQ(KSVisibleRect::getRealDesignSize(), Size(768, 1366));
    EXPECT_EQ(KSVisibleRect::getDesignOffset(), Vec2(0, 171));
    // Unbordered y gains the offset (1366 - 1024) / 2 = 171, so 512 becomes 683.
    EXPECT_EQ(placed(384, 512, BorderNone, BorderNone), Vec2(384, 683));
    EXPECT_EQ(placed(50, 50, BorderRight, BorderTop), Vec2(718, 1316));
}

} // namespace
