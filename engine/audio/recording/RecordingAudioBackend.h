#pragma once
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

// A backend that plays nothing and writes down every call, for tests and for
// the program's `--audio-log PATH`. It keeps the state a sound device would
// (music path and state, loaded effects, live ids, loops, pauses) and follows
// the rules of AudioBackend, so the ids game code gets are like real ones.
//
// One line per call, exactly:
//   music play PATH loop=0|1            music play PATH loop=0|1 failed
//   music stop                          music stop release
//   music pause                         music resume
//   music volume V                      (V with two decimals: 0.50)
//   effect preload PATH                 effect preload PATH failed
//   effect unload PATH
//   effect play PATH loop=0|1 id=N      (id=0: not loaded, nothing plays)
//   effect stop id=N                    effect pause id=N
//   effect resume id=N
//   pause all                           resume all
//   stop all
//   effects volume V
// Queries (isMusicPlaying, volumes, isEffectLoaded) are not recorded.
// "failed" is written for empty bytes only (the recorder does not decode); a
// preload of an effect already loaded keeps it and succeeds.
//
// With a sink file, each line is also written there, prefixed with the clock
// time in seconds and three decimals ("12.250 music pause"): in a virtual-time
// run, seconds since Clock::kVirtualStart; in real time, seconds since the
// sink was opened. Every line is flushed at once.
//
// A one-shot effect counts as live until it is stopped (the recorder does not
// know how long a sound lasts); only loops and pauses are meaningful state.
class RecordingAudioBackend : public AudioBackend {
public:
    RecordingAudioBackend();
    // Also writes the lines to `sinkPath` (a log line when it cannot be opened).
    explicit RecordingAudioBackend(const std::string& sinkPath);
    ~RecordingAudioBackend() override;
    RecordingAudioBackend(const RecordingAudioBackend&) = delete;
    RecordingAudioBackend& operator=(const RecordingAudioBackend&) = delete;

    bool playMusic(const std::string& path, std::vector<unsigned char> bytes, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float volume) override;
    float musicVolume() const override { return m_musicVolume; }

    bool preloadEffect(const std::string& path, std::vector<unsigned char> bytes) override;
    bool isEffectLoaded(const std::string& path) const override;
    void unloadEffect(const std::string& path) override;
    unsigned playEffect(const std::string& path, bool loop) override;
    void stopEffect(unsigned id) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    float effectsVolume() const override { return m_effectsVolume; }

    // The record.
    const std::vector<std::string>& lines() const { return m_lines; }
    int count(const std::string& line) const;             // lines exactly equal
    int countStartingWith(const std::string& prefix) const;
    void clearLines() { m_lines.clear(); }

    // Music state.
    const std::string& musicPath() const { return m_musicPath; } // last track asked for, kept after stop
    bool musicLoops() const { return m_musicLoop; }
    bool isMusicPaused() const { return m_musicState == MusicState::Paused; }

    // Effect state.
    bool isLive(unsigned id) const { return m_live.count(id) != 0; }
    bool isLooping(unsigned id) const;
    bool isPaused(unsigned id) const;
    std::string pathOf(unsigned id) const;                // "" for an unknown or dead id
    std::vector<unsigned> loopingIds() const;             // ascending
    std::vector<std::string> loopingPaths() const;        // one per looping id, in id order
    unsigned lastEffectId() const { return m_nextId - 1; }

private:
    enum class MusicState { Stopped, Playing, Paused };
    struct Effect {
        std::string path;
        bool loop = false;
        bool paused = false;
    };

    void record(const std::string& line);
    static std::string volumeText(float volume);

    std::vector<std::string> m_lines;
    std::FILE* m_sink = nullptr;
    double m_sinkOpenedAt = 0;

    std::string m_musicPath;
    bool m_musicLoop = false;
    MusicState m_musicState = MusicState::Stopped;
    float m_musicVolume = 1.0f;

    std::set<std::string> m_loaded;
    std::map<unsigned, Effect> m_live;
    unsigned m_nextId = 1;
    float m_effectsVolume = 1.0f;
};

} // namespace engine
