/*
 * Supplies the one interstitial unit, created on first use and never deleted, and sends its
 * auto-show switch through the bridge.
 */
#include "engine/platform/ads/InterstitialAds.h"

#include "engine/platform/ads/AdsManager.h"

namespace engine {

InterstitialAds* InterstitialAds::getInstance() {
    static InterstitialAds* unit = new InterstitialAds();
    return unit;
}

void InterstitialAds::setAutoShow(bool autoShow) { AdsManager::getInstance()->setAutoShow(ADS_TYPE_INTERSTITIAL, autoShow); }


} // namespace engine
