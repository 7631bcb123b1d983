/*
 * Turns one reported event into at most one call-back, run synchronously on the caller's thread.
 * The message reaches only the failed call-back; the other events drop it.
 */
#include "engine/platform/ads/AdUnit.h"

namespace engine {

void AdUnit::deliver(AdEvent event, const std::string& message) {
    // Copied first: a call-back may replace itself.
    switch (event) {
    case AdEvent::Loaded: if (auto f = onLoaded) f(); break;
    case AdEvent::Failed: if (auto f = onFailed) f(message); break;
    case AdEvent::Clicked: if (auto f = onClicked) f(); break;
    case AdEvent::Expanded: if (auto f = onExpanded) f(); break;
    case AdEvent::Collapsed: if (auto f = onCollapsed) f(); break;
    }
}

} // namespace engine
