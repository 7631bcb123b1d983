/*
 * Builds one row of a scrolling list and fetches its icon. InitMoregameEntry has to come first,
 * since it sets the container and scale that the other steps use. LoadIcon tries the cache file
 * and otherwise starts a downloader, which answers through iconDownloaded; both ways meet in
 * SetIcon, which decodes the bytes. Once a downloaded picture is on the row, its bytes are cached
 * and the owner's testReady is called.
 */
#include "services/MoregameEntry.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/data/FileUtils.h"
#include "engine/render/Texture.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "services/IconDownloader.h"
#include "services/MoreGame.h"
#include "services/StoreRequester.h"
#include "services/Utils.h"

using namespace engine;

namespace {

constexpr std::size_t kMaxCacheName = 120;
constexpr float kIconBox = 128;

bool isPortableNameByte(unsigned char c) {
    // This test comes first because strchr would find a zero byte as the string's own terminator.
    if (c <= 0x20 || c >= 0x7f) return false;   // controls, space, DEL and anything not ASCII
    return std::strchr("/\\:*\"<>|", c) == nullptr;
}

bool isOrdinaryName(const std::string& name) {
    if (name.empty() || name.size() > kMaxCacheName) return false;
    if (name[0] == '.' || name.find("..") != std::string::npos) return false;
    return std::all_of(name.begin(), name.end(), [](char c) { return isPortableNameByte(static_cast<unsigned char>(c)); });
}

std::string derivedName(const std::string& address) {
    std::uint64_t h = 1469598103934665603ull;   // FNV-1a, the same name on every run
    for (unsigned char c : address) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "icon_%016" PRIx64, h);
    return buf;
}

// A short printable form of an address for log lines.
std::string shown(const std::string& text) {
    std::string out;
    for (unsigned char c : text.substr(0, 200)) out += (c < 0x20 || c == 0x7f) ? '?' : static_cast<char>(c);
    return out;
}

} // namespace

MoregameEntry::MoregameEntry() = default;
MoregameEntry::~MoregameEntry() = default;

std::string MoregameEntry::cacheFileName(const std::string& iconUrl) {
    std::string address = iconUrl;
    std::replace(address.begin(), address.end(), '\\', '/');
    const std::size_t slash = address.rfind('/');
    // Without a slash the whole address is the segment; a slash at the end leaves it empty, which
    // leads to the hash. So host/a/cat.png gives moregames_cache_cat.png, while host/a/ gives
    // moregames_cache_icon_ and 16 hex digits.
    std::string segment = slash == std::string::npos ? address : address.substr(slash + 1);
    if (!isOrdinaryName(segment)) segment = derivedName(iconUrl);
    return std::string("moregames_cache") + "_" + segment;
}

std::string MoregameEntry::cachePathFor(const std::string& iconUrl) {
    return FileUtils::instance().writableDir() + cacheFileName(iconUrl);
}

float MoregameEntry::InitMoregameEntry(MoreGame* owner, Node* container, int index, const std::string& name,
                                       const std::string& url, const std::string& clickCallback) {
    m_owner = owner;
    m_container = container;
    m_index = index;
    m_name = name;
    m_url = url;
    m_clickCallback = clickCallback;
    m_background = Sprite::create("moregames/ipad/entry.png");
    m_button = Sprite::create("moregames/ipad/free.png");
    if (!m_background || !m_button || !container) {
        log("more games: entry %d has no row pictures", index);
        return 0;
    }
    const Size b = m_background->getContentSize(), g = m_button->getContentSize();
    const float c = container->getContentSize().width;
    // One scale makes background and button together as wide as the container: widths 700 and 300
    // in a container of 600 give 0.6, so they take 420 and 180. If both widths are zero, 1 avoids
    // a division by zero.
    m_scale = b.width + g.width > 0 ? c / (b.width + g.width) : 1;
    m_background->setScale(m_scale);
    m_button->setScale(m_scale);
    container->addChild(m_background.get(), MoreGame::kEntryZ, AllocEntryBackgroundTag());
    container->addChild(m_button.get(), MoreGame::kEntryZ, AllocEntryGetItButtonTag());
    m_label = Label::create(name, "Helvetica", 24, Size(b.width * m_scale * 0.6f, g.height * m_scale),
                            TextHAlignment::Center, TextVAlignment::Center);
    if (m_label) {
        m_label->setColor(Color3B(0, 0, 0));
        container->addChild(m_label.get(), MoreGame::kNameZ, AllocEntryNameTag());
    }
    ResetPosition(container->getContentSize().height);
    // The button's height sets the distance between rows here and in ResetPosition, so the two
    // must stay in step.
    return g.height * m_button->getScaleY();
}

void MoregameEntry::ResetPosition(float listHeight) {
    // Kept for SetIcon, which places an icon that arrives after the row was laid out.
    m_listHeight = listHeight;
    if (!m_background || !m_button) return;
    const Size b = m_background->getContentSize(), g = m_button->getContentSize();
    const float f = m_scale;
    const float y = listHeight - (m_index * g.height * f + g.height / 2);
    m_background->setPosition(b.width * f / 2, y);
    m_button->setPosition(g.width * f / 2 + b.width * f, y);
    if (m_label) m_label->setPosition(b.width * f * 0.6f, y);
    if (m_icon) m_icon->setPosition(kIconBox * f / 2, y);
}

