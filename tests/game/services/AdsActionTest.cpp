/*
 * Drives ad-wait actions frame by frame and checks when a wait ends, what it asked of the ad
 * bridge and whether its call-back ran. The fixtures plug a backend into the shared AdsManager,
 * reset the shared AdsHelper and run the action on a node of a running scene; on the scripted
 * bridge the tests inject ad events between frames, while the desktop bridge answers by itself.
 * Waits are measured in frames, 60 to the second, so an early end shows as a low count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/platform/ads/AdsManager.h"
#include "engine/platform/ads/desktop/DesktopAdsBackend.h"
#include "engine/platform/ads/scripted/ScriptedAdsBackend.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "services/AdsAction.h"
#include "services/AdsHelper.h"
#include "support/Harness.h"

using namespace engine;

namespace {

// Runs an ad-wait action on a node of a running scene, on a scripted bridge.
class AdsActionFixture : public ::testing::Test {
protected:
    void SetUp() override {
        AdsManager::getInstance()->setBackend(&backend);
        AdsHelper::shareAdsHelper()->resetForTests();
        scene = h.run(Scene::create());
        node = Node::create();
        scene->addChild(node);
    }
    // The manager outlives the fixture while `backend` is a member of it, so the pointer is taken
    // back before the members are destroyed.
    void TearDown() override { AdsManager::getInstance()->setBackend(nullptr); }

    // Starts the wait at once, so the next h.step() is its first step. The caller does not own the
    // returned action; a test that may outlast it holds a RefPtr, as the sixty-second test does.
    AdsAction* start(kAdsType kind, float duration, bool bannerAfter = false) {
        AdsAction* a = AdsAction::create([this] { ++selectorCalls; }, duration, kind, bannerAfter);
        node->runAction(a);
        return a;
    }
    // Steps until the node has no action left; the number of frames it took.
    int runToEnd(int limit = 20000) {
        // The limit of 20000 frames, about 333 s, turns a wait that never ends into a wrong frame
        // count instead of a hung test.
        int frames = 0;
        while (node->numberOfRunningActions() > 0 && frames < limit) {
            h.step();
            ++frames;
        }
        return frames;
    }
    bool requested(const std::string& line) const {
        const auto& r = backend.requests();
        return std::find(r.begin(), r.end(), line) != r.end();
    }

    int selectorCalls = 0;
    ScriptedAdsBackend backend;
    mbtest::Harness h;
    Scene* scene = nullptr;
    Node* node = nullptr;
};

TEST_F(AdsActionFixture, WithoutAnyEventItRunsPreheatPlusItsDurationAndCallsBack) {
    // A null `request` marks the kind that must ask for no full-screen ad. The expected lengths
    // come to 31 + 240 = 271, 31 + 360 = 391 and 31 + 60 = 91 frames.
    struct Case { kAdsType kind; float duration; const char* request; };
    for (Case c : {Case{kTypeMopub, 4.0f, "show interstitial"}, Case{kTypeChartboost, 6.0f, "show crosspromo"},
                   Case{kTypeOnlyBanner, 1.0f, nullptr}}) {
        SCOPED_TRACE(AdsAction::kindName(c.kind));
        // The backend and the counter are shared by the cases: a request left from the first would
        // make the banner-only case fail.
        backend.clearRequests();
        selectorCalls = 0;
        start(c.kind, c.duration, true);
        int frames = runToEnd();
        // 30 preheat steps and the request step take no time; then the duration at 60 steps a second.
        EXPECT_NEAR(frames, 31 + c.duration * 60, 1);
        EXPECT_EQ(selectorCalls, 1);
        if (c.request) EXPECT_TRUE(requested(c.request));
        else EXPECT_FALSE(requested("show interstitial") || requested("show crosspromo"));
        EXPECT_TRUE(requested("show banner"));   // banner asked for again after the wait
        EXPECT_TRUE(h.log().contains("AdsAction::stop"));
    }
}

TEST_F(AdsActionFixture, EventsFromTheBridgeEndTheWaitEarly) {
    struct Case {
        const char* name;
        kAdsType kind;
        std::function<void(ScriptedAdsBackend&)> report;
        const char* why;
    };
    const std::vector<Case> cases = {
        {"load failure", kTypeMopub, [](ScriptedAdsBackend& b) { b.failed(ADS_TYPE_INTERSTITIAL); }, "load fail close"},
        {"promo failure", kTypeChartboost, [](ScriptedAdsBackend& b) { b.failed(ADS_TYPE_CROSSPROMO); }, "load fail close"},
        {"shown then closed", kTypeMopub,
         [](ScriptedAdsBackend& b) { b.expanded(ADS_TYPE_INTERSTITIAL); b.collapsed(ADS_TYPE_INTERSTITIAL); }, "close"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.log().clear();
        selectorCalls = 0;
        start(c.kind, 4.0f);
        // Four frames beyond the 31 of preheat and request, while most of the 240 frames of the
        // duration are still to come. An end within two more frames can therefore only be due to
        // the reported event.
        h.step(35);   // past the request
        c.report(backend);
        int frames = runToEnd();
        EXPECT_LE(frames, 2);
        EXPECT_EQ(h.log().count(c.why), 1);
        EXPECT_EQ(selectorCalls, 1);
    }
}

TEST_F(AdsActionFixture, AnAdShowingPastSixtySecondsIsCancelled) {
    AdsAction* a = start(kTypeMopub, 4.0f);
    // A second reference, so that `a` stays valid whatever the node does with an action that has
    // finished.
    RefPtr<AdsAction> keep(a);
    h.step(35);
    backend.expanded(ADS_TYPE_INTERSTITIAL);
    h.step();
    EXPECT_EQ(a->currentStatus(), AdsAction::Showing);
    h.advance(30);
    EXPECT_EQ(node->numberOfRunningActions(), 1);   // still showing: the duration does not run out
    // With the 30 s before, the ad has now been showing for about 61 s, just over the limit.
    h.advance(31);
    EXPECT_EQ(node->numberOfRunningActions(), 0);
    EXPECT_EQ(h.log().count("showing timeout"), 1);
    EXPECT_TRUE(requested("autoshow interstitial 0"));
}

TEST_F(AdsActionFixture, AFullScreenAdAlreadyUnderWayClosesTheWaitAtOnce) {
    AdsHelper::shareAdsHelper()->onInterstitialShown();   // status Shown before the request
    // create() resets the statuses; the ad is reported after that but before the request step.
    start(kTypeMopub, 4.0f);
    backend.expanded(ADS_TYPE_INTERSTITIAL);
    int frames = runToEnd();
    // The 30 preheat steps and the request step, which finds the status no longer idle and ends
    // the wait there; none of the 240 frames of the duration are run.
    EXPECT_EQ(frames, 31);
    EXPECT_EQ(h.log().count("ads status not idle"), 1);
    EXPECT_FALSE(requested("show interstitial"));
}

TEST_F(AdsActionFixture, EndCallbackReceivesTheNodeAndMayRemoveIt) {
    struct Owner {
        std::vector<Node*> seen;
        void removeObject(Node* n) { seen.push_back(n); n->removeFromParent(); }
    } owner;
    AdsAction* a = start(kTypeMopub, 0.5f);
    // Set after the action has started, which is early enough: the wait ends about 31 + 30 frames
    // later.
    a->setEndCallback(&owner, &Owner::removeObject);
    Node* target = node;
    RefPtr<Node> keep(node);   // runToEnd asks the node after the call-back removed it
    runToEnd();
    ASSERT_EQ(owner.seen.size(), 1u);
    EXPECT_EQ(owner.seen[0], target);
    EXPECT_EQ(scene->getChildrenCount(), 0);
}

// No scene or frames are needed here, because the scripted events reach the helper within the call
// that reports them.
TEST(AdsHelperTest, FlagsFollowTheLastKindAndTheBridgeEvents) {
    ScriptedAdsBackend backend;
    AdsManager::getInstance()->setBackend(&backend);
    AdsHelper* ads = AdsHelper::shareAdsHelper();
    ads->resetForTests();

    ads->requestAdsPromo();
    backend.failed(ADS_TYPE_CROSSPROMO);
    // The order of these queries matters. The load failure and the status are those of the
    // cross-promotion until isLastRequestChartboost() is asked; after that isLoadFail() answers
    // for the interstitial, which has not failed.
    EXPECT_TRUE(ads->isLoadFail());
    EXPECT_EQ(ads->GetInterstitialStatus(), STAdsDelegate::LoadFailed);
    EXPECT_TRUE(ads->isLastRequestChartboost());
    EXPECT_FALSE(ads->isLastRequestChartboost());   // the query forgets the cross-promotion
    EXPECT_FALSE(ads->isLoadFail());                // the interstitial's own flag

    ads->requestAdsInterstitial();
    backend.expanded(ADS_TYPE_INTERSTITIAL);
    EXPECT_TRUE(ads->IsInterstitialShowing());
    // Emptied so that the "preload all" looked for below can only come from the dismissal.
    backend.clearRequests();
    backend.collapsed(ADS_TYPE_INTERSTITIAL);
    EXPECT_FALSE(ads->IsInterstitialShowing());
    EXPECT_EQ(ads->GetInterstitialStatus(), STAdsDelegate::Dismissed);
    // Dismissal preloads again.
    EXPECT_NE(std::find(backend.requests().begin(), backend.requests().end(), "preload all"), backend.requests().end());

    backend.expanded(ADS_TYPE_BANNER);
    EXPECT_TRUE(ads->isBannerShowing());
    backend.collapsed(ADS_TYPE_BANNER);
    EXPECT_FALSE(ads->isBannerShowing());

    ads->removeAdsBanner();
    EXPECT_FALSE(backend.isShown(ADS_TYPE_BANNER));
    EXPECT_FALSE(backend.isAutoShow(ADS_TYPE_BANNER));
    // A plain TEST has no TearDown, so the local backend is unplugged by hand before it goes out
    // of scope.
    AdsManager::getInstance()->setBackend(nullptr);
}



// The desktop program's bridge: no ad network stands behind it.
class DesktopAdsWait : public ::testing::Test {
protected:
    void SetUp() override {
        AdsManager::getInstance()->setBackend(&backend);
        AdsHelper::shareAdsHelper()->resetForTests();
        Scene* scene = h.run(Scene::create());
        node = Node::create();
        scene->addChild(node);
    }
    void TearDown() override { AdsManager::getInstance()->setBackend(nullptr); }

    DesktopAdsBackend backend;
    mbtest::Harness h;
    Node* node = nullptr;
};

TEST_F(DesktopAdsWait, EveryFullScreenRequestFailsToLoadSoTheWaitClosesAtItsNextSteps) {
    for (kAdsType kind : {kTypeMopub, kTypeChartboost}) {
        SCOPED_TRACE(AdsAction::kindName(kind));
        int ended = 0;
        node->runAction(AdsAction::create([&] { ++ended; }, 6.0f, kind, false));
        // No event is injected in this loop. A wait that ran its full 6 s would take 391 frames,
        // so the bound of 34 below holds only if the bridge's own failure cut it short.
        int frames = 0;
        while (node->numberOfRunningActions() > 0 && frames < 1000) {
            h.step();
            ++frames;
        }
        EXPECT_LE(frames, 31 + 3);   // preheat, the request, the answer and the close
        EXPECT_EQ(ended, 1);
        EXPECT_TRUE(h.log().contains("load fail close"));
    }
    // A banner request is only recorded: nothing comes back for it.
    const int before = h.log().countContaining("STAdsDelegate::onInterstitialAdFailed");
    // Compared with the count taken just before, so failures logged by the two waits above do not
    // matter.
    AdsHelper::shareAdsHelper()->_requestAdsBanner(__FILE__, __LINE__);
    h.step(3);
    EXPECT_EQ(h.log().countContaining("STAdsDelegate::onInterstitialAdFailed"), before);
}

} // namespace
