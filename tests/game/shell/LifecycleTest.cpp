/*
 * Sends the app to the background and back on scenes whose tags stand for the game's screens, and
 * checks the sound, the resume overlay and the ad requests that follow. AppDelegate::SceneAppDx
 * carries the state from one call to the next and is static, so SetUp sets it to zero along with
 * the stored appOut flag. The helpers away() and back() each run one frame after the delegate
 * call. The overlay is then looked up in the scene that is running, so a test must let a
 * transition finish before it expects one there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/anim/Armature.h"
#include "engine/data/UserDefaults.h"
#include "engine/director/Director.h"
#include "engine/director/Transition.h"
#include "engine/platform/ads/AdsManager.h"
#include "engine/platform/ads/scripted/ScriptedAdsBackend.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "kids/Singleton.h"
#include "kids/SoundPlayer.h"
#include "services/AdsHelper.h"
#include "shell/AppDelegate.h"
#include "support/GameScreen.h"
#include "support/Harness.h"

using namespace engine;

namespace {

// A layer of the scene below that counts the touches it is offered.
class CountingLayer : public Layer {
public:
    static CountingLayer* create() {
        auto* l = new CountingLayer();
        l->init();
        l->setTouchEnabled(true);
        l->autorelease();
        return l;
    }
    // Returning true claims the touch. The count goes up only if nothing above has swallowed it
    // first.
    bool onTouchBegan(Touch*) override { ++began; return true; }
    int began = 0;
};


// Going away and coming back on scenes carrying the tags the game tests.
class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        AdsManager::getInstance()->setBackend(&ads);
        AdsHelper::shareAdsHelper()->resetForTests();
        // Static, so a test that stopped halfway through an away-and-back cycle would shift the
        // count for the next one.
        AppDelegate::SceneAppDx = 0;
        SoundPlayer* sound = Singleton<SoundPlayer>::getInstance();
        if (!sound->m_audioOn) sound->switchAudio();
        UserDefaults::instance().setBoolForKey("appOut", false);
        mbtest::fitGameScreen();
    }
    void TearDown() override { AdsManager::getInstance()->setBackend(nullptr); }

    Scene* runTagged(int tag) {
        Scene* s = Scene::create();
        s->setTag(tag);
        return h.run(s);
    }
    void away() { app.applicationDidEnterBackground(); h.step(); }
    void back() { app.applicationWillEnterForeground(); h.step(); }
    // The overlay hangs directly on the running scene, and its z-order of 9587 tells it from other
    // armatures there.
    Armature* overlay() const {
        for (Node* n : h.scene()->getChildren())
            if (auto* a = dynamic_cast<Armature*>(n); a && n->getZOrder() == 9587) return a;
        return nullptr;
    }
    // Searches from the given index on, so requests made before a noted mark are passed over. The
    // index is capped at the list's size, because a start beyond the end would be an invalid
    // iterator.
    bool requested(const std::string& line, std::size_t from = 0) const {
        const auto& r = ads.requests();
        return std::find(r.begin() + static_cast<long>(std::min(from, r.size())), r.end(), line) != r.end();
    }

    ScriptedAdsBackend ads;
    mbtest::Harness h;
    AppDelegate app;
};

TEST_F(Lifecycle, OnTheHomeScreenTheOverlayWaitsForAnAdThenGoesWithoutABanner) {
    runTagged(70);
    away();
    // Leaving raises the count to 1 and returning makes it 2, the state in which the overlay is
    // shown.
    EXPECT_EQ(AppDelegate::SceneAppDx, 1);
    back();
    EXPECT_EQ(AppDelegate::SceneAppDx, 2);
    Armature* shown = overlay();
    ASSERT_NE(shown, nullptr);
    // The middle of the 768 by 1024 screen.
    EXPECT_EQ(shown->getPosition(), Vec2(384, 512));
    const std::size_t mark = ads.requests().size();
    // The loading movement's first event starts a 4 s ad wait (after 30 still steps).
    h.advance(12);
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_TRUE(requested("show interstitial", mark));
    EXPECT_FALSE(requested("show banner", mark));
}

TEST_F(Lifecycle, TwoReturnsInATreatmentShowTheOverlayOnlyAfterTheFirst) {
    runTagged(66);
    away();
    back();
    EXPECT_NE(overlay(), nullptr);
    EXPECT_TRUE(UserDefaults::instance().getBoolForKey("appOut"));
    h.advance(12);
    EXPECT_EQ(overlay(), nullptr);
    // Cleared by hand so that the last check proves a new write and not the one from the first
    // return.
    UserDefaults::instance().setBoolForKey("appOut", false);
    away();
    // The second departure takes the count from 2 back to 0, so this return shows nothing.
    // Overlays thus come on every other return: 0, 1, 2, then 0 again.
    EXPECT_EQ(AppDelegate::SceneAppDx, 0);
    back();
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_EQ(AppDelegate::SceneAppDx, 0);
    EXPECT_TRUE(UserDefaults::instance().getBoolForKey("appOut"));   // stored even without an overlay
}

TEST_F(Lifecycle, AReturnDuringLoadingConsumesTheCycleWithoutAnOverlay) {
    runTagged(69);
    away();
    back();
    EXPECT_EQ(overlay(), nullptr);
    // On this tag the return itself sets the count back to 0, so the next departure starts a new
    // cycle at 1 and doesn't finish the old one.
    EXPECT_EQ(AppDelegate::SceneAppDx, 0);
    away();
    EXPECT_EQ(AppDelegate::SceneAppDx, 1);
}

TEST_F(Lifecycle, SoundIsPausedOnlyWhenOnOrInTheMusicBoxButAlwaysResumed) {
    struct Case { int tag; bool soundOn; bool paused; };
    // Tag 1 pauses only with sound on, while tag 67 pauses even with it off. The resume lines are
    // expected in all three cases, including the one that never paused.
    for (Case c : {Case{1, true, true}, Case{1, false, false}, Case{67, false, true}}) {
        SCOPED_TRACE(c.tag);
        SoundPlayer* sound = Singleton<SoundPlayer>::getInstance();
        if (sound->m_audioOn != c.soundOn) sound->switchAudio();
        runTagged(c.tag);
        h.audio().clearLines();
        away();
        EXPECT_EQ(h.audio().count("pause all") == 1 && h.audio().count("music pause") == 1, c.paused);
        back();
        EXPECT_EQ(h.audio().count("resume all"), 1);
        EXPECT_EQ(h.audio().count("music resume"), 1);
    }
}

TEST_F(Lifecycle, DuringAFadeOnlyTheSoundAndTheFrameLoopFollowTheApp) {
    runTagged(70);
    Scene* next = Scene::create();
    next->setTag(66);
    Director::instance().replaceScene(TransitionFade::create(0.5f, next, Color3B::white()));
    h.step(3);
    // While the fade runs, the transition is the current scene and has tag -1, so neither the 70
    // below nor the 66 to come applies and the count stays at 0.
    ASSERT_EQ(h.scene()->getTag(), -1);   // the transition runs
    h.audio().clearLines();
    away();
    EXPECT_EQ(AppDelegate::SceneAppDx, 0);
    EXPECT_EQ(h.audio().count("pause all"), 1);
    back();
    EXPECT_EQ(AppDelegate::SceneAppDx, 0);
    EXPECT_EQ(h.audio().count("resume all"), 1);
    EXPECT_EQ(app.resumeOverlay(), nullptr);
    EXPECT_FALSE(requested("remove banner"));
    // Longer than the 0.5 s fade, so the new scene is in place. The return during the fade must
    // not bring up an overlay late.
    h.advance(1);
    ASSERT_EQ(h.scene(), next);
    EXPECT_EQ(overlay(), nullptr);
    // The next stay away on the treatment scene arms the overlay as usual.
    away();
    EXPECT_EQ(AppDelegate::SceneAppDx, 1);
    back();
    EXPECT_NE(overlay(), nullptr);
}

TEST_F(Lifecycle, OneReturnMakesOneAdWaitHoweverManyEventsTheOverlaySends) {
    runTagged(66);
    away();
    const std::size_t mark = ads.requests().size();
    // Resets logged earlier, during set-up for example, are subtracted, leaving those caused by
    // this return.
    const int resets = h.log().count("Reset STAdsDelegate");
    back();
    ASSERT_NE(overlay(), nullptr);
    // The loading movement loops: its start and every pass send an event.
    h.advance(3);
    // One reset and one request mean that only the first event started a wait; a new wait on every
    // pass would keep the overlay from ending.
    EXPECT_EQ(h.log().count("Reset STAdsDelegate") - resets, 1);
    EXPECT_EQ(std::count(ads.requests().begin() + static_cast<long>(mark), ads.requests().end(),
                         std::string("show interstitial")), 1);
    h.advance(10);
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_EQ(h.log().count("AdsAction::stop"), 1);
}

TEST_F(Lifecycle, TheResumeOverlayKeepsTouchesFromTheSceneBelowUntilItGoes) {
    Scene* s = runTagged(66);
    CountingLayer* below = CountingLayer::create();
    s->addChild(below);
    h.step();
    away();
    back();
    ASSERT_NE(overlay(), nullptr);
    h.tap(Vec2(384, 300));
    h.tap(Vec2(100, 900), 1);
    EXPECT_EQ(below->began, 0);
    h.advance(12);
    ASSERT_EQ(overlay(), nullptr);
    // The same point as before reaches the layer now, which shows that the zero above came from
    // the overlay and not from a layer that hears nothing.
    h.tap(Vec2(384, 300));
    EXPECT_EQ(below->began, 1);
}

} // namespace
