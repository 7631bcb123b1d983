#pragma once
#include <functional>
#include <string>

#include "engine/platform/ads/AdsTypes.h"

namespace engine {

// One ad kind's replaceable event call-backs (loaded, failed with a message,
// clicked, expanded, collapsed). The bridge calls them when the host reports
// the event; an empty call-back is skipped.
class AdUnit {
public:
    explicit AdUnit(int kind) : m_kind(kind) {}
    virtual ~AdUnit() = default;

    int kind() const { return m_kind; }

    std::function<void()> onLoaded;
    std::function<void(const std::string&)> onFailed;
    std::function<void()> onClicked;
    std::function<void()> onExpanded;
    std::function<void()> onCollapsed;

    void deliver(AdEvent event, const std::string& message);

private:
    int m_kind;
};

} // namespace engine
