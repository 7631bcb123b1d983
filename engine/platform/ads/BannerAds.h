#pragma once
#include "engine/platform/ads/AdUnit.h"

namespace engine {

// The banner ad: its event call-backs and its switches.
class BannerAds : public AdUnit {
public:
    static BannerAds* getInstance();
    static void setAutoShow(bool autoShow);
    static void setVisible(bool visible);

private:
    BannerAds() : AdUnit(ADS_TYPE_BANNER) {}
};

} // namespace engine
