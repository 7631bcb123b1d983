/*
 * Loads particle descriptions from plist assets, from a file written during the test and from a
 * dictionary built in code, then checks the resulting ParticleSystem. Good files are compared
 * getter by getter with known values; bad input has to give null or fall back to something usable,
 * and say so in the log. The fixture supplies h, which steps frames and captures the log, and
 * scene, to which effects are added. Tests that expect a message from each of several files clear
 * the log before each load.
 */
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/TextureCache.h"

#include "ParticleTestSupport.h"

using namespace engine;
using particletest::ParticleFixture;

namespace {

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class ParticleFileTest : public ParticleFixture {};

// Compares channel by channel, so a failure tells which one is off, and leaves room for float
// rounding.
void expectColor(const Color4F& c, float r, float g, float b, float a) {
    EXPECT_FLOAT_EQ(c.r, r);
    EXPECT_FLOAT_EQ(c.g, g);
    EXPECT_FLOAT_EQ(c.b, b);
    EXPECT_FLOAT_EQ(c.a, a);
}

TEST_F(ParticleFileTest, GravityFileIsReadKeyByKeyAndUnknownKeysAreIgnored) {
    ParticleSystem* p = ParticleSystem::create("sparks.plist");
    ASSERT_NE(p, nullptr);
    // The file has "configName", "maxRadius" (a radius key in a gravity file) and a
    // dictionary under a key nobody knows: none of them disturbs loading or is logged.
    EXPECT_FALSE(h.log().contains("ParticleSystem")) << "unexpected log line";

    EXPECT_EQ(p->getTotalParticles(), 60);
    EXPECT_FLOAT_EQ(p->getDuration(), 2.5f);
    EXPECT_EQ(p->getEmitterMode(), ParticleSystem::Mode::Gravity);
    EXPECT_FLOAT_EQ(p->getLife(), 1.5f);
    EXPECT_FLOAT_EQ(p->getLifeVar(), 0.25f);
    EXPECT_FLOAT_EQ(p->getEmissionRate(), 40.0f);   // 60 particles over a 1.5 s life
    EXPECT_FLOAT_EQ(p->getAngle(), 90);
    EXPECT_FLOAT_EQ(p->getAngleVar(), 15);
    EXPECT_FLOAT_EQ(p->getSpeed(), 150);
    EXPECT_FLOAT_EQ(p->getSpeedVar(), 20);
    EXPECT_FLOAT_EQ(p->getGravity().x, 3);
    EXPECT_FLOAT_EQ(p->getGravity().y, -120);
    EXPECT_FLOAT_EQ(p->getRadialAccel(), -10);
    EXPECT_FLOAT_EQ(p->getRadialAccelVar(), 2);
    EXPECT_FLOAT_EQ(p->getTangentialAccel(), 5);
    EXPECT_FLOAT_EQ(p->getTangentialAccelVar(), 1);
    expectColor(p->getStartColor(), 1, 0.8f, 0.2f, 1);
    expectColor(p->getStartColorVar(), 0, 0.1f, 0.2f, 0);
    expectColor(p->getEndColor(), 1, 0.5f, 0.25f, 0);
    expectColor(p->getEndColorVar(), 0, 0, 0.1f, 0);
    EXPECT_FLOAT_EQ(p->getStartSize(), 24);
    EXPECT_FLOAT_EQ(p->getStartSizeVar(), 6);
    EXPECT_FLOAT_EQ(p->getEndSize(), 4);
    EXPECT_FLOAT_EQ(p->getEndSizeVar(), 1);
    EXPECT_FLOAT_EQ(p->getStartSpin(), 0);
    EXPECT_FLOAT_EQ(p->getStartSpinVar(), 5);
    EXPECT_FLOAT_EQ(p->getEndSpin(), 180);
    EXPECT_FLOAT_EQ(p->getEndSpinVar(), 10);
    // The source position places the emitter; its variance spreads the births.
    EXPECT_FLOAT_EQ(p->getPositionX(), 160);
    EXPECT_FLOAT_EQ(p->getPositionY(), 240);
    EXPECT_FLOAT_EQ(p->getPosVar().x, 7);
    EXPECT_FLOAT_EQ(p->getPosVar().y, 3);
    EXPECT_EQ(p->getBlendFunc(), BlendFunc::additive());
    EXPECT_TRUE(p->isBlendAdditive());
    ASSERT_NE(p->getTexture(), nullptr);
    EXPECT_EQ(p->getTexture()->path(), "square.png");
    EXPECT_EQ(p->texturePath(), "square.png");
    // Loading leaves the emitter running but with nothing born yet: particles appear only as
    // frames advance, and this test steps none.
    EXPECT_TRUE(p->isActive());
    EXPECT_EQ(p->getParticleCount(), 0);
}

TEST_F(ParticleFileTest, RadiusFileReadsItsRadiiAndTurn) {
    ParticleSystem* p = ParticleSystem::create("fx/ring.plist");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getEmitterMode(), ParticleSystem::Mode::Radius);
    EXPECT_FLOAT_EQ(p->getStartRadius(), 100);
    EXPECT_FLOAT_EQ(p->getStartRadiusVar(), 10);
    EXPECT_FLOAT_EQ(p->getEndRadius(), 20);
    EXPECT_FLOAT_EQ(p->getEndRadiusVar(), 5);
    EXPECT_FLOAT_EQ(p->getRotatePerSecond(), 90);
    EXPECT_FLOAT_EQ(p->getRotatePerSecondVar(), 30);
    EXPECT_FLOAT_EQ(p->getDuration(), ParticleSystem::kDurationInfinity);
    EXPECT_FLOAT_EQ(p->getEndSize(), ParticleSystem::kSizeSameAsStart);
    // The source is added in full to a destination dimmed by the source's alpha, the usual blend
    // for premultiplied pixels. The destination factor is not One, so this does not count as
    // additive.
    EXPECT_EQ(p->getBlendFunc(), (BlendFunc{BlendFunc::One, BlendFunc::OneMinusSrcAlpha}));
    EXPECT_FALSE(p->isBlendAdditive());
}

