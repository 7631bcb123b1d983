/*
 * Records what happens to the banner and the full-screen ad as status codes, and hands the
 * follow-up work to the derived class: a reset ends in resetAdsBanner(), a dismissed full-screen
 * ad in preloadAllAds().
 */
#include "services/STAdsDelegate.h"

#include "engine/base/Log.h"

void STAdsDelegate::Reset() {
    m_bannerStatus = Idle;
    m_interstitialStatus = Idle;
    resetAdsBanner();
}

void STAdsDelegate::onInterstitialShown() {
    m_interstitialStatus = Shown;
    engine::log("STAdsDelegate::onInterstitialShown");
}

void STAdsDelegate::onInterstitialDismissed() {
    m_interstitialStatus = Dismissed;
    engine::log("STAdsDelegate::onInterstitialDismissed");
    // Called last, so a status set by the override is not overwritten with Dismissed.
    preloadAllAds();
}

void STAdsDelegate::onInterstitialAdFailed(int code) {
    (void)code;
    m_interstitialStatus = LoadFailed;
    engine::log("STAdsDelegate::onInterstitialAdFailed");
}

const char* STAdsDelegate::statusName(int status) {
    switch (status) {
    case Idle: return "Idle";
    case Shown: return "Shown";
    case Loaded: return "Loaded";
    case LoadFailed: return "LoadFailed";
    case Dismissed: return "Dismissed";
    default: return "Unknown";
    }
}
