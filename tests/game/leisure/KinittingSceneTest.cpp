#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "engine/particles/ParticleSystem.h"
#include "engine/platform/ads/AdsManager.h"
#include "engine/platform/ads/scripted/ScriptedAdsBackend.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Label.h"
#include "services/AdsHelper.h"
#include "shell/AppDelegate.h"
#include "shell/LoadScene.h"
#include "KnittingTestSupport.h"

using engine::Vec2;

namespace knittest {
namespace {

const engine::Color3B kWhite(255, 255, 255);

// The opening: the banner and the colour list slide in over 3 s, the lists take
// no touches and rubbing does not knit; then the lists switch on and the hint sweeps.
TEST_F(KnittingScene, TheOpeningKeepsTheListsOffAndCountsNoKnitting) {
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(effects("Sound/voiceover/po_01.mp3"), 1);
    h.advance(0.1);   // the first tick has stopped the hands and the piece
    const float startY = pieceY();
    EXPECT_FALSE(knit->isKnitting());
    ASSERT_NE(knit->patternList(), nullptr);
    ASSERT_NE(knit->colorList(), nullptr);
    EXPECT_FALSE(knit->patternList()->isTouchEnabled());
    EXPECT_FALSE(knit->colorList()->isTouchEnabled());

    rub(2.6);   // up to 2.8 s: still in the opening
    EXPECT_FLOAT_EQ(pieceY(), startY);
    EXPECT_EQ(h.audio().countStartingWith(kLoop), 0);
    EXPECT_FALSE(knit->patternList()->isTouchEnabled());
    EXPECT_EQ(h.findByTag(KinittingScene::kHandHintTag), nullptr);
    // The banner is up and the colour list is on its way in.
    engine::Node* banner = h.findByTag(KinittingScene::kBannerTag);
    ASSERT_NE(banner, nullptr);
    EXPECT_NEAR(banner->getPositionY(), 512 + offset().y, 0.5);
    EXPECT_LT(knit->colorList()->getPositionX(), 0);
    EXPECT_GT(knit->colorList()->getPositionX(), -174);

    h.advance(0.3);
    EXPECT_TRUE(knit->patternList()->isTouchEnabled());
    EXPECT_TRUE(knit->colorList()->isTouchEnabled());
    EXPECT_FLOAT_EQ(knit->colorList()->getPositionX(), -174);
    EXPECT_TRUE(KinittingScene::s_knitEnabled);
    EXPECT_NE(h.findByTag(KinittingScene::kHandHintTag), nullptr);
    EXPECT_EQ(effects("Sound/through.mp3"), 2);
    // A tap on a colour during the opening did nothing; now rubbing knits.
    rub(0.5);
    EXPECT_LT(pieceY(), startY - 30);
}

// A finger that does not move, or moves outside the knitting area, knits nothing.
TEST_F(KnittingScene, StillFingersAndMovesOutsideTheAreaKnitNothing) {
    ASSERT_NE(openReady(), nullptr);
    const float startY = pieceY();
    const engine::Rect& r = knit->knitRect();
    struct Case { const char* what; Vec2 at; bool moves; };
    const Case cases[] = {
        {"held still in the area", area(), false},
        {"circling above the area", Vec2(r.midX(), r.maxY() + 100) + offset(), true},
        {"circling left of the area", Vec2(r.minX() - 60, r.midY()) + offset(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.moves) {
            rubAt(c.at, 60);
        } else {
            h.down(0, c.at);
            h.advance(1.0);
            h.up(0, c.at);
            h.step();
        }
        EXPECT_FLOAT_EQ(pieceY(), startY);
        EXPECT_FALSE(knit->isKnitting());
        EXPECT_EQ(h.audio().countStartingWith(kLoop), 0);
    }
    // A finger that starts outside and comes in knits as soon as it moves inside.
    h.down(0, Vec2(r.minX() - 60, r.midY()) + offset());
    h.step();
    rubMore(area(), 12);
    EXPECT_TRUE(knit->isKnitting());
}

// Knitting runs while the finger moves, stops within one tick of it stopping, and the
// loop sound is started once per knitting run and stopped with it.
TEST_F(KnittingScene, KnittingFollowsTheMovingFingerAndStopsWithinOneTick) {
    ASSERT_NE(openReady(), nullptr);
    const float startY = pieceY();
    const Vec2 leftHand = knit->sceneItems()[0]->getPosition();
    rub(1.0, false);   // still down
    EXPECT_TRUE(knit->isKnitting());
    // One second of knitting is a fifth of the piece's 400.
    EXPECT_NEAR(startY - pieceY(), 80, 6);
    EXPECT_NE(knit->sceneItems()[0]->getPosition(), leftHand);
    EXPECT_EQ(h.audio().countStartingWith(kLoop), 1);
    EXPECT_TRUE(loopPlaying());

    // The finger stops: the next tick takes its last move, the one after stops everything,
    // so the piece goes on by at most one tick's worth beyond that last move.
    const float lastMoveY = pieceY();
    int frames = 0;
    while (knit->isKnitting() && frames < 20) {
        h.step();
        ++frames;
    }
    EXPECT_LE(frames, 6);   // two ticks of 0.05 s at 60 frames a second
    EXPECT_LE(lastMoveY - pieceY(), 80 * 0.1f + 0.5f);
    EXPECT_FALSE(loopPlaying());
    const float stoppedY = pieceY();
    const Vec2 stoppedHand = knit->sceneItems()[0]->getPosition();
    h.advance(1.0);
    EXPECT_FLOAT_EQ(pieceY(), stoppedY);
    EXPECT_EQ(knit->sceneItems()[0]->getPosition(), stoppedHand);

    // Moving again starts a new run with its own loop, once.
    rubMore(area(), 30);
    EXPECT_TRUE(knit->isKnitting());
    EXPECT_LT(pieceY(), stoppedY - 20);
    EXPECT_EQ(h.audio().countStartingWith(kLoop), 2);
    EXPECT_TRUE(loopPlaying());
    h.up(0, area());
    h.advance(0.1);
    EXPECT_FALSE(loopPlaying());
}

// The yarn takes colour 0 at the first colour tick, and a chosen colour within 0.01 s;
// a new colour brings its own pattern list and its first pattern, and restarts the piece.
TEST_F(KnittingScene, ColoursTintTheYarnAndBringTheirPatterns) {
    engine::Scene* s = KinittingScene::scene(kConfig);
    ASSERT_NE(s, nullptr);
    knit = h.findFirst<KinittingScene>(s);
    EXPECT_EQ(knit->yarn()->getColor(), kWhite);
    h.run(s);   // one frame of 1/60 s: the first 0.01 s tick has run
    EXPECT_EQ(knit->yarn()->getColor(), KinittingScene::kYarnColors[0]);
    EXPECT_EQ(knit->appliedColor(), 0);
    h.advance(3.1);

    rub(1.0);
    h.advance(0.1);   // the finger is off and the knitting has stopped
    tapColor(3);
    EXPECT_EQ(knit->yarn()->getColor(), KinittingScene::kYarnColors[3]);
    EXPECT_TRUE(h.log().contains("m_colorIndex : 3"));
    ASSERT_NE(knit->patternList(), nullptr);
    EXPECT_EQ(knit->patternList()->getPlist(), "Image/MainGame/bg03_2/knitwear/knitwear_h4.plist");
    EXPECT_EQ(h.findAll<ListTableViewNode>().size(), 2u);
    EXPECT_EQ(knit->patternList()->getTag(), KinittingScene::kPatternListTag);
    EXPECT_EQ(pieceTexture(), "Image/MainGame/bg03_2/knitwear/c4/knit_1.png");
    // Back at the top, waiting for the finger.
    EXPECT_FLOAT_EQ(pieceY(), 750 + offset().y);
    h.advance(0.5);
    EXPECT_FLOAT_EQ(pieceY(), 750 + offset().y);
    EXPECT_EQ(effects("Sound/button_common.mp3"), 1);
    // The new list's buttons work: a pattern of the pink yarn.
    tapPattern(2);
    EXPECT_EQ(pieceTexture(), "Image/MainGame/bg03_2/knitwear/c4/knit_3.png");
}

// Choosing the colour already on the yarn keeps its list and picture but restarts the piece.
TEST_F(KnittingScene, TheSameColourKeepsItsListAndRestartsThePiece) {
    ASSERT_NE(openReady(), nullptr);
    tapPattern(1);
    const std::string texture = pieceTexture();
    ListTableViewNode* list = knit->patternList();
    rub(1.0);
    h.advance(0.1);
    ASSERT_LT(pieceY(), 750 + offset().y - 40);
    tapColor(0);
    EXPECT_EQ(knit->patternList(), list);
    EXPECT_EQ(pieceTexture(), texture);
    EXPECT_FLOAT_EQ(pieceY(), 750 + offset().y);
    EXPECT_TRUE(h.log().contains("m_colorIndex : 0"));
}

// The chosen pattern shows at 0.4, the one chosen before goes back to 0.3.
TEST_F(KnittingScene, TheSecondPatternShrinksTheFirst) {
    ASSERT_NE(openReady(), nullptr);
    EXPECT_FLOAT_EQ(patternButton(1)->getScale(), 0.3f);
    tapPattern(1);
    EXPECT_FLOAT_EQ(patternButton(1)->getScale(), 0.4f);
    EXPECT_EQ(pieceTexture(), "Image/MainGame/bg03_2/knitwear/c1/knit_2.png");
    EXPECT_TRUE(h.log().contains("bt->getTag() : 1"));
    tapPattern(3);
    EXPECT_FLOAT_EQ(patternButton(1)->getScale(), 0.3f);
    EXPECT_FLOAT_EQ(patternButton(3)->getScale(), 0.4f);
    EXPECT_EQ(pieceTexture(), "Image/MainGame/bg03_2/knitwear/c1/knit_4.png");
    // Its text stays off the screen.
    ASSERT_NE(patternButton(3)->getLabel(), nullptr);
    EXPECT_FALSE(patternButton(3)->getLabel()->isVisible());
}

// Five seconds of knitting (in two runs) finish the piece: the burst and the shine, the
// cheer, the basket coming to fetch it and the piece flying to the basket; the lists
// take no touches until it has arrived, and the knitting sound stops at the finish.
TEST_F(KnittingScene, FiveSecondsOfKnittingFinishThePiece) {
    ASSERT_NE(openReady(), nullptr);
    const Vec2 basketHome = knit->basket()->getPosition();
    EXPECT_EQ(basketHome, Vec2(984, 350) + offset());
    rub(2.0);
    h.advance(1.0);
    EXPECT_FALSE(knit->isKnitDone());
    h.down(0, area());
    h.step();
    int frames = 0;
    while (!knit->isKnitDone() && frames < 400) {
        rubMore(area(), 1);
        ++frames;
    }
    ASSERT_TRUE(knit->isKnitDone());
    const double finishedAt = h.now();
    auto until = [&](double t) { h.advance(finishedAt + t - h.now()); };
    // About three seconds more of rubbing (ticks of 0.05 s let a little more through).
    EXPECT_NEAR(frames * mbtest::Harness::kFrame, 3.0, 0.15);
    const Vec2 done = knit->piece()->getPosition();
    EXPECT_NEAR(done.y, 350 + offset().y, 0.5);
    EXPECT_FALSE(knit->patternList()->isTouchEnabled());
    EXPECT_FALSE(knit->colorList()->isTouchEnabled());
    EXPECT_EQ(effects("Sound/knit_yeah.mp3"), 1);
    int bursts = 0, shines = 0;
    for (engine::ParticleSystem* p : h.findAll<engine::ParticleSystem>()) {
        bursts += p->getZOrder() == 200 && p->getPosition().x == 384 + offset().x;
        shines += p->getZOrder() == 200 && p->getPosition() == done;
    }
    EXPECT_GE(bursts, 1);
    EXPECT_EQ(shines, 1);

    // The finger keeps rubbing through the finish: the hands rest and the sound is off.
    rubMore(area(), 6);
    EXPECT_FALSE(loopPlaying());
    const Vec2 hand = knit->sceneItems()[0]->getPosition();
    // A colour tapped during the finish is refused.
    h.up(0, area());
    tapColor(2);
    EXPECT_EQ(knit->colorIndex(), 0);
    EXPECT_EQ(knit->sceneItems()[0]->getPosition(), hand);

    until(2.1);   // the shine is gone, the basket is on its way
    for (engine::ParticleSystem* p : h.findAll<engine::ParticleSystem>()) EXPECT_NE(p->getPosition(), done);
    EXPECT_GT(knit->basket()->getPositionX(), done.x);
    EXPECT_LT(knit->basket()->getPositionX(), basketHome.x);
    until(3.02);   // the basket is under the piece, which sets off
    EXPECT_NEAR(knit->basket()->getPositionX(), done.x, 20);
    EXPECT_EQ(effects("Sound/knit_down.mp3"), 1);
    EXPECT_FALSE(knit->colorList()->isTouchEnabled());
    until(4.05);   // both are at the basket's place, and the lists are back
    EXPECT_EQ(knit->piece()->getPosition(), basketHome);
    EXPECT_EQ(knit->basket()->getPosition(), basketHome);
    EXPECT_FALSE(knit->isKnitDone());
    EXPECT_TRUE(knit->patternList()->isTouchEnabled());
    EXPECT_TRUE(knit->colorList()->isTouchEnabled());

    // A new piece can be started, and knits again.
    tapColor(2);
    EXPECT_EQ(knit->colorIndex(), 2);
    EXPECT_FLOAT_EQ(pieceY(), 750 + offset().y);
    rub(0.5);
    EXPECT_LT(pieceY(), 750 + offset().y - 20);
    EXPECT_TRUE(knit->sceneItems()[0]->getPosition() != hand);
}

// The drop-down closes by itself about 8.1 s after it opened, with the roll sound, and
// closes at once without it when a list button is tapped.
TEST_F(KnittingScene, TheDropDownClosesByItself) {
    ASSERT_NE(openReady(), nullptr);
    const Vec2 settings = knit->settingButton()->getPosition();
    h.tap(settings);
    h.step();
    EXPECT_EQ(effects("Sound/button_roll.mp3"), 1);
    h.advance(0.8);
    EXPECT_FALSE(KinittingScene::s_knitButtonIsPut);
    EXPECT_TRUE(knit->homeButton()->isVisible());
    EXPECT_NEAR(knit->mapButton()->getPositionY(), settings.y - 200, 0.5);
    const double opened = h.now();
    while (!KinittingScene::s_knitButtonIsPut && h.now() - opened < 12) h.step();
    // 81 ticks of 0.1 s once the opening has finished.
    EXPECT_NEAR(h.now() - opened, 8.1, 0.8);
    EXPECT_TRUE(KinittingScene::s_knitButtonIsPut);
    EXPECT_EQ(effects("Sound/button_roll.mp3"), 2);
    h.advance(1.0);
    EXPECT_FALSE(knit->homeButton()->isVisible());
    EXPECT_EQ(knit->mapButton()->getPosition(), settings);

    h.tap(settings);
    h.advance(0.8);
    ASSERT_FALSE(KinittingScene::s_knitButtonIsPut);
    tapPattern(2);
    EXPECT_TRUE(KinittingScene::s_knitButtonIsPut);
    EXPECT_EQ(effects("Sound/button_roll.mp3"), 3);
}

// Home goes through the loading scene; map opens the map menu over the scene.
TEST_F(KnittingScene, HomeAndMapButtons) {
    ASSERT_NE(openReady(), nullptr);
    const Vec2 settings = knit->settingButton()->getPosition();
    h.tap(settings);
    h.advance(0.8);
    h.tap(knit->mapButton()->getPosition());
    h.step();
    EXPECT_EQ(TWPopLayer::s_mapMenuOpener, 4);
    bool menu = false;
    for (engine::Node* n : knit->getChildren()) menu = menu || (dynamic_cast<TWPopLayer*>(n) && n->getZOrder() == 100);
    EXPECT_TRUE(menu);
}

// Home goes through the loading scene; a finger still knitting meanwhile does not leave
// the knitting sound behind.
TEST_F(KnittingScene, HomeGoesThroughTheLoadingScene) {
    ASSERT_NE(openReady(), nullptr);
    h.tap(knit->settingButton()->getPosition());
    h.advance(0.8);
    h.down(0, area());
    rubMore(area(), 12, 0);
    const Vec2 home = knit->homeButton()->getPosition();
    h.down(1, home);
    rubMore(area(), 2, 0);
    h.up(1, home);
    rubMore(area(), 40, 0);
    ASSERT_NE(h.scene(), nullptr);
    EXPECT_EQ(h.scene()->getTag(), LoadScene::kSceneTag);
    EXPECT_EQ(h.findFirst<KinittingScene>(), nullptr);
    EXPECT_EQ(h.audio().countStartingWith(kLoop), 1);
    EXPECT_FALSE(loopPlaying());
}

// A configuration that cannot be used builds no scene, with a line saying why.
class KnittingConfigs : public KnittingScene {
protected:
    std::string write(const std::string& name, const std::string& body) {
        const std::string dir = h.makeTempDir("knit");
        const std::string path = dir + "/" + name;
        std::ofstream(path) << body;
        return path;
    }
    static std::string plist(const std::string& dict) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + dict + "</dict></plist>\n";
    }
    static std::string items(const std::string& yarnAt, int count = 5) {
        const char* names[5] = {"knit_hand1.png", "knit_hand2.png", "knit_yarn.png", "knit_mask.png", "c1/knit_1.png"};
        const char* at[5] = {"{250,560}", "{518,560}", nullptr, "{554,315}", "{384,750}"};
        std::string s = "<key>SceneItems</key><array>";
        for (int i = 0; i < count; ++i)
            s += "<dict><key>name</key><string>Image/MainGame/bg03_2/knitwear/" + std::string(names[i]) +
                 "</string><key>location</key><string>" + (i == 2 ? yarnAt : at[i]) + "</string></dict>";
        return s + "</array>";
    }
};

TEST_F(KnittingConfigs, UnusableConfigurationsBuildNoScene) {
    struct Case { const char* what; std::string body; const char* line; };
    const Case cases[] = {
        {"not a property list", "garbage", "cannot read"},
        {"four items", plist(items("{60,-14}", 4) + "<key>m_knitRect</key><string>{{150,150},{440,560}}</string>"),
         "\"SceneItems\" must list"},
        {"no knitting area", plist(items("{60,-14}")), "no \"m_knitRect\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.log().clear();
        const std::string path = write("k.plist", c.body);
        EXPECT_EQ(KinittingScene::scene(path), nullptr);
        EXPECT_TRUE(h.log().contains(c.line));
    }
}

// A scene item whose picture is missing is skipped with a log line: an empty sprite keeps
// its role, and the scene still knits.
TEST_F(KnittingConfigs, AMissingPictureLeavesAnEmptyItem) {
    std::string body = items("{60,-14}") + "<key>m_knitRect</key><string>{{150,150},{440,560}}</string>";
    const std::string hand = "Image/MainGame/bg03_2/knitwear/knit_hand1.png";
    body.replace(body.find(hand), hand.size(), "Image/MainGame/bg03_2/knitwear/no_such_hand.png");
    ASSERT_NE(open(write("k.plist", plist(body)).c_str()), nullptr);
    EXPECT_TRUE(h.log().contains("cannot load scene item 0"));
    EXPECT_EQ(knit->sceneItems()[0]->getTexture(), nullptr);
    h.advance(3.1);
    const float y = pieceY();
    rub(0.5);
    EXPECT_LT(pieceY(), y - 20);
}

// Other screen shapes: the knitting area sits on the piece wherever the design area is
// centred, and the yarn stays in the right hand.
class KnittingTall : public KnittingScene {
protected:
    KnittingTall() : KnittingScene(engine::Size(540, 1170)) {}
};
class KnittingSquare : public KnittingScene {
protected:
    KnittingSquare() : KnittingScene(engine::Size(1200, 1200)) {}
};

void knitsOnThePiece(mbtest::Harness& h, KinittingScene* knit) {
    const float y = knit->piece()->getPositionY();
    // The upper right corner of the knitting area, by the needles: on these screens it lies
    // outside the area's rectangle taken in screen coordinates.
    const Vec2 onPiece = Vec2(565, 690) + kids::KSVisibleRect::getDesignOffset();
    h.down(0, onPiece);
    for (int f = 0; f < 30; ++f) {
        h.move(0, onPiece + Vec2(f % 2 ? 10 : -10, 0));
        h.step();
    }
    h.up(0, onPiece);
    h.step();
    EXPECT_LT(knit->piece()->getPositionY(), y - 20);
    // The yarn lies where the configuration puts it in the right hand, whatever the offset.
    EXPECT_EQ(knit->yarn()->getParent(), knit->sceneItems()[1]);
    EXPECT_EQ(knit->yarn()->getPosition(), Vec2(60, -14));
}

TEST_F(KnittingTall, KnitsOnThePiece) {
    ASSERT_NE(openReady(), nullptr);
    EXPECT_GT(offset().y, 100);
    knitsOnThePiece(h, knit);
}

TEST_F(KnittingSquare, KnitsOnThePiece) {
    ASSERT_NE(openReady(), nullptr);
    EXPECT_GT(offset().x, 100);
    knitsOnThePiece(h, knit);
}

} // namespace
} // namespace knittest

namespace knittest {
namespace {

// Played as a child would: double taps, a second finger, a cancelled touch, and the game
// sent to the background in the middle of knitting.
class KnittingPlay : public KnittingScene {
protected:
    void SetUp() override {
        engine::AdsManager::getInstance()->setBackend(&ads);
        AdsHelper::shareAdsHelper()->resetForTests();
        KnittingScene::SetUp();
    }
    void TearDown() override {
        KnittingScene::TearDown();
        engine::AdsManager::getInstance()->setBackend(nullptr);
    }
    engine::ScriptedAdsBackend ads;
};

TEST_F(KnittingPlay, DoubleTapsOnAColourAndAPattern) {
    ASSERT_NE(openReady(), nullptr);
    const Vec2 pink = centre(colorButton(3));
    h.tap(pink);
    h.step();
    h.tap(pink);
    h.step();
    EXPECT_EQ(h.findAll<ListTableViewNode>().size(), 2u);
    EXPECT_EQ(knit->patternList()->getPlist(), "Image/MainGame/bg03_2/knitwear/knitwear_h4.plist");
    EXPECT_EQ(knit->yarn()->getColor(), KinittingScene::kYarnColors[3]);
    const Vec2 heart = centre(patternButton(2));
    h.tap(heart);
    h.tap(heart);
    h.step();
    EXPECT_FLOAT_EQ(patternButton(2)->getScale(), 0.4f);
    EXPECT_EQ(pieceTexture(), "Image/MainGame/bg03_2/knitwear/c4/knit_3.png");
    // A colour choice replaces the list holding the chosen pattern; the old button lets go.
    tapColor(1);
    EXPECT_EQ(h.findAll<ListTableViewNode>().size(), 2u);
    tapPattern(0);
    EXPECT_FLOAT_EQ(patternButton(0)->getScale(), 0.4f);
    EXPECT_EQ(pieceTexture(), "Image/MainGame/bg03_2/knitwear/c2/knit_1.png");
}

TEST_F(KnittingPlay, ASecondFingerOnAPatternWhileTheFirstKnits) {
    ASSERT_NE(openReady(), nullptr);
    h.down(0, area());
    h.step();
    rubMore(area(), 30, 0);
    ASSERT_TRUE(knit->isKnitting());
    const Vec2 stripes = centre(patternButton(1));
    h.down(1, stripes);
    h.step();
    rubMore(area(), 3, 0);
    h.up(1, stripes);
    h.step();
    EXPECT_EQ(pieceTexture(), "Image/MainGame/bg03_2/knitwear/c1/knit_2.png");
    // The first finger goes on rubbing: the new piece knits.
    rubMore(area(), 30, 0);
    EXPECT_TRUE(knit->isKnitting());
    EXPECT_LT(pieceY(), 750 + offset().y - 20);
    h.up(0, area());
    h.advance(0.2);
    EXPECT_FALSE(knit->isKnitting());
    EXPECT_FALSE(loopPlaying());
}

TEST_F(KnittingPlay, ACancelledTouchAndTheBackgroundStopTheKnitting) {
    ASSERT_NE(openReady(), nullptr);
    rub(0.5, false);
    ASSERT_TRUE(loopPlaying());
    h.cancel(0);
    h.advance(0.1);
    EXPECT_FALSE(knit->isKnitting());
    EXPECT_FALSE(loopPlaying());

    AppDelegate app;
    rub(0.5, false);
    ASSERT_TRUE(loopPlaying());
    const float y = pieceY();
    app.applicationDidEnterBackground();
    h.step();
    EXPECT_EQ(h.audio().count("pause all"), 1);
    app.applicationWillEnterForeground();
    h.cancel(0);   // the system took the finger away
    h.advance(0.2);
    EXPECT_FALSE(knit->isKnitting());
    EXPECT_FALSE(loopPlaying());
    EXPECT_NEAR(pieceY(), y, 8.5);
    // And it knits again.
    rub(0.5);
    EXPECT_LT(pieceY(), y - 20);
}

// The content: the piece starts wholly above its mask's window (nothing shows), ends wholly
// inside it, and the knitting area covers the piece's window and the needles.
TEST_F(KnittingScene, ThePieceGrowsOutOfItsMask) {
    ASSERT_NE(open(), nullptr);
    engine::Node* mask = knit->clipper()->getStencil();
    ASSERT_NE(mask, nullptr);
    const engine::Rect window = mask->getBoundingBox();
    // Where the configuration puts the piece (the first frame has already moved it a little).
    engine::Rect start = knit->piece()->getBoundingBox();
    start.origin.y += 750 + offset().y - pieceY();
    EXPECT_GE(start.minY(), window.maxY() - 1);
    engine::Rect end = start;
    end.origin.y -= 400;
    EXPECT_TRUE(window.containsPoint(Vec2(end.minX(), end.minY())));
    EXPECT_TRUE(window.containsPoint(Vec2(end.maxX(), end.maxY() - 1)));
    const engine::Rect area = knit->knitRect();
    EXPECT_LE(area.minX(), end.minX() + 60);
    EXPECT_GE(area.maxX(), end.maxX() - 60);
    EXPECT_GE(area.maxY(), window.maxY());
}

} // namespace
} // namespace knittest
