/*
 * Checks sprite sheets from the parsed file to the drawn pixel. The tests load sheets into the
 * shared SpriteFrameCache, look frames up by name, build sprites from them and, in the drawing
 * tests, render a frame and probe colours at computed points. Since the cache is a single
 * instance, a test that loads several sheets empties it in between, so that frames of an earlier
 * sheet cannot answer for a later one. Failure cases also count log messages, after clearing the
 * log.
 */
#include <gtest/gtest.h>

#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"

#include "RenderFixture.h"

using namespace engine;
using namespace rendertest;

namespace {

class SpriteFrameCacheTest : public RenderFixture {};

// The same sheet in the two layouts sheet makers write.
const char* const kSheets[] = {"sheet.plist", "sub/sheet3.plist"};

TEST_F(SpriteFrameCacheTest, ReadsFramesOfBothLayouts) {
    SpriteFrameCache& frames = SpriteFrameCache::instance();
    for (const char* plist : kSheets) {
        SCOPED_TRACE(plist);
        // Both sheets use the same frame names, so without this the second pass could find the
        // frames of the first.
        frames.removeSpriteFrames();
        ASSERT_TRUE(frames.addSpriteFramesWithFile(plist));
        EXPECT_TRUE(frames.isFileLoaded(plist));

        SpriteFrame* plain = frames.spriteFrameByName("plain.png");
        SpriteFrame* turned = frames.spriteFrameByName("turned.png");
        SpriteFrame* trimmed = frames.spriteFrameByName("trimmed.png");
        ASSERT_TRUE(plain && turned && trimmed);
        // The frame must hold the very texture the cache keeps under that path, not a second copy
        // of it.
        EXPECT_EQ(plain->getTexture(), TextureCache::instance().textureForKey(plain->getTexture()->path()));
        // The sheet in the subfolder names "../sheet.png": the same picture, loaded once.
        EXPECT_EQ(plain->getTexture()->path(), "sheet.png");
        EXPECT_EQ(TextureCache::instance().count(), 1u);
        EXPECT_EQ(plain->getTexture()->width(), 64);
        EXPECT_EQ(plain->getRect(), Rect(0, 0, 20, 10));
        EXPECT_FALSE(plain->isRotated());
        EXPECT_TRUE(turned->isRotated());
        // A rotated frame still reports its upright width and height, 20 x 10 like the plain one;
        // only the flag tells that the sheet holds it turned.
        EXPECT_EQ(turned->getRect(), Rect(24, 0, 20, 10));
        EXPECT_EQ(turned->getOriginalSize(), Size(20, 10));
        EXPECT_EQ(trimmed->getOriginalSize(), Size(30, 30));
        EXPECT_EQ(trimmed->getOffset(), Vec2(5, -5));
        // The trimmed part is centred in the original and then moved by the offset: (30 - 10) / 2
        // + 5 = 15 across and (30 - 10) / 2 - 5 = 5 up.
        EXPECT_EQ(trimmed->quadRectInOriginal(), Rect(15, 5, 10, 10));

        // Sprites take the untrimmed, upright size.
        Sprite* s = Sprite::createWithSpriteFrameName("turned.png");
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getContentSize(), Size(20, 10));
        EXPECT_EQ(Sprite::createWithSpriteFrameName("trimmed.png")->getContentSize(), Size(30, 30));
    }
    // Each pass emptied the cache, so this alias comes from the last sheet loaded, the one in the
    // subfolder.
    EXPECT_TRUE(frames.hasSpriteFrame("plain-alias.png"));
}

