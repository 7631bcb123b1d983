#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/platform/ads/AdsBackend.h"

namespace engine {

// The desktop has no ad network: requests and switches are recorded (and
// logged as "ads: ..." lines), and each full-screen request (interstitial or
// cross-promotion) is answered on the next frame with a load failure, as a
// network with no ad to show answers, so nothing waits for an ad that cannot come.
class DesktopAdsBackend : public AdsBackend {
public:
    void preloadAll() override;
    void setVisible(int kind, bool visible) override;
    void show(int kind) override;
    void remove(int kind) override;
    void setAutoShow(int kind, bool autoShow) override;

    // Every request in order, such as "show interstitial" or "visible banner 0".
    const std::vector<std::string>& requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }
    bool isVisible(int kind) const;     // last visibility set (false when never set)
    bool isAutoShow(int kind) const;
    bool isShown(int kind) const;       // shown and not removed since

protected:
    void record(const std::string& line);
    // Whether full-screen requests get their load failure; a test's bridge stays silent.
    virtual bool answersFullScreenRequests() const { return true; }

private:
    std::vector<std::string> m_requests;
    std::map<int, bool> m_visible, m_autoShow, m_shown;
};

} // namespace engine
