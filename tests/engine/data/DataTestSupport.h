/*
 * Gives the data tests a scratch directory on disk and a way to undo what they do to the
 * process-wide FileUtils and UserDefaults instances. Tests that need both declare the guard before
 * the directory, so the directory is removed first and the shared state is put back last. The file
 * helpers take paths relative to the scratch directory.
 */
#pragma once
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/data/FileUtils.h"
#include "engine/data/UserDefaults.h"

namespace datatest {

// A fresh directory under /tmp, removed with everything in it at the end.
class TempDir {
public:
    TempDir() {
        // A writable array, because mkdtemp replaces the X's in place; if it fails, the path stays
        // empty and the destructor removes nothing.
        char name[] = "/tmp/mb-data-XXXXXX";
        char* made = mkdtemp(name);
        m_path = made ? made : "";
    }
    ~TempDir() {
        // The error_code overload reports failure without throwing, which a destructor must not
        // do.
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& rel) const { return m_path + "/" + rel; }

    void write(const std::string& rel, const std::string& bytes) const {
        std::filesystem::path p(*this / rel);
        std::filesystem::create_directories(p.parent_path());
        // The unnamed stream closes at the end of this statement, so the bytes can be read back at
        // once.
        std::ofstream(p, std::ios::binary) << bytes;
    }
    std::string read(const std::string& rel) const {
        std::ifstream in(*this / rel, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // File names directly inside `rel`, sorted.
    std::vector<std::string> list(const std::string& rel = "") const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(rel.empty() ? m_path : *this / rel))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string m_path;
};

// Puts FileUtils and UserDefaults back as they were before the test.
class DataStateGuard {
public:
    DataStateGuard() : m_saved(engine::FileUtils::instance()) {}
    ~DataStateGuard() {
        engine::FileUtils::instance() = m_saved;
        engine::UserDefaults::instance().reset();
    }

private:
    engine::FileUtils m_saved;
};

} // namespace datatest