TEST_F(SpriteFrameCacheTest, BadFramesAndMissingSheetsAreLoggedAndSkipped) {
    SpriteFrameCache& frames = SpriteFrameCache::instance();
    h.log().clear();
    // One bad frame does not fail the sheet: loading succeeds, and the frame is left out with one
    // message naming it.
    ASSERT_TRUE(frames.addSpriteFramesWithFile("sheet.plist"));
    EXPECT_FALSE(frames.hasSpriteFrame("outside.png"));
    EXPECT_EQ(h.log().countContaining("outside.png"), 1);

    h.log().clear();
    EXPECT_EQ(frames.spriteFrameByName("nothing.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("nothing.png"), nullptr);
    // One message from the direct lookup and one from the sprite's creation, both of which return
    // null.
    EXPECT_EQ(h.log().countContaining("nothing.png"), 2);

    // One file does not exist; the other exists but is a picture, not a sheet. Neither may be
    // marked as loaded.
    for (const char* plist : {"missing.plist", "quadrants.png"}) {
        h.log().clear();
        EXPECT_FALSE(frames.addSpriteFramesWithFile(plist)) << plist;
        EXPECT_FALSE(frames.isFileLoaded(plist));
        EXPECT_GE(h.log().countContaining(plist), 1) << plist;
    }
    // A sheet whose texture is missing.
    frames.removeSpriteFrames();
    h.log().clear();
    // The second argument takes the place of the texture named in the sheet. When that picture
    // cannot be loaded the whole sheet is refused: no frame is added, although the sheet itself is
    // readable.
    EXPECT_FALSE(frames.addSpriteFramesWithFile("sheet.plist", std::string("nowhere.png")));
    EXPECT_FALSE(frames.isFileLoaded("sheet.plist"));
    EXPECT_FALSE(frames.hasSpriteFrame("plain.png"));
    EXPECT_EQ(h.log().countContaining("nowhere.png"), 1);
}

TEST_F(SpriteFrameCacheTest, RemovingASheetRemovesItsFrames) {
    SpriteFrameCache& frames = SpriteFrameCache::instance();
    ASSERT_TRUE(frames.addSpriteFramesWithFile("sheet.plist"));
    Texture* own = Texture::createSolid(4, 4, kRed);
    // This frame is added by hand and belongs to no sheet, so removing the sheet must leave it in
    // the cache.
    frames.addSpriteFrame(SpriteFrame::create(own, Rect(0, 0, 4, 4)), "own");
    // Created before the removal, to show that a sprite does not depend on the cache's entry once
    // it has its frame.
    Sprite* s = Sprite::createWithSpriteFrameName("plain.png");
    scene->addChild(s);

    frames.removeSpriteFramesFromFile("sheet.plist");
    EXPECT_FALSE(frames.hasSpriteFrame("plain.png"));
    EXPECT_FALSE(frames.hasSpriteFrame("turned.png"));
    EXPECT_TRUE(frames.hasSpriteFrame("own"));
    EXPECT_FALSE(frames.isFileLoaded("sheet.plist"));
    EXPECT_EQ(s->getTexture()->width(), 64) << "a sprite keeps the picture it shows";

    // Loading works again only if the removal cleared the loaded mark along with the frames.
    ASSERT_TRUE(frames.addSpriteFramesWithFile("sheet.plist"));
    EXPECT_TRUE(frames.hasSpriteFrame("plain.png"));
}

// Frames drawn offscreen: the upright and the rotated copy look the same, the trimmed one
// sits where its offset says.
TEST_F(SpriteFrameCacheTest, RotatedAndTrimmedFramesDrawUpright) {
    for (const char* plist : kSheets) {
        SCOPED_TRACE(plist);
        SpriteFrameCache::instance().removeSpriteFrames();
        ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile(plist));
        // Both passes draw at the same places, so sprites left from the first sheet could hide a
        // wrong result of the second.
        scene->removeAllChildren();
        const float scale = 4;
        Sprite* plain = Sprite::createWithSpriteFrameName("plain.png");
        Sprite* turned = Sprite::createWithSpriteFrameName("turned.png");
        Sprite* trimmed = Sprite::createWithSpriteFrameName("trimmed.png");
        ASSERT_TRUE(plain && turned && trimmed);
        // Placed by its centre: 20 x 10 at scale 4 covers x 160..240 and y 780..820, so the black
        // probes at 45 across and 25 up lie just outside.
        plain->setPosition(200, 800);
        turned->setPosition(500, 800);
        // With the anchor in the lower left corner, picture point (x, y) lands at (100 + 4x, 300 +
        // 4y); (20, 10) is seen at (180, 340).
        trimmed->setAnchorPoint(Vec2(0, 0));
        trimmed->setPosition(100, 300);
        for (Sprite* s : {plain, turned, trimmed}) {
            s->setScale(scale);
            scene->addChild(s);
        }
        frame();
        // 80 x 40 on screen: red top-left, green top-right, blue bottom-left, yellow bottom-right.
        for (float cx : {200.0f, 500.0f}) {
            EXPECT_COLOR(at(cx - 20, 810), kRed);
            EXPECT_COLOR(at(cx + 20, 810), kGreen);
            EXPECT_COLOR(at(cx - 20, 790), kBlue);
            EXPECT_COLOR(at(cx + 20, 790), kYellow);
            EXPECT_COLOR(at(cx - 45, 800), kBlack);
            EXPECT_COLOR(at(cx, 825), kBlack);
        }
        // Trimmed: the 10 x 10 part covers x 15..25, y 5..15 of the 30 x 30 picture (y up).
        EXPECT_COLOR(at(100 + 20 * scale, 300 + 10 * scale), kMagenta);
        EXPECT_COLOR(at(100 + 16 * scale, 300 + 6 * scale), kMagenta);
        // These two points lie inside the 30 x 30 picture but left of and above the trimmed part,
        // where the border must stay empty.
        EXPECT_COLOR(at(100 + 10 * scale, 300 + 10 * scale), kBlack);
        EXPECT_COLOR(at(100 + 20 * scale, 300 + 20 * scale), kBlack);

        // Turned and trimmed: the 10 x 6 part (red over blue) covers x 2..12, y 11..17 of the 20 x 20
        // picture (y up); flipped in x it covers x 8..18.
        for (bool flip : {false, true}) {
            SCOPED_TRACE(flip ? "flipped" : "not flipped");
            Sprite* both = Sprite::createWithSpriteFrameName("turned-trimmed.png");
            ASSERT_NE(both, nullptr);
            EXPECT_EQ(both->getContentSize(), Size(20, 20));
            both->setAnchorPoint(Vec2(0, 0));
            both->setScale(scale);
            both->setFlipX(flip);
            // The unflipped sprite stays in the scene during the second round, so the flipped one
            // gets a place of its own: 80 units wide from 400, clear of 250..330.
            both->setPosition(flip ? 400 : 250, 300);
            scene->addChild(both);
            frame();
            // Takes a point of the unflipped picture. Flipping does not change the node's
            // transform, so the point is mirrored here across the width of 20: x 3 becomes 17,
            // which is 400 + 17 * 4 = 468 in the world.
            auto seen = [&](float x, float y) {
                Vec2 w = both->convertToWorldSpace(Vec2(flip ? 20 - x : x, y));
                return at(w.x, w.y);
            };
            // The part's 6 rows split at y 14: red above, blue below.
            EXPECT_COLOR(seen(3, 16.5f), kRed);
            EXPECT_COLOR(seen(11, 15.5f), kRed);
            EXPECT_COLOR(seen(3, 11.5f), kBlue);
            EXPECT_COLOR(seen(11, 12.5f), kBlue);
            // One probe beyond each edge of the part: left, right, below and above.
            EXPECT_COLOR(seen(1, 14), kBlack);
            EXPECT_COLOR(seen(13, 14), kBlack);
            EXPECT_COLOR(seen(7, 10), kBlack);
            EXPECT_COLOR(seen(7, 18), kBlack);
        }
    }
}

} // namespace

