#include "engine/data/UserDefaults.h"

#include <sys/stat.h>

#include <cerrno>

#include "engine/base/Log.h"
#include "engine/data/FileUtils.h"
#include "engine/data/Plist.h"

namespace engine {

UserDefaults& UserDefaults::instance() {
    static UserDefaults defaults;
    return defaults;
}

void UserDefaults::ensureLoaded() {
    if (!m_loaded) load();
}

void UserDefaults::load() {
    m_loaded = true;
    m_values.clear();
    std::string dir = m_dir.empty() ? FileUtils::instance().writableDir() : m_dir;
    m_path = dir + kFileName;

    // A write the program was killed in the middle of leaves its temporary file; the
    // settings file itself is still the old one or the new one.
    FileUtils::removeStaleTemporaries(m_path);
    FileUtils::removeStaleTemporaries(m_path + ".corrupt");

    struct stat st;
    if (::lstat(m_path.c_str(), &st) != 0 && errno == ENOENT) {
        log("UserDefaults: no \"%s\" yet, every key has its default", m_path.c_str());
        return;
    }
    // Read by its own path: a relative writable directory is not an asset path. A file
    // that cannot be read (a directory in its place, a read error) is as good as corrupt.
    std::string bytes, error;
    if (!FileUtils::readFileAt(m_path, bytes, error)) {
        log("UserDefaults: \"%s\" cannot be read (%s), every key has its default", m_path.c_str(),
            error.c_str());
        return;
    }
    Value root;
    if (Plist::tryParse(bytes.data(), bytes.size(), root) && root.isDict()) {
        m_values = root.asDict();
        return;
    }
    // Keep what was there: the file itself stays until a flush replaces it,
    // and a copy survives that flush.
    std::string copy = m_path + ".corrupt";
    if (FileUtils::writeFileAtomically(copy, bytes))
        log("UserDefaults: \"%s\" is corrupt, every key has its default (a copy is kept as \"%s\")",
            m_path.c_str(), copy.c_str());
    else
        log("UserDefaults: \"%s\" is corrupt, every key has its default", m_path.c_str());
}

bool UserDefaults::getBoolForKey(const std::string& key, bool def) {
    ensureLoaded();
    return m_values.get(key).asBool(def);
}

int UserDefaults::getIntegerForKey(const std::string& key, int def) {
    ensureLoaded();
    return m_values.get(key).asInt(def);
}

float UserDefaults::getFloatForKey(const std::string& key, float def) {
    ensureLoaded();
    return m_values.get(key).asFloat(def);
}

double UserDefaults::getDoubleForKey(const std::string& key, double def) {
    ensureLoaded();
    return m_values.get(key).asDouble(def);
}

std::string UserDefaults::getStringForKey(const std::string& key, const std::string& def) {
    ensureLoaded();
    return m_values.get(key).asString(def);
}

void UserDefaults::setBoolForKey(const std::string& key, bool value) {
    ensureLoaded();
    m_values.set(key, Value(value));
}

void UserDefaults::setIntegerForKey(const std::string& key, int value) {
    ensureLoaded();
    m_values.set(key, Value(value));
}

void UserDefaults::setFloatForKey(const std::string& key, float value) {
    ensureLoaded();
    m_values.set(key, Value(value));
}

void UserDefaults::setDoubleForKey(const std::string& key, double value) {
    ensureLoaded();
    m_values.set(key, Value(value));
}

void UserDefaults::setStringForKey(const std::string& key, const std::string& value) {
    ensureLoaded();
    m_values.set(key, Value(value));
}

bool UserDefaults::hasKey(const std::string& key) {
    ensureLoaded();
    return m_values.contains(key);
}

void UserDefaults::removeKey(const std::string& key) {
    ensureLoaded();
    m_values.erase(key);
}

bool UserDefaults::flush() {
    ensureLoaded();
    std::size_t slash = m_path.rfind('/');
    if (slash != std::string::npos && !FileUtils::createDirectories(m_path.substr(0, slash + 1))) {
        log("UserDefaults: cannot create the directory of \"%s\"", m_path.c_str());
        return false;
    }
    // FileUtils logs a failed write and keeps the old file.
    return Plist::writeXmlFile(Value(m_values), m_path);
}

void UserDefaults::reset() {
    m_loaded = false;
    m_dir.clear();
    m_path.clear();
    m_values.clear();
}

void UserDefaults::reloadFrom(const std::string& dir) {
    reset();
    m_dir = dir.empty() ? std::string() : FileUtils::normalizePath(dir) + "/";
    if (m_dir == "//") m_dir = "/";
    load();
}

std::string UserDefaults::filePath() {
    ensureLoaded();
    return m_path;
}

} // namespace engine
