#pragma once
#include <string>

#include "engine/platform/ads/AdsTypes.h"
#include "engine/platform/ads/desktop/DesktopAdsBackend.h"

namespace engine {

// A backend for tests: records like the desktop one and reports only the events
// a test asks for (none by itself), as a host would, through the bridge's call-backs.
class ScriptedAdsBackend : public DesktopAdsBackend {
public:
    void report(int kind, AdEvent event, const std::string& message = std::string());
    void loaded(int kind) { report(kind, AdEvent::Loaded); }
    void failed(int kind, const std::string& message = "no fill") { report(kind, AdEvent::Failed, message); }
    void expanded(int kind) { report(kind, AdEvent::Expanded); }
    void collapsed(int kind) { report(kind, AdEvent::Collapsed); }

protected:
    bool answersFullScreenRequests() const override { return false; }
};

} // namespace engine
