#pragma once
#include "engine/platform/ads/AdUnit.h"

namespace engine {

// The cross-promotion ad: its event call-backs and its switches.
class CrosspromoAds : public AdUnit {
public:
    static CrosspromoAds* getInstance();
    static void setAutoShow(bool autoShow);


private:
    CrosspromoAds() : AdUnit(ADS_TYPE_CROSSPROMO) {}
};

} // namespace engine
