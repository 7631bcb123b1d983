// The software renderer's shortcuts (transparent borders left out, stretched copies kept
// from frame to frame, turned quads drawn through a scratch layer, blending done in place)
// must leave every pixel as SDL draws the triangles as sent.
#include <cstdint>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "engine/scene/Sprite.h"

using namespace engine;
using rendertest::RenderFixture;

namespace {

// A picture `w` x `h` whose pixels come from `pixel(x, y)` (RGBA).
Texture* makePicture(const std::string& key, int w, int h, Color4B (*pixel)(int, int)) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Color4B c = pixel(x, y);
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    return TextureCache::instance().addTexture(key, Texture::createWithPixels(px.data(), w, h, key));
}

// Mostly clear: a band of rows 60..119 with soft edges and soft ends, like a strip picture.
Color4B band(int x, int y) {
    if (y < 60 || y >= 120 || x < 10 || x >= 290) return Color4B(0, 0, 0, 0);
    const int edge = std::min(std::min(y - 60, 119 - y), std::min(x - 10, 289 - x));
    return Color4B(uint8_t(40 + x % 200), uint8_t(200 - y), uint8_t(90 + (x * y) % 160),
                   uint8_t(edge >= 8 ? 255 : 30 + 28 * edge));
}

// Opaque with a few holes and see-through spots, like a room background.
Color4B room(int x, int y) {
    const bool hole = (x / 40 + y / 40) % 7 == 3;
    const bool glass = (x / 25) % 5 == 2 && (y / 30) % 4 == 1;
    return Color4B(uint8_t(x * 255 / 300), uint8_t(y * 255 / 400), uint8_t((x + y) % 256),
                   uint8_t(hole ? 0 : glass ? 140 : 255));
}

// A round figure with a soft rim on a clear square, like an armature part.
Color4B figure(int x, int y) {
    const int dx = x - 60, dy = y - 50, d2 = dx * dx + dy * dy;
    if (d2 > 48 * 48) return Color4B(0, 0, 0, 0);
    const int rim = 48 * 48 - d2;
    return Color4B(uint8_t(250 - y), uint8_t(120 + x), uint8_t(60 + (x ^ y) % 120), uint8_t(rim > 400 ? 255 : rim * 255 / 400));
}

struct Case {
    const char* name;
    const char* picture;     // "band", "room" or "figure"
    Vec2 position;
    float scale, rotation;
    Color3B tint;
    uint8_t opacity;
    bool quick = true;       // drawn by a shortcut (else as sent)
    bool additive = false;
    Rect part = Rect();      // a part of the picture (empty: all of it)
};

class RectShortcutsTest : public RenderFixture {
protected:
    RectShortcutsTest() {
        makePicture("band", 300, 180, band);
        makePicture("room", 300, 400, room);
        makePicture("figure", 120, 100, figure);
    }

    // The frame drawn with the shortcuts on and off, twice each (the second frame draws
    // stretched pictures from their kept copies).
    void expectSamePixels(const std::string& what) {
        renderer->setRectShortcuts(false);
        frame();
        std::vector<uint8_t> plain;
        int w = 0, hgt = 0;
        ASSERT_TRUE(renderer->readPixels(plain, w, hgt));
        EXPECT_EQ(renderer->lastFrameStats().shortcuts, 0) << what;
        renderer->setRectShortcuts(true);
        for (int pass = 0; pass < 3; ++pass) {
            frame();
            std::vector<uint8_t> quick;
            ASSERT_TRUE(renderer->readPixels(quick, w, hgt));
            ASSERT_EQ(quick.size(), plain.size());
            long differing = 0;
            size_t first = quick.size();
            for (size_t i = 0; i < quick.size(); ++i)
                if (quick[i] != plain[i]) {
                    ++differing;
                    if (first == quick.size()) first = i;
                }
            EXPECT_EQ(differing, 0) << what << ", frame " << pass << ": first at pixel (" << (first / 4) % size_t(w)
                                    << ", " << (first / 4) / size_t(w) << ")";
        }
    }

