/*
 * Addresses the ads bridge with the banner kind filled in; the switches are static and touch no
 * state of the unit, which lives until exit.
 */
#include "engine/platform/ads/BannerAds.h"

#include "engine/platform/ads/AdsManager.h"

namespace engine {

BannerAds* BannerAds::getInstance() {
    static BannerAds* unit = new BannerAds();
    return unit;
}

void BannerAds::setAutoShow(bool autoShow) { AdsManager::getInstance()->setAutoShow(ADS_TYPE_BANNER, autoShow); }

void BannerAds::setVisible(bool visible) { AdsManager::getInstance()->setVisiable(ADS_TYPE_BANNER, visible); }

} // namespace engine
