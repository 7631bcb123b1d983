/*
 * Checks music, effects and the stored sound switch by comparing the text lines that the harness's
 * recording audio backend keeps for each call. The player is one shared object for the whole
 * process, so the Sounds fixture puts it into a known state before each test and restores it
 * afterwards. What happens at program start can only be seen in a new process, so the SoundSwitch
 * tests spawn this test binary or the game itself. Those starts share one writable directory, and
 * each finds the settings the one before it left there.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/audio/recording/RecordingAudioBackend.h"
#include "engine/data/UserDefaults.h"
#include "kids/SoundPlayer.h"
#include "kids/UnLockUtil.h"
#include "support/Harness.h"

// POSIX leaves it to the program to declare this variable; runProcess() copies the parent's
// environment from it.
extern char** environ;

namespace {

const char* const kMusic = "Sound/new/bgm_02.mp3";
const char* const kOtherMusic = "Sound/new/bgm_03.mp3";
const char* const kEffect = "Sound/button_common.mp3";
const char* const kLoop = "Sound/heart_beat.mp3";

SoundPlayer* player() { return Singleton<SoundPlayer>::getInstance(); }

// switchAudio() only toggles, so the current state is compared first. A toggle can also log lines
// such as "music stop", which is why tests clear the log after calling this.
void setSound(bool on) {
    if (player()->m_audioOn != on) player()->switchAudio();
}

// The exact log line for a track started as background music, which is expected to loop.
std::string music(const char* path) { return std::string("music play ") + path + " loop=1"; }

class Sounds : public ::testing::Test {
protected:
    void SetUp() override {
        audio = &h.audio();
        // The old state is saved before anything is changed, since the calls below overwrite both
        // values.
        wasOn = player()->m_audioOn;
        wasBgm = player()->m_bgmPath;
        setSound(true);
        player()->stopLoopEffect();
        // With no remembered track, the first playBackGroundMusic() of a test counts as a new one.
        // The log is cleared last so that a test sees only its own lines.
        player()->m_bgmPath.clear();
        audio->clearLines();
    }
    // The player lives for the whole process: leave it as it was found.
    void TearDown() override {
        player()->stopLoopEffect();
        // Cleared before the switch is restored, because switching sound on starts the remembered
        // track. The old path is put back last for the same reason.
        player()->m_bgmPath.clear();
        setSound(wasOn);
        player()->m_bgmPath = wasBgm;
    }
    bool wasOn = true;
    std::string wasBgm;
    mbtest::Harness h;
    // Borrowed from the harness above, so it is valid only as long as h is.
    engine::RecordingAudioBackend* audio = nullptr;
};

TEST_F(Sounds, WithSoundOffMusicIsRememberedAndSwitchingOnStartsIt) {
    setSound(false);
    audio->clearLines();
    player()->playBackGroundMusic(kMusic, false);
    EXPECT_EQ(audio->countStartingWith("music play"), 0);
    EXPECT_TRUE(player()->isBgm(kMusic));
    // One letter short of the real path: the whole path has to match, not just its beginning.
    EXPECT_FALSE(player()->isBgm("Sound/new/bgm_02.mp"));

    EXPECT_TRUE(player()->switchAudio());
    // Starting a track logs a stop first, even though nothing was playing here.
    EXPECT_EQ(audio->lines(), (std::vector<std::string>{"music stop", music(kMusic)}));
    EXPECT_TRUE(engine::UserDefaults::instance().getBoolForKey("audio"));

    // Off again: the music stops; the stored switch follows.
    audio->clearLines();
    EXPECT_FALSE(player()->switchAudio());
    EXPECT_EQ(audio->lines(), (std::vector<std::string>{"music stop"}));
    // The default passed is true, so a missing key would fail this check; only a stored false gets
    // through.
    EXPECT_FALSE(engine::UserDefaults::instance().getBoolForKey("audio", true));
}

TEST_F(Sounds, TheCurrentTrackIsNotRestartedUnlessForced) {
    player()->playBackGroundMusic(kMusic, false);
    player()->playBackGroundMusic(kMusic, false);
    EXPECT_EQ(audio->count(music(kMusic)), 1);
    player()->playBackGroundMusic(kOtherMusic, false);
    EXPECT_EQ(audio->count(music(kOtherMusic)), 1);
    // The same track again, but forced, so the count rises from 1 to 2.
    player()->playBackGroundMusic(kOtherMusic, true);
    EXPECT_EQ(audio->count(music(kOtherMusic)), 2);
    EXPECT_TRUE(audio->isMusicPlaying());

    // A track that cannot be read plays nothing and says so.
    audio->clearLines();
    player()->playBackGroundMusic("Sound/new/missing.mp3", false);
    EXPECT_TRUE(h.log().contains("Sound/new/missing.mp3"));
    EXPECT_EQ(audio->countStartingWith("music play"), 0);
}

TEST_F(Sounds, EffectsFollowTheSwitchAndTheLoopOutlivesIt) {
    player()->playEffectWithName(kEffect);
    EXPECT_EQ(audio->countStartingWith(std::string("effect play ") + kEffect + " loop=0"), 1);

    player()->playLoopEffectWithEffectName(kLoop);
    // An id of 0 means that no loop is tracked, as the check after stopLoopEffect() shows.
    const unsigned loop = player()->m_loopEffectId;
    ASSERT_NE(loop, 0u);
    EXPECT_TRUE(audio->isLooping(loop));

    // Off: new effects are silent, the running loop goes on.
    setSound(false);
    audio->clearLines();
    player()->playEffectWithName(kEffect);
    // Had this call got past the switch, it would have replaced the tracked id, which must still
    // be that of the first loop.
    player()->playLoopEffectWithEffectName(kEffect);
    EXPECT_EQ(audio->countStartingWith("effect play"), 0);
    EXPECT_EQ(player()->m_loopEffectId, loop);
    EXPECT_TRUE(audio->isLooping(loop));
    // The free function does not look at the switch.
    EXPECT_NE(playEffect(kEffect, false), 0u);

    player()->stopLoopEffect();
    EXPECT_EQ(player()->m_loopEffectId, 0u);
    EXPECT_FALSE(audio->isLive(loop));
    // With no loop tracked, a second stop must not reach the backend at all.
    audio->clearLines();
    player()->stopLoopEffect();
    EXPECT_TRUE(audio->lines().empty());
}

// Only one loop id is kept. Starting a second loop overwrites it without stopping the first, which
// stopLoopEffect() can then no longer reach; stopAllEffect() still ends it.
TEST_F(Sounds, ASecondLoopReplacesTheTrackedIdOnly) {
    player()->playLoopEffectWithEffectName(kLoop);
    const unsigned first = player()->m_loopEffectId;
    player()->playLoopEffectWithEffectName(kEffect);
    const unsigned second = player()->m_loopEffectId;
    EXPECT_NE(first, second);
    player()->stopLoopEffect();
    EXPECT_TRUE(audio->isLooping(first));
    EXPECT_FALSE(audio->isLive(second));
    player()->stopAllEffect();
    EXPECT_FALSE(audio->isLive(first));
}

TEST_F(Sounds, PassThroughCallsIgnoreTheSwitch) {
    setSound(false);
    audio->clearLines();
    player()->SoundPreload(kEffect);
    player()->pauseBackGroundMusic();
    player()->resumeBackGroundMusic();
    player()->pauseAllEffects();
    player()->resumeAllEffects();
    player()->stopAllEffect();
    player()->setBackgroundMusicVolume(0.5f);
    player()->stopBackGroundMusic();
    // The whole list is compared, so the order of the lines must match the order of the calls and
    // nothing else may be logged.
    EXPECT_EQ(audio->lines(), (std::vector<std::string>{std::string("effect preload ") + kEffect, "music pause",
                                                        "music resume", "pause all", "resume all", "stop all",
                                                        "music volume 0.50", "music stop"}));
    audio->clearLines();
    player()->SoundPreload("Sound/not_there.mp3");
    EXPECT_TRUE(audio->lines().empty());
}

// The value lives in a shared object and stays set after this test. The restart tests still see
// "man1" because they read it in a new process.
TEST(CurrentPatient, IsReplacedByTheNextPatientScene) {
    UnLockUtil* u = UnLockUtil::shareUnlockUtil();
    EXPECT_EQ(u, UnLockUtil::shareUnlockUtil());
    u->setCurAnimal("mommy1");
    EXPECT_EQ(u->getCurAnimal(), "mommy1");
    u->setCurAnimal("baby1");
    EXPECT_EQ(u->getCurAnimal(), "baby1");
}

// --- the switch across program starts --------------------------------------------------------
//
// Each start is a new process running the one disabled test below on the same
// writable directory; it writes what it found and what it played to report.txt.

const char* const kDirVar = "MB_SOUND_START_DIR";
// Only its presence is tested; the value is not read.
const char* const kSwitchVar = "MB_SOUND_START_SWITCH";

TEST(SoundStart, DISABLED_OneStartOfTheProgram) {
    const char* dir = std::getenv(kDirVar);
    if (!dir) GTEST_SKIP() << "run by SoundSwitch.SurvivesRestarts";
    // Opened for appending; startProgram() empties the file before each start.
    std::ofstream report(std::string(dir) + "/report.txt", std::ios::app);
    mbtest::Harness::Options o;
    // Set before the harness is built, so that the settings come from the directory shared by all
    // the starts.
    o.writableDir = dir;
    mbtest::Harness h(o);
    engine::RecordingAudioBackend* audio = &h.audio();
    engine::UserDefaults& defaults = engine::UserDefaults::instance();
    // Read before player() is first called, because creating the player is what writes the keys.
    // That is how a first run can report launchedBefore=0 and launched=1 on the same line.
    const bool launchedBefore = defaults.getBoolForKey("isLaunched", false);
    SoundPlayer* p = player();
    report << "start launchedBefore=" << launchedBefore << " audio=" << defaults.getBoolForKey("audio", false)
           << " launched=" << defaults.getBoolForKey("isLaunched", false) << " on=" << p->m_audioOn
           << " patient=" << UnLockUtil::shareUnlockUtil()->getCurAnimal() << "\n";
    p->playBackGroundMusic(kMusic, false);
    if (std::getenv(kSwitchVar)) report << "switched on=" << p->switchAudio() << "\n";
    // The log is written out at the end, so "switched" stands above all audio lines in the report,
    // even above those of music that started before the switch.
    for (const auto& line : audio->lines()) report << line << "\n";
}

// Runs `argv` with `extraEnv` added, its output to /dev/null; true when it exits with 0.
bool runProcess(std::vector<std::string> args, const std::vector<std::string>& extraEnv) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp, argv;
    // The pointer arrays point into the strings of env and args, so neither vector may change from
    // here until the spawn. Both arrays must end in a null pointer.
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawn() takes argv[0] as a path and does not search PATH. It returns an error number
    // instead of setting errno.
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal has no exit status and counts as a failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A file that cannot be opened gives an empty string.
std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string startProgram(const std::string& dir, bool switchOnce) {
    std::vector<std::string> env{std::string(kDirVar) + "=" + dir};
    if (switchOnce) env.push_back(std::string(kSwitchVar) + "=1");
    // The child appends to the report, so lines from an earlier start have to go first.
    std::ofstream(dir + "/report.txt", std::ios::trunc).close();
    // On Linux /proc/self/exe is the running binary, so the child is this same test program. The
    // filter picks the single test, and the second flag is needed because its name begins with
    // DISABLED_.
    if (!runProcess({"/proc/self/exe", "--gtest_filter=SoundStart.DISABLED_OneStartOfTheProgram",
                     "--gtest_also_run_disabled_tests"},
                    env))
        return "start failed";
    return readAll(dir + "/report.txt");
}

TEST(SoundSwitch, SurvivesRestarts) {
    mbtest::Harness h;
    const std::string dir = h.makeTempDir("sound-starts");

    // First run: both keys are written, sound is on, the music plays; the player switches it off.
    EXPECT_EQ(startProgram(dir, true),
              "start launchedBefore=0 audio=1 launched=1 on=1 patient=man1\n"
              "switched on=0\n"
              "music stop\n" +
                  music(kMusic) + "\nmusic stop\n");
    // Second start: still off, the music is only remembered; switching on starts it.
    EXPECT_EQ(startProgram(dir, true),
              "start launchedBefore=1 audio=0 launched=1 on=0 patient=man1\n"
              "switched on=1\n"
              "music stop\n" +
                  music(kMusic) + "\n");
    // Third start: on, as it was left.
    EXPECT_EQ(startProgram(dir, false), "start launchedBefore=1 audio=1 launched=1 on=1 patient=man1\n" +
                                            std::string("music stop\n") + music(kMusic) + "\n");
}

// The game itself, started twice on the same directory around a start that switches sound off.
TEST(SoundSwitch, HoldsAcrossStartsOfTheGame) {
    const std::string program = MB_PROGRAM;
    if (access(program.c_str(), X_OK) != 0) GTEST_SKIP() << "the game program is not built: " << program;
    mbtest::Harness h;
    const std::string dir = h.makeTempDir("game-starts");
    const std::string script = dir + "/wait.txt";
    // The temporary stream closes at the end of the statement, so the script is complete on disk
    // before the game reads it.
    std::ofstream(script) << "wait 2\n";
    // Uses the same writable directory as startProgram(), so the game and the test process share
    // one settings file.
    auto startGame = [&](const std::string& audioLog) {
        return runProcess({program, "--headless", "--script", script, "--writable", dir, "--audio-log", audioLog}, {});
    };

    ASSERT_TRUE(startGame(dir + "/first.txt"));
    EXPECT_NE(readAll(dir + "/first.txt").find("music play Sound/new/bgm_op.mp3 loop=1"), std::string::npos);
    const std::string stored = readAll(dir + "/UserDefault.plist");
    // Compared as raw text, so the line break and tab between key and value count too.
    EXPECT_NE(stored.find("<key>audio</key>\n\t<true/>"), std::string::npos) << stored;
    EXPECT_NE(stored.find("<key>isLaunched</key>\n\t<true/>"), std::string::npos) << stored;

    // The start in between finds sound on, as the game left it, and switches it off.
    const std::string second = startProgram(dir, true);
    // rfind() with position 0 looks only at the beginning, so this is a prefix test.
    EXPECT_EQ(second.rfind("start launchedBefore=1 audio=1 launched=1 on=1", 0), 0u) << second;
    EXPECT_NE(second.find("switched on=0\n"), std::string::npos) << second;

    ASSERT_TRUE(startGame(dir + "/third.txt"));
    const std::string third = readAll(dir + "/third.txt");
    EXPECT_EQ(third.find("music play"), std::string::npos) << third;
    EXPECT_NE(readAll(dir + "/UserDefault.plist").find("<key>audio</key>\n\t<false/>"), std::string::npos);
}

} // namespace
