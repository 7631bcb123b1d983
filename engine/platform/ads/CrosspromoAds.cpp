/*
 * Supplies the one cross-promotion unit, created on first use and never deleted, and forwards its
 * auto-show switch to the bridge.
 */
#include "engine/platform/ads/CrosspromoAds.h"

#include "engine/platform/ads/AdsManager.h"

namespace engine {

CrosspromoAds* CrosspromoAds::getInstance() {
    static CrosspromoAds* unit = new CrosspromoAds();
    return unit;
}

void CrosspromoAds::setAutoShow(bool autoShow) { AdsManager::getInstance()->setAutoShow(ADS_TYPE_CROSSPROMO, autoShow); }


} // namespace engine
