/*
 * Loads a list's property list and answers for its keys, so that a list can be refused before its
 * nodes are built. load has to succeed first, because the other checks look into the dictionary it
 * stores. Each failing check reports through fail and returns false or null, leaving the caller to
 * stop or carry on.
 */
#include "leisure/ListConfig.h"

#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Parse.h"
#include "engine/data/FileUtils.h"
#include "engine/data/Plist.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"

ListConfig::ListConfig(const char* listClass, const std::string& path) : m_class(listClass), m_path(path) {}

void ListConfig::fail(const std::string& what) const {
    engine::log("%s: the list \"%s\" %s", m_class.c_str(), m_path.c_str(), what.c_str());
}

bool ListConfig::load() {
    std::vector<unsigned char> bytes;
    engine::Value value;
    if (m_path.empty() || !engine::FileUtils::instance().readFile(m_path, bytes)) {
        fail("cannot be read");
        return false;
    }
    if (!engine::Plist::tryParse(bytes.data(), bytes.size(), value) || !value.isDict()) {
        fail("is not a property list of keys");
        return false;
    }
    // Stored only after both checks, so a failed load leaves the earlier dictionary as it was.
    m_dict = std::move(value);
    return true;
}

// An empty text passes, since the type alone is tested; out is left untouched on failure.
bool ListConfig::requireText(const char* key, std::string& out) const {
    const engine::Value& v = m_dict[key];
    if (!v.isString()) {
        // A missing key and a key of another type get different endings, so the log tells which of
        // the two to look for.
        fail(std::string("lacks the key \"") + key + "\"" + (v.isNull() ? "" : " as a text"));
        return false;
    }
    out = v.asString();
    return true;
}

bool ListConfig::requirePoint(const char* key, engine::Vec2& out) const {
    const engine::Value& v = m_dict[key];
    if (!v.isString() || !engine::parsePoint(v.asString(), out)) {
        fail(std::string("lacks the key \"") + key + "\"" + (v.isNull() ? "" : " as a point {x,y}"));
        return false;
    }
    return true;
}

// The log counts entries from 0 while picture files count from 1: a complaint about entry 2
// belongs to the picture ending in "3.png".
bool ListConfig::requireName(int index, std::string& out) const {
    const engine::Value& entry = m_dict["LIST"][index];
    if (!entry["Name"].isString()) {
        fail("lacks the key \"LIST\" with a \"Name\" for entry " + std::to_string(index));
        return false;
    }
    out = entry["Name"].asString();
    return true;
}

// Loading through the texture cache is the test itself, so a file that exists but is no usable
// picture is refused too.
bool ListConfig::requirePicture(const char* key, const std::string& path) const {
    // A missing file is told apart first, so it costs only this list's own line.
    if (path.empty() || !engine::FileUtils::instance().exists(path) || !engine::TextureCache::instance().addImage(path)) {
        fail(std::string("names a picture that cannot be loaded: \"") + path + "\" of the key \"" + key + "\"");
        return false;
    }
    return true;
}

// The sprite comes back without a parent; the caller places it and adds it.
engine::Sprite* ListConfig::optionalPicture(const char* key, const std::string& path) const {
    engine::Sprite* picture = engine::FileUtils::instance().exists(path) ? engine::Sprite::create(path) : nullptr;
    if (!picture) fail(std::string("names a picture that cannot be loaded: \"") + path + "\" of the key \"" + key + "\"");
    return picture;
}

std::string ListConfig::pictureOf(const std::string& prefix, int index) {
    return prefix + std::to_string(index + 1) + ".png";
}
