/*
 * Reads sprite-sheet plists into named frames and remembers which names each sheet added. Loading
 * parses the plist, settles the texture, then turns each entry into a common FrameInfo, checks it
 * against the texture and stores the frame. Two maps work together: one from name to frame, one
 * from sheet to its names, and a sheet counts as loaded as long as it has an entry in the second.
 */
#include "engine/render/SpriteFrameCache.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/Parse.h"
#include "engine/data/ConfigNumber.h"
#include "engine/data/Plist.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

// Keeps the trailing slash so a name can be appended directly: "ui/sheet.plist" gives "ui/", and a
// path without a slash gives "".
std::string directoryOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// `dir` + `name` with "." and "dir/.." steps taken out, so one picture has one key
// however a sheet names it ("sub/../sheet.png" is "sheet.png").
std::string joinPath(const std::string& dir, const std::string& name) {
    if (!name.empty() && name[0] == '/') return name;
    const std::string whole = dir + name;
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The bound is inclusive so the text after the last slash is handled too; start then becomes
    // size + 1 and ends the loop. Empty parts from doubled or trailing slashes are dropped.
    while (start <= whole.size()) {
        std::size_t slash = whole.find('/', start);
        if (slash == std::string::npos) slash = whole.size();
        std::string part = whole.substr(start, slash - start);
        if (part == "..") {
            // A ".." removes the directory before it, but is kept when there is none to remove:
            // "ui/../../a.png" becomes "../a.png".
            if (!parts.empty() && parts.back() != "..") parts.pop_back();
            else parts.push_back(part);
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = slash + 1;
    }
    // Splitting loses the leading slash, so an absolute path gets it back here.
    std::string out = !whole.empty() && whole[0] == '/' ? "/" : "";
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? "/" : "") + parts[i];
    return out;
}

std::string withPngExtension(const std::string& path) {
    auto slash = path.find_last_of('/');
    auto dot = path.find_last_of('.');
    // A dot before the last slash belongs to a directory, not an extension: "v1.2/sheet" becomes
    // "v1.2/sheet.png", while "ui/sheet.plist" becomes "ui/sheet.png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ".png";
    return path.substr(0, dot) + ".png";
}

// One sheet entry in the same terms whatever the format: rect size of the upright picture, offset
// with y up. readFrame replaces an original size that is not positive with the rect's size.
struct FrameInfo {
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size original;
    std::vector<std::string> aliases;
};

// One entry of the "frames" dictionary in the sheet's format. False when it is not usable.
bool readFrame(const Value& f, int format, const std::string& where, FrameInfo& out) {
    if (!f.isDict()) return false;
    switch (format) {
        case 0:
        {
            auto num = [&](const char* key) { return static_cast<float>(configNumber(f, key, 0, where)); };
            out.rect = Rect(num("x"), num("y"), num("width"), num("height"));
            out.offset = Vec2(num("offsetX"), num("offsetY"));
            // The sign is dropped, so an original width of -64 counts as 64.
            out.original = Size(std::fabs(num("originalWidth")), std::fabs(num("originalHeight")));
        }
            break;
        case 1:
        case 2: {
            if (!parseRect(f["frame"].asString(), out.rect)) return false;
            // Rotation is read for format 2 alone; a "rotated" key in a format 1 sheet has no
            // effect.
            out.rotated = format == 2 && f["rotated"].asBool(false);
            if (f.has("offset")) {
                out.offset = pointFromString(f["offset"].asString(), where, "offset");
            }
            if (f.has("sourceSize")) out.original = sizeFromString(f["sourceSize"].asString(), where, "sourceSize");
            Rect colorRect;
            // Used only without an explicit offset, and only once "sourceSize" has given a centre
            // to measure from. Since sourceColorRect counts y downwards, the y difference is
            // reversed: a 60 x 40 part at (10, 5) in a 100 x 80 original has its centre at (40,
            // 25), which gives the offset (-10, 15).
            if (!f.has("offset") && f.has("sourceColorRect") && parseRect(f["sourceColorRect"].asString(), colorRect) &&
                out.original.width > 0) {
                // The trimmed part's centre against the untrimmed centre, y up.
                out.offset = Vec2(colorRect.midX() - out.original.width / 2, out.original.height / 2 - colorRect.midY());
            }
            break;
        }
        case 3: {
            if (!parseRect(f["textureRect"].asString(), out.rect)) return false;
            Size spriteSize = sizeFromString(f["spriteSize"].asString(), where, "spriteSize");
            // A usable spriteSize replaces the size from textureRect; the origin stays.
            if (spriteSize.width > 0 && spriteSize.height > 0) out.rect.size = spriteSize;
            out.rotated = f["textureRotated"].asBool(false);
            out.offset = pointFromString(f["spriteOffset"].asString(), where, "spriteOffset");
            out.original = sizeFromString(f["spriteSourceSize"].asString(), where, "spriteSourceSize");
            for (const Value& a : f["aliases"].asArray())
                if (a.isString()) out.aliases.push_back(a.asString());
            break;
        }
        default:
            return false;
    }
    // Shared by all formats: an entry without a positive size is refused, and a missing original
    // size means the picture was not trimmed.
    if (out.rect.size.width <= 0 || out.rect.size.height <= 0) return false;
    if (out.original.width <= 0 || out.original.height <= 0) out.original = out.rect.size;
    return true;
}

} // namespace

