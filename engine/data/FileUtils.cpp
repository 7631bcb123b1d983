/*
 * Resolves asset paths to existing files, reads files whole, and creates directories and replaces
 * files on disk. The setters store normalised directories that are empty or end with '/', so a
 * file name can be appended directly. fullPathFor combines them with a relative path, and readFile
 * and readText go through it, while the static functions work on the path they are given. The
 * asset root must be set before the search paths, since setting it drops them. The shared instance
 * has no lock around this state.
 */
#include "engine/data/FileUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"

namespace engine {

namespace {

bool isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir.push_back('/');
    return dir;
}

// Needs a normalised relative path, where ".." can stand only at the front, so looking at the
// start is enough. The slash in the comparison lets a name such as "..a/b" through.
bool climbsOut(const std::string& normalized) {
    return normalized == ".." || normalized.compare(0, 3, "../") == 0;
}

// A relative HOME is passed over in favour of the user database. The result is empty when neither
// gives an absolute path.
std::string homeDir() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    struct passwd pw;
    struct passwd* found = nullptr;
    char buf[4096];
    if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return found->pw_dir;
    return std::string();
}

std::string defaultWritableDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Relative values are to be ignored, as for every XDG base directory.
    if (xdg && xdg[0] == '/') return withSlash(FileUtils::normalizePath(xdg)) + "mommybaby/";
    std::string home = homeDir();
    if (!home.empty()) return withSlash(FileUtils::normalizePath(home)) + ".local/share/mommybaby/";
    return "/tmp/mommybaby/";
}

// One write may take only part of the bytes, so the loop moves on by what was taken. A call
// interrupted by a signal is repeated; on other errors errno is left for the caller.
bool writeAll(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

} // namespace

FileUtils& FileUtils::instance() {
    static FileUtils files;
    return files;
}

// Works on the text alone and does not look at the disk, so symbolic links are not resolved. A
// ".." removes the part before it, or is kept in front of a relative path when there is none left:
// "a/../../b" gives "../b", but "/../b" gives "/b". Both "" and "." give "".
std::string FileUtils::normalizePath(const std::string& path) {
    bool absolute = !path.empty() && path[0] == '/';
    std::vector<std::string> parts;
    std::size_t i = 0;
    while (i <= path.size()) {
        std::size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        std::string part = path.substr(i, j - i);
        i = j + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!parts.empty() && parts.back() != "..") parts.pop_back();
            else if (!absolute) parts.push_back(part);   // "/.." is "/"
            continue;
        }
        parts.push_back(part);
    }
    std::string out = absolute ? "/" : "";
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (k) out.push_back('/');
        out += parts[k];
    }
    return out;
}

void FileUtils::setAssetRoot(const std::string& dir) {
    // Search paths are stored already joined to the root of the time, so they would point into the
    // old one if they were kept.
    m_root = dir.empty() ? std::string() : withSlash(normalizePath(dir));
    m_searchPaths.clear();
}

void FileUtils::addSearchPath(const std::string& dir) {
    std::string resolved;
    if (!dir.empty() && dir[0] == '/') resolved = withSlash(normalizePath(dir));
    else resolved = withSlash(m_root + normalizePath(dir));
    // With no root, "." resolves to nothing. Storing "./" gives the current directory an entry of
    // its own.
    if (resolved.empty()) resolved = "./";
    for (const auto& p : m_searchPaths)
        if (p == resolved) return;
    m_searchPaths.push_back(resolved);
}

std::string FileUtils::fullPathFor(const std::string& path) const {
    if (path.empty()) return std::string();
    if (path[0] == '/') {
        std::string full = normalizePath(path);
        return isRegularFile(full) ? full : std::string();
    }
    std::string rel = normalizePath(path);
    if (rel.empty()) return std::string();
    // Refused before joining, because "../x" appended to a search path would name a file outside
    // it.
    if (climbsOut(rel)) return std::string();
    // The first directory holding the file wins, so an earlier search path can override a file of
    // a later one or of the root.
    for (const auto& dir : m_searchPaths) {
        std::string full = dir + rel;
        if (isRegularFile(full)) return full;
    }
    std::string full = m_root + rel;
    return isRegularFile(full) ? full : std::string();
}

bool FileUtils::exists(const std::string& path) const { return !fullPathFor(path).empty(); }

