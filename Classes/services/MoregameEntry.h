#pragma once
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {
class Label;
class Node;
class Sprite;
} // namespace engine
class MoreGame;
class IconDownloader;
class StoreRequester;

// One app of the catalogue: its row (background, name, get-it button and,
// once it is loaded, its icon) in the list, and what pressing it does.
class MoregameEntry : public engine::Ref {
public:
    MoregameEntry();
    ~MoregameEntry() override;

    // Builds the row for app `index` in `container`; returns the row's height.
    float InitMoregameEntry(MoreGame* owner, engine::Node* container, int index, const std::string& name,
                            const std::string& url, const std::string& clickCallback);
    // Places the row for a list of `listHeight` (rows are counted down from its top).
    void ResetPosition(float listHeight);
    // The icon from the cache, or downloaded (and then cached).
    void LoadIcon(const std::string& iconUrl, float listHeight);
    // Decodes the picture and shows it as the row's icon; false (nothing changed) when it does not decode.
    bool SetIcon(const std::vector<unsigned char>& bytes);
    void SetDarkenEnable(bool dark);
    // The get-it press: opens the app's store address and reports the click. One step,
    // so whatever must come before a store opens can stand in front of this call.
    void OnClick();

    bool isReady() const { return m_icon.get() != nullptr; }
    bool backgroundContains(const engine::Vec2& worldPoint) const;
    bool buttonContains(const engine::Vec2& worldPoint) const;

    int index() const { return m_index; }
    const std::string& name() const { return m_name; }
    const std::string& url() const { return m_url; }
    const std::string& clickCallback() const { return m_clickCallback; }
    engine::Sprite* background() const { return m_background.get(); }
    engine::Sprite* button() const { return m_button.get(); }
    engine::Label* label() const { return m_label.get(); }
    engine::Sprite* icon() const { return m_icon.get(); }

    // Where the icon of `iconUrl` is cached: the writable directory plus
    // "moregames_cache_" and the address's last path segment (backslashes count as
    // slashes). A segment that is empty, hidden, has "..", characters a file name
    // should not carry, or is over-long gets a name derived from the whole address instead.
    static std::string cacheFileName(const std::string& iconUrl);
    static std::string cachePathFor(const std::string& iconUrl);

private:
    friend class IconDownloader;
    bool contains(engine::Node* node, const engine::Vec2& worldPoint) const;
    void iconDownloaded(const std::string& cachePath, bool success, const std::vector<unsigned char>& body,
                        const std::string& error);

    MoreGame* m_owner = nullptr;                 // the catalogue outlives its entries
    engine::RefPtr<engine::Node> m_container;
    int m_index = 0;
    std::mutex m_mutex;
    std::string m_name, m_url, m_clickCallback, m_iconUrl;
    float m_scale = 1;
    float m_listHeight = 0;
    engine::RefPtr<engine::Sprite> m_background;
    engine::RefPtr<engine::Sprite> m_button;
    engine::RefPtr<engine::Label> m_label;
    engine::RefPtr<engine::Sprite> m_icon;
    engine::RefPtr<IconDownloader> m_downloader;
    engine::RefPtr<StoreRequester> m_reporter;
};