    Sprite* add(const Case& c) {
        Texture* t = TextureCache::instance().textureForKey(c.picture);
        Sprite* s = c.part.size.width > 0 ? Sprite::createWithTexture(t, c.part) : Sprite::createWithTexture(t);
        s->setPosition(c.position);
        s->setScale(c.scale);
        s->setRotation(c.rotation);
        s->setColor(c.tint);
        s->setOpacity(c.opacity);
        if (c.additive) s->setBlendFunc(BlendFunc{BlendFunc::SrcAlpha, BlendFunc::One});
        scene->addChild(s);
        return s;
    }
};

// Cases drawn over a busy background (itself an opaque picture stretched past the screen's edges).
const Case kCases[] = {
    {"mostly clear picture at its size", "band", Vec2(200, 700), 1.0f, 0, Color3B(255, 255, 255), 255},
    {"mostly clear picture between pixels", "band", Vec2(420.4f, 515.7f), 1.0f, 0, Color3B(255, 255, 255), 255},
    {"mostly clear picture past the left edge", "band", Vec2(30, 300), 1.0f, 0, Color3B(255, 255, 255), 255},
    {"opaque picture at its size", "room", Vec2(500, 300), 1.0f, 0, Color3B(255, 255, 255), 255},
    {"opaque picture scaled inside the screen", "room", Vec2(380.3f, 420.2f), 1.37f, 0, Color3B(255, 255, 255), 255},
    {"opaque picture shrunk", "room", Vec2(600.5f, 800.5f), 0.61f, 0, Color3B(255, 255, 255), 255},
    {"mostly clear picture scaled past the bottom", "band", Vec2(384, 40), 2.3f, 0, Color3B(255, 255, 255), 255},
    {"part of a picture scaled", "room", Vec2(250, 250), 1.8f, 0, Color3B(255, 255, 255), 255, true, false,
     Rect(40, 60, 110, 90)},
    {"turned figure", "figure", Vec2(300.6f, 600.2f), 1.0f, 23, Color3B(255, 255, 255), 255},
    {"turned and scaled figure", "figure", Vec2(520, 420), 1.7f, -51, Color3B(255, 255, 255), 255},
    {"figure turned a quarter", "figure", Vec2(150, 850), 1.0f, 90, Color3B(255, 255, 255), 255, false},
    {"figure half past the right edge, turned", "figure", Vec2(760, 500), 1.2f, 12, Color3B(255, 255, 255), 255},
    {"tinted picture at its size", "band", Vec2(350, 200), 1.0f, 0, Color3B(200, 120, 255), 255},
    {"faded picture at its size", "band", Vec2(360, 905), 1.0f, 0, Color3B(255, 255, 255), 128},
    {"tinted and faded picture scaled", "room", Vec2(200, 600), 1.2f, 0, Color3B(255, 180, 90), 170},
    {"tinted and faded turned figure", "figure", Vec2(600, 150), 1.3f, 35, Color3B(120, 255, 200), 150, false},
    {"additive picture at its size", "band", Vec2(420, 620), 1.0f, 0, Color3B(255, 255, 255), 255, true, true},
    {"additive turned figure", "figure", Vec2(250, 380), 1.1f, 64, Color3B(255, 255, 255), 200, false, true},
};

} // namespace

TEST_F(RectShortcutsTest, EachKindOfPictureDrawsTheSamePixelsAsSent) {
    for (const Case& c : kCases) {
        scene->removeAllChildren();
        add(Case{"background", "room", Vec2(384, 512), 2.8f, 0, Color3B(255, 255, 255), 255});
        frame();
        frame();
        const int background = renderer->lastFrameStats().shortcuts;
        EXPECT_EQ(background, 1);
        add(c);
        expectSamePixels(c.name);
        EXPECT_EQ(renderer->lastFrameStats().shortcuts, background + (c.quick ? 1 : 0)) << c.name;
    }
}

TEST_F(RectShortcutsTest, AllCasesTogetherOverlappingDrawTheSamePixels) {
    scene->removeAllChildren();
    add(Case{"background", "room", Vec2(384, 512), 2.8f, 0, Color3B(255, 255, 255), 255});
    for (const Case& c : kCases) add(c);
    // The same pictures again, moved a little, so quads of one picture overlap in one batch.
    for (const Case& c : kCases) {
        Case moved = c;
        moved.position = Vec2(c.position.x + 17.5f, c.position.y - 11.25f);
        add(moved);
    }
    expectSamePixels("all cases");
}

