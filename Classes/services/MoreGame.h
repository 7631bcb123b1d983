#pragma once
#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/input/Touch.h"

namespace engine {
class ColorLayer;
class Label;
class Node;
class Sprite;
struct HttpResponse;
} // namespace engine
class MoreGameContentView;
class MoregameEntry;

// Node tags come from process-wide counters, each raised atomically before use.
int MGAtomicIncrement(std::atomic<int>& counter);
int AllocIconTag();               // 7001, 7002, ...
int AllocEntryBackgroundTag();    // 8001, ...
int AllocEntryGetItButtonTag();   // 9001, ...
int AllocEntryNameTag();          // 10001, ...

// The catalogue of the maker's other apps ("More Games"). At start it fetches
// the feed whose address the host gives, builds one row per app and loads the
// icons (cached as files in the writable directory). Once everything is in, a
// more-games button shows it over the caller: a dark backdrop, a panel that
// springs open with a scrolling list, and a close button. Before that, a
// message box asks the player to try again later.
//
// A failed feed request is asked again after 1 s, then 2, 4, ... up to a minute,
// one request at a time; a press of the button asks at once. The feed and each
// icon have a size limit; entries that lack a text are left out; an icon is
// cached and shown only when it is a good picture.
class MoreGame : public engine::Ref, public engine::TouchDelegate {
public:
    static constexpr int kTouchPriority = -1000000;
    static constexpr std::size_t kMaxFeedBytes = 256 * 1024;
    static constexpr std::size_t kMaxIconBytes = 1024 * 1024;
    static constexpr float kFirstRetryDelay = 1;
    static constexpr float kLongestRetryDelay = 60;

    // z-orders and tags of the pop-up's nodes.
    static constexpr int kBackdropZ = 999990, kBackdropTag = 5000;
    static constexpr int kPanelZ = 1000000, kPanelTag = 6000;
    static constexpr int kListZ = 1000010, kListTag = 11000;
    static constexpr int kEntryZ = 1000020, kNameZ = 1000030, kIconZ = 1000040;
    static constexpr int kCloseZ = 1000050, kCloseTag = 12000;
    static constexpr int kComingSoonZ = 1000060, kComingSoonTag = 13000;

    static void Init();
    // The catalogue, after making `parent` the node the pop-up goes on.
    static MoreGame* Get(engine::Node* parent);
    // The catalogue if it was made, else null.
    static MoreGame* instance();
    // Forgets the catalogue and starts the tag counters again (tests).
    static void resetForTests();

    void Preload();
    void Show();
    void HttpGetResponseCallback(const engine::HttpResponse& response);
    // Ready once every entry shows its icon.
    void testReady();

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

    bool isLoaded() const { return m_loaded; }
    bool isReady() const { return m_ready; }
    bool isShown() const { return m_shown; }
    bool isRequesting() const { return m_requesting; }
    // The delay before the next automatic feed request after a failure.
    float nextRetryDelay() const { return m_retryDelay; }
    std::string feedUrl() const;

    engine::ColorLayer* backdrop() const { return m_backdrop.get(); }
    engine::Sprite* panel() const { return m_panel.get(); }
    engine::Sprite* closeButton() const { return m_close.get(); }
    MoreGameContentView* list() const { return m_list.get(); }
    engine::Label* comingSoon() const { return m_comingSoon.get(); }
    const std::vector<engine::RefPtr<MoregameEntry>>& entries() const { return m_entries; }

    // Only http and https addresses are handed on from the feed.
    static bool isWebAddress(const std::string& address);

private:
    MoreGame() = default;
    ~MoreGame() override;
    void handleFeed(const engine::HttpResponse& response);
    void buildFrame();
    void retryLater();
    void close();
    void click(engine::Touch* touch);
    void undarkenAll();
    MoregameEntry* entryWithBackgroundAt(const engine::Vec2& p) const;
    bool listContains(const engine::Vec2& p) const;
    bool nodeContains(engine::Node* node, const engine::Vec2& p) const;
    void forgetStaleShowing();

    engine::Node* m_parent = nullptr;   // not owned; set right before a showing
    bool m_loaded = false;
    bool m_ready = false;
    bool m_shown = false;
    bool m_closing = false;
    bool m_requesting = false;
    bool m_touchRegistered = false;
    bool m_listHasTouch = false;
    float m_touchTime = 0;
    float m_retryDelay = kFirstRetryDelay;
    std::string m_retryKey;   // the scheduled retry, if one waits
    unsigned m_retries = 0;
    std::mutex m_mutex;

    engine::RefPtr<engine::ColorLayer> m_backdrop;
    engine::RefPtr<engine::Sprite> m_panel;
    engine::RefPtr<engine::Sprite> m_close;
    engine::RefPtr<MoreGameContentView> m_list;
    engine::RefPtr<engine::Label> m_comingSoon;
    float m_listHeight = 0;   // the entries' total height, at least the list's own
    std::vector<engine::RefPtr<MoregameEntry>> m_entries;
};
