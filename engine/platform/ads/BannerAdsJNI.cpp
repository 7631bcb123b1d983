/*
 * Passes the switch on to the banner unit's static method unchanged.
 */
#include "engine/platform/ads/BannerAdsJNI.h"

#include "engine/platform/ads/BannerAds.h"

namespace engine {

void BannerAdsJNI::setAutoShow(bool autoShow) { BannerAds::setAutoShow(autoShow); }

} // namespace engine
