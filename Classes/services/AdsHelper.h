#pragma once
#include "services/STAdsDelegate.h"

// The ads facade: issues banner, interstitial and cross-promotion requests
// through the ads bridge and records the bridge's events.
class AdsHelper : public STAdsDelegate {
public:
    // Made on first use; every call installs the facade's handlers in the bridge.
    static AdsHelper* shareAdsHelper();

    void preloadAllAds() override;
    void resetAdsBanner() override {}

    void _requestAdsBanner(const char* file, int line);
    void removeAdsBanner();
    void requestAdsInterstitial();
    void requestAdsPromo();
    void cancelAdsInterstitial();
    void forceCancelInterstitials() {}
    void setAdsVisibility(bool visible);

    bool isLoadFail() const;
    bool IsInterstitialShowing() const;
    // Whether the last full-screen request was a cross-promotion; afterwards it is the interstitial again.
    bool isLastRequestChartboost();

    bool isBannerShowing() const { return m_bannerShowing; }
    int lastRequestKind() const { return m_lastKind; }

    // Back to the state of a fresh start (tests).
    void resetForTests();

private:
    AdsHelper() = default;
    void installHandlers();

    int m_lastKind;   // set in resetForTests / construction
    bool m_bannerShowing = false;
    bool m_promoLoadFailed = false;
    bool m_interstitialLoadFailed = false;
    bool m_interstitialShowing = false;
    bool m_promoShowing = false;
};

