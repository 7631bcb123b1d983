/*
 * Tests the SDL backend with real decoding and mixing, but through SDL's dummy driver, so no sound
 * card is needed. Small tone files are read into memory and handed over as bytes, and the tests
 * then ask the backend what is playing. The dummy driver runs in real time, so a sound's natural
 * end is awaited by polling with a time limit. The driver is chosen by an environment variable
 * that has to be set before a backend is constructed.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/sdl/SdlAudioBackend.h"
#include "engine/base/Log.h"

using engine::SdlAudioBackend;

namespace {

// Gives an empty vector if the file cannot be opened, which SetUp uses to detect a missing
// fixture.
std::vector<unsigned char> fixture(const std::string& name) {
    std::ifstream in(std::string(MB_FIXTURES_DIR) + "/audio/" + name, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Waits in real time (SDL's dummy driver plays sounds at their own pace).
bool within(double seconds, const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The condition is tested before the deadline, so it is checked at least once, and the wait
    // ends within about 10 ms of it coming true.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument replaces a value already set, so the tests do not open a real device
        // on a developer's machine.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // A fatal failure in SetUp keeps the test body from running, so a missing file gives this
        // message instead of later decoding errors.
        ASSERT_FALSE(fixture("tone.mp3").empty()) << "missing tests/fixtures/audio/tone.mp3";
    }
};

TEST_F(SdlAudioTest, EffectsPlayRunOutLoopAndStopUnderTheDummyDriver) {
    SdlAudioBackend audio;
    // The dummy driver counts as a real device, unlike the silent fallback in the last test.
    ASSERT_TRUE(audio.hasDevice());
    EXPECT_EQ(audio.driverName(), "dummy");

    ASSERT_TRUE(audio.preloadEffect("audio/tone.mp3", fixture("tone.mp3")));
    ASSERT_TRUE(audio.preloadEffect("audio/tone.wav", fixture("tone.wav")));
    // Ids are shared by all effects, whatever their format, and count up from 1.
    unsigned once = audio.playEffect("audio/tone.mp3", false);
    unsigned loop = audio.playEffect("audio/tone.wav", true);
    EXPECT_EQ(once, 1u);
    EXPECT_EQ(loop, 2u);
    EXPECT_TRUE(audio.isEffectPlaying(once));

    // The 0.2 s tone ends by itself; the loop goes on.
    EXPECT_TRUE(within(3.0, [&] { return !audio.isEffectPlaying(once); }));
    EXPECT_TRUE(audio.isEffectPlaying(loop));

    audio.pauseAllEffects();
    EXPECT_TRUE(audio.isEffectPaused(loop));
    audio.resumeAllEffects();
    EXPECT_FALSE(audio.isEffectPaused(loop));

    audio.stopEffect(loop);
    EXPECT_FALSE(audio.isEffectPlaying(loop));
    audio.resumeEffect(loop); // a dead id stays dead
    EXPECT_FALSE(audio.isEffectPlaying(loop));

    // The new sound gets id 3, although the first two have ended: ids are not reused.
    EXPECT_EQ(audio.playEffect("audio/tone.wav", true), 3u);
    audio.stopAllEffects();
    EXPECT_FALSE(audio.isEffectPlaying(3));
    audio.unloadEffect("audio/tone.wav");
    EXPECT_EQ(audio.playEffect("audio/tone.wav", false), 0u);
}

TEST_F(SdlAudioTest, MoreEffectsThanChannelsStillGetIds) {
    SdlAudioBackend audio;
    ASSERT_TRUE(audio.preloadEffect("tone", fixture("tone.wav")));
    std::vector<unsigned> ids;
    // Four more than the first set of channels, so the backend has to make room. The effects loop
    // so that none can end by itself before it is checked.
    for (int i = 0; i < SdlAudioBackend::kFirstChannels + 4; ++i) ids.push_back(audio.playEffect("tone", true));
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(ids[i], i + 1);
        EXPECT_TRUE(audio.isEffectPlaying(ids[i])) << "id " << ids[i];
    }
    audio.stopEffect(ids[0]);
    // Stopping by id must silence that effect alone, even though all of them play the same sound.
    EXPECT_FALSE(audio.isEffectPlaying(ids[0]));
    EXPECT_TRUE(audio.isEffectPlaying(ids[1]));
}

TEST_F(SdlAudioTest, MusicFromBytesPausesResumesAndStops) {
    SdlAudioBackend audio;
    ASSERT_TRUE(audio.playMusic("audio/tone.mp3", fixture("tone.mp3"), true));
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.pauseMusic();
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.resumeMusic();
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.setMusicVolume(0.5f);
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0.5f);
    audio.stopMusic(false);
    EXPECT_FALSE(audio.isMusicPlaying());
    // A stopped track is not paused, so resuming must not start it again.
    audio.resumeMusic();
    EXPECT_FALSE(audio.isMusicPlaying());

    // A track played once runs out.
    ASSERT_TRUE(audio.playMusic("audio/tone.mp3", fixture("tone.mp3"), false));
    EXPECT_TRUE(within(3.0, [&] { return !audio.isMusicPlaying(); }));
}

TEST_F(SdlAudioTest, UndecodableDataIsLoggedNotPlayed) {
    SdlAudioBackend audio;
    engine::LogCapture logs;
    // 64 equal bytes, which hold no sound that could be decoded.
    const std::vector<unsigned char> junk(64, 0x5a);
    EXPECT_FALSE(audio.preloadEffect("bad.mp3", junk));
    // The failed preload left nothing loaded, so there is nothing to play and the id is 0.
    EXPECT_EQ(audio.playEffect("bad.mp3", false), 0u);
    EXPECT_FALSE(audio.playMusic("bad.mp3", junk, true));
    EXPECT_FALSE(audio.isMusicPlaying());
    EXPECT_FALSE(audio.playMusic("empty.mp3", {}, true));
    EXPECT_EQ(logs.countContaining("AudioEngine: cannot decode effect bad.mp3"), 1);
    EXPECT_EQ(logs.countContaining("AudioEngine: cannot decode music bad.mp3"), 1);
}

TEST_F(SdlAudioTest, MissingDriverFallsBackToSilentPlayWithOneLogLine) {
    // Overrides the value from SetUp and has to come before the backend, which opens the device in
    // its constructor.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    engine::LogCapture logs;
    {
        SdlAudioBackend audio;
        EXPECT_EQ(logs.countContaining("AudioEngine: cannot open the audio device"), 1);
        ASSERT_TRUE(audio.preloadEffect("audio/tone.mp3", fixture("tone.mp3")));
        // Loading works and ids are still given out without a device, so callers need no special
        // case for it.
        EXPECT_EQ(audio.playEffect("audio/tone.mp3", true), 1u);
    }
    // The environment belongs to the whole process, so the dummy driver is put back for later
    // code.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

} // namespace
