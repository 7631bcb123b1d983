/*
 * Tests the backend that plays nothing and instead keeps a text record of the calls it gets, along
 * with the state a real player would have. The tests drive it directly and compare both sides: the
 * lines in call order, and which ids are live, looping or paused. Calls that change nothing are
 * recorded too, so the lines tell what was asked and the state tells what came of it. A recorder
 * given a path also writes its lines to a file, stamped with the engine clock.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/audio/recording/RecordingAudioBackend.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"

using engine::RecordingAudioBackend;
using Lines = std::vector<std::string>;

namespace {

// Any data that is not empty will do, since the recorder does not decode it.
std::vector<unsigned char> someBytes() { return {'I', 'D', '3', 0, 1, 2}; }

// A recorder with "a.mp3", "b.mp3" and "c.mp3" loaded and the record cleared.
struct Loaded {
    RecordingAudioBackend audio;
    Loaded() {
        for (const char* p : {"a.mp3", "b.mp3", "c.mp3"}) audio.preloadEffect(p, someBytes());
        // Removes the three preload lines, so a test's expected record starts with its own first
        // call.
        audio.clearLines();
    }
};

TEST(RecordingAudioTest, IdsGrowAndAnUnloadedEffectGetsZero) {
    Loaded l;
    EXPECT_EQ(l.audio.playEffect("a.mp3", false), 1u);
    EXPECT_EQ(l.audio.playEffect("b.mp3", true), 2u);
    // A failed play uses up no id: the next good one gets 3, right after 2.
    EXPECT_EQ(l.audio.playEffect("nowhere.mp3", false), 0u);
    l.audio.stopEffect(2);
    EXPECT_EQ(l.audio.playEffect("a.mp3", false), 3u) << "a stopped id must not be handed out again";
    // Stopping everything does not restart the numbering either, so an old id kept by the game
    // cannot come to mean a newer sound.
    l.audio.stopAllEffects();
    EXPECT_EQ(l.audio.playEffect("c.mp3", true), 4u);
    EXPECT_EQ(l.audio.lastEffectId(), 4u);
    // The failed play is in the record as well, with id=0.
    EXPECT_EQ(l.audio.lines(), (Lines{
                                   "effect play a.mp3 loop=0 id=1",
                                   "effect play b.mp3 loop=1 id=2",
                                   "effect play nowhere.mp3 loop=0 id=0",
                                   "effect stop id=2",
                                   "effect play a.mp3 loop=0 id=3",
                                   "stop all",
                                   "effect play c.mp3 loop=1 id=4",
                               }));
}

TEST(RecordingAudioTest, LoopsEndWhenStoppedByIdStopAllOrUnload) {
    Loaded l;
    unsigned a = l.audio.playEffect("a.mp3", true);
    unsigned b = l.audio.playEffect("b.mp3", true);
    unsigned once = l.audio.playEffect("c.mp3", false);
    // Ids and paths are both listed in the order the loops were started.
    EXPECT_EQ(l.audio.loopingIds(), (std::vector<unsigned>{a, b}));
    EXPECT_EQ(l.audio.loopingPaths(), (Lines{"a.mp3", "b.mp3"}));
    EXPECT_FALSE(l.audio.isLooping(once));
    // An effect played once has no end of its own here: it stays live until it is stopped.
    EXPECT_TRUE(l.audio.isLive(once));

    l.audio.stopEffect(a);
    EXPECT_FALSE(l.audio.isLooping(a));
    EXPECT_FALSE(l.audio.isLive(a));
    // A dead id has no path, so the answer is empty.
    EXPECT_EQ(l.audio.pathOf(a), "");
    EXPECT_EQ(l.audio.loopingIds(), (std::vector<unsigned>{b}));

    // Calls on a dead id are recorded and change nothing.
    l.audio.resumeEffect(a);
    l.audio.stopEffect(a);
    EXPECT_FALSE(l.audio.isLive(a));
    EXPECT_TRUE(l.audio.isLooping(b));

    l.audio.stopAllEffects();
    EXPECT_TRUE(l.audio.loopingIds().empty());
    // Stopping all also ends the effect that does not loop.
    EXPECT_FALSE(l.audio.isLive(once));

    unsigned again = l.audio.playEffect("b.mp3", true);
    // Unloading ends the running loop and forgets the data, so a later play gives 0 until the
    // effect is loaded again.
    l.audio.unloadEffect("b.mp3");
    EXPECT_FALSE(l.audio.isLooping(again)) << "unloading an effect silences it";
    EXPECT_FALSE(l.audio.isEffectLoaded("b.mp3"));
    EXPECT_EQ(l.audio.playEffect("b.mp3", false), 0u);
    EXPECT_EQ(l.audio.count("effect unload b.mp3"), 1);
}

TEST(RecordingAudioTest, PauseAndResumeAllCoverSinglyPausedEffects) {
    Loaded l;
    unsigned a = l.audio.playEffect("a.mp3", true);
    unsigned b = l.audio.playEffect("b.mp3", false);
    // Pauses one of the two, so that pausing all next meets an effect that is already paused and
    // one that is not.
    l.audio.pauseEffect(a);
    EXPECT_TRUE(l.audio.isPaused(a));
    EXPECT_FALSE(l.audio.isPaused(b));

    l.audio.pauseAllEffects();
    EXPECT_TRUE(l.audio.isPaused(a));
    EXPECT_TRUE(l.audio.isPaused(b));
    EXPECT_TRUE(l.audio.isLooping(a)) << "a paused loop still loops when resumed";

    // Resumes both, including the one paused by its own id: the recorder does not remember which
    // call paused an effect.
    l.audio.resumeAllEffects();
    EXPECT_FALSE(l.audio.isPaused(a));
    EXPECT_FALSE(l.audio.isPaused(b));

    l.audio.pauseEffect(b);
    l.audio.resumeEffect(b);
    EXPECT_FALSE(l.audio.isPaused(b));
    EXPECT_EQ(l.audio.lines(), (Lines{
                                   "effect play a.mp3 loop=1 id=1",
                                   "effect play b.mp3 loop=0 id=2",
                                   "effect pause id=1",
                                   "pause all",
                                   "resume all",
                                   "effect pause id=2",
                                   "effect resume id=2",
                               }));
}

TEST(RecordingAudioTest, MusicStateFollowsPlayPauseResumeStop) {
    RecordingAudioBackend audio;
    EXPECT_TRUE(audio.playMusic("Sound/bg.mp3", someBytes(), true));
    EXPECT_TRUE(audio.isMusicPlaying());
    EXPECT_EQ(audio.musicPath(), "Sound/bg.mp3");
    EXPECT_TRUE(audio.musicLoops());

    // Paused and playing exclude each other, so a paused track does not count as playing.
    audio.pauseMusic();
    EXPECT_FALSE(audio.isMusicPlaying());
    EXPECT_TRUE(audio.isMusicPaused());
    audio.resumeMusic();
    EXPECT_TRUE(audio.isMusicPlaying());

    audio.stopMusic(false);
    EXPECT_FALSE(audio.isMusicPlaying());
    // Recorded like any other call, though the stopped track stays silent.
    audio.resumeMusic();
    EXPECT_FALSE(audio.isMusicPlaying()) << "only a paused track resumes";
    EXPECT_EQ(audio.musicPath(), "Sound/bg.mp3") << "the last track is kept after a stop";

    // Empty data cannot be played: the call returns false and its line ends in "failed".
    EXPECT_FALSE(audio.playMusic("Sound/none.mp3", {}, false));
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.stopMusic(true);

    audio.setMusicVolume(0.25f);
    // Volumes are kept between 0 and 1, so 1.7 becomes 1 and -3 becomes 0. The record shows the
    // value after this limit, not the one passed in.
    audio.setMusicVolume(1.7f);
    audio.setEffectsVolume(-3.0f);
    EXPECT_FLOAT_EQ(audio.musicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(audio.effectsVolume(), 0.0f);
    EXPECT_EQ(audio.lines(), (Lines{
                                 "music play Sound/bg.mp3 loop=1",
                                 "music pause",
                                 "music resume",
                                 "music stop",
                                 "music resume",
                                 "music play Sound/none.mp3 loop=0 failed",
                                 "music stop release",
                                 "music volume 0.25",
                                 "music volume 1.00",
                                 "effects volume 0.00",
                             }));
}

TEST(RecordingAudioTest, PreloadKeepsALoadedEffectAndRejectsEmptyData) {
    RecordingAudioBackend audio;
    EXPECT_FALSE(audio.preloadEffect("e.mp3", {}));
    EXPECT_FALSE(audio.isEffectLoaded("e.mp3"));
    EXPECT_TRUE(audio.preloadEffect("e.mp3", someBytes()));
    unsigned id = audio.playEffect("e.mp3", true);
    // Empty data is accepted here because the effect is already loaded and the new bytes are not
    // needed. With no effect loaded, the same call failed above.
    EXPECT_TRUE(audio.preloadEffect("e.mp3", {}));
    EXPECT_TRUE(audio.isLooping(id)) << "preloading again must not cut a playing loop";
    // Each preload call leaves a line, whether it failed, loaded the effect or found it loaded.
    // Only the first of the three ends in "failed".
    EXPECT_EQ(audio.countStartingWith("effect preload e.mp3"), 3);
    EXPECT_EQ(audio.count("effect preload e.mp3 failed"), 1);
}

TEST(RecordingAudioTest, SinkFileLinesCarryTheVirtualTime) {
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char dir[] = "/tmp/audiolog-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string path = std::string(dir) + "/audio.log";
    // Switched on before the recorder is made, so the stamps depend only on the advances below: 0,
    // then 1.25, then 1.25 + 0.5 = 1.75.
    engine::Clock::useVirtualTime(engine::Clock::kVirtualStart);
    {
        RecordingAudioBackend audio(path);
        audio.preloadEffect("Sound/tem01.mp3", someBytes());
        engine::Clock::advance(1.25);
        audio.playEffect("Sound/tem01.mp3", false);
        engine::Clock::advance(0.5);
        audio.pauseAllEffects();
        // Each line is on disk as soon as it is recorded.
        std::ifstream in(path);
        // Read while the recorder is still open, so lines held back in a buffer until it closes
        // would be missing.
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text,
                  "0.000 effect preload Sound/tem01.mp3\n"
                  "1.250 effect play Sound/tem01.mp3 loop=0 id=1\n"
                  "1.750 pause all\n");
    }
    // The clock is shared by the whole process, so real time is restored for the tests that
    // follow.
    engine::Clock::useRealTime();
    // The file goes first, because rmdir removes only an empty directory.
    std::remove(path.c_str());
    rmdir(dir);
}

TEST(RecordingAudioTest, UnwritableSinkIsLoggedAndRecordingGoesOn) {
    // Must exist before the recorder, which reports the bad path while it is being constructed.
    engine::LogCapture logs;
    RecordingAudioBackend audio("/nonexistent-dir/audio.log");
    EXPECT_TRUE(logs.contains("cannot write the audio log /nonexistent-dir/audio.log"));
    // Without a file, the record in memory still works as usual.
    audio.pauseMusic();
    EXPECT_EQ(audio.lines(), (Lines{"music pause"}));
}

} // namespace
