#pragma once
#include <string>

#include "engine/base/Geometry.h"
#include "engine/data/Value.h"

namespace engine {
class Sprite;
} // namespace engine

// Reads a wardrobe list's configuration file and checks it before the list
// builds anything: each check that fails writes the one log line that names the
// list class, the file and the key, so the list can refuse to be built.
class ListConfig {
public:
    ListConfig(const char* listClass, const std::string& path);

    // Reads the file; false (and the log line) when it cannot be read or does not
    // hold a dictionary.
    bool load();
    const engine::Value& dict() const { return m_dict; }
    bool has(const char* key) const { return m_dict.has(key); }
    // The key's text, "" when it is missing.
    std::string text(const char* key) const { return m_dict[key].asString(); }

    // A key the list cannot do without: false (and the log line) when it is missing,
    // is not a text, or (for points) is not a point.
    bool requireText(const char* key, std::string& out) const;
    bool requirePoint(const char* key, engine::Vec2& out) const;
    // The "Name" of entry `index` of "LIST".
    bool requireName(int index, std::string& out) const;
    // False (and the log line) when the picture `path`, named by `key`, cannot be loaded.
    bool requirePicture(const char* key, const std::string& path) const;
    // The picture `path` of a key the list can do without, as a sprite; null (and
    // the log line) when it cannot be loaded.
    engine::Sprite* optionalPicture(const char* key, const std::string& path) const;

    // The picture of entry `index` (from 0) for a prefix: prefix + (index + 1) + ".png".
    static std::string pictureOf(const std::string& prefix, int index);

    // Writes the log line "<class>: the list "<file>" <what>".
    void fail(const std::string& what) const;

private:
    std::string m_class;
    std::string m_path;
    engine::Value m_dict;
};
