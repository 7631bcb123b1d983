#pragma once
#include <string>

#include "engine/data/Value.h"

namespace engine {

// The game's small persistent key-value store: an XML property list
// "UserDefault.plist" in the writable directory, read on first use.
// Setting a key changes it in memory; `flush` writes the file atomically.
// A missing or corrupt file means every key has its default (and a log line);
// a corrupt file stays where it is until a flush succeeds, and a copy of it is
// kept beside it as "UserDefault.plist.corrupt".
// Used from the engine thread only.
class UserDefaults {
public:
    static constexpr const char* kFileName = "UserDefault.plist";

    static UserDefaults& instance();

    bool getBoolForKey(const std::string& key, bool def = false);
    int getIntegerForKey(const std::string& key, int def = 0);
    float getFloatForKey(const std::string& key, float def = 0);
    double getDoubleForKey(const std::string& key, double def = 0);
    std::string getStringForKey(const std::string& key, const std::string& def = std::string());

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);

    bool hasKey(const std::string& key);
    void removeKey(const std::string& key);

    // Writes every key to the file. False (with a log line) when it could not
    // be written; the file on disk is then the one from before.
    bool flush();

    // Forgets everything held in memory, changes not flushed included; the next
    // use reads the file again from FileUtils' writable directory.
    void reset();
    // Reads the file of `dir` now; later flushes write there. A second start of
    // the program on the same directory.
    void reloadFrom(const std::string& dir);

    // Where the file is (or will be) written.
    std::string filePath();

private:
    UserDefaults() = default;
    void ensureLoaded();
    void load();

    bool m_loaded = false;
    std::string m_dir;    // "" means FileUtils' writable directory
    std::string m_path;
    ValueDict m_values;
};

} // namespace engine
