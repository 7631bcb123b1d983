#pragma once

// The status of the last banner and full-screen ad, kept by the ads facade.
class STAdsDelegate {
public:
    enum Status { Idle = 0, Shown = 1, Loaded = 2, LoadFailed = 3, Dismissed = 4 };

    virtual ~STAdsDelegate() = default;

    virtual void resetAdsBanner() = 0;
    virtual void preloadAllAds() = 0;

    void Reset();
    int GetBannerStatus() const { return m_bannerStatus; }
    int GetInterstitialStatus() const { return m_interstitialStatus; }

    void onInterstitialShown();
    void onInterstitialDismissed();
    void onInterstitialAdFailed(int code);

    static const char* statusName(int status);

protected:
    int m_bannerStatus = Idle;
    int m_interstitialStatus = Idle;
};