SpriteFrameCache& SpriteFrameCache::instance() {
    static SpriteFrameCache* cache = new SpriteFrameCache();
    return *cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    return addSpriteFramesWithFile(plist, static_cast<Texture*>(nullptr));
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& texturePath) {
    // Tested before the texture cache is asked, so a repeated call does not load the picture.
    if (isFileLoaded(plist)) return true;
    Texture* texture = TextureCache::instance().addImage(texturePath);
    if (!texture) return false;
    return addSpriteFramesWithFile(plist, texture);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture* texture) {
    if (isFileLoaded(plist)) return true;
    Value root = Plist::readFile(plist);
    if (root.isNull()) return false;   // the reader logged it
    const Value& frames = root["frames"];
    if (!frames.isDict()) {
        log("SpriteFrameCache: \"%s\" has no \"frames\" dictionary", plist.c_str());
        return false;
    }
    const Value& meta = root["metadata"];
    // A sheet without a format number is read as format 0.
    const int format = meta.has("format") ? meta["format"].asInt(0) : 0;
    if (format < 0 || format > 3) {
        log("SpriteFrameCache: \"%s\" has an unknown format %d", plist.c_str(), format);
        return false;
    }
    // Holds the texture until the function returns, even if no frame ends up using it.
    RefPtr<Texture> keep(texture);
    if (!texture) {
        std::string name = meta["textureFileName"].asString();
        if (name.empty()) name = meta["realTextureFileName"].asString();
        // The name is taken relative to the plist: "../tex/a.png" named by "ui/sheet.plist" is
        // loaded as "tex/a.png".
        std::string path = name.empty() ? withPngExtension(plist) : joinPath(directoryOf(plist), name);
        texture = TextureCache::instance().addImage(path);
        if (!texture) {
            log("SpriteFrameCache: no texture for \"%s\"", plist.c_str());
            return false;
        }
        keep = texture;
    }

    // This entry is what marks the sheet as loaded. It is made only after the steps that can fail,
    // so a failed load can be tried again; from here on a bad frame is logged and skipped, and the
    // result is still true.
    std::vector<std::string>& names = m_framesOfFile[plist];
    const float tw = float(texture->width()), th = float(texture->height());
    for (const auto& [name, entry] : frames.asDict()) {
        FrameInfo info;
        if (!readFrame(entry, format, plist + ": frame \"" + name + "\"", info)) {
            log("SpriteFrameCache: frame \"%s\" of \"%s\" cannot be read", name.c_str(), plist.c_str());
            continue;
        }
        // A rotated frame covers its upright size with the sides swapped: 60 x 20 takes 20 across
        // and 60 down. The half pixel of slack below lets fractional sizes reach the edge.
        const float w = info.rotated ? info.rect.size.height : info.rect.size.width;
        const float h = info.rotated ? info.rect.size.width : info.rect.size.height;
        if (info.rect.origin.x < 0 || info.rect.origin.y < 0 || info.rect.origin.x + w > tw + 0.5f ||
            info.rect.origin.y + h > th + 0.5f) {
            log("SpriteFrameCache: frame \"%s\" of \"%s\" lies outside its %d x %d texture", name.c_str(),
                plist.c_str(), texture->width(), texture->height());
            continue;
        }
        SpriteFrame* frame = SpriteFrame::create(texture, info.rect, info.rotated, info.offset, info.original);
        addSpriteFrame(frame, name);
        names.push_back(name);
        // Aliases share the frame object. It was added under its own name first, so that is the
        // name it reports.
        for (const std::string& alias : info.aliases) {
            addSpriteFrame(frame, alias);
            names.push_back(alias);
        }
    }
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // Only the first name sticks; registering the frame again under another name leaves name()
    // unchanged. An entry already stored under the same key is replaced.
    if (frame->name().empty()) frame->setName(name);
    m_frames[name] = frame;
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    auto it = m_frames.find(name);
    if (it == m_frames.end()) {
        log("SpriteFrameCache: no sprite frame named \"%s\"", name.c_str());
        return nullptr;
    }
    return it->second.get();
}

bool SpriteFrameCache::hasSpriteFrame(const std::string& name) const { return m_frames.count(name) != 0; }

// The sheet's list is left alone, so the sheet still counts as loaded and adding it again will not
// bring the frame back.
void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { m_frames.erase(name); }

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = m_framesOfFile.find(plist);
    if (it == m_framesOfFile.end()) return;
    // Names already removed one by one are harmless here, as erasing an absent key does nothing.
    for (const std::string& name : it->second) m_frames.erase(name);
    m_framesOfFile.erase(it);
}

int SpriteFrameCache::removeUnusedSpriteFrames() {
    int removed = 0;
    for (auto it = m_frames.begin(); it != m_frames.end();) {
        // A count of 1 means this map's own reference is the only one left. erase() returns the
        // next entry, so the iterator advances by hand in the other branch.
        if (it->second->referenceCount() == 1) {
            it = m_frames.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    // A sheet with none of its frames left can be loaded again.
    for (auto it = m_framesOfFile.begin(); it != m_framesOfFile.end();) {
        bool any = false;
        for (const std::string& n : it->second) any = any || m_frames.count(n);
        if (any) ++it;
        else it = m_framesOfFile.erase(it);
    }
    return removed;
}

void SpriteFrameCache::removeSpriteFrames() {
    // Both maps go together; with the sheet list kept, later loads would return early without
    // adding frames.
    m_frames.clear();
    m_framesOfFile.clear();
}

} // namespace engine
