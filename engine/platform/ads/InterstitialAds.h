#pragma once
#include "engine/platform/ads/AdUnit.h"

namespace engine {

// The interstitial ad: its event call-backs and its switches.
class InterstitialAds : public AdUnit {
public:
    static InterstitialAds* getInstance();
    static void setAutoShow(bool autoShow);


private:
    InterstitialAds() : AdUnit(ADS_TYPE_INTERSTITIAL) {}
};

} // namespace engine
