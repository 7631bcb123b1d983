/*
 * Drives the treatment scenes frame by frame through a simulated screen and checks the whole life
 * of a tool drag: entrance, pick-up, release or cancel, completion and leaving the scene. The
 * fixture opens a scene and keeps it in doctor, and the harness h feeds in fingers and time.
 * FakeTool takes the place of the tool layers and writes each call it receives into a journal, so
 * a test can compare what the scene forwarded with what the scene itself shows. Sounds, the log,
 * ads and stored settings are read back in the same way. The journal and the sound lines add up
 * until a test clears them, so expected counts depend on where that happens. Two tests look only
 * at pictures: the help banners and the strip icons.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureAnimation.h"
#include "engine/data/Plist.h"
#include "engine/director/Transition.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/input/TouchInput.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Sprite.h"
#include "kids/KSButton.h"
#include "shell/AppDelegate.h"
#include "shell/LoadScene.h"
#include "treatment/Role.h"

#include "DoctorTestSupport.h"

using engine::Node;
using engine::Vec2;

namespace doctortest {
namespace {

// The screen in design units. Button places are written as distances from the right and top edges,
// so W - 716 is 52 from the left edge and mirrors W - 52 on the other side, while H - 262 is a
// height of 762.
constexpr float W = 768, H = 1024;

// Compares each axis on its own, with the limit included, so the accepted area is a square. With
// the default tolerance an offset of (0.5, 0.5) still passes, although the distance is about 0.71.
bool near(Vec2 a, Vec2 b, float tolerance = 0.5f) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

// Gives a copy of the journal as it stands at the moment of the call, so it must be called again
// after each new event. Clearing has to go through FakeTool::journal() itself. Using front() or
// back() on the result needs at least one recorded call.
std::vector<std::string> calls() { return FakeTool::journal(); }

// --- entrance --------------------------------------------------------------------------------

TEST_F(TreatmentScene, TheEntranceKeepsTouchesOffUntilTheHandHintThenFadesTheButtonsIn) {
    engine::UserDefaults::instance().setBoolForKey("appOut", true);   // left over from an earlier run
    ASSERT_NE(open(kMother), nullptr);
    // The fallback passed in is true, so the check can pass only if the scene has really stored
    // false while opening.
    EXPECT_FALSE(engine::UserDefaults::instance().getBoolForKey("appOut", true));
    EXPECT_TRUE(h.log().contains("init all the tools of this scene , 6 tools have been find."));
    EXPECT_EQ(h.scene()->getTag(), Doctor::kSceneTag);
    EXPECT_EQ(effects("Sound/warn.mp3"), 1);
    // Every entry was set up once, in strip order, with its own sprite named as the one being set up.
    EXPECT_EQ(FakeTool::setUps(), (std::vector<std::string>{"0 S1_sphygmomanometer sprite", "1 S1_stethoscope sprite",
                                                             "2 S1_thermometer sprite", "3 S1_vitamin sprite",
                                                             "4 S1_weight sprite", "5 S1_b sprite"}));
    // Three icons to a screen width, on a strip twice as wide: the last three wait beyond the edge.
    ASSERT_EQ(doctor->m_iconSprites.size(), 6u);
    // A third of the screen is 256, so the icons start at 70, 326, 582, 838, 1094 and 1350, and
    // the fourth already lies past 768. They must be children of the scrolling container, or they
    // would stay put when the strip is dragged.
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(doctor->m_iconSprites[i]->getPositionX(), i * W / 3 + 70) << i;
        EXPECT_EQ(doctor->m_iconSprites[i]->getParent(), doctor->m_toolStrip->getContainer());
    }

    for (kids::KSButton* b : {doctor->m_nextButton, doctor->m_backButton, doctor->m_settingButton})
        EXPECT_FALSE(b->isVisible());
    EXPECT_FALSE(doctor->isTouchEnabled());

    // A finger on an icon during the entrance picks nothing up.
    h.advance(1.0);
    // The ticks at 0.3, 0.6 and 0.9 s have been counted by now.
    EXPECT_EQ(doctor->m_sceneInCount, 3);
    h.down(0, icon(0));
    h.step();
    h.move(0, icon(0) + Vec2(0, 120));
    h.step();
    h.up(0, icon(0) + Vec2(0, 120));
    h.step();
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(FakeTool::alive(), 0);
    EXPECT_FALSE(toolSprite(0)->isVisible());

    // Six ticks of 0.3 s, one more that finds the count complete, then 0.2 s to the hint.
    h.advance(1.0);   // 2.0 s
    EXPECT_EQ(doctor->m_sceneInCount, 6);
    EXPECT_FALSE(doctor->isTouchEnabled());
    // About 2.0 s have gone by, and the hint is due after seven ticks of 0.3 s plus 0.2 s, which
    // is 2.3 s. The limit of 0.5 s therefore leaves a margin of about 0.2 s.
    ASSERT_TRUE(waitForHint(0.5));
    EXPECT_NEAR(h.now(), 2.3, 0.05);

    // The hand is looked up by its picture among all sprites. Searching for a part of the path
    // lets it match even when a directory stands in front.
    engine::Sprite* hand = nullptr;
    for (engine::Sprite* s : h.findAll<engine::Sprite>())
        if (s->texturePath().find("Image/EAR-UI/ui_hand_lead.png") != std::string::npos) hand = s;
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->getParent(), doctor);
    EXPECT_EQ(hand->getZOrder(), 100);
    const Vec2 start = hand->getPosition();
    EXPECT_GT(start.y, 0);   // on screen, under the icon row
    EXPECT_LT(start.y, icon(0).y);
    // The buttons are already visible here but less than a quarter opaque, which shows that they
    // fade in from nothing and do not pop up. Half a second later they must be at the full 255.
    for (kids::KSButton* b : {doctor->m_nextButton, doctor->m_backButton, doctor->m_settingButton}) {
        EXPECT_TRUE(b->isVisible());
        EXPECT_LT(b->getOpacity(), 60);
    }
    for (kids::KSButton* b : {doctor->m_homeButton, doctor->m_mapButton, doctor->getMusicButton()})
        EXPECT_FALSE(b->isVisible());
    h.advance(0.5);
    for (kids::KSButton* b : {doctor->m_nextButton, doctor->m_backButton, doctor->m_settingButton})
        EXPECT_EQ(b->getOpacity(), 255);
    // This completes 1.0 s since the hint, the time the hand needs for its sweep of 600 to the
    // right. The way back takes about as long, and then the hand must hide itself.
    h.advance(0.5);
    EXPECT_TRUE(near(hand->getPosition(), start + Vec2(600, 0), 1));
    h.advance(1.05);
    EXPECT_TRUE(near(hand->getPosition(), start, 1));
    EXPECT_FALSE(hand->isVisible());
}

TEST_F(TreatmentScene, TheSceneShowsTheBannerAndLeavesTheInterstitialHidden) {
    AdsHelper::shareAdsHelper()->setAdsVisibility(false);   // as start-up leaves it
    // Clearing comes after the visibility call, so a request made by that call is not counted
    // against the scene.
    ads.clearRequests();
    ASSERT_NE(open(kBath), nullptr);
    EXPECT_TRUE(ads.isVisible(engine::ADS_TYPE_BANNER));
    EXPECT_FALSE(ads.isVisible(engine::ADS_TYPE_INTERSTITIAL));
    const auto& r = ads.requests();
    // The list of requests would also reveal an interstitial that was shown and hidden again while
    // the scene opened, which the visibility check above cannot see.
    EXPECT_EQ(std::count(r.begin(), r.end(), std::string("visible interstitial 1")), 0);
}

TEST_F(TreatmentScene, TheButtonsSitAtTheScreenEdgesAndTheGroupUnderTheSettingButton) {
    ASSERT_NE(openReady(kMother), nullptr);
    EXPECT_EQ(doctor->m_nextButton->getPosition(), Vec2(W - 52, H - 162));
    EXPECT_EQ(doctor->m_backButton->getPosition(), Vec2(W - 716, H - 162));
    // While folded, the whole group is stacked on one point, (52, 762). The unfolding and folding
    // tests measure their distances from it.
    for (kids::KSButton* b : {doctor->m_settingButton, doctor->m_homeButton, doctor->m_mapButton,
                              doctor->getMusicButton()})
        EXPECT_EQ(b->getPosition(), Vec2(W - 716, H - 262));
    Node* menu = doctor->getChildByTag(Doctor::kMenuTag);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getZOrder(), 10);
    EXPECT_FLOAT_EQ(doctor->m_settingButton->getNormalImage()->getScale(), 0.9f);
}

TEST_F(TreatmentScene, AFingerBetweenIconsScrollsTheStripWhoseEndsHoldIt) {
    ASSERT_NE(openReady(kMother), nullptr);
    engine::ScrollView* strip = doctor->m_toolStrip;
    EXPECT_FLOAT_EQ(strip->getContentOffset().x, 0);   // the icons have slid in to the left end
    // The fifth icon starts at 1094 and its middle is 70 further, at 1164, well past the right
    // edge.
    EXPECT_GT(icon(4).x, W);
    const float y = icon(0).y;
    // Halfway between the middles at 140 and 396 is 268. The icons cover 70 to 210 and 326 to 466,
    // so this point touches neither and the finger reaches the strip itself.
    const float gap = (icon(0).x + icon(1).x) * 0.5f;
    h.drag(Vec2(gap, y), Vec2(gap - 300, y), 0.5);
    h.advance(1.0);
    // The content is two screens wide, so the offset can run from 0 down to -768. These two checks
    // accept a resting place more than 200 along and still inside that range.
    EXPECT_LT(strip->getContentOffset().x, -200);
    EXPECT_GE(strip->getContentOffset().x, -W);
    EXPECT_TRUE(calls().empty());   // dragging the strip picks nothing up
    // The tap below needs the whole fifth icon on screen. A shift of 300 would leave its middle at
    // 1164 - 300 = 864, so the strip has to glide on after the finger has gone, to at least 466 in
    // all, to bring it under 698.
    ASSERT_LT(icon(4).x, W - 70);
    h.tap(icon(4));
    EXPECT_EQ(calls().front(), "touchDown icon");
    EXPECT_EQ(doctor->m_CurIndex, 4);

    // Offsets past either end snap back to it.
    const float oy = strip->getContentOffset().y;
    strip->setContentOffset(Vec2(40, oy));
    EXPECT_FLOAT_EQ(strip->getContentOffset().x, 0);
    strip->setContentOffset(Vec2(-W - 40, oy));
    EXPECT_FLOAT_EQ(strip->getContentOffset().x, -W);
    EXPECT_FLOAT_EQ(strip->getContentOffset().y, oy);
}

// Whatever the screen's shape, the strip spans the screen as on 3:4: three icons
// to a screen width, the first one at the left edge, the third one inside the right edge.
TEST_F(TreatmentScene, TheStripSpansTheScreenOnEveryShape) {
    for (engine::Size frame : {engine::Size(768, 1024), engine::Size(1200, 1200), engine::Size(540, 1170)}) {
        SCOPED_TRACE(frame.width);
        engine::Director::instance().setFrameSize(frame);
        // The new frame size is fitted before the scene is opened, so that the scene is laid out
        // for it. The width is then read back in design units, because the frame's own width is in
        // another scale.
        mbtest::fitGameScreen();
        const float w = engine::Director::instance().getVisibleSize().width;
        ASSERT_NE(openReady(kMother), nullptr);
        engine::ScrollView* strip = doctor->m_toolStrip;
        const Vec2 left = strip->convertToWorldSpace(Vec2(0, 0));
        const Vec2 right = strip->convertToWorldSpace(Vec2(strip->getContentSize().width, 0));
        EXPECT_NEAR(left.x, 0, 0.5f);
        EXPECT_NEAR(right.x, w, 0.5f);
        // An icon's middle is its left edge at 70 plus half of its 140. On a width of 768 the
        // third one has its middle at 512 + 140 = 652 and ends at 722, inside the screen.
        EXPECT_NEAR(icon(0).x, 140, 0.5f);
        EXPECT_NEAR(icon(2).x, 2 * w / 3 + 140, 0.5f);
        EXPECT_LT(icon(2).x + 70, w);
        // The banner under the strip reaches both sides.
        const engine::Rect ban = doctor->m_bgBan->getBoundingBox();
        EXPECT_LE(ban.minX(), 0);
        EXPECT_GE(ban.maxX(), w);
    }
}

TEST_F(TreatmentScene, ThePatientPlaysTheRequestedMovementAtTheThreeSecondTick) {
    ASSERT_NE(openReady(kMother), nullptr);
    ASSERT_NE(doctor->m_role, nullptr);
    engine::ArmatureAnimation* animation = doctor->m_role->m_armature->getAnimation();
    auto named = [&] {
        const std::string m = animation->getCurrentMovementID();
        return m == "smile" || m == "cry" || m == "play" || m == "no";
    };
    // A state without a movement plays nothing.
    doctor->m_rolePending = true;
    // 200 frames are about 3.3 s, longer than the patient's 3 s timer, so at least one tick falls
    // inside the loop while the request is pending. The role state is left as the scene opened it.
    for (int f = 0; f < 200; ++f) {
        h.step();
        ASSERT_FALSE(named());
    }
    struct Case { int state; const char* movement; bool staysPending; };
    // Each row asks for a movement other than the one before, so a movement left over from the
    // previous row cannot pass as the new one. Only state 1 uses up its request when it plays; the
    // others stay pending.
    for (Case c : {Case{2, "smile", true}, Case{3, "cry", true}, Case{4, "play", true}, Case{1, "no", false}}) {
        SCOPED_TRACE(c.movement);
        doctor->m_roleState = c.state;
        doctor->m_rolePending = true;
        bool played = false;
        // 190 frames are just over one 3 s tick. The loop stops on the very frame the movement
        // starts, so the pending flag checked below is the one that this tick left behind.
        for (int f = 0; f < 190 && !played; ++f) {
            h.step();
            played = animation->getCurrentMovementID() == c.movement;
        }
        EXPECT_TRUE(played);
        EXPECT_EQ(doctor->m_rolePending, c.staysPending);
    }
}

// --- picking a tool up -----------------------------------------------------------------------

TEST_F(TreatmentScene, APickUpSquashesTheIconHandsTheFingerToTheToolAndShowsItsHelp) {
    ASSERT_NE(openReady(kMother), nullptr);
    // Forgets the sounds of the entrance, so the counts below belong to the pick-up alone.
    h.audio().clearLines();
    kids::KSSprite* icon0 = doctor->m_iconSprites[0];
    const Vec2 finger = icon(0);
    h.down(0, finger);
    h.step();
    EXPECT_EQ(calls(), (std::vector<std::string>{"touchDown icon"}));
    EXPECT_EQ(engine::UserDefaults::instance().getIntegerForKey("DoctorState"), Doctor::TouchDown);
    EXPECT_EQ(doctor->m_CurIndex, 0);
    EXPECT_EQ(doctor->m_usingSprite, toolSprite(0));
    ASSERT_NE(FakeTool::last(), nullptr);
    EXPECT_EQ(FakeTool::last()->getParent(), doctor);
    EXPECT_EQ(FakeTool::last()->getZOrder(), 40);   // the row's z-order: over the dragged sprite (30)
    EXPECT_EQ(FakeTool::last()->m_toolSprite, toolSprite(0));
    EXPECT_TRUE(toolSprite(0)->isVisible());
    EXPECT_TRUE(near(toolSprite(0)->getPosition(), finger));
    EXPECT_FALSE(icon0->getChildByTag(ToolIconImage)->isVisible());
    EXPECT_EQ(effects("Sound/pick_tools.mp3"), 1);
    EXPECT_EQ(effects("Sound/voiceover/vo_01.mp3"), 1);

    // The squash: to (1.08, 0.9), to (0.9, 1.08), back to (1, 1), 0.1 s each.
    float lowX = 2, highX = 0, lowY = 2, highY = 0;
    // The extremes begin outside the possible range, so the first frame replaces them. The two
    // times hold the first frame of each peak, because a later equal value does not count as
    // higher.
    double wideAt = 0, tallAt = 0;
    // 20 frames are about 0.33 s, enough for the three steps of 0.1 s and a little more, so the
    // icon is back at its normal size when the loop ends.
    for (int f = 0; f < 20; ++f) {
        h.step();
        if (icon0->getScaleX() > highX) { highX = icon0->getScaleX(); wideAt = h.now(); }
        if (icon0->getScaleY() > highY) { highY = icon0->getScaleY(); tallAt = h.now(); }
        lowX = std::min(lowX, icon0->getScaleX());
        lowY = std::min(lowY, icon0->getScaleY());
    }
    EXPECT_NEAR(highX, 1.08, 0.005);
    EXPECT_NEAR(lowY, 0.9, 0.005);
    EXPECT_NEAR(lowX, 0.9, 0.005);
    EXPECT_NEAR(highY, 1.08, 0.005);
    EXPECT_NEAR(tallAt - wideAt, 0.1, 0.02);
    EXPECT_FLOAT_EQ(icon0->getScaleX(), 1);
    EXPECT_FLOAT_EQ(icon0->getScaleY(), 1);

    // The finger now drags the tool sprite; moves outside the targets go to the tool.
    h.move(0, finger + Vec2(0, 40));
    h.step();
    h.move(0, finger + Vec2(0, 80));
    h.step();
    // The first check of the position holds right after the pick-up; this one shows that the
    // sprite keeps following the finger and was not merely placed there once.
    EXPECT_TRUE(near(toolSprite(0)->getPosition(), finger + Vec2(0, 80)));
    EXPECT_EQ(calls(), (std::vector<std::string>{"touchDown icon", "touchMove 1", "touchMove 2"}));

    // The help banner slid in from beyond the right edge and goes again.
    auto banners = h.findAll<engine::NineSliceSprite>(doctor);
    ASSERT_EQ(banners.size(), 1u);
    engine::NineSliceSprite* help = banners[0];
    EXPECT_EQ(help->getZOrder(), 14);
    h.advance(0.8);   // 1.1 s after the pick-up
    // In by 80 + half its width: its middle stops 80 inside the right edge.
    EXPECT_NEAR(help->getPositionX(), W - 80, 1);
    EXPECT_NEAR(help->getPositionY(), 50 + H * 0.25f, 0.5);
    h.up(0, finger + Vec2(0, 80));
    h.step();
    h.advance(3.0);
    EXPECT_TRUE(h.findAll<engine::NineSliceSprite>(doctor).empty());
    // The pointer has to be cleared together with the node, since a pointer to a removed banner
    // would dangle at the next pick-up.
    EXPECT_EQ(doctor->m_helpWords, nullptr);
}

// A banner's middle stops 80 inside the right edge: every help picture keeps what
// it shows in the part that is then on screen, and is see-through beyond it.
TEST(HelpBanners, ShowEverythingInThePartThatSlidesOnScreen) {
    mbtest::Harness h;
    int checked = 0;
    for (const char* key : {"S1_sphygmomanometer", "S1_b", "S1_stethoscope", "S1_thermometer", "S1_vitamin",
                            "S1_weight", "S3_soap", "S3_showerheads", "S3_towel", "S3_thermometer", "S4_diapers",
                            "S4_nipple", "S4_powder", "S4_milk", "S4_toy"}) {
        SCOPED_TRACE(key);
        const ToolSet* row = findToolSet(key);
        ASSERT_NE(row, nullptr);
        engine::RefPtr<engine::Texture> picture(engine::Texture::createWithFile(row->helpImage));
        ASSERT_NE(picture.get(), nullptr);
        // The picture's middle stops 80 inside the right edge, so its left half and 80 more
        // columns are on screen. For a width of 400 that is 280 columns shown and 120 that stay
        // outside.
        const int w = picture->width(), shown = w / 2 + 80;
        int opaqueInside = 0, opaqueOutside = 0;
        // Pixels with an alpha of 8 or less count as see-through, which lets faint soft edges
        // pass. The conditional chooses which of the two counters goes up.
        for (int y = 0; y < picture->height(); ++y)
            for (int x = 0; x < w; ++x)
                if (picture->pixelAt(x, y).a > 8) ++(x < shown ? opaqueInside : opaqueOutside);
        EXPECT_EQ(opaqueOutside, 0) << "of " << w << " columns " << w - shown << " stay beyond the edge";
        // An empty picture would satisfy the check above, so more than half of the visible part
        // must also be drawn.
        EXPECT_GT(opaqueInside, shown * picture->height() / 2);
        ++checked;
    }
    EXPECT_EQ(checked, 15);
}

// A done tool's check mark (the star at scale 0.2, its middle at (98, 36) of the
// 140 x 140 icon) covers the icon picture's lower right: no letter of the tool's
// name may lie there. Letters are white with a dark ink outline.
TEST(StripIcons, TheCheckMarkLeavesTheToolsNameReadable) {
    mbtest::Harness h;
    // The three channel differences are added up before the comparison. Differences of 10, 15 and
    // 20 give 45 and count as ink, while 25 on each channel gives 75 and does not.
    auto isInk = [](engine::Color4B c) {
        return c.a > 200 && std::abs(c.r - 0x5c) + std::abs(c.g - 0x4a) + std::abs(c.b - 0x6b) < 60;
    };
    auto isWhite = [](engine::Color4B c) { return c.a > 200 && c.r > 235 && c.g > 235 && c.b > 235; };
    int pictures = 0;
    for (const char* config : {kMother, kBath, kCare}) {
        const engine::Value plist = engine::Plist::readFile(config);
        for (const engine::Value& name : plist["ToolNames"].asArray()) {
            const std::string file = plist[name.asString()]["iconImg"].asString();
            SCOPED_TRACE(file);
            engine::RefPtr<engine::Texture> picture(engine::Texture::createWithFile(file));
            ASSERT_NE(picture.get(), nullptr);
            // The picture is centred on the icon; the check mark's box in its pixels (rows downwards).
            const int ox = (140 - picture->width()) / 2, oy = (140 - picture->height()) / 2;
            // The mark covers 30 on each side of (98, 36), so 68 to 128 across and 6 to 66 up.
            // Rows count downwards, so the heights are taken from the bottom. With a 120 by 120
            // picture this gives columns 58 to 118 and rows 64 to 124, and letters cuts off what
            // lies past the last row.
            const int x0 = 68 - ox, x1 = 128 - ox, y0 = picture->height() - (66 - oy), y1 = picture->height() - (6 - oy);
            // White pixels with an ink outline next to them, in a box of the picture.
            auto letters = [&](int left, int top, int right, int bottom) {
                int n = 0;
                for (int y = std::max(0, top); y < std::min(picture->height(), bottom); ++y)
                    for (int x = std::max(0, left); x < std::min(picture->width(), right); ++x) {
                        if (!isWhite(picture->pixelAt(x, y))) continue;
                        bool outlined = false;
                        // Looks through the five by five pixels around the white one and stops at
                        // the first ink. White areas of the drawing without ink close by are
                        // therefore not taken for letters.
                        for (int dy = -2; dy <= 2 && !outlined; ++dy)
                            for (int dx = -2; dx <= 2 && !outlined; ++dx)
                                outlined = isInk(picture->pixelAt(x + dx, y + dy));
                        n += outlined;
                    }
                return n;
            };
            // The name is written along the top, above the drawing, where the check mark never comes.
            const int nameLetters = letters(0, 0, picture->width(), 24);
            const int underCheck = letters(x0, y0, x1, y1);
            EXPECT_GT(nameLetters, 40);
            // The drawing itself may hold a few outlined white pixels, so the limit is relative
            // and not zero: with 100 such pixels in the name, up to 49 are accepted under the
            // mark.
            EXPECT_LT(underCheck, nameLetters / 2);
            ++pictures;
        }
    }
    // Six tools for the mother, four for the bath and five for the care scene. The total shows
    // that none of the three name lists was read as empty or cut short.
    EXPECT_EQ(pictures, 15);
}

TEST_F(TreatmentScene, AVoiceOverPlaysOnTheFirstPickUpOnlyAndNeverForTheScanner) {
    ASSERT_NE(openReady(kMother), nullptr);
    struct Case { int index; const char* voiceover; int expected; };
    for (Case c : {Case{0, "Sound/voiceover/vo_01.mp3", 1}, Case{5, nullptr, 0}}) {
        SCOPED_TRACE(c.index);
        // Icons from index 3 on lie beyond the right edge, so the strip is moved to its end before
        // they can be touched.
        showStripEnd(c.index >= 3);
        const std::string path = c.voiceover ? c.voiceover : doctor->m_voiceovers[c.index];
        // The sixth entry does name a voice-over in its configuration. The zero expected below
        // thus means that the scene held it back, not that there was nothing to play.
        ASSERT_FALSE(path.empty());
        for (int pick = 0; pick < 2; ++pick) {
            h.down(0, icon(c.index));
            h.step();
            h.move(0, icon(c.index) + Vec2(0, 100));
            h.step();
            h.up(0, icon(c.index) + Vec2(0, 100));
            h.step();
            h.advance(0.4);
        }
        EXPECT_EQ(effects(path), c.expected);
        // The journal is not cleared between the rows, so the count runs on: 2 after the first row
        // and 4 after the second.
        EXPECT_EQ(count("touchDown icon"), 2 * (c.index == 0 ? 1 : 2));
    }
    EXPECT_EQ(doctor->m_toolNames[5], "S1_b");
}

TEST_F(TreatmentScene, ASecondPickUpReplacesTheHelpBannerStillOnScreen) {
    ASSERT_NE(openReady(kMother), nullptr);
    // Both pick-ups together take four frames, so the first banner is still sliding when the
    // second one is asked for. Without the replacement two banners would be found.
    for (int i : {0, 1}) {
        h.down(0, icon(i));
        h.step();
        h.up(0, icon(i));
        h.step();
    }
    auto banners = h.findAll<engine::NineSliceSprite>(doctor);
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_EQ(banners[0], doctor->m_helpWords);
    EXPECT_NE(banners[0]->texturePath().find("mommy_heart.png"), std::string::npos);
}

// --- letting go ------------------------------------------------------------------------------

// A tap on an icon leaves the touch claimed by both the icon and the tool
// sprite. The engine hands the release to one of them (both swallow); a host
// may report it from the other as well. The tool removes its layer at the first
// report, and nothing may reach it afterwards, not even once it has been freed.
TEST_F(TreatmentScene, ATapWithoutMovingSendsTouchDownThenOneTouchUpAndTheToolIsGone) {
    ASSERT_NE(openReady(kMother), nullptr);
    struct Case { bool targetUnderTheIcon; };
    for (Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.targetUnderTheIcon);
        FakeTool::journal().clear();
        h.audio().clearLines();
        const Vec2 at = icon(1);
        kids::KSSprite* iconSprite = doctor->m_iconSprites[1];
        // With a target rectangle under the icon the tool sprite is released inside
        // it, but no move was ever reported there: it still counts as a release outside.
        if (c.targetUnderTheIcon) toolSprite(1)->addRect(engine::Rect(at.x - 50, at.y - 50, 100, 100), Vec2(0, 0));
        h.down(0, at);
        h.step();
        ASSERT_TRUE(toolLayerInScene());
        // Holding a reference keeps the touch object alive after the finger has gone up. It is
        // needed for the claim check and for the late report further down.
        engine::RefPtr<engine::Touch> touch(engine::TouchInput::instance().touch(0));
        ASSERT_NE(touch.get(), nullptr);
        h.up(0, at);
        // No frame has passed since the release, so the tool must have been told and taken out of
        // the scene within the event itself. The object lives on until the next step.
        ASSERT_EQ(calls().size(), 2u);
        EXPECT_EQ(calls()[0], "touchDown icon");
        // Only the beginning is compared, because either the icon or the tool sprite may be the
        // one that reports the release.
        EXPECT_EQ(calls()[1].rfind("touchUp ", 0), 0u) << calls()[1];
        EXPECT_FALSE(toolLayerInScene());
        // Neither sprite keeps a claim on the finished touch.
        for (kids::KSSprite* s : {iconSprite, static_cast<kids::KSSprite*>(toolSprite(1))}) {
            engine::TouchHandler* handler = engine::Director::instance().touchDispatcher().findHandler(s);
            ASSERT_NE(handler, nullptr);
            EXPECT_FALSE(handler->hasClaimed(touch.get()));
        }
        h.step();
        EXPECT_EQ(FakeTool::alive(), 0);   // freed once the scene let go of it

        // The other sprite's report of the same release comes late.
        if (calls()[1] == "touchUp tool") iconSprite->onTouchEnded(touch.get());
        else toolSprite(1)->onTouchEnded(touch.get());
        h.step();
        EXPECT_EQ(calls().size(), 2u);
        EXPECT_FALSE(toolSprite(1)->isVisible());
        EXPECT_TRUE(iconSprite->getChildByTag(ToolIconImage)->isVisible());
        EXPECT_EQ(doctor->m_usingSprite, nullptr);
        EXPECT_EQ(doctor->activeTool(), nullptr);
        EXPECT_EQ(engine::UserDefaults::instance().getIntegerForKey("DoctorState"), Doctor::Nothing);
        EXPECT_GE(effects("Sound/pick_down_tools.mp3"), 1);
        // The strip is free again: the same icon picks its tool up anew.
        h.down(0, at);
        h.step();
        // The journal was cleared at the start of this round, so the two entries are the first
        // pick-up and this one.
        EXPECT_EQ(count("touchDown icon"), 2);
        h.up(0, at);
        h.step();
        EXPECT_EQ(FakeTool::alive(), 0);
    }
}

// The system takes the finger away (a call comes in, a gesture of the system):
// the drag ends as a release outside every target does, and the scene is free.
TEST_F(TreatmentScene, ACancelledDragEndsAsAReleaseOutsideAndTheStripTakesTouchesAgain) {
    ASSERT_NE(openReady(kMother), nullptr);
    // Covers a cancel while the finger has not moved at all, after a single move and in the middle
    // of a longer drag, since with no move the touch may still belong to the icon.
    for (int moves : {0, 1, 5}) {
        SCOPED_TRACE(moves);
        FakeTool::journal().clear();
        const Vec2 at = icon(2);
        h.down(0, at);
        h.step();
        ASSERT_TRUE(toolLayerInScene());
        for (int k = 1; k <= moves; ++k) {
            h.move(0, at + Vec2(0, 20.0f * k));
            h.step();
        }
        h.cancel(0);
        h.step();
        // Which sprite reports the end may differ with the number of moves, so the two are added
        // up: exactly one report may reach the tool.
        EXPECT_EQ(count("touchUp tool") + count("touchUp icon"), 1);
        EXPECT_FALSE(toolLayerInScene());
        EXPECT_FALSE(toolSprite(2)->isVisible());
        EXPECT_TRUE(doctor->m_iconSprites[2]->getChildByTag(ToolIconImage)->isVisible());
        EXPECT_EQ(doctor->m_usingSprite, nullptr);
        EXPECT_EQ(engine::UserDefaults::instance().getIntegerForKey("DoctorState"), Doctor::Nothing);
        // Not frozen: another icon picks its tool up.
        h.down(1, icon(0));
        // A different finger is used, so this pick-up does not depend on the cancelled one being
        // reused.
        h.step();
        EXPECT_EQ(count("touchDown icon"), 2);
        h.up(1, icon(0));
        h.step();
        EXPECT_FALSE(toolLayerInScene());
    }
}

TEST_F(TreatmentScene, AReleaseOutsideTheTargetsCancelsTheTool) {
    ASSERT_NE(openReady(kMother), nullptr);
    const Vec2 finger = icon(2);
    // The last argument leaves the finger down at the end of the drag, so the tool still exists
    // when its z-order is read.
    h.drag(finger, Vec2(600, 700), 0.3, 0, false);   // away from the mouth
    ASSERT_NE(FakeTool::last(), nullptr);
    EXPECT_EQ(FakeTool::last()->getZOrder(), 20);   // the thermometer's row: under the dragged sprite (30)
    h.up(0, Vec2(600, 700));
    // The exact number of moves depends on the frames the drag took, so only the pick-up, at least
    // one move and the release are required.
    ASSERT_GE(calls().size(), 3u);
    EXPECT_EQ(calls().front(), "touchDown icon");
    EXPECT_EQ(calls().back(), "touchUp tool");
    EXPECT_EQ(count("touchUp tool") + count("touchUp icon"), 1);
    EXPECT_EQ(count("touchEndInRect 0"), 0);
    h.step();
    EXPECT_EQ(FakeTool::alive(), 0);
    EXPECT_FALSE(toolSprite(2)->isVisible());
    EXPECT_TRUE(doctor->m_iconSprites[2]->getChildByTag(ToolIconImage)->isVisible());
    EXPECT_EQ(effects("Sound/pick_down_tools.mp3"), 1);
}

TEST_F(TreatmentScene, AReleaseInsideAfterAMoveInsideEndsTheDragAndLeavesTheToolRunning) {
    ASSERT_NE(openReady(kMother), nullptr);
    dragOntoTarget(2);
    EXPECT_GE(count("touchMoveInRect 0"), 1);
    // Tilts the sprite by hand so that the reset can be seen: the release must bring it back to 0
    // before it is used again.
    toolSprite(2)->setRotation(30);
    h.up(0, target(2));
    h.step();
    EXPECT_EQ(calls().back(), "touchEndInRect 0");
    EXPECT_EQ(count("touchUp tool") + count("touchUp icon"), 0);
    EXPECT_FLOAT_EQ(toolSprite(2)->getRotation(), 0);
    // The scene lets go of both the sprite and the tool on the release, while the tool's layer
    // stays in the scene. From here on the layer ends only when it reports that it has finished.
    EXPECT_EQ(doctor->m_usingSprite, nullptr);
    EXPECT_EQ(doctor->activeTool(), nullptr);
    EXPECT_EQ(engine::UserDefaults::instance().getIntegerForKey("DoctorState"), Doctor::Nothing);
    // The tool carries on by itself (it reached its target).
    h.advance(1.0);
    EXPECT_TRUE(toolLayerInScene());
    EXPECT_EQ(FakeTool::alive(), 1);
}

// --- entries without a tool ------------------------------------------------------------------

// A mother's check-up whose strip holds a real key, "empty", and the real key in the wrong case.
class EntriesWithoutATool : public TreatmentScene {
protected:
    // The base set-up runs first because the harness must be ready before its temporary directory
    // and the search path are used. The file has the same relative name as the mother's
    // configuration, so opening that scene finds this one.
    void SetUp() override {
        TreatmentScene::SetUp();
        const std::string dir = h.makeTempDir("doctor-config");
        engine::FileUtils::createDirectories(dir + "Character");
        // The stream is a temporary, so it is closed at the end of this statement and the file is
        // complete before a scene reads it.
        std::ofstream(dir + "Character/mommy1_doc.plist") << R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
  <key>ToolNames</key><array><string>S1_thermometer</string><string>empty</string><string>s1_Thermometer</string></array>
  <key>IconImg</key><string>Image/MainGame/bg03_1/icon_bg.png</string>
  <key>CentrePoint</key><string>{384,470}</string>
  <key>S1_thermometer</key><dict>
    <key>img</key><string>Image/MainGame/bg03_1/thermometer/thermometer.png</string>
    <key>iconImg</key><string>Image/MainGame/bg03_1/thermometer/icon_thermometer.png</string>
    <key>voiceoverFile</key><string>Sound/voiceover/vo_03.mp3</string>
    <key>responsePoint</key><string>{0.08,0.5}</string>
    <key>responseRects</key><array><string>{{334,670},{100,75}}</string><string>{{0,0},{0,0}}</string></array>
  </dict>
  <key>empty</key><dict>
    <key>img</key><string>Image/MainGame/bg03_1/vitamin/vitamin.png</string>
    <key>iconImg</key><string>Image/MainGame/bg03_1/vitamin/icon_vitamin.png</string>
    <key>voiceoverFile</key><string>Sound/voiceover/vo_04.mp3</string>
    <key>responsePoint</key><string>{0.5,0.5}</string>
    <key>responseRects</key><array><string>{{329,662},{110,90}}</string></array>
  </dict>
  <key>s1_Thermometer</key><dict>
    <key>img</key><string>Image/MainGame/bg03_1/weight/weight.png</string>
    <key>iconImg</key><string>Image/MainGame/bg03_1/weight/icon_weight.png</string>
    <key>voiceoverFile</key><string>Sound/voiceover/vo_05.mp3</string>
    <key>responsePoint</key><string>{0.5,0.5}</string>
    <key>responseRects</key><array><string>{{294,205},{180,110}}</string></array>
  </dict>
</dict></plist>
)";
        engine::FileUtils::instance().addSearchPath(dir);
    }
};

TEST_F(EntriesWithoutATool, GetAnIconAndASpriteButNoToolNoHelpAndNothingForwarded) {
    ASSERT_NE(openReady(kMother), nullptr);
    ASSERT_EQ(doctor->m_iconSprites.size(), 3u);
    ASSERT_EQ(doctor->m_toolSprites.size(), 3u);
    // Each of the two bad entries leaves its own line during set-up: "empty" gives the first one
    // and the key in the wrong case gives the second. The lookup is therefore sensitive to case.
    EXPECT_EQ(h.log().count("None tool"), 1);
    EXPECT_EQ(h.log().count("SetUp filed"), 1);
    EXPECT_EQ(FakeTool::setUps(), (std::vector<std::string>{"0 S1_thermometer sprite"}));
    EXPECT_EQ(toolSprite(0)->m_rects.size(), 1u);   // the all-zero rectangle is skipped
    EXPECT_TRUE(h.log().contains("rect[1] = {{0,0},{0,0}}"));

    struct Case { int index; const char* line; };
    for (Case c : {Case{1, "None tool"}, Case{2, "Init filed"}}) {
        SCOPED_TRACE(c.line);
        // Set-up has already logged "None tool" once, so the log is emptied to count only what
        // this pick-up writes.
        h.log().clear();
        h.audio().clearLines();
        h.down(0, icon(c.index));
        h.step();
        EXPECT_EQ(h.log().count(c.line), 1);
        EXPECT_TRUE(h.findAll<engine::NineSliceSprite>(doctor).empty());
        EXPECT_EQ(doctor->activeTool(), nullptr);
        // The sprite is dragged all the same and goes back to the strip when let go.
        EXPECT_TRUE(toolSprite(c.index)->isVisible());
        h.move(0, icon(c.index) + Vec2(0, 200));
        h.step();
        // Even a drag that ends on the entry's own target has nobody to report to, so it must end
        // like a cancelled one.
        h.move(0, target(c.index));
        h.step();
        h.up(0, target(c.index));
        h.step();
        EXPECT_FALSE(toolSprite(c.index)->isVisible());
        EXPECT_TRUE(doctor->m_iconSprites[c.index]->getChildByTag(ToolIconImage)->isVisible());
        EXPECT_EQ(engine::UserDefaults::instance().getIntegerForKey("DoctorState"), Doctor::Nothing);
    }
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(FakeTool::alive(), 0);
}

// --- completion ------------------------------------------------------------------------------

TEST_F(TreatmentScene, ACompletedToolSendsAStarToItsIconAndMarksItDone) {
    ASSERT_NE(openReady(kMother), nullptr);
    dragOntoTarget(2);
    // Read while the finger is still down, to be compared later with the place where the star
    // lands.
    const Vec2 pickedAt = doctor->m_touchLocation;
    h.up(0, target(2));
    h.step();
    h.audio().clearLines();
    ASSERT_NE(FakeTool::last(), nullptr);
    // Finishing calls the scene back with code 2, which closes the layer, counts the tool and
    // sends the star off. All of it happens inside this call, so the checks below need no frame in
    // between.
    FakeTool::last()->finish();   // the tool's progress is over
    EXPECT_EQ(calls().back(), "backFromPopLayer 2");

    EXPECT_FALSE(doctor->isTouchEnabled());
    EXPECT_EQ(doctor->m_finishedCount, 1);
    EXPECT_EQ(effects("Sound/knit_yeah.mp3"), 1);
    EXPECT_EQ(doctor->m_iconSprites[2]->getTag(), ToolDone);
    // Without target rectangles the sprite of a done tool can no longer be dropped on the patient.
    EXPECT_TRUE(toolSprite(2)->m_rects.empty());
    EXPECT_FALSE(toolLayerInScene());
    h.step();
    EXPECT_EQ(FakeTool::alive(), 0);

    engine::Sprite* star = nullptr;
    // The scene's effects are told apart by their z-order: 50 is the star, 19 its trail and 40 the
    // burst.
    for (Node* n : doctor->getChildren())
        if (auto* s = dynamic_cast<engine::Sprite*>(n); s && n->getZOrder() == 50) star = s;
    ASSERT_NE(star, nullptr);
    EXPECT_NE(star->texturePath().find("Image/MainGame/tl39.png"), std::string::npos);
    EXPECT_TRUE(near(star->getPosition(), Vec2(384, 512), 1));
    Node* trail = doctor->getChildByTag(Doctor::kStarParticleTag);
    ASSERT_NE(trail, nullptr);
    EXPECT_NE(dynamic_cast<engine::ParticleSystem*>(trail), nullptr);
    EXPECT_EQ(trail->getZOrder(), 19);
    bool burst = false;
    for (Node* n : doctor->getChildren())
        burst = burst || (dynamic_cast<engine::ParticleSystem*>(n) && n->getZOrder() == 40);
    EXPECT_TRUE(burst);

    // While the star flies the strip does not answer.
    h.advance(0.5);
    h.tap(icon(0));
    // The single entry is the pick-up at the start of the test, so the tap just made has not
    // reached any tool.
    EXPECT_EQ(count("touchDown icon"), 1);

    h.advance(1.3);   // 1.8 s: the star has reached the finger's place
    EXPECT_TRUE(near(star->getPosition(), pickedAt, 1));
    EXPECT_EQ(effects("Sound/jump.mp3"), 3);
    // Touches come back only when the star has landed, in the same stretch in which the trail is
    // removed and the check mark is added.
    EXPECT_TRUE(doctor->isTouchEnabled());
    EXPECT_EQ(doctor->getChildByTag(Doctor::kStarParticleTag), nullptr);
    engine::Sprite* check = nullptr;
    for (Node* n : doctor->m_iconSprites[2]->getChildren())
        if (n->getZOrder() == 10) check = dynamic_cast<engine::Sprite*>(n);
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->getPosition(), Vec2(98, 36));
    h.advance(0.6);
    EXPECT_EQ(check->getOpacity(), 255);
    EXPECT_NEAR(check->getScaleX(), 0.2, 0.01);
    EXPECT_FLOAT_EQ(doctor->getScaleX(), 1);   // the layer's bounce is over

    // The done icon only shakes and jumps.
    const float x = doctor->m_iconSprites[2]->getPositionX();
    const int jumps = effects("Sound/jump.mp3");
    h.down(0, icon(2));
    float left = x, right = x;
    // 30 frames are half a second, enough for the whole shake. The extremes start at the resting
    // place, so an icon that did not move would fail both checks below.
    for (int f = 0; f < 30; ++f) {
        h.step();
        left = std::min(left, doctor->m_iconSprites[2]->getPositionX());
        right = std::max(right, doctor->m_iconSprites[2]->getPositionX());
    }
    h.up(0, icon(2));
    h.step();
    EXPECT_NEAR(left, x - 10, 0.5);
    EXPECT_NEAR(right, x + 9, 0.5);
    EXPECT_NEAR(doctor->m_iconSprites[2]->getPositionX(), x, 0.01);
    EXPECT_EQ(effects("Sound/jump.mp3"), jumps + 1);
    EXPECT_EQ(count("touchDown icon"), 1);
    EXPECT_EQ(FakeTool::alive(), 0);
    // One tool of six: no fireworks.
    EXPECT_EQ(effects("Sound/happy01.mp3"), 0);
}

TEST_F(TreatmentScene, ABackFromPopLayerCodeTwelveLeavesTheToolInTheScene) {
    ASSERT_NE(openReady(kMother), nullptr);
    dragOntoTarget(2);
    FakeTool* tool = FakeTool::last();
    ASSERT_NE(tool, nullptr);
    // The callback is made directly while the finger is still down. Code 2 would finish the tool,
    // whereas 12 only makes the scene let go of it: the layer stays and nothing is counted as
    // done.
    doctor->backFromPopLayer(12, nullptr, Vec2(0, 0));
    EXPECT_EQ(calls().back(), "backFromPopLayer 12");
    EXPECT_TRUE(toolLayerInScene());
    EXPECT_EQ(doctor->m_finishedCount, 0);
    EXPECT_EQ(doctor->activeTool(), nullptr);   // the scene forgot it all the same
    EXPECT_FALSE(toolSprite(2)->isVisible());   // and gave the sprite back to the strip
    // The finger comes up after the scene has forgotten the tool, and this late release has to
    // pass without harm.
    h.up(0, target(2));
    h.step();
}

TEST_F(TreatmentScene, TheLastToolStartsFireworksHappyMusicAndThePulsingSettingButton) {
    ASSERT_NE(openReady(kBath), nullptr);
    ASSERT_EQ(doctor->m_toolCount, 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        showStripEnd(i >= 3);
        dragOntoTarget(i);
        h.up(0, target(i));
        h.step();
        ASSERT_NE(FakeTool::last(), nullptr);
        // Cleared just before the last tool finishes, so the closing sounds are counted for that
        // one alone.
        if (i == 3) h.audio().clearLines();
        FakeTool::last()->finish();
        // The star needs about 1.8 s, and touches are off until it lands. A shorter wait would
        // make the next drag go unanswered.
        h.advance(1.9);
        ASSERT_TRUE(doctor->isTouchEnabled());
    }
    EXPECT_EQ(doctor->m_finishedCount, 4);
    EXPECT_EQ(effects("Sound/goobjob.mp3"), 1);
    EXPECT_EQ(h.audio().countStartingWith("effect play Sound/happy01.mp3 loop=1"), 1);
    bool confetti = false;
    for (Node* n : doctor->getChildren())
        if (dynamic_cast<engine::ParticleSystem*>(n) && n->getZOrder() == 120)
            confetti = near(n->getPosition(), Vec2(W - 384, H));
    EXPECT_TRUE(confetti);

    // A firework every second, turned on its side, anywhere on the design area.
    std::set<Node*> seen;
    int started = 0;
    // 180 frames are 3 s. A firework counts as started on the first frame in which it is found, so
    // one that was already burning when the loop began adds one, which the tolerance of 1 allows
    // for.
    for (int f = 0; f < 180; ++f) {
        h.step();
        std::set<Node*> now;
        for (Node* c : doctor->getChildren())
            if (dynamic_cast<engine::ParticleSystem*>(c) && c->getZOrder() == 20 && c->getRotation() == -90) {
                now.insert(c);
                EXPECT_GE(c->getPositionX(), 0);
                EXPECT_LT(c->getPositionX(), 768);
                EXPECT_GE(c->getPositionY(), 0);
                EXPECT_LT(c->getPositionY(), 1024);
            }
        for (Node* c : now) started += !seen.count(c);
        // Only the last frame is remembered, not every node ever seen. A later firework may be
        // given the address of one already freed, and a set that kept growing would then miss it.
        seen = now;
    }
    EXPECT_NEAR(started, 3, 1);   // one a second

    // The setting button pulses between 0.8 and 1 for ever.
    float low = 2, high = 0;
    for (int f = 0; f < 180; ++f) {
        h.step();
        low = std::min(low, doctor->m_settingButton->getScale());
        high = std::max(high, doctor->m_settingButton->getScale());
    }
    EXPECT_NEAR(low, 0.8, 0.02);
    EXPECT_NEAR(high, 1.0, 0.02);

    // Leaving the scene with the group open stops every effect, the happy loop
    // with them, folds the group and lets the patient go.
    h.tap(Vec2(W - 716, H - 262));
    // The flag is true while the group is folded, so the loop runs until it has unfolded, for 1.5
    // s at most.
    for (int f = 0; f < 90 && Doctor::s_buttonIsPut; ++f) h.step();
    ASSERT_FALSE(Doctor::s_buttonIsPut);
    // Keeps the scene's layer alive after it has been replaced, so that its members can still be
    // read below.
    engine::RefPtr<Doctor> left(doctor);
    h.audio().clearLines();
    h.run(engine::Scene::create());
    EXPECT_EQ(h.audio().count("stop all"), 1);
    // These two are static and outlive the scene. If they were not reset on leaving, the next
    // scene would start with its group counted as open.
    EXPECT_TRUE(Doctor::s_buttonIsPut);
    EXPECT_EQ(Doctor::s_closeSettingTicks, 0);
    EXPECT_EQ(left->m_role, nullptr);
}

// --- settings group --------------------------------------------------------------------------

class SettingsGroup : public TreatmentScene {
protected:
    Vec2 setting() const { return Vec2(W - 716, H - 262); }
    // Steps until the flag says the group is open, or until the limit is used up. It returns true
    // at once, without a step, if the group is already open.
    bool waitUnfolded(double limit = 1.5) {
        for (double t = 0; t < limit && Doctor::s_buttonIsPut; t += mbtest::Harness::kFrame) h.step();
        return !Doctor::s_buttonIsPut;
    }
};

TEST_F(SettingsGroup, TheSettingButtonUnfoldsHomeMapAndMusicUnderItself) {
    ASSERT_NE(openReady(kMother), nullptr);
    ASSERT_TRUE(Doctor::s_buttonIsPut);
    h.tap(setting());
    EXPECT_EQ(effects("Sound/button_roll.mp3"), 1);
    // Presses are ignored while the group moves.
    h.tap(setting());
    // The roll sound is played for each accepted press, so a count that stays at 1 shows that the
    // second press was dropped.
    EXPECT_EQ(effects("Sound/button_roll.mp3"), 1);
    ASSERT_TRUE(waitUnfolded());
    EXPECT_NEAR(h.now(), 2.3 + 0.5 + 0.7, 0.2);
    h.advance(0.2);
    // The buttons come to rest 100 apart under the setting button at 762: home at 662, map at 562
    // and music at 462.
    EXPECT_EQ(doctor->m_homeButton->getPosition(), Vec2(W - 716, H - 362));
    EXPECT_EQ(doctor->m_mapButton->getPosition(), Vec2(W - 716, H - 462));
    EXPECT_EQ(doctor->getMusicButton()->getPosition(), Vec2(W - 716, H - 562));
    for (kids::KSButton* b : {doctor->m_homeButton, doctor->m_mapButton, doctor->getMusicButton()}) {
        EXPECT_TRUE(b->isVisible());
        EXPECT_TRUE(b->isEnabled());
    }
    // A second press folds it again.
    h.tap(setting());
    EXPECT_TRUE(Doctor::s_buttonIsPut);
    EXPECT_EQ(effects("Sound/button_roll.mp3"), 2);
    h.advance(1.0);
    for (kids::KSButton* b : {doctor->m_homeButton, doctor->m_mapButton, doctor->getMusicButton()}) {
        EXPECT_EQ(b->getPosition(), Vec2(W - 716, H - 262));
        EXPECT_FALSE(b->isVisible());
        // Folded buttons are out of reach because they are hidden, not because they are disabled.
        EXPECT_TRUE(b->isEnabled());
    }
}

TEST_F(SettingsGroup, LeftAloneTheGroupFoldsAfterEightyOneTicks) {
    ASSERT_NE(openReady(kMother), nullptr);
    h.tap(setting());
    ASSERT_TRUE(waitUnfolded());
    const double unfolded = h.now();
    while (!Doctor::s_buttonIsPut && h.now() - unfolded < 10) h.step();
    // 81 ticks of 0.1 s make 8.1 s. The loop above gives up after 10 s, so a group that stays open
    // fails here and does not hang the test.
    EXPECT_NEAR(h.now() - unfolded, 8.1, 0.12);
    // One sound for the unfolding and one for the folding: a group that folds by itself is heard,
    // unlike one folded by a touch on the strip.
    EXPECT_EQ(effects("Sound/button_roll.mp3"), 2);
    EXPECT_EQ(Doctor::s_closeSettingTicks, 0);
    h.advance(1.0);
    EXPECT_FALSE(doctor->m_homeButton->isVisible());
    EXPECT_EQ(doctor->m_homeButton->getPosition(), Vec2(W - 716, H - 262));
}

TEST_F(SettingsGroup, ATouchOnTheStripFoldsTheGroupSilentlyAndStillPicksTheToolUp) {
    ASSERT_NE(openReady(kMother), nullptr);
    h.tap(setting());
    ASSERT_TRUE(waitUnfolded());
    h.down(0, icon(0));
    h.step();
    EXPECT_TRUE(Doctor::s_buttonIsPut);
    // The one sound is from the unfolding. The same touch both folds the group and goes on to the
    // icon, so the player does not have to press twice.
    EXPECT_EQ(effects("Sound/button_roll.mp3"), 1);
    EXPECT_EQ(calls(), (std::vector<std::string>{"touchDown icon"}));
    h.up(0, icon(0));
    h.step();
    h.advance(1.0);
    EXPECT_FALSE(doctor->m_mapButton->isVisible());
}

TEST_F(SettingsGroup, TheMusicButtonSwitchesTheSoundAndShowsItsState) {
    ASSERT_NE(openReady(kMother), nullptr);
    SoundPlayer* sound = Singleton<SoundPlayer>::getInstance();
    // The button is looked up through doctor at each call, so after a second scene has been opened
    // this reads the picture of the new scene's button.
    auto picture = [&] { return doctor->getMusicButton()->getNormalImage()->texturePath(); };
    EXPECT_NE(picture().find("Image/EAR-UI/music1.png"), std::string::npos);
    h.tap(setting());
    ASSERT_TRUE(waitUnfolded());
    h.advance(0.2);
    // The place is kept and used again in the second scene, which works because both scenes unfold
    // their buttons to the same points.
    const Vec2 music = doctor->getMusicButton()->getPosition();
    h.tap(music);
    EXPECT_FALSE(sound->m_audioOn);
    EXPECT_FALSE(engine::UserDefaults::instance().getBoolForKey("audio", true));
    EXPECT_NE(picture().find("Image/EAR-UI/music1_off.png"), std::string::npos);
    // A scene built while the sound is off shows the switch off from the start.
    ASSERT_NE(openReady(kBath), nullptr);
    EXPECT_NE(picture().find("Image/EAR-UI/music1_off.png"), std::string::npos);
    h.tap(setting());
    ASSERT_TRUE(waitUnfolded());
    h.advance(0.2);
    h.tap(music);
    EXPECT_TRUE(sound->m_audioOn);
    EXPECT_NE(picture().find("Image/EAR-UI/music1.png"), std::string::npos);
}

// --- navigation ------------------------------------------------------------------------------

TEST_F(SettingsGroup, NextBackHomeAndMapGoWhereTheTableSays) {
    struct Case { const char* from; const char* button; int row; };
    // The row is the number the loading screen is given. Two values are special here: 6 opens the
    // map menu on top of the scene, and 8 leads to a scene that is not a treatment.
    for (Case c : {Case{kMother, "back", 8}, Case{kMother, "home", 8}, Case{kBath, "next", 3},
                   Case{kCare, "back", 2}, Case{kBath, "map", 6}}) {
        SCOPED_TRACE(std::string(c.from) + " " + c.button);
        ASSERT_NE(openReady(c.from), nullptr);
        h.audio().clearLines();
        const std::string b = c.button;
        // Home and map are hidden until the group is unfolded, so it is opened first and its
        // sounds are dropped before the press is counted.
        if (b == "home" || b == "map") {
            h.tap(setting());
            ASSERT_TRUE(waitUnfolded());
            h.advance(0.2);
            h.audio().clearLines();
        }
        kids::KSButton* button = b == "back" ? doctor->m_backButton
                                 : b == "next" ? doctor->m_nextButton
                                 : b == "home" ? doctor->m_homeButton
                                               : doctor->m_mapButton;
        h.tap(button->getPosition());
        EXPECT_EQ(effects("Sound/button_common.mp3"), 1);
        if (c.row == 6) {
            // The map menu opens over the scene.
            TWPopLayer* menu = nullptr;
            for (Node* n : doctor->getChildren())
                if (auto* m = dynamic_cast<TWPopLayer*>(n); m && n->getZOrder() == 100) menu = m;
            ASSERT_NE(menu, nullptr);
            EXPECT_EQ(menu->getSceneIndex(), 6);
            EXPECT_EQ(TWPopLayer::s_mapMenuOpener, 2);
            // The menu lies over the scene and nothing is loaded, so the checks of the loading
            // screen do not apply.
            continue;
        }
        h.advance(0.6);
        LoadScene* loading = h.scene() ? h.findFirst<LoadScene>() : nullptr;
        ASSERT_NE(loading, nullptr);
        EXPECT_EQ(loading->getIndex(), c.row);
        // By now the loading screen has made way for its target. Treatment scenes share one tag,
        // so they are told apart by their scene index.
        h.advance(1.6);
        EXPECT_TRUE(Doctor::s_buttonIsPut);   // the group counts as folded once the scene is left
        if (c.row == 8) {
            EXPECT_EQ(h.scene()->getTag(), 70);
        } else {
            EXPECT_EQ(h.scene()->getTag(), Doctor::kSceneTag);
            Doctor* next = h.findFirst<Doctor>();
            ASSERT_NE(next, nullptr);
            EXPECT_EQ(next->getSceneIndex(), c.row);
        }
    }
}

TEST_F(SettingsGroup, ButtonsDoNothingWhileTheStarFlies) {
    ASSERT_NE(openReady(kBath), nullptr);
    dragOntoTarget(0);
    h.up(0, target(0));
    h.step();
    FakeTool::last()->finish();
    h.audio().clearLines();
    h.tap(doctor->m_nextButton->getPosition());
    h.tap(setting());
    EXPECT_EQ(effects("Sound/button_common.mp3"), 0);
    EXPECT_EQ(effects("Sound/button_roll.mp3"), 0);
    h.advance(1.0);
    // In the navigation test a press brings up the loading screen within 0.6 s, so finding none
    // after a full second shows that the press was ignored and not just delayed.
    EXPECT_EQ(h.findFirst<LoadScene>(), nullptr);
    EXPECT_TRUE(Doctor::s_buttonIsPut);
}

// --- going to the background -----------------------------------------------------------------

class ReturnFromBackground : public TreatmentScene {
protected:
    void SetUp() override {
        TreatmentScene::SetUp();
        // The value is static and would carry over from an earlier test.
        AppDelegate::SceneAppDx = 0;
    }
    // Each of the two calls gets a frame of its own. The scene does not react within these frames
    // but on a timer of its own, so the tests wait 0.2 s more before they look at the result.
    void awayAndBack() {
        app.applicationDidEnterBackground();
        h.step();
        app.applicationWillEnterForeground();
        h.step();
    }
    AppDelegate app;
};

TEST_F(ReturnFromBackground, ADraggedToolGetsTouchUpWithoutATouchAndGoesBackToTheStrip) {
    ASSERT_NE(openReady(kMother), nullptr);
    EXPECT_FALSE(engine::UserDefaults::instance().getBoolForKey("appOut", true));
    h.down(0, icon(0));
    h.step();
    h.move(0, icon(0) + Vec2(0, 150));
    h.step();
    awayAndBack();
    h.advance(0.2);
    EXPECT_TRUE(h.log().contains("TouchDown"));
    EXPECT_FALSE(engine::UserDefaults::instance().getBoolForKey("appOut", true));
    // The scene ends the drag itself and has no touch to hand over, so the tool receives a null
    // one and must cope with it.
    EXPECT_EQ(calls().back(), "touchUp tool null");
    EXPECT_FALSE(toolLayerInScene());
    EXPECT_FALSE(toolSprite(0)->isVisible());
    EXPECT_TRUE(doctor->m_iconSprites[0]->getChildByTag(ToolIconImage)->isVisible());
    EXPECT_EQ(engine::UserDefaults::instance().getIntegerForKey("DoctorState"), Doctor::Nothing);
    // The finger that was down comes up later: the tool hears nothing more.
    const std::size_t before = calls().size();
    h.move(0, icon(0) + Vec2(0, 200));
    h.step();
    h.up(0, icon(0) + Vec2(0, 200));
    h.step();
    h.step();
    // The finger that was down before the break still sends its move and its release, and neither
    // may reach the tool, which has been freed.
    EXPECT_EQ(calls().size(), before);
    EXPECT_EQ(FakeTool::alive(), 0);
    // The strip works again once the resume overlay over it has gone.
    h.advance(5);
    // The overlay would catch the tap below, so it must have been taken out of the scene first.
    ASSERT_EQ(app.resumeOverlay()->getParent(), nullptr);
    h.tap(icon(0));
    EXPECT_EQ(count("touchDown icon"), 2);
}

TEST_F(ReturnFromBackground, AToolAlreadyAtWorkKeepsRunningAndStillCompletes) {
    ASSERT_NE(openReady(kMother), nullptr);
    dragOntoTarget(2);
    awayAndBack();
    h.advance(0.2);
    EXPECT_EQ(calls().back(), "touchUp tool null");
    // The tool gets the same call with a null touch as in the test above, but it has already
    // reached its target, so it and its sprite stay.
    EXPECT_TRUE(toolLayerInScene());
    EXPECT_TRUE(toolSprite(2)->isVisible());
    h.up(0, target(2));
    h.step();
    // The break and the late release must leave enough in place for the tool to finish as usual
    // and to mark its icon as done.
    FakeTool::last()->finish();
    EXPECT_EQ(doctor->m_iconSprites[2]->getTag(), ToolDone);
    h.step();
    EXPECT_EQ(FakeTool::alive(), 0);
}

TEST_F(ReturnFromBackground, WithoutADragTheSceneOnlyNotesItsState) {
    ASSERT_NE(openReady(kMother), nullptr);
    awayAndBack();
    // The flag is still set one frame after the return, and the fallback of false makes sure that
    // it was really stored. The scene's timer clears it within the next 0.2 s.
    EXPECT_TRUE(engine::UserDefaults::instance().getBoolForKey("appOut", false));
    h.advance(0.2);
    EXPECT_TRUE(h.log().contains("Nothing"));
    EXPECT_FALSE(h.log().contains("TouchDown"));
    EXPECT_FALSE(engine::UserDefaults::instance().getBoolForKey("appOut", true));
    EXPECT_TRUE(calls().empty());
}

} // namespace
} // namespace doctortest
