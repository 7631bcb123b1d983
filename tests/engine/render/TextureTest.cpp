/*
 * Checks how pictures turn into textures, what keeps those textures alive and when the shared
 * caches let them go. The cache tests start with both process-wide caches empty, so their counts
 * and lookups depend only on what they load themselves. Sprites in a scene and the frames of a
 * sheet act as holders: a test takes a holder away, steps a frame so the autorelease pool lets go,
 * then looks a texture up by its path. The last test leaves the cache out and compares decoded
 * bytes with SDL's.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/director/Transition.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/Harness.h"

#include "RenderFixture.h"

using namespace engine;

namespace {

class TextureCacheTest : public ::testing::Test {
protected:
    // The member h is built before this body runs, so the harness is already up when the
    // singletons are first touched.
    TextureCacheTest() : h(rendertest::fixtureOptions()) {
        TextureCache::instance().removeAllTextures();
        SpriteFrameCache::instance().removeSpriteFrames();
    }
    // This body runs before h is destroyed, so the caches are emptied while the harness still
    // exists. The frames go first because a sheet's frames hold its texture.
    ~TextureCacheTest() override {
        SpriteFrameCache::instance().removeSpriteFrames();
        TextureCache::instance().removeAllTextures();
    }
    mbtest::Harness h;
};

TEST_F(TextureCacheTest, DecodesPicturesWithTheirSizesAndPixels) {
    // The pixel expected at (x, y) is checked along with the size. For the 40 x 20 picture the two
    // rows sample opposite corners, (0, 0) and (39, 19), so a lookup that ignored its coordinates
    // would fail one of them.
    struct Case { const char* path; int w, h; int x, y; Color4B pixel; };
    const Case cases[] = {
        {"quadrants.png", 40, 20, 39, 19, rendertest::kYellow},
        {"quadrants.png", 40, 20, 0, 0, rendertest::kRed},
        {"white.png", 16, 16, 8, 8, Color4B(255, 255, 255, 255)},
        {"disc.png", 64, 64, 0, 0, Color4B(0, 0, 0, 0)},
        {"sheet.png", 64, 32, 45, 5, rendertest::kMagenta},
    };
    for (const Case& c : cases) {
        Texture* t = TextureCache::instance().addImage(c.path);
        ASSERT_NE(t, nullptr) << c.path;
        EXPECT_EQ(t->width(), c.w) << c.path;
        EXPECT_EQ(t->height(), c.h) << c.path;
        EXPECT_EQ(t->getContentSize(), Size(float(c.w), float(c.h))) << c.path;
        EXPECT_EQ(t->pixelAt(c.x, c.y), c.pixel) << c.path << " at " << c.x << "," << c.y;
        EXPECT_EQ(t->path(), c.path);
        // The same picture again is the same texture.
        EXPECT_EQ(TextureCache::instance().addImage(c.path), t);
    }
}

TEST_F(TextureCacheTest, APictureThatCannotBeLoadedIsNullWithOneLogLine) {
    // The plist is a file that does exist, since other tests load it as a sheet, so this list
    // covers more than absent files.
    for (const char* path : {"missing.png", "corrupt.png", "sheet.plist"}) {
        // Clearing first makes the count of one belong to this single call.
        h.log().clear();
        EXPECT_EQ(TextureCache::instance().addImage(path), nullptr) << path;
        EXPECT_EQ(h.log().countContaining(path), 1) << path;
        EXPECT_EQ(TextureCache::instance().textureForKey(path), nullptr) << path;

        // Cleared again because the sprite makes its own attempt: an earlier failure must not
        // silence the log line, nor may the sprite add a second one.
        h.log().clear();
        EXPECT_EQ(Sprite::create(path), nullptr) << path;
        EXPECT_EQ(h.log().countContaining(path), 1) << path;
    }
}

TEST_F(TextureCacheTest, SpriteTakesThePictureSizeAndPath) {
    Sprite* s = Sprite::create("quadrants.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(40, 20));
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(s->texturePath(), "quadrants.png");

    // With a rect the content size comes from the rect, 20 x 10, and not from the 40 x 20 picture.
    Sprite* part = Sprite::create("quadrants.png", Rect(20, 0, 20, 10));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->getContentSize(), Size(20, 10));

    // A new whole picture brings its own size; a failed one leaves the sprite alone.
    EXPECT_TRUE(s->setTexture("white.png"));
    EXPECT_EQ(s->getContentSize(), Size(16, 16));
    EXPECT_EQ(s->texturePath(), "white.png");
    EXPECT_FALSE(s->setTexture("missing.png"));
    EXPECT_EQ(s->texturePath(), "white.png");
}

TEST_F(TextureCacheTest, PurgeDropsOnlyTexturesNobodyHolds) {
    Scene* scene = Scene::create();
    h.run(scene);
    TextureCache& cache = TextureCache::instance();

    Sprite* held = Sprite::create("quadrants.png");
    Sprite* dropped = Sprite::create("white.png");
    scene->addChild(held);
    scene->addChild(dropped);
    ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("sheet.plist"));
    h.step();
    // A baseline rather than a fixed number, as this count belongs to the Texture class and not to
    // the cache. Only the difference after the purge matters.
    const long before = Texture::liveTextures();

    Director::instance().purgeCachedData();
    EXPECT_EQ(cache.count(), 3u) << "every texture is still in use";

    dropped->removeFromParent();
    h.step();   // the pool lets go of what it held
    Director::instance().purgeCachedData();
    EXPECT_EQ(cache.textureForKey("white.png"), nullptr);
    EXPECT_NE(cache.textureForKey("quadrants.png"), nullptr);
    EXPECT_NE(cache.textureForKey("sheet.png"), nullptr) << "the sheet's frames hold it";
    // Leaving the cache is not enough: one live texture fewer shows that the object itself was
    // destroyed.
    EXPECT_EQ(Texture::liveTextures(), before - 1);

    // The frames were the last holders of the sheet's texture. The sprite in the scene still uses
    // quadrants.png, so exactly one texture is unused below.
    SpriteFrameCache::instance().removeSpriteFramesFromFile("sheet.plist");
    EXPECT_EQ(cache.removeUnusedTextures(), 1);
    EXPECT_EQ(cache.textureForKey("sheet.png"), nullptr);

    // Loading again after a purge gives a working texture.
    Texture* again = cache.addImage("white.png");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->width(), 16);
}

TEST_F(TextureCacheTest, RemoveByTextureKeyAndAll) {
    TextureCache& cache = TextureCache::instance();
    Texture* a = cache.addImage("white.png");
    ASSERT_NE(cache.addImage("quadrants.png"), nullptr);
    // Four different channel values, so swapped channels would show in the pixel check.
    Texture* made = cache.addTexture("generated", Texture::createSolid(2, 2, Color4B(1, 2, 3, 4)));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(cache.textureForKey("generated"), made);
    EXPECT_EQ(cache.keyForTexture(made), "generated");
    EXPECT_EQ(made->pixelAt(1, 1), Color4B(1, 2, 3, 4));

    // Three entries are cached here. Removal by pointer and then by key leaves only quadrants.png,
    // hence the count of one before everything is cleared.
    cache.removeTexture(a);
    EXPECT_EQ(cache.textureForKey("white.png"), nullptr);
    cache.removeTextureForKey("generated");
    EXPECT_EQ(cache.textureForKey("generated"), nullptr);
    EXPECT_EQ(cache.count(), 1u);
    cache.removeAllTextures();
    EXPECT_EQ(cache.count(), 0u);
}

} // namespace

// Replacing the scene drops the pictures the old scene alone showed; what the new scene shows,
// what a sheet's frames hold and textures made by code stay. Through a transition, the drop
// waits until the old scene is gone at its end.
TEST_F(TextureCacheTest, ASceneChangeDropsThePicturesNothingHoldsAnyLonger) {
    TextureCache& cache = TextureCache::instance();
    Director& director = Director::instance();
    Scene* first = h.run(Scene::create());
    first->addChild(Sprite::create("white.png"));
    first->addChild(Sprite::create("quadrants.png"));
    ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("sheet.plist"));
    // No sprite or frame uses this texture, so only its being made by code can keep it through
    // both scene changes.
    ASSERT_NE(cache.addTexture("generated", Texture::createSolid(2, 2, Color4B(1, 2, 3, 4))), nullptr);

    Scene* second = Scene::create();
    second->addChild(Sprite::create("quadrants.png"));
    director.replaceScene(TransitionFade::create(0.5f, second));
    h.step();
    EXPECT_NE(cache.textureForKey("white.png"), nullptr) << "the old scene is still shown by the transition";
    // Longer than the 0.5 second fade, so the transition has finished and the old scene has been
    // let go.
    h.advance(0.6);
    ASSERT_EQ(director.getRunningScene(), second);
    EXPECT_EQ(cache.textureForKey("white.png"), nullptr);
    EXPECT_NE(cache.textureForKey("quadrants.png"), nullptr) << "the new scene shows it";
    EXPECT_NE(cache.textureForKey("sheet.png"), nullptr) << "the sheet's frames hold it";
    EXPECT_NE(cache.textureForKey("generated"), nullptr) << "made by code: it cannot be read again";

    // The new scene is empty, so quadrants.png loses its last user, and without a transition one
    // step is enough.
    director.replaceScene(Scene::create());
    h.step();
    EXPECT_EQ(cache.textureForKey("quadrants.png"), nullptr) << "a plain replacement drops them too";
    EXPECT_NE(cache.textureForKey("generated"), nullptr);
}

// Pictures with and without alpha decode to the same RGBA values SDL's own conversion of the
// decoded picture gives (the texture takes a picture with alpha as decoded, and widens one
// without alpha itself).
TEST(TextureDecode, PicturesWithAndWithoutAlphaGiveSdlsConversion) {
    const char* const pictures[] = {
        MB_RESOURCES_DIR "/Image/Bg/LoadScene_ios.png",   // RGB, no alpha
        MB_RESOURCES_DIR "/moregames/close.png",          // RGBA
        MB_FIXTURES_DIR "/render/quadrants.png",
    };
    for (const char* path : pictures) {
        SCOPED_TRACE(path);
        SDL_Surface* decoded = IMG_Load(path);
        ASSERT_NE(decoded, nullptr);
        // RGBA32 means the bytes lie in the order R, G, B, A on any byte order of the machine. The
        // conversion makes a new surface, so the decoded one can be freed at once.
        SDL_Surface* expected = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(decoded);
        ASSERT_NE(expected, nullptr);
        FILE* f = std::fopen(path, "rb");
        ASSERT_NE(f, nullptr);
        std::vector<unsigned char> bytes;
        // c is an int so that EOF stays distinct from a byte of 255.
        for (int c; (c = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<unsigned char>(c));
        std::fclose(f);
        RefPtr<Texture> t = Texture::createWithImageData(bytes, path);
        ASSERT_NE(t.get(), nullptr);
        // This surface belongs to the texture and is not freed here, unlike the expected one.
        SDL_Surface* got = t->surface();
        ASSERT_EQ(got->format->format, Uint32(SDL_PIXELFORMAT_RGBA32));
        // Both sizes must agree before the rows are compared, or memcmp could read past the
        // smaller surface.
        ASSERT_EQ(got->w, expected->w);
        ASSERT_EQ(got->h, expected->h);
        long differing = 0;
        // Rows are compared one at a time because each surface has its own pitch, which may
        // include padding. Only width * 4 bytes count, 160 for a picture 40 wide.
        for (int y = 0; y < got->h; ++y)
            differing += std::memcmp(static_cast<const uint8_t*>(got->pixels) + size_t(y) * got->pitch,
                                     static_cast<const uint8_t*>(expected->pixels) + size_t(y) * expected->pitch,
                                     size_t(got->w) * 4) != 0;
        EXPECT_EQ(differing, 0) << "rows differing";
        SDL_FreeSurface(expected);
        // No harness steps frames in this test, so the pool is drained by hand once this reference
        // is given up.
        t = nullptr;
        AutoreleasePool::instance().drain();   // the end of a frame: the texture goes
    }
}