void MoregameEntry::LoadIcon(const std::string& iconUrl, float listHeight) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_iconUrl = iconUrl;
    const std::string path = cachePathFor(iconUrl);
    FileUtils& files = FileUtils::instance();
    // A usable cache file ends the call without testReady, which is called after downloads; for
    // cached icons the owner has to check readiness itself.
    if (files.exists(path)) {
        std::vector<unsigned char> bytes;
        if (files.readFile(path, bytes) && bytes.size() <= MoreGame::kMaxIconBytes && SetIcon(bytes)) return;
        // A cache file that is not a picture (or too big to be one) is replaced by a new download.
        log("more games: cached icon %s is not usable; downloading it again", cacheFileName(iconUrl).c_str());
        std::remove(path.c_str());
    }
    m_downloader = new IconDownloader(this, path, listHeight);
    m_downloader->release();   // held by m_downloader alone
    m_downloader->start(iconUrl);
}

void MoregameEntry::iconDownloaded(const std::string& cachePath, bool success, const std::vector<unsigned char>& body,
                                   const std::string& error) {
    // Clearing m_downloader drops the entry's reference to the object that is reporting, so done
    // keeps it alive until this returns. keep does the same for the entry while the owner is
    // called. Locals are destroyed in reverse order, so the downloader is let go before the entry.
    RefPtr<MoregameEntry> keep(this);
    RefPtr<IconDownloader> done = m_downloader;
    m_downloader.reset();
    if (!success) {
        log("more games: icon of \"%s\" not loaded: %s", shown(m_name).c_str(), error.c_str());
        return;
    }
    if (!SetIcon(body)) {
        log("more games: icon of \"%s\" is not a picture; not cached", shown(m_name).c_str());
        return;
    }
    // Writing comes after SetIcon so that bytes that do not decode never reach the cache. A failed
    // write is just logged: the picture is already on the row, and testReady still runs.
    if (!FileUtils::writeFileAtomically(cachePath, std::string(body.begin(), body.end())))
        log("more games: icon of \"%s\" could not be cached", shown(m_name).c_str());
    if (m_owner) m_owner->testReady();
}

bool MoregameEntry::SetIcon(const std::vector<unsigned char>& bytes) {
    // A second call keeps the first icon and returns true without decoding; with neither container
    // nor icon it returns false.
    if (!m_container || m_icon) return m_icon.get() != nullptr;
    RefPtr<Texture> texture(Texture::createWithImageData(bytes, "moregames:" + m_iconUrl));
    if (!texture) return false;
    Sprite* icon = Sprite::createWithTexture(texture.get());
    if (!icon) return false;
    // Downloaded pictures come in any size: the icon is fitted to the row's icon box.
    const Size s = icon->getContentSize();
    const float longest = std::max(s.width, s.height);
    // The longer side fills the scaled box and the shape is kept: 512 by 256 at m_scale 0.6 gives
    // 76.8 / 512 = 0.15, shown as 76.8 by 38.4.
    if (longest > 0) icon->setScale(kIconBox * m_scale / longest);
    m_icon = icon;
    m_container->addChild(icon, MoreGame::kIconZ, AllocIconTag());
    ResetPosition(m_listHeight);
    return true;
}

void MoregameEntry::SetDarkenEnable(bool dark) {
    Utils* utils = Utils::sharedUtils();
    utils->setColorDim(m_icon.get(), dark);
    utils->setColorDim(m_label.get(), dark);
    utils->setColorDim(m_background.get(), dark);
    utils->setColorDim(m_button.get(), dark);
}

bool MoregameEntry::contains(Node* node, const Vec2& worldPoint) const {
    if (!node || !node->getParent()) return false;
    // A bounding box is measured in the parent's space, so the point is converted to that and not
    // to the node's own.
    const Vec2 p = node->getParent()->convertToNodeSpace(worldPoint);
    return node->getBoundingBox().containsPoint(p);
}

bool MoregameEntry::backgroundContains(const Vec2& worldPoint) const { return contains(m_background.get(), worldPoint); }
bool MoregameEntry::buttonContains(const Vec2& worldPoint) const { return contains(m_button.get(), worldPoint); }

void MoregameEntry::OnClick() {
    // Only web addresses leave the game: a feed cannot make the host open anything else.
    if (MoreGame::isWebAddress(m_url)) OpenUrl(m_url);
    else log("more games: store address of \"%s\" is not a web address; not opened", shown(m_name).c_str());
    if (MoreGame::isWebAddress(m_clickCallback)) {
        // The new object starts with a count of one and m_reporter adds another, so the release
        // leaves the member as its owner. It outlives this call, until another click replaces it
        // or the entry goes.
        m_reporter = new StoreRequester();
        m_reporter->release();
        m_reporter->send(m_clickCallback);
    } else {
        log("more games: click report of \"%s\" is not a web address; not sent", shown(m_name).c_str());
    }
}