TEST_F(ParticleFileTest, TextureIsFoundBesideTheFileFirstThenAtTheAssetRoot) {
    struct Case {
        const char* file;
        const char* texture;   // the path it was loaded from
        Color4B colour;        // its pixels (the two "ring.png" files differ)
    };
    const Case cases[] = {
        {"fx/ring.plist", "fx/ring.png", {255, 0, 0, 255}},
        {"fx/fromroot.plist", "rootonly.png", {0, 0, 255, 255}},
        {"sparks.plist", "square.png", {255, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ParticleSystem* p = ParticleSystem::create(c.file);
        ASSERT_NE(p, nullptr);
        ASSERT_NE(p->getTexture(), nullptr);
        EXPECT_EQ(p->getTexture()->path(), c.texture);
        // The path alone would not prove which picture was read. A pixel does: red belongs to
        // fx/ring.png, blue to rootonly.png.
        EXPECT_EQ(p->getTexture()->pixelAt(3, 3), c.colour);
        // The cache has to hold the same object under the path where the picture was found, so
        // that effects naming the same picture can share one texture.
        EXPECT_EQ(p->getTexture(), TextureCache::instance().textureForKey(c.texture));
    }
    // Finding the picture only in the second place is a normal outcome, so it must not be logged
    // as a missing texture.
    EXPECT_FALSE(h.log().contains("ParticleSystem"));
}

TEST_F(ParticleFileTest, LeftOutKeysReadAsZeroExceptTheBlend) {
    // The file gives only maxParticles, particleLifespan and textureFileName.
    ParticleSystem* p = ParticleSystem::create("fx/fromroot.plist");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getEmitterMode(), ParticleSystem::Mode::Gravity);
    EXPECT_FLOAT_EQ(p->getDuration(), 0);
    EXPECT_FLOAT_EQ(p->getEndSize(), 0);
    EXPECT_FLOAT_EQ(p->getSpeed(), 0);
    EXPECT_FLOAT_EQ(p->getPositionX(), 0);
    expectColor(p->getStartColor(), 0, 0, 0, 0);
    EXPECT_EQ(p->getBlendFunc(), BlendFunc::alpha());
    // The file gives no rate, so this one is derived: maxParticles divided by particleLifespan.
    EXPECT_FLOAT_EQ(p->getEmissionRate(), 10);
    // A zero duration still lets the first frame's births out, then stops.
    scene->addChild(p);
    h.step(3);
    EXPECT_FALSE(p->isActive());
}

TEST_F(ParticleFileTest, UnusableFilesGiveNullAndSayWhy) {
    struct Case {
        const char* file;
        const char* logged;
    };
    // The rows fail at successive stages: the file cannot be read, its top level is not a
    // dictionary, the particle count is absent or zero, or the emitter type is unknown. The
    // message has to name the file and the stage.
    const Case cases[] = {
        {"nothere.plist", "ParticleSystem: cannot read particle file \"nothere.plist\""},
        {"broken.plist", "ParticleSystem: cannot read particle file \"broken.plist\""},
        {"array.plist", "ParticleSystem: \"array.plist\" is not a particle description"},
        {"nomax.plist", "ParticleSystem: \"nomax.plist\": no usable \"maxParticles\""},
        {"zeromax.plist", "ParticleSystem: \"zeromax.plist\": no usable \"maxParticles\""},
        {"badtype.plist", "ParticleSystem: \"badtype.plist\": unknown emitterType 7"},
        {"", "ParticleSystem: cannot read particle file \"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Starts each row with an empty log, so a message from an earlier row cannot pass for this
        // one.
        h.log().clear();
        EXPECT_EQ(ParticleSystem::create(c.file), nullptr);
        // The failure text shows the last log line; the check for an empty log comes first because
        // back() on an empty container is undefined.
        EXPECT_TRUE(h.log().contains(c.logged)) << "log: " << (h.log().lines().empty() ? "" : h.log().lines().back());
    }
    // Nothing half-made is left in the tree, and the frame loop goes on.
    h.step(3);
    EXPECT_EQ(scene->getChildrenCount(), 0);
}

TEST_F(ParticleFileTest, MissingPictureLogsAndDrawsTheBuiltInDot) {
    struct Case {
        const char* file;
        const char* logged;
    };
    const Case cases[] = {
        {"notexture.plist", "ParticleSystem: \"notexture.plist\": texture \"nowhere.png\" not found, drawing the built-in dot"},
        {"embedded.plist", "ParticleSystem: \"embedded.plist\": embedded texture data is not read; \"embedded_only.png\" not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        h.log().clear();
        ParticleSystem* p = ParticleSystem::create(c.file);
        // Unlike an unreadable file, a missing picture does not stop the load: the effect is still
        // made and draws with the built-in texture.
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(h.log().contains(c.logged));
        EXPECT_EQ(p->getTexture(), ParticleSystem::defaultTexture());
        // The path reported is the key of the built-in dot, not the name that could not be found.
        EXPECT_EQ(p->texturePath(), ParticleSystem::kDefaultTextureKey);
    }
}

TEST_F(ParticleFileTest, BuiltInDotIsMadeOnceAndLivesAsLongAsSomethingUsesIt) {
    Texture* dot = ParticleSystem::defaultTexture();
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(ParticleSystem::defaultTexture(), dot);
    EXPECT_EQ(dot->width(), 32);
    // The middle may fall slightly short of full alpha, so 250 is accepted rather than exactly
    // 255.
    EXPECT_GE(dot->pixelAt(16, 16).a, 250);   // solid in the middle
    EXPECT_EQ(dot->pixelAt(0, 0).a, 0);       // clear at the corners
    h.step();
    // The plain pointers in this test own nothing, so the one reference left is the cache's own.
    EXPECT_EQ(dot->referenceCount(), 1u) << "only the texture cache holds it";

    ParticleSystem* p = ParticleSystem::create("notexture.plist");
    // Being in the scene keeps the effect alive across the step, and with it the effect's use of
    // the dot, which the purge has to respect.
    scene->addChild(p);
    h.step();
    // A purge of unused textures keeps the one an effect still draws...
    TextureCache::instance().removeUnusedTextures();
    EXPECT_EQ(TextureCache::instance().textureForKey(ParticleSystem::kDefaultTextureKey), dot);
    // ...and once nothing uses it, it goes and is made again on demand.
    scene->removeChild(p);
    // The purge spares textures still in use, so the removed effect must have let go of the dot by
    // then; the frame in between gives it the chance.
    h.step();
    TextureCache::instance().removeUnusedTextures();
    EXPECT_EQ(TextureCache::instance().textureForKey(ParticleSystem::kDefaultTextureKey), nullptr);
    // Judged by its pixels and not against dot: that pointer must no longer be used, and a new
    // texture could even be given the same address.
    Texture* again = ParticleSystem::defaultTexture();
    ASSERT_NE(again, nullptr);
    EXPECT_GE(again->pixelAt(16, 16).a, 250);
}

TEST_F(ParticleFileTest, AbsurdParticleCountIsHeldToTheLimit) {
    ParticleSystem* p = ParticleSystem::create("hugecount.plist");
    ASSERT_NE(p, nullptr);
    // 1000000000000 does not fit in 32 bits. The log line below shows all its digits, so the count
    // has to be read in full first and only then cut to 100000; narrowing it earlier would leave a
    // different number.
    EXPECT_EQ(p->getTotalParticles(), ParticleSystem::kMaxParticlesLimit);
    EXPECT_TRUE(h.log().contains("maxParticles 1000000000000 held to 100000"));
}

TEST_F(ParticleFileTest, DictionaryMadeInCodeLoadsLikeAFile) {
    // Begins as a null Value; the first set() turns it into a dictionary.
    Value d;
    d.set("maxParticles", 12);
    d.set("particleLifespan", 3.0);
    d.set("emitterType", 0);
    d.set("speed", "42");   // numbers written as text are read too
    d.set("textureFileName", "ring.png");
    // The second argument is the folder for the texture, with its slash: "fx/" and "ring.png" give
    // fx/ring.png. The rate again comes from count and life, 12 / 3.0 = 4.
    ParticleSystem* p = ParticleSystem::createWithDictionary(d, "fx/");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getTotalParticles(), 12);
    EXPECT_FLOAT_EQ(p->getEmissionRate(), 4.0f);
    EXPECT_FLOAT_EQ(p->getSpeed(), 42);
    EXPECT_EQ(p->texturePath(), "fx/ring.png");
    // A Value of another type gives null, not an effect with all its settings at zero.
    EXPECT_EQ(ParticleSystem::createWithDictionary(Value("not a dictionary")), nullptr);
}

} // namespace

namespace {

TEST_F(ParticleFileTest, NonFiniteAndAbsurdNumbersAreRefusedByKey) {
    const std::string dir = h.makeTempDir("absurd");
    const std::string path = dir + "/absurd.plist";
    std::FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    // 1e40 is a valid double but lies above the largest float, about 3.4e38, so it would turn
    // infinite when narrowed. The angle and the start size are written as text that names
    // non-finite numbers. gravityx is an ordinary value among them, to show that a refused key
    // does not spoil its neighbours.
    std::fputs("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
               "<key>maxParticles</key><integer>10</integer>"
               "<key>particleLifespan</key><real>1</real>"
               "<key>speed</key><real>1e40</real>"
               "<key>angle</key><string>nan</string>"
               "<key>startParticleSize</key><string>inf</string>"
               "<key>gravityx</key><real>5</real>"
               "</dict></plist>",
               f);
    // Closing writes out the buffered text; before that, the loader could find an empty file.
    std::fclose(f);
    h.log().clear();
    ParticleSystem* p = ParticleSystem::create(path);
    ASSERT_NE(p, nullptr);
    // A refused number reads as zero, just as a key left out does, and the load still succeeds.
    EXPECT_EQ(p->getSpeed(), 0);
    EXPECT_EQ(p->getAngle(), 0);
    EXPECT_EQ(p->getStartSize(), 0);
    EXPECT_EQ(p->getGravity().x, 5);
    // Each refused key needs one log line of its own, with the file's path and the key together,
    // so that whoever made the file can find the bad entry.
    for (const char* key : {"\"speed\"", "\"angle\"", "\"startParticleSize\""})
        EXPECT_EQ(h.log().countContaining(path + ": " + key), 1) << key;
}

} // namespace
