#pragma once

namespace engine {

// The banner's switches as the host's banner class offers them.
class BannerAdsJNI {
public:
    static void setAutoShow(bool autoShow);
};

} // namespace engine
