#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "DataTestSupport.h"
#include "engine/base/Log.h"
#include "engine/data/UserDefaults.h"

extern char** environ;

using engine::LogCapture;
using engine::UserDefaults;

namespace {

const char kDirVariable[] = "MB_KILL_WRITER_DIR";
const char kPipeVariable[] = "MB_KILL_WRITER_FD";

// The contents written with counter `n`: large enough that a write takes a while.
std::string padFor(long long n) { return std::string(48 * 1024 + static_cast<std::size_t>(n % 97), char('a' + n % 26)); }

// The writer, started by the test below as a program of its own: flushes the settings
// over and over, each time with the next counter, until it is killed. Skipped when run
// as an ordinary test.
TEST(KillDuringFlush, Writer) {
    const char* dir = std::getenv(kDirVariable);
    const char* fd = std::getenv(kPipeVariable);
    if (!dir || !fd) GTEST_SKIP() << "run by KillDuringFlush.SettingsAreAlwaysOldOrNewAndNoTemporaryFilesPileUp";
    UserDefaults& defaults = UserDefaults::instance();
    defaults.reloadFrom(dir);
    long long n = defaults.getIntegerForKey("counter", 0);
    const int ready = std::atoi(fd);
    for (;;) {
        ++n;
        defaults.setIntegerForKey("counter", static_cast<int>(n));
        defaults.setStringForKey("pad", padFor(n));
        defaults.flush();
        if (ready >= 0) {
            char c = 'R';
            if (::write(ready, &c, 1) != 1) return;
        }
    }
}

// The program is killed with SIGKILL at random moments while it writes its settings:
// every start after a kill finds the old or the new file whole, and the temporary files
// the kills leave are gone after that start.
TEST(KillDuringFlush, SettingsAreAlwaysOldOrNewAndNoTemporaryFilesPileUp) {
    datatest::DataStateGuard guard;
    datatest::TempDir tmp;
    const int kKills = 100;
    std::mt19937 random(20261225);
    long long last = 0;
    int leftBehind = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        std::string dirVar = std::string(kDirVariable) + "=" + tmp.path();
        std::string fdVar = std::string(kPipeVariable) + "=" + std::to_string(fds[1]);
        std::string self = "/proc/self/exe";
        std::string filter = "--gtest_filter=KillDuringFlush.Writer";
        char* argv[] = {self.data(), filter.data(), nullptr};
        std::vector<char*> env;
        for (char** e = environ; *e; ++e) env.push_back(*e);
        env.push_back(dirVar.data());
        env.push_back(fdVar.data());
        env.push_back(nullptr);
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&quiet, fds[0]);
        pid_t pid = 0;
        const int spawned = ::posix_spawn(&pid, self.c_str(), &quiet, nullptr, argv, env.data());
        posix_spawn_file_actions_destroy(&quiet);
        ASSERT_EQ(spawned, 0);
        ::close(fds[1]);
        char c;
        ASSERT_EQ(::read(fds[0], &c, 1), 1);   // it has written at least once
        // Somewhere inside one of the next few writes.
        const long micros = std::uniform_int_distribution<long>(0, 3000)(random);
        timespec pause{0, micros * 1000};
        ::nanosleep(&pause, nullptr);
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        for (const auto& name : tmp.list())
            if (name != "UserDefault.plist") ++leftBehind;

        LogCapture logs;
        UserDefaults& defaults = UserDefaults::instance();
        defaults.reloadFrom(tmp.path());
        EXPECT_FALSE(logs.contains("corrupt")) << logs.lines()[0];
        const long long n = defaults.getIntegerForKey("counter", 0);
        EXPECT_GE(n, last + 1);                                  // at least the write it reported
        EXPECT_EQ(defaults.getStringForKey("pad"), padFor(n));   // and that write whole
        EXPECT_EQ(tmp.list(), std::vector<std::string>{"UserDefault.plist"});
        last = n;
        if (HasFailure()) break;
    }
    // The kills did land inside writes.
    EXPECT_GT(leftBehind, 0);
    RecordProperty("temporary_files_left_by_kills", leftBehind);
    std::printf("%d kills left %d temporary files, each removed at the next start\n", kKills, leftBehind);
}

} // namespace
