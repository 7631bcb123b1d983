/*
 * Tests how FileUtils turns a name into a full path, reads files and picks its writable directory.
 * Each test builds a small tree in its own TempDir, points the shared FileUtils instance at it and
 * compares exact paths, while DataStateGuard undoes the changes afterwards. The writable directory
 * also depends on environment variables, so EnvGuard saves and restores those.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <optional>
#include <string>

#include "DataTestSupport.h"
#include "engine/data/FileUtils.h"

using engine::FileUtils;

namespace {

TEST(FileUtils, LooksUpSearchPathsInOrderThenTheRoot) {
    datatest::DataStateGuard guard;
    datatest::TempDir tmp;
    // a.txt exists in three places and b.txt and c.txt in one each, so the path found tells which
    // directory was searched first.
    tmp.write("root/a.txt", "root a");
    tmp.write("root/c.txt", "root c");
    tmp.write("root/Image/d.png", "root d");
    tmp.write("root/hd/a.txt", "hd a");
    tmp.write("over/a.txt", "over a");
    tmp.write("over/b.txt", "over b");
    tmp.write("outside.txt", "outside");

    FileUtils& files = FileUtils::instance();
    files.setAssetRoot(tmp / "root");
    files.addSearchPath("hd");                 // relative to the root
    files.addSearchPath(tmp / "over/");        // absolute
    files.addSearchPath("hd");                 // already there: no second entry
    // Entries are held as full paths ending in one slash: "hd" becomes root/hd/, and a path given
    // with its slash gets no second one.
    EXPECT_EQ(files.searchPaths(), (std::vector<std::string>{tmp / "root/hd/", tmp / "over/"}));

    const std::pair<std::string, std::string> cases[] = {
        {"a.txt", tmp / "root/hd/a.txt"},       // first search path wins
        {"b.txt", tmp / "over/b.txt"},
        {"c.txt", tmp / "root/c.txt"},          // only in the root
        {"./Image//d.png", tmp / "root/Image/d.png"},
        {"Image/../c.txt", tmp / "root/c.txt"},
        {tmp / "over/../outside.txt", tmp / "outside.txt"},   // absolute: as it is
        {"../outside.txt", ""},                 // climbs out of every directory
        {"Image/../../outside.txt", ""},
        {"missing.txt", ""},
        {"Image", ""},                          // a directory is not a file
        {"", ""},
    };
    for (const auto& [path, full] : cases) {
        EXPECT_EQ(files.fullPathFor(path), full) << path;
        // exists must agree with fullPathFor: a path is there exactly when its full path is not
        // empty.
        EXPECT_EQ(files.exists(path), !full.empty()) << path;
    }

    // A new root forgets the search paths.
    files.setAssetRoot(tmp / "root");
    EXPECT_TRUE(files.searchPaths().empty());
    EXPECT_EQ(files.fullPathFor("a.txt"), tmp / "root/a.txt");
    EXPECT_EQ(files.fullPathFor("b.txt"), "");
}

TEST(FileUtils, ReadsWholeFilesAndEmptiesTheOutputWhenItCannot) {
    datatest::DataStateGuard guard;
    datatest::TempDir tmp;
    // The explicit length 6 keeps the bytes after the embedded NUL, which a plain C string would
    // drop.
    std::string bytes("PNG\0\x01\xFF", 6);
    bytes += std::string(200000, 'x');   // more than one read buffer
    tmp.write("pic.bin", bytes);
    FileUtils& files = FileUtils::instance();
    files.setAssetRoot(tmp.path());

    std::vector<unsigned char> out;
    ASSERT_TRUE(files.readFile("pic.bin", out));
    EXPECT_EQ(std::string(out.begin(), out.end()), bytes);
    std::string text;
    ASSERT_TRUE(files.readText(tmp / "pic.bin", text));
    EXPECT_EQ(text, bytes);

    // out still holds the bytes of the first read, so finding it empty shows that a failed read
    // clears it.
    EXPECT_FALSE(files.readFile("nothing.bin", out));
    EXPECT_TRUE(out.empty());
    text = "stale";
    EXPECT_FALSE(files.readText("nothing.bin", text));
    EXPECT_TRUE(text.empty());
}

// Sets an environment variable for the test's lifetime.
class EnvGuard {
public:
    explicit EnvGuard(const char* name) : m_name(name) {
        // Copied at once, because a later setenv may invalidate the pointer from getenv. An empty
        // optional means the variable was not set, which is not the same as set to "".
        if (const char* v = getenv(name)) m_old = v;
    }
    ~EnvGuard() {
        if (m_old) setenv(m_name, m_old->c_str(), 1);
        else unsetenv(m_name);
    }
    void set(const char* value) {
        if (value) setenv(m_name, value, 1);
        else unsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the guard; string literals do.
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(FileUtils, WritableDirectoryDefaultsToTheUsersDataDirAndIsMadeOnFirstUse) {
    datatest::DataStateGuard guard;
    datatest::TempDir tmp;
    EnvGuard xdg("XDG_DATA_HOME"), home("HOME");
    struct Case {
        std::string xdg;    // "" means unset
        std::string home;
        std::string expected;
    };
    // In order: an absolute XDG_DATA_HOME wins, an unset one falls back to HOME, and a relative
    // one does too. The slash at the end of home3/ must not be doubled in the result.
    const Case cases[] = {
        {tmp / "xdg/data", tmp / "home1", tmp / "xdg/data/mommybaby/"},
        {"", tmp / "home2", tmp / "home2/.local/share/mommybaby/"},
        {"relative/ignored", tmp / "home3/", tmp / "home3/.local/share/mommybaby/"},
    };
    FileUtils& files = FileUtils::instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        xdg.set(c.xdg.empty() ? nullptr : c.xdg.c_str());
        home.set(c.home.c_str());
        // An empty directory brings back the default, so each round works the path out again from
        // the variables just set.
        files.setWritableDir("");
        EXPECT_EQ(files.writableDir(), c.expected);
        struct stat st;
        ASSERT_EQ(stat(c.expected.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
    }

    // A directory set by the program is made, with its parents, when first asked for.
    files.setWritableDir(tmp / "set/by/program");
    struct stat st;
    // Setting the directory touches nothing on disk: even the first parent is missing until
    // writableDir is called.
    EXPECT_NE(stat((tmp / "set").c_str(), &st), 0);
    EXPECT_EQ(files.writableDir(), tmp / "set/by/program/");
    EXPECT_EQ(stat((tmp / "set/by/program").c_str(), &st), 0);
}

} // namespace
