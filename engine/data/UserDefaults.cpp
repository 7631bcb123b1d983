#include "engine/data/UserDefaults.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>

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

    struct stat st;
    if (::stat(m_path.c_str(), &st) != 0) {
        log("UserDefaults: no \"%s\" yet, every key has its default", m_path.c_str());
        return;
    }
    // Read by its own path: a relative writable directory is not an asset path.
    std::string bytes;
    std::ifstream in(m_path, std::ios::binary);
    if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        log("UserDefaults: cannot read \"%s\", every key has its default", m_path.c_str());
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
