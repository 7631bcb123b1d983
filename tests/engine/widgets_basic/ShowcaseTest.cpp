/*
 * Puts the widget nodes together in one scene, lets a progress action finish, holds a button down
 * and draws one frame. Regions and single pixels of that frame are then checked, and the picture
 * is saved to disk. The checks depend on the positions and scales chosen while building the scene,
 * so moving a node means moving its probe too.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/actions/ProgressActions.h"
#include "engine/render/Texture.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"

#include "NodeRenderFixture.h"

using namespace engine;
using namespace nodetest;

namespace {

// One scene with every widget node, drawn and saved as a picture. Set
// MB_SHOWCASE_PNG to keep the picture somewhere to look at.
class ShowcaseTest : public NodeRenderFixture {
protected:
    ShowcaseTest() : NodeRenderFixture(MB_RESOURCES_DIR) {}
    static std::string pic(const std::string& name) { return mbtest::fixture("scene/" + name); }

    // Looks at every second pixel in both directions and stops at the first whose channels add up
    // to more than 200. That is enough to find glyphs and bars, but something one pixel wide could
    // be missed.
    bool lit(const Rect& area) {
        for (float y = area.minY() + 0.5f; y < area.maxY(); y += 2)
            for (float x = area.minX() + 0.5f; x < area.maxX(); x += 2) {
                Color4B c = at(x, y);
                if (c.r + c.g + c.b > 200) return true;
            }
        return false;
    }
};

TEST_F(ShowcaseTest, EveryNodeKindDrawsInOneScene) {
    // The background's channels add up to 40 + 60 + 90 = 190, just below the limit in lit(). A
    // brighter colour here would make every region count as lit.
    scene->addChild(ColorLayer::create(Color4B(40, 60, 90, 255)), -10);

    Label* title = Label::create("Congratulations! It's a baby boy!", "Brady Bunch Remastered", 50, Size(600, 0));
    title->setColor(Color3B(255, 199, 187));
    title->setPosition(384, 900);
    scene->addChild(title);

    NineSliceSprite* banner = NineSliceSprite::create(pic("frame9.png"), Rect(10, 10, 10, 10));
    banner->setPreferredSize(Size(400, 120));
    banner->setPosition(384, 720);
    scene->addChild(banner);
    Label* name = Label::create("Name", "fonts/American Typewriter.ttf", 25, Size(360, 80), TextHAlignment::Left,
                                TextVAlignment::Center);
    name->setColor(Color3B(255, 0, 0));
    // Given in the banner's own coordinates: the middle of its 400 x 120.
    name->setPosition(200, 60);
    banner->addChild(name);

    ProgressTimer* bar = ProgressTimer::create(Sprite::create(pic("bar.png")));
    bar->setType(ProgressTimer::Type::Bar);
    bar->setMidpoint(Vec2(0, 0));
    bar->setBarChangeRate(Vec2(1, 0));
    // The picture of 100 x 20 becomes 300 x 60, so around (384, 560) the bar covers x 234..534 and
    // y 530..590.
    bar->setScale(3);
    bar->setPosition(384, 560);
    bar->runAction(ProgressTo::create(0.5f, 60));
    scene->addChild(bar);

    ProgressTimer* pie = ProgressTimer::create(Sprite::create(pic("disc.png")));
    pie->setScale(3);
    pie->setPercentage(70);
    pie->setPosition(150, 380);
    scene->addChild(pie);

    ClippingNode* clip = ClippingNode::create(Sprite::create(pic("disc.png")));
    clip->getStencil()->setScale(4);
    clip->setAlphaThreshold(0.2f);
    clip->setPosition(384, 380);
    Label* inside = Label::create("knitting knitting knitting", "Arial", 30, Size(220, 140),
                                  TextHAlignment::Center, TextVAlignment::Center);
    clip->addChild(inside);
    ColorLayer* wool = ColorLayer::create(Color4B(0, 160, 0, 255), 200, 200);
    // The layer is placed by its lower left corner, so -100 centres its 200 x 200 on the clipping
    // node. The order of -1 keeps it behind the label.
    wool->setPosition(-100, -100);
    clip->addChild(wool, -1);
    scene->addChild(clip);

    MenuItemImage* play = MenuItemImage::create(pic("button_normal.png"), pic("button_selected.png"));
    play->setPosition(250, 150);
    // Any node can serve as an item's normal picture, here a label.
    MenuItemSprite* ok = MenuItemSprite::create(Label::create("OK", "Arial", 50), nullptr);
    ok->setPosition(384, 150);
    MenuItemImage* off = MenuItemImage::create(pic("button_normal.png"), "", pic("button_disabled.png"));
    off->setPosition(520, 150);
    off->setEnabled(false);
    scene->addChild(Menu::create(play, ok, off, nullptr), 10);

    // Longer than the 0.5 s progress, so the bar stands at its final 60% when the frame is drawn.
    h.advance(0.6);
    // The finger stays down while the frame is drawn and is lifted only at the end of the test.
    h.down(1, Vec2(250, 150));   // the play button is shown pressed
    frame();

    EXPECT_TRUE(lit(title->getBoundingBox()));
    EXPECT_TRUE(lit(banner->getBoundingBox()));
    EXPECT_TRUE(lit(Rect(234, 530, 150, 60)));   // the bar's filled part
    EXPECT_FALSE(lit(Rect(420, 540, 60, 40)));    // and its empty part (60% of 300 ends at x 414)
    EXPECT_RGB(at(384 + 70, 380), Color4B(0, 160, 0, 255));
    // This point is inside the green layer, which spans x 284..484 and y 280..480, but about 106
    // from the centre. Only the disc's clipping can let the background show there.
    EXPECT_RGB(at(384 - 75, 380 + 75), Color4B(40, 60, 90, 255));   // outside the disc, inside its box
    EXPECT_RGB(at(250, 150), Color4B(200, 0, 0, 255));
    EXPECT_RGB(at(520, 150), Color4B(128, 128, 128, 255));
    EXPECT_TRUE(lit(Rect(350, 130, 70, 40)));

    const char* keep = std::getenv("MB_SHOWCASE_PNG");
    const std::string path = keep ? std::string(keep) : h.makeTempDir("showcase") + "showcase.png";
    // A failed save ends the test here, because file_size() throws when the file does not exist.
    ASSERT_TRUE(renderer->saveScreenshot(path));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
    h.up(1, Vec2(250, 150));
}

} // namespace
