/*
 * Tests the audio facade that the game calls, with a recording backend in place of real sound. A
 * call goes to AudioEngine, which reads the file through FileUtils where needed and hands the
 * bytes to the backend; the tests then compare the backend's text lines, the returned ids and the
 * log. The engine and FileUtils are shared instances, so the fixture swaps in its own recorder and
 * asset root and puts the file settings back afterwards.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/recording/RecordingAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/data/FileUtils.h"

using engine::AudioEngine;
using engine::RecordingAudioBackend;
using Lines = std::vector<std::string>;

namespace {

// The facade over a recorder, reading sounds from the test fixtures.
class AudioEngineTest : public ::testing::Test {
protected:
    // Saves the file settings before changing them, then gives the engine a new recorder, so ids
    // start at 1 and the record is empty in each test.
    void SetUp() override {
        auto& files = engine::FileUtils::instance();
        m_root = files.assetRoot();
        m_paths = files.searchPaths();
        files.setAssetRoot(MB_FIXTURES_DIR);
        auto recorder = std::make_unique<RecordingAudioBackend>();
        // The engine takes ownership in the next call, so this plain pointer is kept for looking
        // at the record. It is valid only until TearDown sets another backend.
        rec = recorder.get();
        AudioEngine::setBackend(std::move(recorder));
    }
    void TearDown() override {
        // The engine outlives the test, so it is left with a fresh recorder instead of this test's
        // record. `rec` must not be used after this.
        AudioEngine::setBackend(std::make_unique<RecordingAudioBackend>());
        auto& files = engine::FileUtils::instance();
        files.setAssetRoot(m_root);
        for (const auto& p : m_paths) files.addSearchPath(p);
    }

    AudioEngine& audio() { return AudioEngine::instance(); }
    RecordingAudioBackend* rec = nullptr;

private:
    std::string m_root;
    std::vector<std::string> m_paths;
};

TEST_F(AudioEngineTest, MusicIsReadThroughFileUtilsAndPlayed) {
    EXPECT_TRUE(audio().playBackgroundMusic("audio/tone.mp3", true));
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().pauseBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().resumeBackgroundMusic();
    audio().stopBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    EXPECT_EQ(rec->lines(), (Lines{"music play audio/tone.mp3 loop=1", "music pause", "music resume", "music stop"}));
    EXPECT_EQ(rec->musicPath(), "audio/tone.mp3");
}

TEST_F(AudioEngineTest, MissingMusicIsLoggedAndStopsTheOldTrack) {
    audio().playBackgroundMusic("audio/tone.mp3", true);
    // Created after the first play, so only messages from the failing call are counted.
    engine::LogCapture logs;
    EXPECT_FALSE(audio().playBackgroundMusic("audio/none.mp3", false));
    EXPECT_EQ(logs.count("AudioEngine: cannot read sound file audio/none.mp3"), 1);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    // The failed play still goes to the backend, which is how the old track comes to stop and the
    // attempt shows up in the record.
    EXPECT_EQ(rec->lines().back(), "music play audio/none.mp3 loop=0 failed");
}

TEST_F(AudioEngineTest, EffectIsLoadedOnFirstPlayOnly) {
    // The effect is not loaded yet, so this call preloads it first. The second play finds it
    // loaded, which is why the record has one preload line and two play lines.
    unsigned first = audio().playEffect("audio/tone.mp3");
    unsigned second = audio().playEffect("audio/tone.mp3", true);
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, 2u);
    EXPECT_TRUE(rec->isLooping(second));
    EXPECT_EQ(rec->lines(), (Lines{
                                "effect preload audio/tone.mp3",
                                "effect play audio/tone.mp3 loop=0 id=1",
                                "effect play audio/tone.mp3 loop=1 id=2",
                            }));
}

TEST_F(AudioEngineTest, UnplayableEffectGivesZeroAndALogLine) {
    engine::LogCapture logs;
    EXPECT_FALSE(audio().preloadEffect("audio/none.mp3"));
    // Tries to read the file again, since the preload failed, and so adds the second "cannot read"
    // line. Zero is the id for an effect that did not start.
    EXPECT_EQ(audio().playEffect("audio/none.mp3", true), 0u);
    // An empty name gets a message of its own and does not count as an unreadable file.
    EXPECT_EQ(audio().playEffect("", false), 0u);
    EXPECT_EQ(logs.count("AudioEngine: cannot read sound file audio/none.mp3"), 2);
    EXPECT_EQ(logs.count("AudioEngine: no sound file named"), 1);
    EXPECT_EQ(rec->count("effect play audio/none.mp3 loop=1 id=0"), 1);
    // The loop flag was set on the failed play, but without an id nothing may be left looping.
    EXPECT_TRUE(rec->loopingIds().empty());
}

TEST_F(AudioEngineTest, BytesHandedOverByTheGameArePlayedUnderTheirPath) {
    // The recorder does not decode sound, so a few bytes are enough to count as loaded.
    const std::vector<unsigned char> bytes{'I', 'D', '3', 4};
    EXPECT_TRUE(audio().preloadEffect("Sound/tem01.mp3", bytes));
    EXPECT_TRUE(audio().preloadEffect("audio/tone.mp3"));
    EXPECT_TRUE(audio().preloadEffect("audio/tone.mp3")) << "a loaded effect is not read again";
    // The path is only a key here: the effect was loaded from bytes, so playing it adds no further
    // preload line.
    EXPECT_EQ(audio().playEffect("Sound/tem01.mp3"), 1u);
    EXPECT_TRUE(audio().playBackgroundMusic("Sound/bg.mp3", bytes, true));
    EXPECT_EQ(rec->lines(), (Lines{
                                "effect preload Sound/tem01.mp3",
                                "effect preload audio/tone.mp3",
                                "effect play Sound/tem01.mp3 loop=0 id=1",
                                "music play Sound/bg.mp3 loop=1",
                            }));
}

TEST_F(AudioEngineTest, EveryOtherCallReachesTheBackend) {
    // Gives the unload case below a loaded effect to remove.
    audio().preloadEffect("audio/tone.mp3");
    rec->clearLines();
    // Pairs a call on the facade with the one line it must leave in the record. Id 7 was never
    // given out, which shows that the facade passes ids on without checking them.
    struct Case {
        std::function<void()> call;
        std::string line;
    } cases[] = {
        {[&] { audio().stopEffect(7); }, "effect stop id=7"},
        {[&] { audio().pauseEffect(7); }, "effect pause id=7"},
        {[&] { audio().resumeEffect(7); }, "effect resume id=7"},
        {[&] { audio().pauseAllEffects(); }, "pause all"},
        {[&] { audio().resumeAllEffects(); }, "resume all"},
        {[&] { audio().stopAllEffects(); }, "stop all"},
        {[&] { audio().setEffectsVolume(0.5f); }, "effects volume 0.50"},
        {[&] { audio().setBackgroundMusicVolume(0.3f); }, "music volume 0.30"},
        {[&] { audio().stopBackgroundMusic(true); }, "music stop release"},
        {[&] { audio().unloadEffect("audio/tone.mp3"); }, "effect unload audio/tone.mp3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Cleared for each case, so an extra line from a call fails that case and does not spill
        // into the next.
        rec->clearLines();
        c.call();
        EXPECT_EQ(rec->lines(), Lines{c.line});
    }
    // The volumes set in the loop must also be readable through the facade, not just passed down.
    EXPECT_FLOAT_EQ(audio().effectsVolume(), 0.5f);
    EXPECT_FLOAT_EQ(audio().backgroundMusicVolume(), 0.3f);
    EXPECT_FALSE(rec->isEffectLoaded("audio/tone.mp3"));
}

} // namespace
