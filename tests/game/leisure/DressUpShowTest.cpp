/*
 * Checks what the show puts on its stage for a given outfit, and how its drop-down menu opens,
 * closes and leads to other scenes. A stage test writes picture paths into the global outfit
 * memory, opens the show and compares the layer's pictures by path, place and z order. A menu test
 * taps the settings button, waits for the buttons to settle, presses one and reads the row from
 * the loading scene. The memory has to be filled before the show is opened, and the stage helpers
 * work on the show opened last.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "kids/KSButton.h"
#include "leisure/DressUpShow.h"
#include "leisure/OutfitMemory.h"
#include "shell/HomeScene.h"
#include "shell/LoadScene.h"
#include "shell/TWPopLayer.h"
#include "support/Harness.h"
#include "DressUpTestSupport.h"

using namespace engine;

namespace {

const std::string kDir = "Image/MainGame/bg03_5/";
// The whole outfit the mother wears when category 0 has no choice.
const std::string kFirst = kDir + "mommy_dress/all/all_0.png";
const char* kBase[] = {"Character/mommy111.png", "Character/baby111.png", "Character/hand111.png"};

// Keeps a borrowed pointer to the running show for its helpers. The pointer goes stale when
// another scene takes over, so a test that comes back to the show has to open it or find it again
// first.
class Show : public dressuptest::DressUpFixture {
protected:
    // Without a scene it returns null and leaves `show` as it was, which is why the tests assert
    // on the result before using the helpers.
    DressUpShow* open() {
        Scene* s = DressUpShow::scene("DressUpShow");
        if (!s) return nullptr;
        h.run(s);
        show = h.findFirst<DressUpShow>();
        return show;
    }
    // The stage: every picture of the layer but its background.
    std::vector<Sprite*> stage() const { return pictures(show, show->getBgSprite()); }
    // Hidden pictures are left out and two pictures with the same path become one entry, so this
    // tells what is seen but not how many pictures there are.
    std::set<std::string> shown() const {
        std::set<std::string> out;
        for (Sprite* s : stage())
            if (s->isVisible()) out.insert(s->texturePath());
        return out;
    }
    // Where the settings button stands and where its members stand once open (768 x 1024).
    static Vec2 setting() { return Vec2(768 - 716, 1024 - 162); }
    // The flag is true while the buttons are put away and turns false as the opening starts, so it
    // is polled frame by frame and the spins are then waited out. On a timeout the flag is still
    // true and the result is false.
    bool waitOpen(double limit = 2) {
        for (double t = 0; t < limit && DressUpShow::s_showButtonIsPut; t += mbtest::Harness::kFrame) h.step();
        h.advance(0.8);   // the spins have ended and the buttons take presses again
        return !DressUpShow::s_showButtonIsPut;
    }

    DressUpShow* show = nullptr;
};

TEST_F(Show, WithNothingChosenTheMotherWearsTheFirstOutfitAndNothingElseIsOnTheStage) {
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(show->getSceneIndex(), 5);
    EXPECT_TRUE(ads.isVisible(ADS_TYPE_BANNER));
    std::set<std::string> expected(std::begin(kBase), std::end(kBase));
    expected.insert(kFirst);
    EXPECT_EQ(shown(), expected);
    // The three base pictures and the first outfit. The count also catches a hidden or doubled
    // picture, which the set above cannot show.
    EXPECT_EQ(stage().size(), 4u);
    Sprite* whole = pictureOf(show, kFirst);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->getPosition(), Vec2(303, 271));
    EXPECT_EQ(whole->getZOrder(), 8);
    // The three base pictures where the stage puts them.
    struct Base { const char* picture; Vec2 at; int z; };
    for (Base b : {Base{kBase[0], {273, 468}, 5}, Base{kBase[1], {365, 463}, 20}, Base{kBase[2], {354, 404}, 31}}) {
        Sprite* s = pictureOf(show, b.picture);
        ASSERT_NE(s, nullptr) << b.picture;
        EXPECT_EQ(s->getPosition(), b.at) << b.picture;
        EXPECT_EQ(s->getZOrder(), b.z) << b.picture;
    }
    // Only the settings button shows; the four others wait under it.
    EXPECT_TRUE(show->m_settingButton->isVisible());
    EXPECT_EQ(show->m_settingButton->getTag(), 12345);
    EXPECT_FLOAT_EQ(show->m_settingButton->getScaleX(), 0.9f);
    for (kids::KSButton* b : {show->m_nextButton, show->m_backButton, show->m_homeButton, show->getMusicButton()}) {
        EXPECT_FALSE(b->isVisible());
        EXPECT_EQ(b->getPosition(), setting());
    }
}

TEST_F(Show, EachChosenPieceStandsOnTheStageAndAnUpperOrLowerPartTakesThePlaceOfTheWholeOutfit) {
    struct Case { int category; const char* picture; bool wholeShown; };
    for (Case c : {Case{0, "mommy_dress/all/all_3.png", true}, Case{1, "mommy_dress/up/up_2.png", false},
                   Case{2, "mommy_dress/down/down_5.png", false}, Case{3, "mommy_dress/glasses/glasses_1.png", true},
                   Case{4, "baby_dress/all/all_2.png", true}, Case{5, "baby_dress/up/up_4.png", true},
                   Case{6, "baby_dress/down/down_1.png", true}, Case{7, "baby_dress/glasses/glasses_6.png", true}}) {
        SCOPED_TRACE(c.picture);
        // Empty memory in each round leaves a single category chosen, which the counts at the end
        // rely on.
        outfit::forget();
        const std::string picture = kDir + c.picture;
        *outfit::memoryOf(c.category) = picture;
        ASSERT_NE(open(), nullptr);
        Sprite* piece = pictureOf(show, picture);
        ASSERT_NE(piece, nullptr);
        EXPECT_TRUE(piece->isVisible());
        EXPECT_EQ(piece->getPosition(), DressUpShow::stagePosition(c.category));
        EXPECT_EQ(piece->getZOrder(), DressUpShow::stageZ(c.category));
        if (c.category == 0) {
            // A chosen whole outfit replaces the first one, which is then not on the stage at all.
            // An upper or lower part leaves it there but hidden, so that case checks visibility
            // instead.
            EXPECT_EQ(pictureOf(show, kFirst), nullptr);   // the chosen outfit is worn instead
            EXPECT_EQ(piece->getPosition(), Vec2(303, 271));
        } else {
            Sprite* whole = pictureOf(show, kFirst);
            ASSERT_NE(whole, nullptr);
            EXPECT_EQ(whole->isVisible(), c.wholeShown);
        }
        // Category 0 gives three base pictures and the chosen outfit; the others add their piece
        // to the base pictures and the first outfit, and a hidden outfit still counts.
        EXPECT_EQ(stage().size(), c.category == 0 ? 4u : 5u);
    }
}

TEST_F(Show, EveryPieceStandsWhereTheDressUpScenePutsItMovedAsTheFiguresAre) {
    // The figures stand 22 left and 184 up of their dress-up places; so does every piece.
    const Vec2 dressUp[] = {{325, 87}, {332, 821}, {340, 580}, {310, 845}, {480, 439}, {496, 627}, {395, 520}, {365, 463}};
    const int z[] = {8, 9, 8, 18, 24, 26, 27, 20};
    for (int k = 0; k < outfit::kCategoryCount; ++k) {
        // For category 0, (325, 87) moved by (-22, 184) gives (303, 271), the place the first
        // outfit has too.
        EXPECT_EQ(DressUpShow::stagePosition(k), dressUp[k] + Vec2(-22, 184)) << k;
        // Categories 0 and 2 can share z 8 because a lower part hides the whole outfit.
        EXPECT_EQ(DressUpShow::stageZ(k), z[k]) << k;
    }
}

TEST_F(Show, AFullOutfitPutsEveryPieceOnAndHidesTheFirstOutfit) {
    const char* chosen[] = {"mommy_dress/all/all_2.png", "mommy_dress/up/up_1.png", "mommy_dress/down/down_3.png",
                            "mommy_dress/glasses/glasses_2.png", "baby_dress/all/all_5.png", "baby_dress/up/up_3.png",
                            "baby_dress/down/down_6.png", "baby_dress/glasses/glasses_3.png"};
    for (int k = 0; k < outfit::kCategoryCount; ++k) *outfit::memoryOf(k) = kDir + chosen[k];
    ASSERT_NE(open(), nullptr);
    // Three base pictures and eight chosen ones; the first outfit is not added, since category 0
    // has a choice of its own.
    EXPECT_EQ(stage().size(), 11u);
    EXPECT_FALSE(pictureOf(show, kDir + chosen[0])->isVisible());
    // Starts at 1 because the chosen whole outfit, checked above, is hidden by the upper and lower
    // parts.
    for (int k = 1; k < outfit::kCategoryCount; ++k) EXPECT_TRUE(pictureOf(show, kDir + chosen[k])->isVisible()) << k;
}

TEST_F(Show, AMissingPictureIsLeftOffTheStageWithALogLine) {
    momUp_wex = "Image/nowhere/up.png";
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(h.log().countContaining("DressUpShow: cannot load Image/nowhere/up.png"), 1);
    EXPECT_EQ(stage().size(), 4u);
    // An upper part that cannot be loaded must not hide the whole outfit, or the mother would
    // stand there without clothes.
    EXPECT_TRUE(pictureOf(show, kFirst)->isVisible());
}

TEST_F(Show, TheDropDownSpreadsDownAndRightAndClosesByItselfAfterEightSeconds) {
    ASSERT_NE(open(), nullptr);
    h.audio().clearLines();
    h.tap(setting());
    EXPECT_FALSE(DressUpShow::s_showButtonIsPut);   // the flag turns as the opening starts
    EXPECT_EQ(effects("Sound/button_roll.mp3"), 1);
    // Pressed again during the animation: the settings button is disabled.
    h.advance(0.3);
    h.tap(setting());
    EXPECT_FALSE(DressUpShow::s_showButtonIsPut);
    ASSERT_TRUE(waitOpen());
    // With the settings button at (52, 862), back stands at (52, 762), next at (52, 662), home at
    // (152, 862) and the music switch at (252, 862).
    EXPECT_EQ(show->m_backButton->getPosition(), setting() + Vec2(0, -100));
    EXPECT_EQ(show->m_nextButton->getPosition(), setting() + Vec2(0, -200));
    EXPECT_EQ(show->m_homeButton->getPosition(), setting() + Vec2(100, 0));
    EXPECT_EQ(show->getMusicButton()->getPosition(), setting() + Vec2(200, 0));
    for (kids::KSButton* b : {show->m_nextButton, show->m_backButton, show->m_homeButton, show->getMusicButton()}) {
        EXPECT_TRUE(b->isVisible());
        EXPECT_TRUE(b->isEnabled());
    }
    // Untouched, it closes at the 81st tick after opening (about 8.1 s), with the roll.
    h.audio().clearLines();
    // The menu has been open for about 1.1 s here, 0.3 before the second tap and 0.8 in waitOpen.
    // Another 6.5 s makes about 7.6, still short of 8.1, and the next 1.2 s go past it.
    h.advance(6.5);
    EXPECT_FALSE(DressUpShow::s_showButtonIsPut);
    h.advance(1.2);
    EXPECT_TRUE(DressUpShow::s_showButtonIsPut);
    EXPECT_EQ(effects("Sound/button_roll.mp3"), 1);
    // The flag turns before the buttons are back, so their places are checked only after the
    // closing has run out.
    h.advance(1.0);
    for (kids::KSButton* b : {show->m_nextButton, show->m_backButton, show->m_homeButton, show->getMusicButton()}) {
        EXPECT_FALSE(b->isVisible());
        EXPECT_EQ(b->getPosition(), setting());
    }
}

TEST_F(Show, NextAndHomeGoHomeBackGoesToTheDressUpSceneAndTheSwitchTurnsTheSound) {
    struct Case { const char* button; int row; };
    for (Case c : {Case{"next", 8}, Case{"home", 8}, Case{"back", 4}}) {
        SCOPED_TRACE(c.button);
        ASSERT_NE(open(), nullptr);
        h.tap(setting());
        ASSERT_TRUE(waitOpen());
        h.audio().clearLines();
        // A std::string makes the comparisons below go by content and not by pointer.
        const std::string b = c.button;
        kids::KSButton* button = b == "next" ? show->m_nextButton : b == "home" ? show->m_homeButton : show->m_backButton;
        h.tap(button->getPosition());
        EXPECT_EQ(effects("Sound/button_common.mp3"), 1);
        // If no loading scene comes in time the row is -1, which matches none of the cases.
        EXPECT_EQ(loadingRow(), c.row);
    }

    ASSERT_NE(open(), nullptr);
    h.tap(setting());
    ASSERT_TRUE(waitOpen());
    SoundPlayer* sound = Singleton<SoundPlayer>::getInstance();
    // Asks for the normal image at each call, so it stays right even if a press swaps the sprite.
    auto picture = [&] { return static_cast<Sprite*>(show->getMusicButton()->getNormalImage())->texturePath(); };
    h.tap(show->getMusicButton()->getPosition());
    EXPECT_FALSE(sound->m_audioOn);
    EXPECT_EQ(picture(), "Image/EAR-UI/music1_off.png");
    h.tap(show->getMusicButton()->getPosition());
    EXPECT_TRUE(sound->m_audioOn);
    EXPECT_EQ(picture(), "Image/EAR-UI/music1.png");
}

TEST_F(Show, BackToTheDressUpSceneAndReturningShowsTheEarlierChoicesGone) {
    momDress_wex = kDir + "mommy_dress/all/all_4.png";
    babyUp_wex = kDir + "baby_dress/up/up_1.png";
    ASSERT_NE(open(), nullptr);
    // Three base pictures, the chosen whole outfit in place of the first one, and the baby's upper
    // part.
    EXPECT_EQ(stage().size(), 5u);
    h.tap(setting());
    ASSERT_TRUE(waitOpen());
    h.tap(show->m_backButton->getPosition());
    ASSERT_EQ(loadingRow(), 4);
    h.advance(1.5);
    ASSERT_NE(h.findFirst<TWPopLayer>(), nullptr);
    EXPECT_EQ(h.findFirst<TWPopLayer>()->getSceneIndex(), 4);   // the dress-up scene
    // Back in the show without a new choice.
    ASSERT_TRUE(LoadScene::goTo("DressUpShow", kTypeMopub));
    ASSERT_EQ(loadingRow(), 5);
    h.advance(1.5);
    // This is a new show, and the pointer from before the trip must not be used again.
    show = h.findFirst<DressUpShow>();
    ASSERT_NE(show, nullptr);
    std::set<std::string> expected(std::begin(kBase), std::end(kBase));
    expected.insert(kFirst);
    EXPECT_EQ(shown(), expected);
}

TEST_F(Show, LeavingTheShowForgetsTheOutfit) {
    momUp_wex = kDir + "mommy_dress/up/up_2.png";
    babyGlasses_wex = kDir + "baby_dress/glasses/glasses_1.png";
    ASSERT_NE(open(), nullptr);
    ASSERT_NE(pictureOf(show, momUp_wex), nullptr);
    EXPECT_FALSE(momUp_wex.empty());   // still there while the show runs
    h.tap(setting());
    ASSERT_TRUE(waitOpen());
    h.tap(show->m_homeButton->getPosition());
    ASSERT_EQ(loadingRow(), 8);
    // The memory has to be empty by the time the loading scene is up, before a next scene could
    // read it.
    for (int k = 0; k < outfit::kCategoryCount; ++k) EXPECT_TRUE(outfit::memoryOf(k)->empty()) << k;
    // A later show stands the mother in her first outfit again.
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(stage().size(), 4u);
    EXPECT_TRUE(pictureOf(show, kFirst)->isVisible());
}

} // namespace