bool FileUtils::readFile(const std::string& path, std::vector<unsigned char>& out) const {
    out.clear();
    std::string full = fullPathFor(path);
    if (full.empty()) return false;
    std::FILE* f = std::fopen(full.c_str(), "rb");
    if (!f) return false;
    struct stat st;
    // The size is only a hint that saves reallocations. The loop below reads to the real end, even
    // if the file has changed size or the hint is missing.
    if (::fstat(fileno(f), &st) == 0 && st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
    unsigned char buf[65536];
    bool ok = true;
    for (;;) {
        std::size_t n = std::fread(buf, 1, sizeof buf, f);
        out.insert(out.end(), buf, buf + n);
        // fread returns less than was asked for only at the end of the file or on an error, and
        // ferror tells the two apart.
        if (n < sizeof buf) {
            ok = !std::ferror(f);
            break;
        }
    }
    std::fclose(f);
    if (!ok) out.clear();
    return ok;
}

bool FileUtils::readFileAt(const std::string& fullPath, std::string& out, std::string& error) {
    out.clear();
    int fd = ::open(fullPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? "it is a directory" : "it is not a regular file";
        ::close(fd);
        return false;
    }
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = std::strerror(errno);
            out.clear();
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

bool FileUtils::readText(const std::string& path, std::string& out) const {
    std::vector<unsigned char> bytes;
    bool ok = readFile(path, bytes);
    out.assign(bytes.begin(), bytes.end());
    return ok;
}

void FileUtils::setWritableDir(const std::string& dir) {
    m_writable = dir.empty() ? std::string() : withSlash(normalizePath(dir));
    // The new directory has not been created yet, so the next writableDir call must try it.
    m_writableChecked = false;
}

std::string FileUtils::writableDir() {
    if (m_writable.empty()) m_writable = defaultWritableDir();
    if (!m_writableChecked) {
        // Set before the attempt, so a failure is logged once and not on each call. The path is
        // returned even then, and later writes report their own errors.
        m_writableChecked = true;
        if (!createDirectories(m_writable))
            log("FileUtils: cannot create the writable directory \"%s\": %s", m_writable.c_str(),
                std::strerror(errno));
    }
    return m_writable;
}

// Creates each prefix in turn: "/a/b" makes "/a", then "/a/b". The search starts one past the
// previous slash, which also skips the leading one. New directories are open to their owner only.
// On failure errno holds the reason, which writableDir logs.
bool FileUtils::createDirectories(const std::string& dir) {
    std::string path = normalizePath(dir);
    if (path.empty()) return true;
    if (isDirectory(path)) return true;
    std::size_t pos = 0;
    for (;;) {
        pos = path.find('/', pos + 1);
        std::string prefix = path.substr(0, pos);
        if (!prefix.empty() && ::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (pos == std::string::npos) break;
    }
    // EEXIST was accepted above and is also what mkdir reports for a plain file, so the final path
    // is checked to be a directory.
    if (!isDirectory(path)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

namespace {

// The temporary file of a write of "dir/base" is "dir/.base.tmp-XXXXXX".
void splitPath(const std::string& fullPath, std::string& dir, std::string& base) {
    // "a/b" gives "a" and "b", "b" gives "." and "b", and "/b" gives "/" and "b". A path ending
    // with '/' gives an empty base, which the callers refuse.
    std::size_t slash = fullPath.rfind('/');
    dir = slash == std::string::npos ? std::string(".") : fullPath.substr(0, slash);
    if (dir.empty()) dir = "/";
    base = slash == std::string::npos ? fullPath : fullPath.substr(slash + 1);
}

const char kTempMark[] = ".tmp-";
constexpr std::size_t kTempRandom = 6;   // the X's of mkstemp

} // namespace

// Call it only when no write of the same path is under way, since the temporary file of a running
// write matches the pattern too.
int FileUtils::removeStaleTemporaries(const std::string& fullPath) {
    std::string dir, base;
    splitPath(fullPath, dir, base);
    if (base.empty()) return 0;
    const std::string prefix = "." + base + kTempMark;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return 0;
    int removed = 0;
    while (struct dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        // The exact length matters as well as the prefix: for "save", ".save.tmp-a1B2c3" matches,
        // but the same name with anything added does not.
        if (name.size() != prefix.size() + kTempRandom || name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string path = withSlash(dir) + name;
        struct stat st;
        // lstat does not follow links, so a symbolic link with a matching name is left alone.
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::unlink(path.c_str()) == 0) ++removed;
    }
    ::closedir(d);
    if (removed) log("FileUtils: removed %d unfinished temporary file(s) of \"%s\"", removed, fullPath.c_str());
    return removed;
}

bool FileUtils::writeFileAtomically(const std::string& fullPath, const std::string& bytes) {
    std::string dir, base;
    splitPath(fullPath, dir, base);
    if (base.empty()) {
        log("FileUtils: cannot write \"%s\": not a file name", fullPath.c_str());
        return false;
    }
    // The temporary file shares the target's directory because rename cannot move a file between
    // file systems.
    std::string temp = withSlash(dir) + "." + base + kTempMark + std::string(kTempRandom, 'X');
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) {
        log("FileUtils: cannot write \"%s\": %s", fullPath.c_str(), std::strerror(errno));
        return false;
    }
    const char* step = "write";
    bool ok = writeAll(fd, bytes.data(), bytes.size());
    if (ok) {
        step = "fsync";
        // The data must reach the disk before the rename, or a crash could leave the new name on
        // incomplete contents.
        ok = ::fsync(fd) == 0;
    }
    // Saved now because the close below may overwrite errno. A failed close counts only if the
    // earlier steps succeeded, so the first error is the one logged.
    int err = errno;
    if (::close(fd) != 0 && ok) {
        err = errno;
        step = "close";
        ok = false;
    }
    if (ok) {
        step = "rename";
        ok = ::rename(name.data(), fullPath.c_str()) == 0;
        err = errno;
    }
    if (!ok) {
        ::unlink(name.data());
        log("FileUtils: cannot write \"%s\" (%s): %s; the old file is kept", fullPath.c_str(), step,
            std::strerror(err));
        return false;
    }
    // Make the rename itself durable.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    // The new file is already in place here, so failing to open or sync the directory does not
    // turn the result into a failure.
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

} // namespace engine
