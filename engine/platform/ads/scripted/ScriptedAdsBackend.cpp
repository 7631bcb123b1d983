/*
 * Records each scripted event before delivering it, so requests made by a call-back appear after
 * the event that caused them.
 */
#include "engine/platform/ads/scripted/ScriptedAdsBackend.h"

#include "engine/platform/ads/AdsManager.h"

namespace engine {

void ScriptedAdsBackend::report(int kind, AdEvent event, const std::string& message) {
    record(std::string("event ") + adKindName(kind) + " " + adEventName(event));
    AdsManager::getInstance()->report(kind, event, message);
}

} // namespace engine