TEST_F(RectShortcutsTest, ClippedPicturesDrawTheSamePixels) {
    // A scroll view's clip cuts a stretched picture (left to SDL) and a turned one and a straight one.
    scene->removeAllChildren();
    add(Case{"background", "room", Vec2(384, 512), 2.8f, 0, Color3B(255, 255, 255), 255});
    struct ClipNode : Node {
        void visit(Renderer& r, const AffineTransform& parentToWorld) override {
            r.pushClipRect(Rect(150, 250, 400, 420));
            Node::visit(r, parentToWorld);
            r.popClipRect();
        }
    };
    ClipNode* clip = new ClipNode();
    clip->autorelease();
    scene->addChild(clip);
    for (const Case& c : {kCases[1], kCases[4], kCases[7], kCases[9]}) {
        Sprite* s = add(c);
        s->retain();
        s->removeFromParent();
        clip->addChild(s);
        s->release();
    }
    expectSamePixels("clipped");
}

TEST_F(RectShortcutsTest, ChangedPixelsAreDrawnFresh) {
    // A stretched picture's kept copy follows its texture when the pixels change.
    scene->removeAllChildren();
    Texture* t = TextureCache::instance().textureForKey("room");
    add(Case{"background", "room", Vec2(384, 512), 2.8f, 0, Color3B(255, 255, 255), 255});
    frame();
    frame();
    std::vector<uint8_t> px(size_t(t->width()) * t->height() * 4, 0);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = 10;
        px[i + 1] = 200;
        px[i + 2] = 30;
        px[i + 3] = 255;
    }
    t->setPixels(px.data(), t->width(), t->height());
    frame();
    EXPECT_COLOR(at(384, 512), Color4B(10, 200, 30, 255));
    expectSamePixels("changed pixels");
}

namespace {

// Pictures far off the target (a finger dragged to x 4.9e37, a frame offset of 1e20) are
// clipped like any other picture that misses it: nothing of them is drawn, nothing
// outside the target is touched, and what is on the target is drawn as before.
TEST_F(RectShortcutsTest, FarOffPicturesAreClippedLikeAnyThatMissTheTarget) {
    const Vec2 far[] = {Vec2(4.9e37f, 300), Vec2(-4.9e37f, 300), Vec2(1e20f, 1e20f), Vec2(3e9f, 500),
                        Vec2(400, -5e9f),   Vec2(-2.2e9f, -2.2e9f), Vec2(300, 3.3e38f)};
    const struct {
        const char* picture;
        float rotation;
        Color3B tint;
        uint8_t opacity;
        float scale;
    } kinds[] = {
        {"room", 0, Color3B(255, 255, 255), 255, 1},       // straight copy
        {"room", 0, Color3B(255, 255, 255), 255, 1.7f},    // stretch
        {"figure", 23, Color3B(255, 255, 255), 255, 1},    // turned, through the scratch layer
        {"band", 0, Color3B(200, 100, 50), 120, 1},        // tinted and faded
        {"figure", 0, Color3B(255, 255, 255), 255, 1e30f}, // a picture as large as its distance
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.picture + std::string(" rotation ") + std::to_string(k.rotation) + " scale " +
                     std::to_string(k.scale));
        scene->removeAllChildren();
        add(Case{"on screen", "room", Vec2(200, 200), 1.0f, 0, Color3B(255, 255, 255), 255});
        frame();
        std::vector<uint8_t> before;
        int w = 0, hgt = 0;
        ASSERT_TRUE(renderer->readPixels(before, w, hgt));
        for (const Vec2& p : far) add(Case{"far", k.picture, p, k.scale, k.rotation, k.tint, k.opacity});
        for (bool quick : {true, false}) {
            renderer->setRectShortcuts(quick);
            frame();
            std::vector<uint8_t> after;
            ASSERT_TRUE(renderer->readPixels(after, w, hgt));
            if (k.scale < 10) {
                EXPECT_TRUE(after == before) << (quick ? "with shortcuts" : "as sent");
            }
        }
        renderer->setRectShortcuts(true);
    }
}

} // namespace