namespace {

// The upright and the turned copy of the quadrant picture, under every flip and every quarter turn of
// the node: both show each quadrant where the node's own transform puts it.
TEST_F(SpriteFrameCacheTest, TurnedFramesFollowFlipsAndQuarterTurns) {
    ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("sheet.plist"));
    struct Placed {
        Sprite* sprite;
        bool flipX, flipY;
    };
    // All 40 sprites (2 names, 5 rotations, 4 flip pairs) are drawn in one frame and probed
    // afterwards.
    std::vector<Placed> placed;
    int slot = 0;
    for (const char* name : {"plain.png", "turned.png"})
        for (float rotation : {0.0f, 90.0f, 180.0f, 270.0f, -90.0f})
            for (int flips = 0; flips < 4; ++flips) {
                Sprite* s = Sprite::createWithSpriteFrameName(name);
                ASSERT_NE(s, nullptr);
                s->setScale(3);
                s->setRotation(rotation);
                // Bit 0 of flips is the x flip and bit 1 the y flip, so 0..3 covers the four
                // pairs.
                s->setFlipX(flips & 1);
                s->setFlipY(flips & 2);
                // Eight to a row, 90 units apart. A sprite is 60 x 30, or 30 x 60 after a quarter
                // turn, so neighbours never overlap.
                s->setPosition(60 + 90 * (slot % 8), 980 - 90 * (slot / 8));
                ++slot;
                scene->addChild(s);
                placed.push_back({s, bool(flips & 1), bool(flips & 2)});
            }
    frame();
    for (const Placed& p : placed) {
        SCOPED_TRACE(std::string(p.sprite->displayFrame()->isRotated() ? "turned" : "plain") + " rotation " +
                     std::to_string(p.sprite->getRotation()) + " flipX " + std::to_string(p.flipX) + " flipY " +
                     std::to_string(p.flipY));
        // Centres of the 20 x 10 picture's quadrants in node space, and the colour each shows.
        struct Probe { Vec2 point; bool left, top; };
        for (Probe probe : {Probe{Vec2(5, 7.5f), true, true}, Probe{Vec2(15, 7.5f), false, true},
                            Probe{Vec2(5, 2.5f), true, false}, Probe{Vec2(15, 2.5f), false, false}}) {
            // A flip exchanges the halves, so the colour is looked up on the other side: the top
            // left probe of a sprite flipped in x gives left = false and expects green. Rotation
            // needs no such step, because convertToWorldSpace already moves the probe with the
            // node.
            const bool left = probe.left != p.flipX, top = probe.top != p.flipY;
            const Color4B expected = top ? (left ? kRed : kGreen) : (left ? kBlue : kYellow);
            Vec2 w = p.sprite->convertToWorldSpace(probe.point);
            EXPECT_COLOR(at(w.x, w.y), expected);
        }
    }
}

} // namespace

