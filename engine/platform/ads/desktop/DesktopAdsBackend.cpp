/*
 * Keeps an ordered log of requests beside the last state set for each ad kind, so both the history
 * and the current switches can be queried. Clearing the log leaves the switches as they are.
 */
#include "engine/platform/ads/desktop/DesktopAdsBackend.h"

#include "engine/base/Log.h"
#include "engine/base/TaskQueue.h"
#include "engine/platform/ads/AdsManager.h"
#include "engine/platform/ads/AdsTypes.h"

namespace engine {
namespace {
// Uses find because operator[] would insert a missing kind and cannot be called on a const map.
bool lookup(const std::map<int, bool>& m, int kind) {
    auto it = m.find(kind);
    return it != m.end() && it->second;
}
} // namespace

void DesktopAdsBackend::record(const std::string& line) {
    m_requests.push_back(line);
    log("ads: %s", line.c_str());
}

void DesktopAdsBackend::preloadAll() { record("preload all"); }

void DesktopAdsBackend::setVisible(int kind, bool visible) {
    m_visible[kind] = visible;
    record(std::string("visible ") + adKindName(kind) + (visible ? " 1" : " 0"));
}

void DesktopAdsBackend::show(int kind) {
    // Stays true after the failure below is reported; only remove resets it.
    m_shown[kind] = true;
    record(std::string("show ") + adKindName(kind));
    if ((kind == ADS_TYPE_INTERSTITIAL || kind == ADS_TYPE_CROSSPROMO) && answersFullScreenRequests()) {
        // Posted rather than called here, so show returns before the failed call-back runs and a
        // call-back that asks for another ad does not recurse into it.
        TaskQueue::engineThread().post([kind] {
            AdsManager::getInstance()->report(kind, AdEvent::Failed, "no ad network on the desktop");
        });
    }
}

void DesktopAdsBackend::remove(int kind) {
    m_shown[kind] = false;
    record(std::string("remove ") + adKindName(kind));
}

void DesktopAdsBackend::setAutoShow(int kind, bool autoShow) {
    m_autoShow[kind] = autoShow;
    record(std::string("autoshow ") + adKindName(kind) + (autoShow ? " 1" : " 0"));
}

bool DesktopAdsBackend::isVisible(int kind) const { return lookup(m_visible, kind); }
bool DesktopAdsBackend::isAutoShow(int kind) const { return lookup(m_autoShow, kind); }
bool DesktopAdsBackend::isShown(int kind) const { return lookup(m_shown, kind); }

} // namespace engine
