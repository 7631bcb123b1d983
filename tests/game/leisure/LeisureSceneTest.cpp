/*
 * Plays the leisure room through simulated touches and checks positions, pictures, sounds, log
 * lines and the scene that follows. Tests usually begin with open(), which builds a room and
 * stores it in the fixture's room pointer; item() and the button checks read through that pointer,
 * so it must be set again when a new room replaces the old one. Waits go through h.step() and
 * h.advance(), so a test can stop inside a flight or a bounce. Sound counts run on across the
 * rooms opened within one test, so they are compared with an earlier count or a running total.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "LeisureTestSupport.h"
#include "engine/base/Parse.h"
#include "engine/director/Transition.h"
#include "engine/data/Plist.h"
#include "engine/director/Transition.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/ads/AdsTypes.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "kids/KSMenu.h"
#include "kids/KSVisibleRect.h"
#include "leisure/KinittingScene.h"
#include "shell/LoadScene.h"
#include "shell/SceneSets.h"
#include "treatment/Doctor.h"

using engine::Vec2;
using kids::KSButton;

namespace leisuretest {
namespace {

const char* kIconPicture = "Image/MainGame/bg03_2/mp3/icon_musicbox.png";
const char* kBoxPicture = "Image/MainGame/bg03_2/mp3/musicbox.png";

std::string pictureOf(engine::Node* n) { return n->texturePath(); }
std::string buttonPicture(KSButton* b) { return b->getNormalImage()->texturePath(); }

TEST_F(LeisureRoom, ItsConfigurationPlacesThreeIconsWithTheMusicBoxAtNinety) {
    // Read straight from the resources without building a room, so a failure here points to the
    // data and not to the scene. Later tests lean on these values, such as the music box's height
    // of 90.
    engine::Value config = engine::Plist::readFile(std::string(MB_RESOURCES_DIR) + "/" + kRoomConfig);
    ASSERT_TRUE(config.isDict());
    const auto& items = config["BtnItem"].asArray();
    const auto& points = config["BtnPoint"].asArray();
    ASSERT_EQ(items.size(), 3u);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(items[1].asString(), kIconPicture);
    EXPECT_EQ(engine::pointFromString(points[1].asString()).y, 90);
    EXPECT_EQ(engine::pointFromString(config["CentrePoint"].asString()), Vec2(384, 470));
}

TEST_F(LeisureRoom, BuildsTheMotherTheIconsAndTheButtons) {
    ASSERT_NE(open(), nullptr);
    EXPECT_TRUE(h.log().contains("LeisureScene::init"));
    EXPECT_TRUE(ads.isVisible(engine::ADS_TYPE_BANNER));
    EXPECT_STREQ(room->getName(), "LeisureScene");
    EXPECT_EQ(room->getSceneIndex(), 1);

    // The mother, idle, at z 2.
    ASSERT_NE(room->m_role, nullptr);
    EXPECT_EQ(room->m_role->getParent(), room);
    EXPECT_EQ(room->m_role->getZOrder(), 2);
    EXPECT_EQ(room->m_role->m_armature->getAnimation()->getCurrentMovementIndex(), 0);

    // The icons in configuration order, tags 5 to 7 at z 4, y lifted by the design offset.
    ASSERT_EQ(room->m_items.size(), 3u);
    const char* pictures[] = {"Image/MainGame/bg03_2/icon_knitting.png", kIconPicture,
                              "Image/MainGame/bg03_2/icon_food.png"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(item(i)->getTag(), 5 + i);
        EXPECT_EQ(item(i)->getZOrder(), 4);
        EXPECT_EQ(pictureOf(item(i)), pictures[i]);
        EXPECT_EQ(item(i)->getCallback(), room);
        EXPECT_EQ(room->getChildByTag(5 + i), item(i));
    }
    // The 90 here carries no design offset, while the bounce test below adds it to the same
    // height. The two agree only where the offset's y is 0, so keep that in mind before changing
    // the fixture's default frame.
    EXPECT_EQ(room->m_musicBoxHome, Vec2(500, 90));

    // The buttons: settings, next and back shown; home, map and sound under the settings button.
    const engine::Size v = engine::Director::instance().getVisibleSize();
    // The offsets count from the right and top edges. For a visible width of 768 the left column
    // stands at 768 - 716 = 52, the same margin the next button keeps on the right. Home, map and
    // sound wait hidden at the settings button's own place, because the drop-down opens from there
    // and returns to it.
    struct Expect { KSButton* b; int code; const char* picture; bool shown; Vec2 at; };
    const Expect buttons[] = {
        {room->m_settingButton, 5, "Image/EAR-UI/setting.png", true, {v.width - 716, v.height - 262}},
        {room->m_homeButton, 0, "Image/EAR-UI/home.png", false, {v.width - 716, v.height - 262}},
        {room->m_mapButton, 7, "Image/EAR-UI/map.png", false, {v.width - 716, v.height - 262}},
        {room->m_nextButton, 3, "Image/EAR-UI/next.png", true, {v.width - 52, v.height - 162}},
        {room->m_backButton, 4, "Image/EAR-UI/back.png", true, {v.width - 716, v.height - 162}},
        {room->getMusicButton(), 6, "Image/EAR-UI/music1.png", false, {v.width - 716, v.height - 262}},
    };
    for (const Expect& e : buttons) {
        SCOPED_TRACE(e.picture);
        ASSERT_NE(e.b, nullptr);
        EXPECT_EQ(e.b->getUserCode(), e.code);
        EXPECT_EQ(buttonPicture(e.b), e.picture);
        EXPECT_EQ(e.b->isVisible(), e.shown);
        EXPECT_EQ(e.b->getPosition(), e.at);
        EXPECT_EQ(e.b->getParent()->getZOrder(), 10);
    }
    EXPECT_FLOAT_EQ(room->m_settingButton->getScaleX(), 0.9f);
    EXPECT_EQ(LeisureScene::s_closeSettingTicks, 0);
}

// A configuration with a missing picture and a missing place: the room still comes
// up with its buttons, says what is wrong, and its icons do nothing on one another.
TEST_F(LeisureRoom, ABrokenConfigurationGivesARoomThatSaysWhatIsWrong) {
    // open() is tied to the standard configuration, so the scene is built and run by hand. room
    // must then be set before item() is used, since item() reads the icons through it.
    engine::Scene* scene = LeisureScene::scene(mbtest::fixture("leisure/broken_room.plist"));
    ASSERT_NE(scene, nullptr);
    h.run(scene);
    room = h.findFirst<LeisureScene>();
    ASSERT_NE(room, nullptr);
    EXPECT_TRUE(h.log().contains("LeisureScene: cannot load Image/MainGame/bg03_2/no_such_icon.png"));
    EXPECT_TRUE(h.log().contains("\"BtnItem\" needs three pictures and \"BtnPoint\" one point each"));
    ASSERT_EQ(room->m_items.size(), 2u);
    EXPECT_EQ(item(0)->getContentSize(), engine::Size(120, 120));   // the stand-in keeps its place
    h.tap(centre(item(1)));
    // (209, 327) is the middle of the music box's spot when the design offset's y is 0: 218 - 109
    // + 100 and 275 - 198 + 250. In a complete room a drop there places the box, so this is the
    // drop most likely to start something.
    dragTo(centre(item(1)), Vec2(209, 327));
    // Six seconds outlast the 0.5 s flight to the spot, the 3.3 s before foods may be played and a
    // whole 4.8 s bounce round, so a delayed start would show up too.
    h.advance(6);
    EXPECT_FALSE(room->m_musicBoxOn);
    EXPECT_EQ(room->getChildByTag(LeisureScene::kPlateTag), nullptr);
    h.tap(centre(room->m_settingButton));
    h.advance(0.8);
    // m_ButtonIsPut is true while the drop-down is put away, so false means it opened in this room
    // as well.
    EXPECT_FALSE(room->m_ButtonIsPut);
}

TEST_F(LeisureRoom, WithTheSoundOffTheSoundSwitchStartsCrossedOut) {
    // The sound is switched off before the room is built, because the test is about the picture
    // the button starts with, not about a later press.
    setSound(false);
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(buttonPicture(room->getMusicButton()), "Image/EAR-UI/music1_off.png");
}

// Each icon leaves its rest height only in its own 1.6 s slot of the 4.8 s round.
TEST_F(LeisureRoom, TheIconsBounceOneAfterTheOtherEveryFourPointEightSeconds) {
    ASSERT_NE(open(), nullptr);
    const float oy = kids::KSVisibleRect::getDesignOffset().y;
    const std::vector<float> rest{100 + oy, 90 + oy, 300 + oy};   // the configuration's heights
    const double start = h.now();
    std::vector<std::vector<double>> moving(3);   // times each icon was off its rest height
    // 9.5 s cover almost two rounds, and the fmod by 4.8 folds the second onto the first. A sample
    // at 7.0 s becomes 2.2 s and so must belong to icon 1, whose slot runs from 1.6 to 3.2 s.
    while (h.now() - start < 9.5) {
        h.step();
        for (int i = 0; i < 3; ++i)
            if (std::fabs(item(i)->getPosition().y - rest[static_cast<std::size_t>(i)]) > 0.5f)
                moving[static_cast<std::size_t>(i)].push_back(std::fmod(h.now() - start, 4.8));
    }
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto& m = moving[static_cast<std::size_t>(i)];
        // An icon that never moved would pass the loop below without a single comparison, so the
        // samples must not be empty.
        ASSERT_FALSE(m.empty());
        for (double t : m) {
            // The 0.05 s on either side leaves room for the frame length. For icon 1 the accepted
            // times are 1.55 to 3.25 s.
            EXPECT_GE(t, 1.6 * i - 0.05);
            EXPECT_LE(t, 1.6 * (i + 1) + 0.05);
        }
    }
}

TEST_F(LeisureRoom, TheMusicBoxBouncesOnlyAtItsHomeHeightAndTheHiddenFoodIconStillBounces) {
    ASSERT_NE(open(), nullptr);
    h.advance(4.7);
    // One unit is enough: the bounce is expected to start only when the box stands at its home
    // height, so a box lying elsewhere is left alone. The wait of 4.7 s puts this change just
    // before the second round begins.
    item(1)->setPosition(room->m_musicBoxHome + Vec2(0, 1));   // away from its home height
    item(2)->setVisible(false);
    const float foodRest = item(2)->getPosition().y;
    bool foodMoved = false;
    // A full round of 4.8 s passes, so the slots of both icons come up. The box is compared in
    // every frame, since a check at the end alone would miss a bounce that had already returned.
    for (double t = 0; t < 4.8; t += mbtest::Harness::kFrame) {
        h.step();
        EXPECT_EQ(item(1)->getPosition(), room->m_musicBoxHome + Vec2(0, 1));
        foodMoved = foodMoved || std::fabs(item(2)->getPosition().y - foodRest) > 0.5f;
    }
    EXPECT_TRUE(foodMoved);
}

// --- the drop-down ---------------------------------------------------------------------------

class RoomDropDown : public LeisureRoom {
protected:
    // The tap only starts the animation; after 0.8 s it has ended, and the three buttons stand in
    // their places and accept touches.
    void openDropDown() {
        h.tap(centre(room->m_settingButton));
        h.advance(0.8);
    }
    // Opening by the button and closing by the timer each add one roll, while closing by an icon
    // adds none. The count therefore tells the ways of closing apart.
    int rolls() { return effects("Sound/button_roll.mp3"); }
};

TEST_F(RoomDropDown, OpensBelowTheSettingsButtonAndClosesByItselfAtTheEightyFirstTick) {
    ASSERT_NE(open(), nullptr);
    const Vec2 s = room->m_settingButton->getPosition();
    h.tap(centre(room->m_settingButton));
    EXPECT_EQ(rolls(), 1);
    // The menu is disabled while the buttons travel. That is why the second tap below neither
    // plays another roll nor turns the drop-down back.
    EXPECT_FALSE(room->m_MenuIsEnable);
    h.tap(centre(room->m_settingButton));   // the second press falls in the animation
    EXPECT_EQ(rolls(), 1);
    while (room->m_ButtonIsPut) h.step();
    // The clock starts when m_ButtonIsPut turns false and not at the tap, so the time measured
    // below leaves out what came before that change.
    const double opened = h.now();
    h.advance(0.1);
    EXPECT_TRUE(room->m_MenuIsEnable);
    EXPECT_EQ(room->m_homeButton->getPosition(), s + Vec2(0, -100));
    EXPECT_EQ(room->m_mapButton->getPosition(), s + Vec2(0, -200));
    EXPECT_EQ(room->getMusicButton()->getPosition(), s + Vec2(0, -300));
    for (KSButton* b : {room->m_homeButton, room->m_mapButton, room->getMusicButton()}) EXPECT_TRUE(b->isVisible());

    while (!room->m_ButtonIsPut && h.now() - opened < 10) h.step();
    // 81 ticks of 0.1 s make 8.1 s. The loop above gives up after 10 s, so a drop-down that never
    // closes fails here instead of hanging the test.
    EXPECT_NEAR(h.now() - opened, 8.1, 0.15);
    EXPECT_EQ(rolls(), 2);
    h.advance(0.8);
    for (KSButton* b : {room->m_homeButton, room->m_mapButton, room->getMusicButton()}) {
        EXPECT_FALSE(b->isVisible());
        // The buttons must be back exactly at the settings button, because the next opening sets
        // out from there. A leftover distance would shift the whole column.
        EXPECT_EQ(b->getPosition(), s);
    }
}

TEST_F(RoomDropDown, ATouchOnAnyIconClosesItSilently) {
    ASSERT_NE(open(), nullptr);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        openDropDown();
        ASSERT_FALSE(room->m_ButtonIsPut);
        // Taken after the opening, whose own roll is thereby left out. Any further roll would come
        // from the closing.
        const int before = rolls();
        h.down(1, centre(item(i)));
        h.step();
        // The drop-down counts as put away one frame after the finger lands, before any release.
        EXPECT_TRUE(room->m_ButtonIsPut);
        h.cancel(1);   // let go without the icon's own touch-up
        h.advance(0.8);
        EXPECT_EQ(rolls(), before);
        EXPECT_FALSE(room->m_homeButton->isVisible());
        // A cancelled touch leaves the icon at half colour, so white is put back by hand.
        item(i)->setColor(engine::Color3B(255, 255, 255));
    }
}

// --- buttons ---------------------------------------------------------------------------------

TEST_F(RoomDropDown, EachButtonDoesItsJobWithItsSound) {
    // code is the button's user code and row the scene table index the loading scene must carry.
    // The room itself is row 1, so next gives 2 and back gives 0.
    struct Case { const char* name; int code; int row; };   // row -1: stays, the map menu opens
    for (Case c : {Case{"home", 0, 8}, Case{"next", 3, 2}, Case{"back", 4, 0}, Case{"map", 7, -1}}) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(open(), nullptr);
        // The count is taken anew in each pass, because the sounds of earlier passes are still in
        // it.
        const int common = effects("Sound/button_common.mp3");
        // The button is looked up after open(), since each pass builds another room with buttons
        // of its own. The codes 0, 3 and 4 are matched in turn and the map button is what remains.
        KSButton* b = c.code == 0 ? room->m_homeButton : c.code == 3 ? room->m_nextButton
                                                        : c.code == 4 ? room->m_backButton : room->m_mapButton;
        // Next and back are visible from the start; home and map can be tapped only once the
        // drop-down is open.
        if (!b->isVisible()) openDropDown();
        h.tap(centre(b));
        EXPECT_EQ(effects("Sound/button_common.mp3"), common + 1);
        h.advance(0.6);
        if (c.row < 0) {
            EXPECT_EQ(TWPopLayer::s_mapMenuOpener, 3);
            int menus = 0;
            // The search may return the room itself, which is a TWPopLayer too, so it is left out
            // of the count. Exactly one layer with scene index 6 may exist.
            for (TWPopLayer* l : h.findAll<TWPopLayer>(room))
                menus += l != room && l->getSceneIndex() == 6;
            EXPECT_EQ(menus, 1);
        } else {
            // The loading scene is only a stop on the way, so 0.6 s after the tap the test reads
            // its target and does not wait for the arrival.
            LoadScene* loading = h.findFirst<LoadScene>();
            ASSERT_NE(loading, nullptr);
            EXPECT_EQ(loading->getIndex(), c.row);
        }
    }
}

TEST_F(RoomDropDown, TheSoundSwitchFlipsTheSoundAndItsPicture) {
    ASSERT_NE(open(), nullptr);
    openDropDown();
    h.tap(centre(room->getMusicButton()));
    EXPECT_FALSE(Singleton<SoundPlayer>::getInstance()->m_audioOn);
    EXPECT_EQ(buttonPicture(room->getMusicButton()), "Image/EAR-UI/music1_off.png");
    EXPECT_EQ(effects("Sound/button_common.mp3"), 1);   // played before the switch went off
    // The drop-down stays open after the first press, so the same button can be tapped again at
    // once without another openDropDown().
    h.tap(centre(room->getMusicButton()));
    EXPECT_TRUE(Singleton<SoundPlayer>::getInstance()->m_audioOn);
    EXPECT_EQ(buttonPicture(room->getMusicButton()), "Image/EAR-UI/music1.png");
}

// --- icons -----------------------------------------------------------------------------------

TEST_F(LeisureRoom, APressHalvesTheIconsColourAndTheReleaseDoublesIt) {
    ASSERT_NE(open(), nullptr);
    // (The music box: released where it was, it stays in the room; the knitting icon would
    // leave it.)
    const int pops = effects("Sound/bubble_pop.mp3");
    h.down(0, centre(item(1)));
    h.step();
    // Each channel is halved in whole numbers: 255 / 2 = 127.
    EXPECT_EQ(item(1)->getColor(), engine::Color3B(127, 127, 127));
    EXPECT_EQ(effects("Sound/bubble_pop.mp3"), pops + 1);
    h.up(0, centre(item(1)));
    h.step();
    // Doubling gives 127 * 2 = 254, not 255. The half lost on the press does not come back, so
    // comparing a released icon with pure white would fail.
    EXPECT_EQ(item(1)->getColor(), engine::Color3B(254, 254, 254));
    EXPECT_TRUE(h.log().contains("LeisureScene::onSpriteClickUp"));
    EXPECT_TRUE(h.log().contains("SpriteTag : 6"));

    // A cancelled touch leaves the icon dimmed where it was, and the room stays.
    engine::Scene* before = h.scene();
    const Vec2 at = item(0)->getPosition();
    h.down(1, centre(item(0)));
    h.step();
    h.cancel(1);
    h.advance(1);
    EXPECT_EQ(item(0)->getColor(), engine::Color3B(127, 127, 127));
    // Only x is compared, because the icon's own bounce may have changed its y during the second
    // that passed.
    EXPECT_EQ(item(0)->getPosition().x, at.x);
    EXPECT_EQ(h.scene(), before);
}

// The knitting icon opens the knitting corner straight away (a 0.5 s fade through white,
// no loading scene), and its back button comes straight back to a new room.
TEST_F(LeisureRoom, TheKnittingIconOpensTheKnittingCornerAndItsBackButtonReturns) {
    ASSERT_NE(open(), nullptr);
    h.tap(centre(item(0)));
    EXPECT_EQ(effects("Sound/through.mp3"), 1);
    // Right after the tap the running scene is the transition itself. The corner is still inside
    // it as the incoming scene, so the search below starts from there.
    auto* fade = dynamic_cast<engine::TransitionFade*>(h.scene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.5f);
    ASSERT_NE(h.findFirst<KinittingScene>(fade->getInScene()), nullptr);
    h.advance(0.6);
    ASSERT_NE(h.scene(), nullptr);
    EXPECT_NE(h.scene()->getTag(), LoadScene::kSceneTag);
    KinittingScene* knit = h.findFirst<KinittingScene>();
    ASSERT_NE(knit, nullptr);
    // Once the fade is over the old room is gone, and room must not be used again until it has
    // been looked up anew.
    EXPECT_EQ(h.findFirst<LeisureScene>(), nullptr);
    EXPECT_FALSE(h.log().contains("m_index : "));   // the loading scene was never built

    h.advance(3.1);
    h.tap(centre(knit->backButton()));
    EXPECT_EQ(effects("Sound/button_common.mp3"), 1);
    h.advance(0.6);
    EXPECT_EQ(h.findFirst<KinittingScene>(), nullptr);
    // The back button built another room. item() reads through this pointer, so it is renewed
    // before the knitting icon is tapped again.
    room = h.findFirst<LeisureScene>();
    ASSERT_NE(room, nullptr);
    EXPECT_FALSE(h.log().contains("m_index : "));
    // It is a room like any other: its knitting icon opens the corner again.
    h.advance(1.0);
    h.tap(centre(item(0)));
    h.advance(0.6);
    EXPECT_NE(h.findFirst<KinittingScene>(), nullptr);
}

// --- the music box ---------------------------------------------------------------------------

TEST_F(LeisureRoom, DroppedOnItsSpotTheMusicBoxPlaysItsSongsInTurn) {
    setSound(false);   // the first song plays all the same
    ASSERT_NE(open(), nullptr);
    const Vec2 from = centre(item(1));
    h.down(0, from);
    h.step();
    // The icon changes to the box picture on the press, before the finger has moved.
    EXPECT_EQ(pictureOf(item(1)), kBoxPicture);
    // The hand hint points at the spot, which lies around it.
    auto hands = h.findAll<engine::Sprite>(room);
    int hints = 0;
    for (engine::Sprite* s : hands) hints += s->texturePath() == "Image/EAR-UI/ui_hand_lead.png";
    EXPECT_EQ(hints, 1);
    const engine::Rect target = room->m_musicBoxTarget;
    const float oy = kids::KSVisibleRect::getDesignOffset().y;
    // With a design offset of 0 the origin is (109, 77). With the size of 200 by 500 the spot
    // reaches to (309, 577), the hint at (218, 275) lies inside, and the middle is the (209, 327)
    // that boxTarget() returns.
    EXPECT_EQ(target.origin, Vec2(218 - 109, 275 + oy - 198));
    EXPECT_EQ(target.size, engine::Size(200, 500));

    h.up(0, from);   // a touch that never moved: nothing placed
    h.step();
    dragTo(centre(item(1)), boxTarget());
    // Placed is set at the release, while the box still has to fly; m_musicBoxOn follows only on
    // arrival. Code that reads one flag for the other goes wrong during that half second.
    EXPECT_TRUE(room->m_musicBoxPlaced);
    EXPECT_EQ(sceneTag(), LeisureScene::kMusicSceneTag);
    EXPECT_EQ(room->getChildByTag(LeisureScene::kMusicMenuTag), nullptr);   // still on its way
    h.advance(0.55);

    // Playing: the icon hidden, a pulsing music-box button and the notes in its place.
    EXPECT_TRUE(room->m_musicBoxOn);
    EXPECT_FALSE(item(1)->isVisible());
    // The hidden icon stays where it landed, so its position must be put back to its home when the
    // box is put away.
    EXPECT_EQ(item(1)->getPosition(), boxTarget());
    engine::Node* menu = room->getChildByTag(LeisureScene::kMusicMenuTag);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getZOrder(), 2);
    ASSERT_EQ(menu->getChildrenCount(), 1);
    auto* box = dynamic_cast<KSButton*>(menu->getChildren()[0]);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getUserCode(), 1);
    auto* notes = dynamic_cast<engine::ParticleSystem*>(room->getChildByTag(LeisureScene::kNotesTag));
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->getPosition(), boxTarget() + Vec2(50, -50));
    EXPECT_EQ(h.audio().musicPath(), "Sound/TheMp3Music_1.mp3");
    EXPECT_EQ(h.audio().countStartingWith("music play Sound/TheMp3Music_1.mp3"), 1);
    EXPECT_EQ(room->m_trackIndex, 1);

    // Taps choose the songs 2, 3, 1; with the switch off they are only remembered.
    h.advance(1);
    // The index starts at 1 and runs round after the third song, so four taps give 2, 3, 1, 2.
    // m_bgmPath follows each tap although nothing new is played.
    for (int expected : {2, 3, 1, 2}) {
        h.tap(centre(box));
        EXPECT_EQ(room->m_trackIndex, expected);
        EXPECT_EQ(Singleton<SoundPlayer>::getInstance()->m_bgmPath,
                  "Sound/TheMp3Music_" + std::to_string(expected) + ".mp3");
    }
    // Still the single start from the arrival: four taps with the sound off have added no play
    // call.
    EXPECT_EQ(h.audio().countStartingWith("music play"), 1);

    // One more hand hint 3 s after the box started.
    h.advance(2.5);
    // Exactly one hint also shows that the one from the first press is gone, otherwise there would
    // be two.
    hints = 0;
    for (engine::Sprite* s : h.findAll<engine::Sprite>(room)) hints += s->texturePath() == "Image/EAR-UI/ui_hand_lead.png";
    EXPECT_EQ(hints, 1);
}

TEST_F(LeisureRoom, WithTheSoundOnEveryTapOfTheBoxChangesTheSong) {
    ASSERT_NE(open(), nullptr);
    placeMusicBox();
    engine::Node* menu = room->getChildByTag(LeisureScene::kMusicMenuTag);
    ASSERT_NE(menu, nullptr);
    engine::Node* box = menu->getChildren()[0];
    for (int expected : {2, 3, 1}) {
        h.tap(centre(box));
        // Here the player's actual music is compared. With the sound off only m_bgmPath would
        // change, as the test above shows.
        EXPECT_EQ(h.audio().musicPath(), "Sound/TheMp3Music_" + std::to_string(expected) + ".mp3");
    }
}

TEST_F(LeisureRoom, ReleasedOutsideItsSpotTheMusicBoxIsHomeAtOnce) {
    ASSERT_NE(open(), nullptr);
    h.advance(1.8);   // in the music box's bounce
    // The spot ends at x = 309, so a drop at x = 600 misses it whatever the design offset's y is.
    dragTo(centre(item(1)), Vec2(600, 500));
    EXPECT_FALSE(room->m_musicBoxPlaced);
    EXPECT_EQ(item(1)->getPosition(), room->m_musicBoxHome);
    EXPECT_EQ(pictureOf(item(1)), kIconPicture);
    // The scene tag changes although the drop missed, so the tag alone does not prove that the box
    // was placed.
    EXPECT_EQ(sceneTag(), LeisureScene::kMusicSceneTag);
    // The bounce it was in when picked up does not carry it off its home.
    h.advance(2);
    EXPECT_EQ(item(1)->getPosition(), room->m_musicBoxHome);
    // It bounces again in the next round (from 6.4 s) and comes back to its home exactly.
    bool moved = false;
    // The box's next slot starts at 4.8 + 1.6 = 6.4 s and ends at 8.0 s. Stopping at 8.2 s leaves
    // it time to settle before the exact comparison with its home.
    while (h.now() < 8.2) {
        h.step();
        moved = moved || item(1)->getPosition() != room->m_musicBoxHome;
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(item(1)->getPosition(), room->m_musicBoxHome);
}

TEST_F(LeisureRoom, TheFoodIconPutsTheMusicBoxAwayAndTheRoomsMusicBack) {
    struct Case { bool soundOn; };
    for (Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.soundOn);
        setSound(c.soundOn);
        ASSERT_NE(open(), nullptr);
        placeMusicBox();
        ASSERT_TRUE(room->m_musicBoxOn);
        // Baseline for the check further down. With the sound on at most one more stop is allowed;
        // with it off there must be at least two, as the room's music has to be silenced as well.
        const int stops = h.audio().countStartingWith("music stop");
        h.down(0, centre(item(2)));
        h.step();
        // All of this holds on the press alone: box, notes and button are removed before the
        // finger is lifted.
        EXPECT_FALSE(room->m_musicBoxOn);
        EXPECT_FALSE(room->m_musicBoxPlaced);
        EXPECT_EQ(room->getChildByTag(LeisureScene::kMusicMenuTag), nullptr);
        EXPECT_EQ(room->getChildByTag(LeisureScene::kNotesTag), nullptr);
        EXPECT_TRUE(item(1)->isVisible());
        EXPECT_EQ(item(1)->getPosition(), room->m_musicBoxHome);
        EXPECT_EQ(pictureOf(item(1)), kIconPicture);
        EXPECT_FALSE(item(2)->isVisible());
        h.up(0, centre(item(2)));
        h.step();
        EXPECT_EQ(sceneTag(), LeisureScene::kFeedingSceneTag);
        EXPECT_EQ(h.audio().musicPath(), "Sound/new/bgm_02.mp3");
        EXPECT_EQ(Singleton<SoundPlayer>::getInstance()->m_bgmPath, "Sound/new/bgm_02.mp3");
        // With the switch off the room's music is remembered but silent.
        EXPECT_EQ(h.audio().countStartingWith("music stop") > stops + 1, !c.soundOn);
        EXPECT_NE(room->getChildByTag(LeisureScene::kPlateTag), nullptr);
    }
}

TEST_F(LeisureRoom, TouchingTheFoodIconWhileTheBoxFliesToItsSpotCallsTheBoxOff) {
    ASSERT_NE(open(), nullptr);
    dragTo(centre(item(1)), boxTarget());
    ASSERT_TRUE(room->m_musicBoxPlaced);
    h.tap(centre(item(2)));   // within the 0.5 s flight
    // Four seconds go far beyond the flight, so an arrival still pending after the call-off would
    // switch the box on and be caught.
    h.advance(4);
    EXPECT_FALSE(room->m_musicBoxOn);
    EXPECT_EQ(room->getChildByTag(LeisureScene::kMusicMenuTag), nullptr);
    EXPECT_TRUE(item(1)->isVisible());
    EXPECT_EQ(item(1)->getPosition(), room->m_musicBoxHome);
}

TEST_F(LeisureRoom, TheVoiceOversPlayAtTheFirstTouchOfTheirIconOnlyOncePerVisit) {
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        ASSERT_NE(open(), nullptr);
        // The second round touches the same icons again, which would raise the counts if the room
        // did not remember that it had spoken.
        for (int round = 0; round < 2; ++round) {
            h.tap(centre(item(1)));
            h.tap(centre(item(2)));
            h.advance(0.2);
        }
        // The count runs over both visits: 1 after the first and 2 after the second, since a new
        // room speaks once more.
        EXPECT_EQ(effects("Sound/voiceover/vo_07.mp3"), visit + 1);
        EXPECT_EQ(effects("Sound/voiceover/po_02.mp3"), visit + 1);
    }
}

// --- the scene table -------------------------------------------------------------------------

TEST_F(LeisureRoom, NextFromTheCheckUpAndBackFromTheBathLeadHereAndTheRoomLeadsBackAndOn) {
    // next chooses the direction and arrive is the expected table row. The check-up and the bath
    // lead to row 1 from either side, and the room leads on to 2 and back to 0.
    struct Case { const char* from; bool next; int arrive; };
    for (Case c : {Case{"Character/mommy1_doc.plist", true, 1}, Case{"Character/baby1_doc.plist", false, 1},
                   Case{kRoomConfig, true, 2}, Case{kRoomConfig, false, 0}}) {
        SCOPED_TRACE(std::string(c.from) + (c.next ? " next" : " back"));
        // The row is found by the configuration path, and its factory builds the scene from that
        // same path, so the test goes through the table as well as the scene.
        engine::Scene* s = SceneSets[findSceneRow(c.from)].factory(c.from);
        ASSERT_NE(s, nullptr);
        h.run(s);
        auto* layer = h.findFirst<TWPopLayer>();
        ASSERT_NE(layer, nullptr);
        if (c.next) layer->changeToNextScene();
        else layer->changeToPrevScene();
        h.advance(2.5);   // through the loading scene
        auto* arrived = h.findFirst<TWPopLayer>();
        ASSERT_NE(arrived, nullptr);
        EXPECT_EQ(arrived->getSceneIndex(), c.arrive);
        // Only row 1 may be a LeisureScene, so the type is checked both ways: present on arrival
        // here, absent for the neighbours.
        EXPECT_EQ(dynamic_cast<LeisureScene*>(arrived) != nullptr, c.arrive == 1);
    }
}

} // namespace
} // namespace leisuretest