namespace {

// Numbers that parse but make no sense are handled by field: a bad offset or source size is
// replaced, a bad frame rectangle drops the frame.
TEST_F(SpriteFrameCacheTest, AbsurdFrameNumbersAreRefusedByFileAndKey) {
    const std::string dir = h.makeTempDir("absurd-sheet");
    const std::string plist = dir + "/absurd.plist";
    std::FILE* f = std::fopen(plist.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fprintf(f,
                 "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>"
                 "<key>far.png</key><dict><key>frame</key><string>{{0,0},{20,10}}</string>"
                 "<key>offset</key><string>{1e20,1e20}</string><key>sourceSize</key><string>{nan,10}</string></dict>"
                 "<key>huge.png</key><dict><key>frame</key><string>{{0,0},{inf,10}}</string></dict>"
                 "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
                 "<key>textureFileName</key><string>%s</string></dict></dict></plist>",
                 mbtest::fixture("render/sheet.png").c_str());
    // The text is buffered until the file is closed, so this must come before the sheet is read.
    std::fclose(f);
    SpriteFrameCache& frames = SpriteFrameCache::instance();
    frames.removeSpriteFrames();
    h.log().clear();
    ASSERT_TRUE(frames.addSpriteFramesWithFile(plist));
    SpriteFrame* far = frames.spriteFrameByName("far.png");
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(far->getOffset(), Vec2());
    EXPECT_EQ(far->getOriginalSize(), Size(20, 10));   // the frame's own size stands in
    // One message for each replaced value, naming the sheet, the frame and the key.
    EXPECT_EQ(h.log().countContaining(plist + ": frame \"far.png\": \"offset\""), 1);
    EXPECT_EQ(h.log().countContaining(plist + ": frame \"far.png\": \"sourceSize\""), 1);
    // A rectangle of infinite width has nothing to stand in for it, so this frame alone is
    // refused.
    EXPECT_FALSE(frames.hasSpriteFrame("huge.png"));
    EXPECT_EQ(h.log().countContaining("huge.png"), 1);
}

} // namespace
