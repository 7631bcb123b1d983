/*
 * Drives the home screen through simulated time and taps, from the arrival of its buttons to the
 * map menu, the music switch and the privacy confirmation. The fixture runs a fresh home scene for
 * each test with a scripted ads backend, and the tests find menus and overlays by type and z-order
 * among the home layer's children. Buttons react only after the arrival, so tests that tap them
 * first advance 3.5 s. Host, ads backend and environment variables are shared by the whole process
 * and are put back after use.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/anim/Armature.h"
#include "engine/platform/HostServices.h"
#include "engine/platform/ads/AdsManager.h"
#include "engine/platform/ads/scripted/ScriptedAdsBackend.h"
#include "engine/platform/desktop/DesktopHost.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "kids/KSButton.h"
#include "kids/Singleton.h"
#include "kids/SoundPlayer.h"
#include "services/AdsHelper.h"
#include "engine/director/Director.h"
#include "services/ParentalGate.h"
#include "shell/HomeScene.h"
#include "shell/TWPopLayer.h"
#include "support/GameScreen.h"
#include "support/Harness.h"

using namespace engine;

namespace {

// Taps take world coordinates, so the middle of the node is worked out in its own space and then
// converted, which takes in the position and scale of its parents.
Vec2 centreOf(Node* n) { return n->convertToWorldSpace(Vec2(n->getContentSize().width / 2, n->getContentSize().height / 2)); }

// A button without a normal image gives an empty string, so a comparison with a path fails instead
// of crashing.
std::string pictureOf(kids::KSButton* b) {
    Node* normal = b->getNormalImage();
    return normal ? normal->texturePath() : std::string();
}

class HomeSceneTest : public ::testing::Test {
protected:
    // The window size is fixed when the harness is built, so it has to come in through the
    // constructor; SetUp would be too late. The helper is static because it runs while the members
    // are still being initialised.
    explicit HomeSceneTest(Size frame = Size(768, 1024)) : h(options(frame)) {}
    static mbtest::Harness::Options options(Size frame) {
        mbtest::Harness::Options o;
        o.frame = frame;
        return o;
    }
    void SetUp() override {
        AdsManager::getInstance()->setBackend(&ads);
        // The helper is a singleton and would otherwise carry ad state from one test into the
        // next.
        AdsHelper::shareAdsHelper()->resetForTests();
        SoundPlayer* sound = Singleton<SoundPlayer>::getInstance();
        // switchAudio toggles, so it's called only when sound is off; an unconditional call would
        // turn sound off after a test that left it on.
        if (!sound->m_audioOn) sound->switchAudio();
        mbtest::fitGameScreen();
        h.run(HomeScene::scene("homescene"));
        home = HomeScene::Get();
        ASSERT_NE(home, nullptr);
    }
    // The backend is a member of the fixture and dies with it, so the manager must let go of its
    // address first.
    void TearDown() override { AdsManager::getInstance()->setBackend(nullptr); }

    // Looks only at direct children of the home layer and needs both type and z-order 100 to
    // match; null means that no menu is open.
    TWPopLayer* mapMenu() const {
        for (Node* n : home->getChildren())
            if (auto* m = dynamic_cast<TWPopLayer*>(n); m && n->getZOrder() == 100) return m;
        return nullptr;
    }
    // The overlay's z-order of 1000 puts it over the map menu at 100. Null means that it has gone.
    Armature* loadingOverlay() const {
        for (Node* n : home->getChildren())
            if (auto* a = dynamic_cast<Armature*>(n); a && n->getZOrder() == 1000) return a;
        return nullptr;
    }

    // Members are destroyed in reverse order, so the harness goes first and the backend outlives
    // it.
    ScriptedAdsBackend ads;
    mbtest::Harness h;
    // A plain pointer that doesn't keep the layer alive: once another scene runs it must not be
    // followed.
    HomeScene* home = nullptr;
};

TEST_F(HomeSceneTest, TheLastEnteredHomeLayerIsForgottenWhenItIsGone) {
    EXPECT_EQ(HomeScene::Get(), home);
    h.run(Scene::create());
    // Gives the replaced scene two frames to be released before the pointer is checked.
    h.step(2);
    EXPECT_EQ(HomeScene::Get(), nullptr) << "no pointer to a freed layer";
}

TEST_F(HomeSceneTest, ButtonsArriveInTurnAndWakeAfterThreeAndAHalfSeconds) {
    EXPECT_EQ(h.scene()->getTag(), 70);
    kids::KSButton* play = home->playButton();
    // Heights are noted before any time passes, so the differences below measure the whole rise:
    // 120 for the one button and 76.5 for the other.
    const float moreStartY = home->moreButton()->getPositionY();
    const float musicStartY = home->musicButton()->getPositionY();
    h.advance(1.0);
    h.tap(centreOf(home->moreButton()));   // during the arrival: nothing
    EXPECT_EQ(h.audio().countStartingWith("effect play Sound/button_common.mp3"), 0);
    h.advance(2.3);   // 3.3 s: the play button is still spinning in
    for (kids::KSButton* b : {play, home->moreButton(), home->musicButton(), home->privacyButton()})
        EXPECT_FALSE(b->isEnabled());
    // 1.0 + 2.3 + 0.2 makes 3.5 s. The buttons are checked on both sides of that moment, so waking
    // too early fails as well as waking too late.
    h.advance(0.2);
    for (kids::KSButton* b : {play, home->moreButton(), home->musicButton(), home->privacyButton()})
        EXPECT_TRUE(b->isEnabled());
    EXPECT_NEAR(home->moreButton()->getPositionY() - moreStartY, 120, 0.01);
    EXPECT_NEAR(home->musicButton()->getPositionY() - musicStartY, 76.5, 0.01);
    EXPECT_EQ(h.audio().countStartingWith("effect play Sound/through.mp3"), 3);
    EXPECT_EQ(h.audio().countStartingWith("effect play Sound/play_off.mp3"), 1);
    EXPECT_EQ(home->privacyButton()->getOpacity(), 130);
}

TEST_F(HomeSceneTest, PlayOpensTheMapMenuUnderTheLoadingOverlayAndItsAdWait) {
    h.advance(3.5);
    h.tap(centreOf(home->playButton()));
    EXPECT_EQ(h.audio().countStartingWith("effect play Sound/play_out.mp3"), 1);
    // The menu must be missing 1.4 s after the tap and present at 1.6 s, which pins the end of the
    // leaving spin between the two.
    h.advance(1.4);
    EXPECT_EQ(mapMenu(), nullptr);
    h.advance(0.2);   // the leaving spin is over
    ASSERT_NE(mapMenu(), nullptr);
    ASSERT_NE(loadingOverlay(), nullptr);
    EXPECT_EQ(TWPopLayer::s_mapMenuOpener, 1);
    h.advance(4.0 + 6.0);   // the overlay plays 4 s, then waits 6 s for an ad that never comes
    EXPECT_NE(loadingOverlay(), nullptr);
    h.advance(0.6);         // and 30 still steps
    EXPECT_EQ(loadingOverlay(), nullptr);
    EXPECT_NE(mapMenu(), nullptr);
}

TEST_F(HomeSceneTest, TheMusicSwitchPersistsAndTheMapMenuRefreshesTheHomeButton) {
    h.advance(3.5);
    h.tap(centreOf(home->musicButton()));
    EXPECT_EQ(pictureOf(home->musicButton()), "Image/EAR-UI/music_off.png");
    EXPECT_FALSE(Singleton<SoundPlayer>::getInstance()->m_audioOn);
    // The second tap turns sound on again, so the map menu opens with music on and its own button
    // can switch it off.
    h.tap(centreOf(home->musicButton()));
    EXPECT_EQ(pictureOf(home->musicButton()), "Image/EAR-UI/music.png");

    // Opens the map menu directly, without the play button and its leaving spin.
    home->mapButtonWithIndex(6, 1);
    h.advance(11.0);   // dropped in, and the loading overlay over it has gone
    ASSERT_EQ(loadingOverlay(), nullptr);
    TWPopLayer* menu = mapMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->getMusicButton(), nullptr);
    h.tap(centreOf(menu->getMusicButton()));
    EXPECT_EQ(pictureOf(menu->getMusicButton()), "Image/Bg/S2/menu_music_off.png");
    EXPECT_EQ(pictureOf(home->musicButton()), "Image/EAR-UI/music.png");   // not yet
    menu->backCallback(nullptr);   // ignored: no sender
    kids::KSButton* close = nullptr;
    // The close button sits two levels below the background armature and is known by user code 0.
    // Both levels have to be walked, as the children of the armature are not the buttons
    // themselves.
    for (Node* n : menu->getBgArmature()->getChildren())
        for (Node* item : n->getChildren())
            if (auto* b = dynamic_cast<kids::KSButton*>(item); b && b->getUserCode() == 0) close = b;
    ASSERT_NE(close, nullptr);
    h.tap(centreOf(close));
    h.step();
    EXPECT_EQ(mapMenu(), nullptr);
    // Closing is what refreshes the home button: it kept its old picture while the menu was open,
    // though sound was already off.
    EXPECT_EQ(pictureOf(home->musicButton()), "Image/EAR-UI/music_off.png");
}

TEST_F(HomeSceneTest, PrivacyAsksFirstAndOpensTheAddressOnlyOnOk) {
    DesktopHost host;
    std::vector<std::string> opened;
    // The address is the last argument after the opener's name, so back() picks it out.
    host.setLauncher([&](const std::vector<std::string>& argv) { opened.push_back(argv.back()); return true; });
    HostServices::setCurrent(&host);
    setenv("MB_PRIVACY_URL", "https://example.org/privacy", 1);
    setenv("MB_PARENTAL_GATE", "0", 1);   // the grown-ups' gate switched off: OK opens at once
    h.advance(3.5);
    // Cancel runs first, then OK, with the same checks on the window. The single address expected
    // at the end therefore also shows that Cancel opened nothing.
    for (int code : {HomeScene::kConfirmCancel, HomeScene::kConfirmOk}) {
        h.tap(centreOf(home->privacyButton()));
        Node* confirm = home->getChildByTag(HomeScene::kConfirmTag);
        ASSERT_NE(confirm, nullptr);
        EXPECT_FLOAT_EQ(confirm->getScale(), 0.7f);   // a window under 1130 high
        // The home buttons sleep while the confirmation is up and must wake after either answer;
        // otherwise the screen would stay dead.
        EXPECT_FALSE(home->playButton()->isEnabled());
        kids::KSButton* choice = nullptr;
        for (Node* n : confirm->getChildren())
            if (auto* b = dynamic_cast<kids::KSButton*>(n); b && b->getUserCode() == code) choice = b;
        ASSERT_NE(choice, nullptr);
        h.tap(centreOf(choice));
        h.step();
        EXPECT_EQ(home->getChildByTag(HomeScene::kConfirmTag), nullptr);
        EXPECT_TRUE(home->playButton()->isEnabled());
    }
    // Each choice writes its own line, and a count of exactly one shows that neither tap was
    // handled twice.
    EXPECT_EQ(h.log().count("tag == MENU_TYPE_7\n\n\n\n"), 1);
    EXPECT_EQ(h.log().count("tag == MENU_TYPE_6\n\n\n\n"), 1);
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/privacy"});
    EXPECT_EQ(h.log().countContaining("parental gate"), 0);
    unsetenv("MB_PARENTAL_GATE");
    unsetenv("MB_PRIVACY_URL");
    // The host is local to this test, so the global pointer is cleared before it goes out of
    // scope.
    HostServices::setCurrent(nullptr);
}

// The desktop keeps the grown-ups' gate on by default: OK asks the question first; the back key
// closes it without opening anything (and without ending the game), the right answer opens.
TEST_F(HomeSceneTest, WithTheGateOnTheAddressWaitsForTheRightAnswer) {
    DesktopHost host;
    std::vector<std::string> opened;
    host.setLauncher([&](const std::vector<std::string>& argv) { opened.push_back(argv.back()); return true; });
    HostServices::setCurrent(&host);
    setenv("MB_PRIVACY_URL", "https://example.org/privacy", 1);
    // The variable is removed, not set to 1, so that the default is what gets tested.
    unsetenv("MB_PARENTAL_GATE");
    h.advance(3.5);
    // Opens the confirmation and taps OK; used twice, since the back key ends the first try. A
    // failed ASSERT leaves only the lambda, so the caller checks the gate for itself afterwards.
    auto confirmOk = [&] {
        h.tap(centreOf(home->privacyButton()));
        Node* confirm = home->getChildByTag(HomeScene::kConfirmTag);
        ASSERT_NE(confirm, nullptr);
        kids::KSButton* ok = nullptr;
        for (Node* n : confirm->getChildren())
            if (auto* b = dynamic_cast<kids::KSButton*>(n); b && b->getUserCode() == HomeScene::kConfirmOk) ok = b;
        ASSERT_NE(ok, nullptr);
        h.tap(centreOf(ok));
        h.step();
    };
    confirmOk();
    ASSERT_NE(ParentalGate::current(), nullptr);
    EXPECT_TRUE(opened.empty());
    // One key press may close one thing only: the gate takes it, and the home screen, which would
    // end the game on it, must not see it.
    h.keyBack();
    h.step();
    EXPECT_EQ(ParentalGate::current(), nullptr);
    EXPECT_FALSE(Director::instance().isEnding()) << "the back key reached the home screen too";
    EXPECT_TRUE(opened.empty());
    confirmOk();
    ParentalGate* gate = ParentalGate::current();
    ASSERT_NE(gate, nullptr);
    // The gate itself is asked which choice is right and where it lies, so the test doesn't depend
    // on the question shown.
    h.tap(gate->choiceCentre(gate->rightChoice()));
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/privacy"});
    EXPECT_EQ(ParentalGate::current(), nullptr);
    // The home screen takes touches again.
    EXPECT_TRUE(home->playButton()->isEnabled());
    unsetenv("MB_PRIVACY_URL");
    HostServices::setCurrent(nullptr);
}

TEST_F(HomeSceneTest, WithNoPrivacyAddressOkTellsThePlayerInAMessageBox) {
    // A host that records instead of acting. It supplies no privacy address, which is the
    // condition under test.
    struct Host : HostServices {
        std::string moreGamesUrl() override { return ""; }
        void openUrl(const std::string& url) override { opened.push_back(url); }
        void showMessageBox(const std::string& title, const std::string& message, const std::string&) override {
            boxes.push_back(title + ": " + message);
        }
        std::vector<std::string> opened, boxes;
    } host;
    HostServices::setCurrent(&host);
    h.advance(3.5);
    h.tap(centreOf(home->privacyButton()));
    Node* confirm = home->getChildByTag(HomeScene::kConfirmTag);
    ASSERT_NE(confirm, nullptr);
    kids::KSButton* ok = nullptr;
    for (Node* n : confirm->getChildren())
        if (auto* b = dynamic_cast<kids::KSButton*>(n); b && b->getUserCode() == HomeScene::kConfirmOk) ok = b;
    ASSERT_NE(ok, nullptr);
    h.tap(centreOf(ok));
    h.step();
    // Cleared before the assertions that can leave the test early, so a failure can't leave the
    // global pointer aimed at a dead local.
    HostServices::setCurrent(nullptr);
    EXPECT_TRUE(host.opened.empty());
    ASSERT_EQ(host.boxes.size(), 1u);
    // Only the word is required, so the message can be reworded as long as it still names the
    // subject.
    EXPECT_NE(host.boxes[0].find("privacy"), std::string::npos) << host.boxes[0];
    EXPECT_EQ(home->getChildByTag(HomeScene::kConfirmTag), nullptr);
    EXPECT_TRUE(home->playButton()->isEnabled());
}

TEST_F(HomeSceneTest, ADoubleTapOnPlayOpensOneMapMenu) {
    h.advance(3.5);
    h.tap(centreOf(home->playButton()));
    // The leaving spin lasts more than 1.4 s, so a tap 0.2 s later falls in the middle of it,
    // before any menu exists.
    h.advance(0.2);
    h.tap(centreOf(home->playButton()));
    h.advance(3.5);
    int menus = 0, overlays = 0;
    for (Node* n : home->getChildren()) {
        // The condition counts as 1 or 0, so a second menu or overlay shows up in the sum, where
        // mapMenu() would stop at the first.
        menus += dynamic_cast<TWPopLayer*>(n) && n->getZOrder() == 100;
        overlays += dynamic_cast<Armature*>(n) && n->getZOrder() == 1000;
    }
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(overlays, 1);
    EXPECT_EQ(h.audio().countStartingWith("effect play Sound/play_out.mp3"), 1);
}

TEST_F(HomeSceneTest, TheLoadingOverlayKeepsTouchesFromTheMapMenuUntilItGoes) {
    h.advance(3.5);
    h.tap(centreOf(home->playButton()));
    // Late enough for the menu, which comes within 1.6 s of the tap, and early enough for the
    // overlay, which plays for 4 s before its ad wait even starts.
    h.advance(2.6);   // the menu has dropped in under the overlay
    TWPopLayer* menu = mapMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(loadingOverlay(), nullptr);
    kids::KSButton* close = nullptr;
    for (Node* n : menu->getBgArmature()->getChildren())
        for (Node* item : n->getChildren())
            if (auto* b = dynamic_cast<kids::KSButton*>(item); b && b->getUserCode() == 0) close = b;
    ASSERT_NE(close, nullptr);
    h.tap(centreOf(close));
    h.step();
    EXPECT_EQ(mapMenu(), menu) << "a tap under the overlay closed the menu";
    // The overlay needs 4 s, 6 s of ad wait and 30 steps, so 12 s takes the test past its end. The
    // same tap on the same button must then work.
    h.advance(12);
    ASSERT_EQ(loadingOverlay(), nullptr);
    h.tap(centreOf(close));
    h.step();
    EXPECT_EQ(mapMenu(), nullptr);
}

// The same fixture on a window 1200 high. Everything else in the set-up stays as it is, so a
// difference comes from the height alone.
class TallHomeSceneTest : public HomeSceneTest {
protected:
    TallHomeSceneTest() : HomeSceneTest(Size(768, 1200)) {}
};

TEST_F(TallHomeSceneTest, OnAWindowOf1130OrMoreTheConfirmationIsFullSize) {
    h.advance(3.5);
    h.tap(centreOf(home->privacyButton()));
    Node* confirm = home->getChildByTag(HomeScene::kConfirmTag);
    ASSERT_NE(confirm, nullptr);
    // 1200 is over the limit of 1130, so the scale is 1; the usual 1024 window gives 0.7.
    EXPECT_FLOAT_EQ(confirm->getScale(), 1.0f);
}

} // namespace
