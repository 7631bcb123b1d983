/*
 * Sits between the game and the ad networks, with traffic in two directions. Requests go down to
 * whichever backend is installed, and events come back up through report, which picks the unit for
 * the kind and lets it run its call-back. The backend pointer is the bridge's only state.
 */
#include "engine/platform/ads/AdsManager.h"

#include "engine/base/Log.h"
#include "engine/platform/ads/AdUnit.h"
#include "engine/platform/ads/BannerAds.h"
#include "engine/platform/ads/CrosspromoAds.h"
#include "engine/platform/ads/InterstitialAds.h"

namespace engine {

const char* adKindName(int kind) {
    switch (kind) {
    case ADS_TYPE_BANNER: return "banner";
    case ADS_TYPE_INTERSTITIAL: return "interstitial";
    case ADS_TYPE_CROSSPROMO: return "crosspromo";
    default: return "unknown";
    }
}

const char* adEventName(AdEvent event) {
    switch (event) {
    case AdEvent::Loaded: return "loaded";
    case AdEvent::Failed: return "failed";
    case AdEvent::Clicked: return "clicked";
    case AdEvent::Expanded: return "expanded";
    case AdEvent::Collapsed: return "collapsed";
    }
    // Reached only by a value outside the enumerators, such as a bad cast from an integer.
    return "unknown";
}

AdsManager* AdsManager::getInstance() {
    static AdsManager* manager = new AdsManager();
    return manager;
}

// Requests made without a backend are not queued, so installing one later does not replay them.
void AdsManager::preloadAllAds() { if (m_backend) m_backend->preloadAll(); }
void AdsManager::setVisiable(int kind, bool visible) { if (m_backend) m_backend->setVisible(kind, visible); }
void AdsManager::showAds(int kind) { if (m_backend) m_backend->show(kind); }
void AdsManager::removeAds(int kind) { if (m_backend) m_backend->remove(kind); }
void AdsManager::setAutoShow(int kind, bool autoShow) { if (m_backend) m_backend->setAutoShow(kind, autoShow); }

// Looking up a known kind creates its unit on first use. Kind 2721 lies between two known values
// but matches no case, so it gives null and report logs it instead of delivering.
AdUnit* AdsManager::unitFor(int kind) {
    switch (kind) {
    case ADS_TYPE_BANNER: return BannerAds::getInstance();
    case ADS_TYPE_INTERSTITIAL: return InterstitialAds::getInstance();
    case ADS_TYPE_CROSSPROMO: return CrosspromoAds::getInstance();
    default: return nullptr;
    }
}

void AdsManager::report(int kind, AdEvent event, const std::string& message) {
    AdUnit* unit = unitFor(kind);
    if (!unit) {
        log("AdsManager: event %s for unknown ad kind %d ignored", adEventName(event), kind);
        return;
    }
    unit->deliver(event, message);
}

} // namespace engine
