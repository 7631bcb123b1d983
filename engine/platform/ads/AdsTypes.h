#pragma once

namespace engine {

// Ad kinds of the ads bridge.
enum ADS_TYPE {
    ADS_TYPE_BANNER = 2720,
    ADS_TYPE_INTERSTITIAL = 2722,
    ADS_TYPE_CROSSPROMO = 2723,
};

// The events a host reports for an ad kind.
enum class AdEvent { Loaded, Failed, Clicked, Expanded, Collapsed };

const char* adKindName(int kind);
const char* adEventName(AdEvent event);

} // namespace engine
