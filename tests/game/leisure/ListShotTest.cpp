/*
 * Draws the lists offscreen in three screen shapes and samples pixels to prove that each checked
 * button's picture shows where that button takes touches. The fixture gives the Director a
 * renderer as large as the harness frame and lays a backdrop behind the lists. A test then creates
 * its lists, lets any opening scroll finish, passes buttons to the tile check and saves a
 * screenshot. The saved pictures are compared with nothing: only the sampled pixels and a
 * successful write decide the result.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/director/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/scene/ColorLayer.h"
#include "engine/widgets/GridView.h"
#include "leisure/ListTableViewNode.h"
#include "leisure/ListTableViewNode1.h"
#include "support/Screenshot.h"

#include "ListTestSupport.h"

using namespace engine;
using namespace liststest;

namespace {

// Compares channel by channel and ignores alpha. With the default tolerance, 230 matches 236 but
// not 237.
bool near(Color4B a, Color4B b, int tolerance = 6) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}
std::string str(Color4B c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

// The fixture icons: entry i is a tile of colour kColours[i] with i + 1 white squares in a row.
const Color4B kColours[] = {{230, 60, 60, 255}, {240, 150, 40, 255}, {230, 210, 40, 255}, {80, 190, 70, 255},
                            {50, 170, 200, 255}, {70, 90, 220, 255}, {150, 80, 210, 255}, {220, 80, 160, 255}};
const Color4B kWhite{255, 255, 255, 255};

// Each layout drawn offscreen over a plain backdrop, its screenshot written for a look,
// and the pictures checked where the buttons take touches.
class ListShot : public ListTest, public ::testing::WithParamInterface<Size> {
protected:
    // gtest sets the parameter before it constructs the fixture, so GetParam() already works here,
    // and the harness frame gets the same size as the renderer made in SetUp.
    ListShot() : ListTest(GetParam()) {}
    void SetUp() override {
        renderer = SdlRenderer::createOffscreen(int(GetParam().width), int(GetParam().height));
        ASSERT_NE(renderer, nullptr);
        // The Director gets a plain pointer while the fixture keeps ownership, so TearDown must
        // take it back before the fixture is destroyed.
        Director::instance().setRenderer(renderer.get());
        owner->addChild(ColorLayer::create(Color4B(250, 236, 222, 255)), -1);
    }
    void TearDown() override {
        Director::instance().setRenderer(nullptr);
        // Empties the cache while the renderer still exists, so no texture is carried over into
        // the next test's renderer.
        TextureCache::instance().removeAllTextures();
    }
    Color4B at(Vec2 p) { return renderer->pixelAtPoint(p); }
    void save(const std::string& name) {
        h.step();
        // The size in the name keeps the three runs of a test from overwriting each other, as in
        // lists_fixed_540x1170.png.
        std::string path = mbtest::screenshotPath(name + "_" + std::to_string(int(GetParam().width)) + "x" +
                                                  std::to_string(int(GetParam().height)) + ".png");
        EXPECT_TRUE(renderer->saveScreenshot(path)) << path;
        std::printf("screenshot: %s\n", path.c_str());
    }
    // The tile of entry `i` shows at `centre`: its colour beside the squares, and its
    // squares side by side (it stands upright).
    void expectTile(Button* b, int i) {
        // A null button ends only this helper, so the caller's loop still goes on to the remaining
        // entries.
        ASSERT_NE(b, nullptr);
        Vec2 c = centreOf(b);
        // The probe distances are for an unscaled tile; at scale 0.8 the probe 25 above the centre
        // moves to 20 and the one 42 to the left to 33.6.
        float s = b->getScaleX();
        EXPECT_TRUE(near(at(c + Vec2(0, 25 * s)), kColours[i])) << "entry " << i << " " << str(at(c + Vec2(0, 25 * s)));
        EXPECT_TRUE(near(at(c + Vec2(-42 * s, 0)), kColours[i])) << "entry " << i << " at " << c.x << "," << c.y << " " << str(at(c + Vec2(-42 * s, 0)));
        if (i == 2) {   // three squares, 12 apart along the tile
            EXPECT_TRUE(near(at(c + Vec2(12 * s, 0)), kWhite)) << str(at(c + Vec2(12 * s, 0)));
            EXPECT_TRUE(near(at(c + Vec2(-12 * s, 0)), kWhite));
            // A tile lying on its side would have a white square here.
            EXPECT_FALSE(near(at(c + Vec2(0, 12 * s)), kWhite));
        }
    }
    std::unique_ptr<SdlRenderer> renderer;
};

TEST_P(ListShot, DressUpIconBarAndItemGrid) {
    auto* bar = ListTableViewNode1::create(owner, "bar3.plist", 384, 50, 189);
    auto* items = ListTableViewNode1::create(owner, "items7.plist", 620, 562, 190);
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(items, nullptr);
    owner->addChild(bar, 20, 189);
    owner->addChild(items, 20, 190);
    // The item grid scrolls in for three seconds, and its cells only rest at their final places
    // after that.
    h.advance(3.1);
    for (int i = 0; i < 3; ++i) expectTile(bar->buttonAt(i), i);
    for (int i = 0; i < 5; ++i) expectTile(items->buttonAt(i), i);
    // The cell picture shows round the item; outside the grid's view nothing of it is drawn.
    Vec2 first = centreOf(items->buttonAt(0));
    EXPECT_TRUE(near(at(first + Vec2(-62, 0)), Color4B(235, 235, 235, 255))) << str(at(first + Vec2(-62, 0)));
    // The view is 140 by 560, so this is the middle of its top edge and the probe 8 above it lies
    // outside.
    Vec2 top = items->getGridView()->convertToWorldSpace(Vec2(70, 560));
    EXPECT_FALSE(near(at(top + Vec2(0, 8)), Color4B(235, 235, 235, 255))) << "clipped at the top of the view";
    save("lists_dressup");
}

TEST_P(ListShot, DressUpFixedButtons) {
    auto* bar = ListTableViewNode1::create(owner, "bar4.plist", 384, 77, 189);
    ASSERT_NE(bar, nullptr);
    owner->addChild(bar, 20, 189);
    h.step();
    // The fourth button is centred on the origin, so its left probe would fall at x = -42.
    for (int i = 0; i < 3; ++i) expectTile(bar->buttonAt(i), i);
    save("lists_fixed");
}

TEST_P(ListShot, KnittingStripAndColumn) {
    auto* patterns = ListTableViewNode::create(owner, "knit_h.plist", 384, 75, 57);
    auto* colours = ListTableViewNode::create(owner, "knit_v.plist", 694, 512, 58);
    ASSERT_NE(patterns, nullptr);
    ASSERT_NE(colours, nullptr);
    owner->addChild(patterns, 20, 57);
    owner->addChild(colours, 20, 58);
    h.advance(1.1);
    // The strip is 600 long and an entry takes 100, so exactly six show whole.
    for (int i = 0; i < 6; ++i) expectTile(patterns->buttonAt(i), i);
    for (int i = 1; i < 5; ++i) expectTile(colours->buttonAt(i), i);   // the sixth is cut by the view
    save("lists_knitting");
}

INSTANTIATE_TEST_SUITE_P(ScreenShapes, ListShot,
                         ::testing::Values(Size(768, 1024), Size(540, 1170), Size(1200, 1200)),
                         [](const ::testing::TestParamInfo<Size>& info) {
                             // gtest allows only letters, digits and underscores in these names;
                             // the int casts keep out the decimal point.
                             return std::to_string(int(info.param.width)) + "x" + std::to_string(int(info.param.height));
                         });

} // namespace
