/*
 * Fetches an icon of limited size and hands the outcome, good or bad, to its entry together with
 * the cache path.
 */
#include "services/IconDownloader.h"

#include <utility>

#include "engine/net/HttpClient.h"
#include "services/MoreGame.h"
#include "services/MoregameEntry.h"

using namespace engine;

IconDownloader::IconDownloader(MoregameEntry* entry, std::string cachePath, float listHeight)
    : m_entry(entry), m_cachePath(std::move(cachePath)), m_listHeight(listHeight) {}

void IconDownloader::start(const std::string& iconUrl) {
    // The call-back holds this reference, keeping the downloader and its entry alive until the
    // answer arrives.
    RefPtr<IconDownloader> keep(this);
    HttpClient::instance().get(iconUrl, [keep](const HttpResponse& r) { keep->Done(r); }, {}, MoreGame::kMaxIconBytes);
}

void IconDownloader::Done(const HttpResponse& response) {
    m_entry->iconDownloaded(m_cachePath, response.success, response.body, response.error);
}
