/*
 * Passes ad requests to the engine's ads manager and turns the bridge's events into flags and
 * status calls. One shared helper does this for the whole program. The last kind requested is its
 * central state: the load-failure, showing and cancel methods all look at it to choose between the
 * interstitial and the cross-promotion.
 */
#include "services/AdsHelper.h"

#include "engine/platform/ads/AdsManager.h"
#include "engine/platform/ads/BannerAds.h"
#include "engine/platform/ads/BannerAdsJNI.h"
#include "engine/platform/ads/CrosspromoAds.h"
#include "engine/platform/ads/InterstitialAds.h"

using namespace engine;

AdsHelper* AdsHelper::shareAdsHelper() {
    static AdsHelper* helper = [] {
        auto* h = new AdsHelper();
        h->resetForTests();
        return h;
    }();
    // The handlers are set again on each fetch, replacing whatever the bridge held. They capture
    // the helper itself, which is valid because it is never deleted.
    helper->installHandlers();
    return helper;
}

void AdsHelper::resetForTests() {
    m_bannerStatus = Idle;
    m_interstitialStatus = Idle;
    // The field has no initial value in the class, so the first call, made while the helper is
    // built, must set it before anything reads it.
    m_lastKind = ADS_TYPE_INTERSTITIAL;
    m_bannerShowing = m_promoLoadFailed = m_interstitialLoadFailed = false;
    m_interstitialShowing = m_promoShowing = false;
}

void AdsHelper::installHandlers() {
    InterstitialAds* inter = InterstitialAds::getInstance();
    inter->onExpanded = [this] { m_interstitialShowing = true; onInterstitialShown(); };
    inter->onCollapsed = [this] { m_interstitialShowing = false; onInterstitialDismissed(); };
    // The failure flag is set before the status call, so code run by that call already sees it.
    // The codes -1 and -2 tell an interstitial failure from a promo failure.
    inter->onFailed = [this](const std::string&) { m_interstitialLoadFailed = true; onInterstitialAdFailed(-1); };
    CrosspromoAds* promo = CrosspromoAds::getInstance();
    promo->onExpanded = [this] { m_promoShowing = true; onInterstitialShown(); };
    promo->onCollapsed = [this] { m_promoShowing = false; onInterstitialDismissed(); };
    promo->onFailed = [this](const std::string&) { m_promoLoadFailed = true; onInterstitialAdFailed(-2); };
    promo->onLoaded = [] {};
    BannerAds* banner = BannerAds::getInstance();
    banner->onExpanded = [this] { m_bannerShowing = true; };
    banner->onCollapsed = [this] { m_bannerShowing = false; };
}

void AdsHelper::preloadAllAds() { AdsManager::getInstance()->preloadAllAds(); }

void AdsHelper::_requestAdsBanner(const char* file, int line) {
    (void)file;
    (void)line;
    // Visibility and auto-show are both switched on before the banner is asked for;
    // removeAdsBanner() switches auto-show off again.
    AdsManager::getInstance()->setVisiable(ADS_TYPE_BANNER, true);
    BannerAdsJNI::setAutoShow(true);
    AdsManager::getInstance()->showAds(ADS_TYPE_BANNER);
}

void AdsHelper::removeAdsBanner() {
    AdsManager::getInstance()->removeAds(ADS_TYPE_BANNER);
    BannerAdsJNI::setAutoShow(false);
}

void AdsHelper::requestAdsInterstitial() {
    AdsManager::getInstance()->showAds(ADS_TYPE_INTERSTITIAL);
    InterstitialAds::setAutoShow(true);
    // From here on the queries read the interstitial's flags, and a failure left by an earlier
    // request no longer counts.
    m_lastKind = ADS_TYPE_INTERSTITIAL;
    m_interstitialLoadFailed = false;
}

void AdsHelper::requestAdsPromo() {
    AdsManager::getInstance()->setVisiable(ADS_TYPE_CROSSPROMO, true);
    AdsManager::getInstance()->showAds(ADS_TYPE_CROSSPROMO);
    CrosspromoAds::setAutoShow(true);
    m_lastKind = ADS_TYPE_CROSSPROMO;
    m_promoLoadFailed = false;
}

// Only the auto-show of the last requested kind is switched off; the showing and failure flags
// keep their values.
void AdsHelper::cancelAdsInterstitial() {
    if (m_lastKind == ADS_TYPE_CROSSPROMO) CrosspromoAds::setAutoShow(false);
    else InterstitialAds::setAutoShow(false);
}

void AdsHelper::setAdsVisibility(bool visible) {
    AdsManager::getInstance()->setVisiable(ADS_TYPE_INTERSTITIAL, visible);
}

bool AdsHelper::isLoadFail() const {
    return m_lastKind == ADS_TYPE_CROSSPROMO ? m_promoLoadFailed : m_interstitialLoadFailed;
}

bool AdsHelper::IsInterstitialShowing() const {
    return m_lastKind == ADS_TYPE_CROSSPROMO ? m_promoShowing : m_interstitialShowing;
}

// Reading uses the answer up: after a promo request the first call gives true and the next false.
// isLoadFail() and cancelAdsInterstitial() then look at the interstitial as well, so ask them
// first.
bool AdsHelper::isLastRequestChartboost() {
    bool promo = m_lastKind == ADS_TYPE_CROSSPROMO;
    m_lastKind = ADS_TYPE_INTERSTITIAL;
    return promo;
}
