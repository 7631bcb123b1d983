#pragma once
#include <string>

#include "engine/platform/ads/AdsBackend.h"
#include "engine/platform/ads/AdsTypes.h"

namespace engine {

class AdUnit;

// The ads bridge: forwards requests to the current backend and hands the
// host's events to the ad kind's call-backs (BannerAds, InterstitialAds,
// CrosspromoAds). Without a backend requests are dropped.
class AdsManager {
public:
    static AdsManager* getInstance();

    void preloadAllAds();
    void setVisiable(int kind, bool visible);
    void showAds(int kind);
    void removeAds(int kind);
    void setAutoShow(int kind, bool autoShow);

    // Not owned; null drops requests.
    void setBackend(AdsBackend* backend) { m_backend = backend; }
    AdsBackend* backend() const { return m_backend; }

    // A host event for an ad kind; unknown kinds are logged and ignored.
    void report(int kind, AdEvent event, const std::string& message = std::string());
    static AdUnit* unitFor(int kind);

private:
    AdsBackend* m_backend = nullptr;
};

} // namespace engine
