/*
 * Drives one full-screen ad request as a timed action on a node. step() first waits for the scene
 * to settle, then sends at most one request through the shared AdsHelper, and from then on watches
 * the helper's status until the ad ends, fails or the duration runs out. Ending early goes through
 * close(), and stop() does the reporting: it runs the call-backs, cancels what is left of the
 * request and may bring the banner back.
 */
#include "services/AdsAction.h"

#include <cstdlib>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "services/AdsHelper.h"

using engine::log;

namespace {
const char* statusName(int s) {
    switch (s) {
    case AdsAction::Idle: return "Idle";
    case AdsAction::NotShow: return "NotShow";
    case AdsAction::Showing: return "Showing";
    case AdsAction::Closed: return "Closed";
    default: return "Unknown";
    }
}
} // namespace

const char* AdsAction::kindName(int kind) {
    switch (kind) {
    case kTypeChartboost: return "kTypeChartboost";
    case kTypeMopub: return "kTypeMopub";
    case kTypeRandom: return "kTypeRandom";
    case kTypeOnlyBanner: return "kTypeOnlyBanner";
    case kTypeNotAds: return "kTypeNotAds";
    default: return "unknown";
    }
}

AdsAction* AdsAction::create(std::function<void()> endSelector, float duration, kAdsType kind,
                             bool requestBannerAfter) {
    auto* a = new AdsAction();
    a->initWithDuration(duration);
    a->m_endSelector = std::move(endSelector);
    a->m_ADStype = kind;
    a->m_requestBannerAfter = requestBannerAfter;
    a->autorelease();
    // Seeds the generator from which step() draws for kTypeRandom.
    srand48(engine::Clock::nowSeconds());
    log("Reset STAdsDelegate");
    AdsHelper::shareAdsHelper()->Reset();
    return a;
}

void AdsAction::hideBanner() {
    log("AdsAction::hideBanner");
    AdsHelper::shareAdsHelper()->removeAdsBanner();
}

// Remembers the render target bound at the start, so that stop() can bind it again after the ad; 0
// stands in when there is no renderer.
void AdsAction::startWithTarget(engine::Node* target) {
    engine::Renderer* renderer = engine::Director::instance().getRenderer();
    m_savedFramebuffer = renderer ? renderer->currentTargetId() : 0;
    ActionInterval::startWithTarget(target);
}

// Ends the action early by moving the elapsed time to the full duration.
void AdsAction::close(const char* why) {
    log("%s", why);
    m_currentStatus = Closed;
    m_elapsed = m_duration;
}

void AdsAction::step(float dt) {
    AdsHelper* ads = AdsHelper::shareAdsHelper();
    log("m_preheatCount == %d", m_preheatCount);
    log("m_currentStatus == %s", statusName(m_currentStatus));
    log("m_ADStype == %s", kindName(m_ADStype));
    log("m_showingTime == %f", m_showingTime);
    log("m_elapsed == %f", m_elapsed);
    log("m_fDuration == %f", m_duration);
    log("STAdsDelegate::Status == %s", STAdsDelegate::statusName(ads->GetInterstitialStatus()));

    if (m_currentStatus == Idle) {
        // Time stands still while the scene settles.
        if (++m_preheatCount <= 30) return;
        m_currentStatus = NotShow;
        // An ad state that is already under way at this point ends the action without a request of
        // its own.
        if (ads->GetInterstitialStatus() != STAdsDelegate::Idle) {
            close("ads status not idle");
            return;
        }
        long r = lrand48();
        switch (m_ADStype) {
        case kTypeChartboost: ads->requestAdsPromo(); break;
        case kTypeMopub: ads->requestAdsInterstitial(); break;
        case kTypeRandom:
            // Last digits 6 to 9 ask for nothing; of the rest, odd ones ask for the interstitial
            // and even ones for the promo. So 27 asks for nothing, 43 for the interstitial and 10
            // for the promo.
            if (r % 10 > 5) break;
            if (r % 2 == 1) {
                ads->requestAdsInterstitial();
                log("requestAdsInterstitial");
            } else {
                ads->requestAdsPromo();
            }
            break;
        case kTypeOnlyBanner:
        case kTypeNotAds: break;
        }
        return;
    }

    if (ads->isLoadFail()) {
        close("load fail close");
        return;
    }
    const int status = ads->GetInterstitialStatus();
    bool showing;
    switch (m_ADStype) {
    // This kind counts an ad as showing as soon as it is loaded; the default kinds wait until it
    // is shown.
    case kTypeChartboost: showing = status == STAdsDelegate::Shown || status == STAdsDelegate::Loaded; break;
    case kTypeOnlyBanner:
    case kTypeNotAds: showing = false; break;
    default: showing = status == STAdsDelegate::Shown; break;
    }
    if (showing && m_currentStatus == NotShow) {
        m_currentStatus = Showing;
    } else if (showing) {
        // Sums the step times after the one that noticed the ad. The action's own elapsed time
        // stands still meanwhile, so a long ad does not use up the duration.
        m_showingTime += dt;
        if (m_showingTime > 60) {
            ads->cancelAdsInterstitial();
            close("showing timeout");
        }
    } else if (status == STAdsDelegate::Dismissed || status == STAdsDelegate::LoadFailed) {
        close("close");
    } else if (m_currentStatus == Showing) {
        // The ad was showing, but its status is now none of those handled above, so the request is
        // cancelled and the action ends.
        ads->cancelAdsInterstitial();
        close("showing close");
    } else {
        // The duration runs only here, which makes it the longest wait for an ad to appear. With
        // kTypeOnlyBanner or kTypeNotAds, showing stays false and the action normally serves as a
        // plain delay.
        ActionInterval::step(dt);
    }
}

void AdsAction::stop() {
    engine::Node* target = getTarget();
    if (engine::Renderer* renderer = engine::Director::instance().getRenderer())
        renderer->bindTarget(m_savedFramebuffer);
    log("AdsAction::stop");
    // Keep this action alive through call-backs that may remove its node.
    engine::RefPtr<AdsAction> keep(this);
    // The call-backs come before the cancelling below, so a full-screen ad requested inside one
    // has its auto-show turned off too.
    if (m_endSelector) m_endSelector();
    if (m_endCallback) m_endCallback(target);
    AdsHelper* ads = AdsHelper::shareAdsHelper();
    ads->forceCancelInterstitials();
    ads->cancelAdsInterstitial();
    if (m_requestBannerAfter) ads->_requestAdsBanner(__FILE__, __LINE__);
    ActionInterval::stop();
}
