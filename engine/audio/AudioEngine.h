#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

// The game's music and sound effects. One instance for the process; it reads
// sound files through FileUtils (asset paths) and hands the bytes to the
// backend that is set: the SDL_mixer one by default (made on first use), the
// recording one in tests and for `--audio-log`.
//
// A sound that cannot be read or decoded gives a log line and nothing plays
// (playEffect returns 0); it never throws or crashes. Call from the engine
// thread only.
class AudioEngine {
public:
    static AudioEngine& instance();
    // Replaces the backend (the old one is destroyed, silencing what it played).
    static void setBackend(std::unique_ptr<AudioBackend> backend);
    // Drops the backend, closing the sound device; call before SDL_Quit at exit.
    // A later call makes the default backend again.
    static void end();

    AudioBackend& backend();

    // Background music. `path` is read whole and played from the bytes.
    bool playBackgroundMusic(const std::string& path, bool loop = false);
    bool playBackgroundMusic(const std::string& path, std::vector<unsigned char> bytes, bool loop);
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying();
    float backgroundMusicVolume();
    void setBackgroundMusicVolume(float volume);

    // Effects. Playing a path that is not preloaded loads it first.
    bool preloadEffect(const std::string& path);
    bool preloadEffect(const std::string& path, std::vector<unsigned char> bytes);
    void unloadEffect(const std::string& path);
    unsigned playEffect(const std::string& path, bool loop = false); // 0 when it cannot play
    void stopEffect(unsigned id);
    void pauseEffect(unsigned id);
    void resumeEffect(unsigned id);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    float effectsVolume();
    void setEffectsVolume(float volume);

private:
    AudioEngine() = default;
    bool readSound(const std::string& path, std::vector<unsigned char>& bytes);

    std::unique_ptr<AudioBackend> m_backend;
};

} // namespace engine
