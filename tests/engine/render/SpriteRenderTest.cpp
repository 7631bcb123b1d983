/*
 * Checks that the scene's sprites and colour layers reach the screen with the right place, colour,
 * blending and batching. Each test builds nodes under the scene, draws with frame() and then reads
 * pixels or the renderer's statistics, so changes to a node show only after another frame(). Most
 * probes go through at() in design units with y up, while renderer->pixelAt counts pixel rows from
 * the top. The expected colours are worked out by hand for pictures over a black or grey ground.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/Program.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Sprite.h"

#include "RenderFixture.h"

using namespace engine;
using namespace rendertest;

namespace {

class SpriteRenderTest : public RenderFixture {
protected:
    // The quadrant picture (40 x 20) centred at (cx, cy), scale s: the colour seen in each quadrant.
    void expectQuadrants(float cx, float cy, float s, Color4B tl, Color4B tr, Color4B bl, Color4B br) {
        // A quadrant is 20 x 10 before scaling, so its centre lies 10 across and 5 up or down from
        // the picture's centre. Probing centres keeps clear of filtered edges.
        EXPECT_COLOR(at(cx - 10 * s, cy + 5 * s), tl);
        EXPECT_COLOR(at(cx + 10 * s, cy + 5 * s), tr);
        EXPECT_COLOR(at(cx - 10 * s, cy - 5 * s), bl);
        EXPECT_COLOR(at(cx + 10 * s, cy - 5 * s), br);
    }
};

TEST_F(SpriteRenderTest, PictureIsDrawnUprightAtItsPosition) {
    Sprite* s = Sprite::create("quadrants.png");
    s->setPosition(100, 100);
    scene->addChild(s);
    frame();
    EXPECT_COLOR(at(90, 105), kRed);
    EXPECT_COLOR(at(110, 105), kGreen);
    EXPECT_COLOR(at(90, 95), kBlue);
    EXPECT_COLOR(at(110, 95), kYellow);
    // Nothing outside 80..120 x 90..110.
    EXPECT_COLOR(at(78, 100), kBlack);
    EXPECT_COLOR(at(122, 100), kBlack);
    EXPECT_COLOR(at(100, 112), kBlack);
    EXPECT_COLOR(at(100, 88), kBlack);
}

TEST_F(SpriteRenderTest, FullWorldTransformReachesRotatedChildren) {
    // Parent turned 90 degrees clockwise and scaled 2; the child sits 50 units along the parent's x.
    Node* parent = Node::create();
    parent->setPosition(300, 300);
    // Position, rotation and scale of the parent must all reach the child; its own position is
    // given in the parent's turned and doubled units.
    parent->setRotation(90);
    parent->setScale(2);
    Sprite* child = Sprite::create("quadrants.png");
    child->setPosition(50, 0);
    parent->addChild(child);
    scene->addChild(parent);

    // A flipped and a rotated sprite side by side.
    Sprite* flipped = Sprite::create("quadrants.png");
    flipped->setPosition(600, 800);
    flipped->setScale(2);
    flipped->setFlipX(true);
    scene->addChild(flipped);
    Sprite* upside = Sprite::create("quadrants.png");
    upside->setPosition(600, 600);
    upside->setScale(2);
    upside->setRotation(180);
    scene->addChild(upside);
    frame();

    // Child centre: (50, 0) turned clockwise and doubled = (0, -100) from the parent.
    // On screen it is 40 wide and 80 high, x 280..320, y 160..240; its top-left corner went to the top right.
    EXPECT_COLOR(at(310, 220), kRed);
    EXPECT_COLOR(at(310, 180), kGreen);
    EXPECT_COLOR(at(290, 220), kBlue);
    EXPECT_COLOR(at(290, 180), kYellow);
    // Just above the child's top edge at 240, then just right of its edge at 320.
    EXPECT_COLOR(at(300, 245), kBlack);
    EXPECT_COLOR(at(325, 200), kBlack);
    // The child's world transform tells the same story.
    Vec2 centre = child->convertToWorldSpace(Vec2(20, 10));
    // Node point (20, 10) is the middle of the 40 x 20 picture, so it must match the centre found
    // from the pixels.
    EXPECT_NEAR(centre.x, 300, 1e-3);
    EXPECT_NEAR(centre.y, 200, 1e-3);

    // A flip in x swaps left and right in both rows; a half turn sends each quadrant to the
    // opposite corner, so yellow comes to the top left.
    expectQuadrants(600, 800, 2, kGreen, kRed, kYellow, kBlue);
    expectQuadrants(600, 600, 2, kYellow, kBlue, kGreen, kRed);
}

TEST_F(SpriteRenderTest, TintAndOpacityReachThePixels) {
    struct Case {
        Color3B color;
        uint8_t opacity;
        uint8_t parentOpacity;   // cascaded from a parent
        Color4B expected;        // over the black background
    };
    // Tint scales the white picture and opacity then scales the result over black: 128 at opacity
    // 128 gives 128 * 128 / 255 = 64. The parent's opacity multiplies in the same way, so blue
    // under a parent at 64 shows as 64.
    const Case cases[] = {
        {Color3B(255, 255, 255), 255, 255, Color4B(255, 255, 255, 255)},
        {Color3B(255, 128, 0), 255, 255, Color4B(255, 128, 0, 255)},
        {Color3B(255, 128, 0), 128, 255, Color4B(128, 64, 0, 255)},
        {Color3B(0, 0, 255), 255, 64, Color4B(0, 0, 64, 255)},
        {Color3B(255, 255, 255), 0, 255, Color4B(0, 0, 0, 255)},
    };
    int i = 0;
    std::vector<Vec2> centres;
    for (const Case& c : cases) {
        Node* parent = Node::create();
        // The parent passes its opacity down only with cascading turned on; the fourth case relies
        // on it.
        parent->setCascadeOpacityEnabled(true);
        parent->setOpacity(c.parentOpacity);
        Sprite* s = Sprite::create("white.png");
        s->setScale(4);
        s->setColor(c.color);
        s->setOpacity(c.opacity);
        // The pictures are 64 units wide after scaling and stand 100 apart, so no case shows
        // through another.
        Vec2 p(100 + 100 * i++, 500);
        s->setPosition(p);
        centres.push_back(p);
        parent->addChild(s);
        scene->addChild(parent);
    }
    frame();
    for (size_t k = 0; k < centres.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_COLOR(at(centres[k].x, centres[k].y), cases[k].expected);
        // The half width is 32, so this looks just inside the lower right corner and shows that
        // the colour fills the picture, not only its middle.
        EXPECT_COLOR(at(centres[k].x + 30, centres[k].y - 30), cases[k].expected);
    }
}

TEST_F(SpriteRenderTest, BlendFunctionsMapToTheirEffect) {
    // Added first so that it lies under the sprites and gives the blends something other than
    // black to mix with.
    ColorLayer* grey = ColorLayer::create(Color4B(100, 100, 100, 255));
    scene->addChild(grey);
    struct Case { BlendFunc blend; Color4B expected; };
    // A white picture at half opacity tinted (200, 0, 0) over grey 100.
    const Case cases[] = {
        {BlendFunc::alpha(), Color4B(150, 50, 50, 255)},
        {BlendFunc::additive(), Color4B(200, 100, 100, 255)},
        {BlendFunc{BlendFunc::One, BlendFunc::OneMinusSrcAlpha}, Color4B(150, 50, 50, 255)},
        {BlendFunc{BlendFunc::One, BlendFunc::One}, Color4B(200, 100, 100, 255)},
    };
    int i = 0;
    for (const Case& c : cases) {
        Sprite* s = Sprite::create("white.png");
        s->setScale(4);
        s->setColor(Color3B(200, 0, 0));
        s->setOpacity(128);
        s->setBlendFunc(c.blend);
        s->setPosition(100 + 100 * i++, 300);
        scene->addChild(s);
    }
    frame();
    // The loop above left i at the number of cases.
    for (int k = 0; k < i; ++k) {
        SCOPED_TRACE(k);
        EXPECT_COLOR(at(100 + 100 * k, 300), cases[k].expected);
    }
}

TEST_F(SpriteRenderTest, ColorLayersFillTheirBoxWithColourAndOpacity) {
    // Without a size the layer takes the whole design area. Alpha 51 is a fifth of 255, so blue
    // over black shows as 51.
    ColorLayer* full = ColorLayer::create(Color4B(0, 0, 255, 51));
    EXPECT_EQ(full->getContentSize(), Size(768, 1024));
    scene->addChild(full);
    ColorLayer* box = ColorLayer::create(Color4B(0, 255, 0, 255), 100, 50);
    box->setPosition(400, 100);
    scene->addChild(box);
    // A layer made without arguments is laid over the two before it; the colours expected below
    // hold only if it draws nothing visible.
    ColorLayer* clear = ColorLayer::create();
    scene->addChild(clear);
    LayerGradient* gradient = LayerGradient::create(Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 255));
    gradient->changeWidthAndHeight(100, 200);
    gradient->setPosition(50, 700);
    scene->addChild(gradient);
    frame();

    EXPECT_COLOR(at(10, 1000), Color4B(0, 0, 51, 255));
    // The box is placed by its lower left corner and covers x 400..500, y 100..150. The next two
    // probes lie right of it and above it, where the full layer shows.
    EXPECT_COLOR(at(450, 125), Color4B(0, 255, 0, 255));
    EXPECT_COLOR(at(510, 125), Color4B(0, 0, 51, 255));
    EXPECT_COLOR(at(450, 155), Color4B(0, 0, 51, 255));
    // Start colour at the top, end colour at the bottom, a mix halfway.
    Color4B top = at(100, 898), bottom = at(100, 702), middle = at(100, 800);
    // The gradient spans y 700..900 and the probes sit 2 units inside its ends, where the mix is
    // about 1 percent, or 252 of 255. Hence limits rather than exact colours.
    EXPECT_GT(top.r, 245);
    EXPECT_LT(top.b, 10);
    EXPECT_GT(bottom.b, 245);
    EXPECT_LT(bottom.r, 10);
    EXPECT_NEAR(middle.r, 128, 8);
    EXPECT_NEAR(middle.b, 128, 8);
}

TEST_F(SpriteRenderTest, NamedProgramsTransformTheColour) {
    // The darkening program: the picture's colour with rgb * 0.7 and alpha * 0.95, whatever the tint.
    ProgramCache::instance().addProgram(Program::createColorMultiply(Color4F(0.7f, 0.7f, 0.7f, 0.95f), false),
                                        "TestDarken");
    Sprite* dark = Sprite::create("white.png");
    dark->setScale(4);
    // The tint is set to show that this program ignores it; it appears once the standard program
    // is back.
    dark->setColor(Color3B(255, 0, 0));
    dark->setPosition(100, 100);
    ASSERT_TRUE(dark->setProgram("TestDarken"));
    EXPECT_EQ(dark->getProgram(), ProgramCache::instance().programForKey("TestDarken"));
    Sprite* normal = Sprite::create("white.png");
    normal->setScale(4);
    normal->setPosition(200, 100);
    EXPECT_EQ(normal->getProgram(), ProgramCache::instance().programForKey("ShaderPositionTextureColor"));
    // An unknown name is refused with one message, and the sprite keeps the program it had, as its
    // white pixels show later.
    EXPECT_FALSE(normal->setProgram("NoSuchProgram"));
    EXPECT_EQ(h.log().countContaining("NoSuchProgram"), 1);
    scene->addChild(dark);
    scene->addChild(normal);
    frame();
    // 255 * 0.7 = 179, drawn at alpha 0.95 over black: 170.
    EXPECT_COLOR(at(100, 100), Color4B(170, 170, 170, 255));
    EXPECT_COLOR(at(200, 100), Color4B(255, 255, 255, 255));

    // Back to the standard program.
    ASSERT_TRUE(dark->setProgram("ShaderPositionTextureColor"));
    // The same sprite now shows its red tint, so the change of program takes effect with the next
    // frame and leaves the sprite's colour untouched.
    frame();
    EXPECT_COLOR(at(100, 100), kRed);
    // The program cache is a shared instance, so the test takes out the name it added.
    ProgramCache::instance().removeProgram("TestDarken");
}

TEST_F(SpriteRenderTest, ScreenshotHoldsWhatWasDrawn) {
    Sprite* s = Sprite::create("quadrants.png");
    s->setPosition(384, 512);
    s->setScale(6);
    // Rotation, tint and a half clear child produce blended pixels, which test the saved file
    // harder than plain colours would.
    s->setRotation(30);
    s->setColor(Color3B(255, 255, 128));
    scene->addChild(s);
    Sprite* child = Sprite::create("quadrants.png");
    child->setPosition(40, 20);
    child->setRotation(-45);
    child->setOpacity(160);
    s->addChild(child);
    frame();

    std::string dir = h.makeTempDir("shot");
    std::string path = dir + "sprites.png";
    ASSERT_TRUE(renderer->saveScreenshot(path));
    ASSERT_TRUE(std::filesystem::exists(path));
    // The file is loaded back as a texture, and the RefPtr holds on to it while its pixels are
    // read.
    RefPtr<Texture> shot = Texture::createWithFile(path);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width(), 768);
    EXPECT_EQ(shot->height(), 1024);
    // Both sides use the same pixel coordinates, so no conversion is needed. The comparison is
    // exact, without the tolerance of EXPECT_COLOR, because saving and loading must not change a
    // pixel.
    for (auto [x, y] : {std::pair{384, 512}, {300, 450}, {10, 10}, {450, 600}})
        EXPECT_EQ(shot->pixelAt(x, y), renderer->pixelAt(x, y)) << x << "," << y;
    // With this variable set, the picture is also copied to the path it names, replacing a file
    // already there.
    if (const char* keep = std::getenv("MB_KEEP_SCREENSHOT")) std::filesystem::copy_file(path, keep,
        std::filesystem::copy_options::overwrite_existing);

    // A path that cannot be written gives false and one message with the path.
    EXPECT_FALSE(renderer->saveScreenshot("/nonexistent-dir/x.png"));
    EXPECT_EQ(h.log().countContaining("/nonexistent-dir/x.png"), 1);
}

TEST_F(SpriteRenderTest, SpritesOfOnePictureGoInOneBatch) {
    for (int i = 0; i < 10; ++i) {
        Sprite* s = Sprite::create("white.png");
        s->setPosition(50 + 40 * i, 100);
        scene->addChild(s);
    }
    frame();
    // Each sprite counts as one draw call of two triangles, and all ten share one texture, so they
    // merge into one batch.
    EXPECT_EQ(renderer->lastFrameStats().drawCalls, 10);
    EXPECT_EQ(renderer->lastFrameStats().triangles, 20);
    EXPECT_EQ(renderer->lastFrameStats().batches, 1);

    // Alternating pictures need a batch each, in drawing order (the later one covers the earlier):
    // quadrants over x 180..220, white over 202..218, quadrants over 200..240, white over 222..238
    // (y 290..310 and 292..308).
    scene->removeAllChildren();
    for (int i = 0; i < 4; ++i) {
        Sprite* s = Sprite::create(i % 2 ? "white.png" : "quadrants.png");
        s->setPosition(200 + 10 * i, 300);
        scene->addChild(s);
    }
    frame();
    // Grouping the sprites by picture would need only two batches but would break the overlaps
    // probed below.
    EXPECT_EQ(renderer->lastFrameStats().batches, 4);
    EXPECT_COLOR(at(190, 305), kRed);                          // the first, seen nowhere else
    EXPECT_COLOR(at(210, 305), kRed);                          // the third over the second
    EXPECT_COLOR(at(225, 300), Color4B(255, 255, 255, 255));   // the fourth over the third
    EXPECT_COLOR(at(239, 309), kGreen);                        // the third beside the fourth
}

// A frame of another size: the design area is fitted to it.
class ScaledFrameRenderTest : public RenderFixture {
protected:
    // Half the design size of 768 x 1024 in both directions, so one design unit is half a pixel.
    ScaledFrameRenderTest() : RenderFixture(Size(384, 512)) {}
};

TEST_F(ScaledFrameRenderTest, DesignUnitsAreMappedToPixels) {
    Sprite* s = Sprite::create("quadrants.png");
    // The middle of the design area, which must come out at pixel (192, 256).
    s->setPosition(384, 512);
    s->setScale(4);   // 160 x 80 design units, 80 x 40 pixels
    scene->addChild(s);
    frame();
    EXPECT_EQ(renderer->outputSize(), Size(384, 512));
    // Read in output pixels, with rows counted from the top, so the picture's upper half is at 256
    // - 10. A quadrant's centre is 10 * 4 / 2 = 20 pixels across and 5 * 4 / 2 = 10 pixels up or
    // down.
    EXPECT_COLOR(renderer->pixelAt(192 - 20, 256 - 10), kRed);
    EXPECT_COLOR(renderer->pixelAt(192 + 20, 256 - 10), kGreen);
    EXPECT_COLOR(renderer->pixelAt(192 - 20, 256 + 10), kBlue);
    EXPECT_COLOR(renderer->pixelAt(192 + 20, 256 + 10), kYellow);
    // The picture reaches 40 pixels to each side, so 42 is just outside; drawn without the fitting
    // it would still cover this point.
    EXPECT_COLOR(renderer->pixelAt(192 + 42, 256), kBlack);
}

} // namespace
