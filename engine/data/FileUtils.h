#pragma once
#include <string>
#include <vector>

namespace engine {

// Finds and reads the game's files. Asset paths are relative to the asset root
// and are looked up through the search paths in order; absolute paths are used
// as they are. The writable directory holds user defaults and caches.
//
// Asset paths are normalised ("a/./b", "a//b" and "a/x/../b" all mean "a/b");
// a relative path that still climbs above the directory it is looked up in
// ("../x") is found nowhere. Lookups and reads do not log a missing file: the
// caller knows what the file was for and says so.
class FileUtils {
public:
    static FileUtils& instance();

    void setAssetRoot(const std::string& dir);           // clears the search paths
    const std::string& assetRoot() const { return m_root; }   // "" or ends with '/'
    // A directory relative to the root, or absolute. Search paths are tried in
    // the order they were added, before the root itself. `searchPaths()` gives
    // them resolved (ending with '/').
    void addSearchPath(const std::string& dir);
    const std::vector<std::string>& searchPaths() const { return m_searchPaths; }

    // Full path of an existing regular file, or "" when it is found nowhere.
    std::string fullPathFor(const std::string& path) const;
    bool exists(const std::string& path) const;
    // Whole file; false (and `out` emptied) when it cannot be read.
    bool readFile(const std::string& path, std::vector<unsigned char>& out) const;
    bool readText(const std::string& path, std::string& out) const;

    // Directory for files the game writes; created (with its parents) on first
    // use. Ends with '/'. An empty `dir` goes back to the default:
    // $XDG_DATA_HOME/mommybaby/, or ~/.local/share/mommybaby/ when that is not set.
    void setWritableDir(const std::string& dir);
    std::string writableDir();

    // Replaces the file at `fullPath` with `bytes` so that a reader sees either
    // the old file or the whole new one: a temporary file in the same directory,
    // fsync, rename. On failure the old file is left as it was, the temporary
    // file is removed, a line is logged and false is returned.
    static bool writeFileAtomically(const std::string& fullPath, const std::string& bytes);
    // Removes the temporary files that writes of `fullPath` left behind when the
    // program was killed during them (only names of that write's own pattern).
    // Returns how many were removed.
    static int removeStaleTemporaries(const std::string& fullPath);
    // Reads the whole regular file at `fullPath` (taken as it is, not looked up). False,
    // `out` emptied and the reason in `error` when it cannot be read: missing, a
    // directory or anything else that is not a regular file, or a read error.
    static bool readFileAt(const std::string& fullPath, std::string& out, std::string& error);
    // mkdir -p; true when the directory exists afterwards.
    static bool createDirectories(const std::string& dir);
    // Lexical clean-up of a path: no ".", no empty components, "x/.." removed.
    static std::string normalizePath(const std::string& path);

private:
    std::string m_root;
    std::vector<std::string> m_searchPaths;
    std::string m_writable;
    bool m_writableChecked = false;
};

} // namespace engine
