#pragma once
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine { struct HttpResponse; }
class MoregameEntry;

// Downloads one entry's icon; a good picture is written to the cache and shown.
class IconDownloader : public engine::Ref {
public:
    IconDownloader(MoregameEntry* entry, std::string cachePath, float listHeight);
    void start(const std::string& iconUrl);
    void Done(const engine::HttpResponse& response);

    const std::string& cachePath() const { return m_cachePath; }

private:
    engine::RefPtr<MoregameEntry> m_entry;
    std::string m_cachePath;
    float m_listHeight;
};
