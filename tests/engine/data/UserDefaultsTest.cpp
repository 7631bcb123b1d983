/*
 * Tests the settings store through what it leaves on disk as well as through its getters. Values
 * stay in memory until flush writes them to UserDefault.plist; reset and reloadFrom drop what is
 * in memory, and so stand in for a restart of the program. All tests share the one UserDefaults
 * instance, so each points it at its own TempDir before reading a key and lets DataStateGuard
 * reset it at the end. They cover a first run, damaged or unreadable files, failing writes and
 * leftovers of killed ones.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <string>

#include "DataTestSupport.h"
#include "engine/base/Log.h"
#include "engine/data/FileUtils.h"
#include "engine/data/Plist.h"
#include "engine/data/UserDefaults.h"

using engine::FileUtils;
using engine::LogCapture;
using engine::Plist;
using engine::UserDefaults;
using engine::Value;

namespace {

// What the directory must hold after a flush, whether it worked or not; a forgotten temporary file
// would show up as a second name.
const std::vector<std::string> kOnlyTheFile{"UserDefault.plist"};

TEST(UserDefaults, KeysSurviveASecondStartOnlyOnceFlushed) {
    datatest::DataStateGuard guard;
    datatest::TempDir tmp;
    FileUtils::instance().setWritableDir(tmp / "data/mommybaby");
    UserDefaults& defaults = UserDefaults::instance();
    // Drops whatever an earlier test loaded. The file is looked for again at the next read, which
    // is why the log line of the first run falls inside the capture below.
    defaults.reset();

    {
        LogCapture logs;
        EXPECT_TRUE(defaults.getBoolForKey("audio", true));            // first run: defaults
        EXPECT_EQ(defaults.getIntegerForKey("DoctorState", 1), 1);
        // Two reads but one line: the missing file is reported when the store loads, not once per
        // key.
        EXPECT_EQ(logs.lines().size(), 1u);
        EXPECT_TRUE(logs.contains(tmp / "data/mommybaby/UserDefault.plist"));
    }
    defaults.setBoolForKey("audio", false);
    defaults.setBoolForKey("isLaunched", true);
    defaults.setIntegerForKey("DoctorState", -3);
    defaults.setFloatForKey("volume", 0.1f);
    defaults.setDoubleForKey("played", 1234.5678901234);
    defaults.setStringForKey("name", "Anna <&> \xC3\xA9");
    defaults.setIntegerForKey("DoctorState", 2);                       // latest wins
    ASSERT_TRUE(defaults.flush());
    EXPECT_EQ(tmp.list("data/mommybaby"), kOnlyTheFile);              // no temporary file left
    defaults.setBoolForKey("appOut", true);                            // never flushed

    // The file is a plain XML property list with typed values.
    std::string path = tmp / "data/mommybaby/UserDefault.plist";
    EXPECT_EQ(tmp.read("data/mommybaby/UserDefault.plist").compare(0, 5, "<?xml"), 0);
    // Read with Plist and not through the store, so the types checked are those in the file and
    // not what a getter converts them to.
    Value stored = Plist::readFile(path);
    EXPECT_TRUE(stored["audio"].isBool());
    EXPECT_TRUE(stored["DoctorState"].isInteger());
    EXPECT_TRUE(stored["volume"].isReal());
    EXPECT_TRUE(stored["name"].isString());

    // Does not flush first, so "appOut" is lost here while everything set before the flush comes
    // back from the file.
    defaults.reset();   // second start
    EXPECT_FALSE(defaults.getBoolForKey("audio", true));
    EXPECT_TRUE(defaults.getBoolForKey("isLaunched"));
    EXPECT_EQ(defaults.getIntegerForKey("DoctorState", 1), 2);
    EXPECT_EQ(defaults.getFloatForKey("volume"), 0.1f);
    EXPECT_DOUBLE_EQ(defaults.getDoubleForKey("played"), 1234.5678901234);
    EXPECT_EQ(defaults.getStringForKey("name"), "Anna <&> \xC3\xA9");
    EXPECT_FALSE(defaults.hasKey("appOut"));
    EXPECT_FALSE(defaults.getBoolForKey("appOut"));
    EXPECT_EQ(defaults.getStringForKey("missing", "fallback"), "fallback");
    EXPECT_EQ(defaults.filePath(), path);

    // Another directory is another store; coming back finds the keys again.
    defaults.reloadFrom(tmp / "other");
    EXPECT_EQ(defaults.getIntegerForKey("DoctorState", 1), 1);
    defaults.reloadFrom(tmp / "data/mommybaby");
    EXPECT_EQ(defaults.getIntegerForKey("DoctorState", 1), 2);
}

TEST(UserDefaults, CorruptFileGivesDefaultsAndIsKeptUntilAFlushSucceeds) {
    datatest::DataStateGuard guard;
    // An empty file counts as corrupt, unlike a missing one, which is an ordinary first run. The
    // array parses without error but is refused because settings must be a dictionary.
    const std::string contents[] = {
        "garbage \x01\x02 not a plist",
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>audio</key><tr",   // cut short
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><true/></array></plist>",   // not a dictionary
        "",
    };
    UserDefaults& defaults = UserDefaults::instance();
    for (const auto& bad : contents) {
        SCOPED_TRACE(bad);
        datatest::TempDir tmp;
        tmp.write("UserDefault.plist", bad);
        {
            LogCapture logs;
            defaults.reloadFrom(tmp.path());
            EXPECT_TRUE(defaults.getBoolForKey("audio", true));
            EXPECT_EQ(defaults.getIntegerForKey("DoctorState", 1), 1);
            ASSERT_EQ(logs.lines().size(), 1u);
            EXPECT_TRUE(logs.contains(tmp / "UserDefault.plist"));
            EXPECT_TRUE(logs.contains("corrupt"));
        }
        // Nothing is lost yet: the file is as it was and a copy sits beside it.
        EXPECT_EQ(tmp.read("UserDefault.plist"), bad);
        EXPECT_EQ(tmp.read("UserDefault.plist.corrupt"), bad);

        defaults.setBoolForKey("audio", false);
        ASSERT_TRUE(defaults.flush());
        // The flush replaces the damaged file but leaves the copy beside it.
        EXPECT_EQ(tmp.list(), (std::vector<std::string>{"UserDefault.plist", "UserDefault.plist.corrupt"}));
        LogCapture logs;
        defaults.reloadFrom(tmp.path());
        EXPECT_FALSE(defaults.getBoolForKey("audio", true));
        // With a good file in place the store loads in silence, even though the old corrupt copy
        // is still there.
        EXPECT_TRUE(logs.lines().empty());
    }
}

// Limits the size of any file this process writes, as a full disk would.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_old);
        // By default SIGXFSZ ends the process. Ignoring it makes the write past the limit fail
        // with an error instead, so it has to be in place before the limit is.
        m_oldHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit lim = m_old;
        // Only the soft limit is lowered. An unprivileged process may raise that again up to the
        // hard limit, but could not undo a lowered hard one.
        lim.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~FileSizeLimit() {
        // The limit goes first and the handler second, so the signal is never deadly while the
        // small limit still holds.
        setrlimit(RLIMIT_FSIZE, &m_old);
        signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old;
    sighandler_t m_oldHandler;
};

TEST(UserDefaults, FailedFlushKeepsTheOldFileAndLeavesNoTemporaryFile) {
    datatest::DataStateGuard guard;
    datatest::TempDir tmp;
    UserDefaults& defaults = UserDefaults::instance();
    defaults.reloadFrom(tmp.path());
    defaults.setStringForKey("name", "Anna");
    ASSERT_TRUE(defaults.flush());
    const std::string before = tmp.read("UserDefault.plist");

    // 100000 bytes against a limit of 8192: the new file breaks off part way, while the old one is
    // far below the limit.
    defaults.setStringForKey("name", std::string(100000, 'B'));
    {
        // The limit holds for the whole process, so it is confined to this block and lifted before
        // the checks below.
        FileSizeLimit limit(8192);
        LogCapture logs;
        EXPECT_FALSE(defaults.flush());
        ASSERT_EQ(logs.lines().size(), 1u);
        EXPECT_TRUE(logs.contains(tmp / "UserDefault.plist")) << logs.lines()[0];
    }
    EXPECT_EQ(tmp.read("UserDefault.plist"), before);
    EXPECT_EQ(tmp.list(), kOnlyTheFile);

    // Throws away the long name still in memory, so the getter can only answer from the file on
    // disk.
    defaults.reloadFrom(tmp.path());   // what a restart after the failure finds
    EXPECT_EQ(defaults.getStringForKey("name"), "Anna");
}

} // namespace

namespace {

TEST(UserDefaults, ASettingsFileThatCannotBeReadIsTreatedAsCorrupt) {
    datatest::DataStateGuard guard;
    datatest::TempDir tmp;
    // The entry inside makes the directory non-empty, and a rename cannot put a file in place of a
    // directory.
    std::filesystem::create_directories(tmp / "UserDefault.plist/inside");   // a directory in its place
    UserDefaults& defaults = UserDefaults::instance();
    {
        LogCapture logs;
        defaults.reloadFrom(tmp.path());
        EXPECT_TRUE(defaults.getBoolForKey("audio", true));
        EXPECT_EQ(defaults.getIntegerForKey("DoctorState", 1), 1);
        ASSERT_EQ(logs.lines().size(), 1u);
        EXPECT_TRUE(logs.contains(tmp / "UserDefault.plist")) << logs.lines()[0];
        // The wording differs from the "corrupt" of a file that was read but made no sense.
        EXPECT_TRUE(logs.contains("cannot be read")) << logs.lines()[0];
    }
    // The game goes on: a flush cannot replace a directory, says so and leaves nothing behind.
    defaults.setBoolForKey("audio", false);
    LogCapture logs;
    EXPECT_FALSE(defaults.flush());
    EXPECT_EQ(logs.lines().size(), 1u);
    // A failed flush does not undo the change: the value set is still served from memory.
    EXPECT_FALSE(defaults.getBoolForKey("audio", true));
    // The failed flush must clear away its own temporary file, and no ".corrupt" copy is made of a
    // directory.
    EXPECT_EQ(tmp.list(), kOnlyTheFile);
    EXPECT_EQ(tmp.list("UserDefault.plist"), std::vector<std::string>{"inside"});
}

TEST(UserDefaults, TemporaryFilesOfUnfinishedWritesAreRemovedAtTheNextStart) {
    datatest::DataStateGuard guard;
    datatest::TempDir tmp;
    UserDefaults& defaults = UserDefaults::instance();
    defaults.reloadFrom(tmp.path());
    defaults.setIntegerForKey("DoctorState", 2);
    ASSERT_TRUE(defaults.flush());
    // What kills during writes leave, and names that only look alike.
    tmp.write(".UserDefault.plist.tmp-a1B2c3", "<?xml");
    tmp.write(".UserDefault.plist.tmp-Zz9Yy8", "");
    tmp.write(".UserDefault.plist.corrupt.tmp-q7w8e9", "junk");
    // The names removed start with a dot, belong to this settings file or its corrupt copy, and
    // end in ".tmp-" and six characters, like "a1B2c3". "toolongname" has eleven, the next name
    // has no leading dot, and the one after belongs to another file.
    tmp.write(".UserDefault.plist.tmp-toolongname", "keep");
    tmp.write("UserDefault.plist.tmp-a1B2c3", "keep");
    tmp.write(".Other.plist.tmp-a1B2c3", "keep");
    // "dir123" has the right six characters, so this entry is kept only because it is a directory.
    std::filesystem::create_directories(tmp / ".UserDefault.plist.tmp-dir123");

    LogCapture logs;
    defaults.reloadFrom(tmp.path());
    // The cleanup must not touch the real file, so the value flushed above is still found.
    EXPECT_EQ(defaults.getIntegerForKey("DoctorState", 1), 2);
    EXPECT_EQ(tmp.list(), (std::vector<std::string>{".Other.plist.tmp-a1B2c3", ".UserDefault.plist.tmp-dir123",
                                                     ".UserDefault.plist.tmp-toolongname", "UserDefault.plist",
                                                     "UserDefault.plist.tmp-a1B2c3"}));
    // Three files went but two lines are logged: the two for UserDefault.plist share one, and the
    // one for its corrupt copy has its own.
    EXPECT_EQ(logs.countContaining("removed"), 2);   // one line per file name written to
}

} // namespace
