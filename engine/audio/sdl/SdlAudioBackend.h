#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

// Sound through SDL_mixer: music streamed from the file's bytes (kept while the
// track is loaded), effects decoded whole into chunks and played on mixer
// channels (more channels are opened when all are busy, up to kMaxChannels).
//
// Opening the device: the default driver first; if that fails (no sound card,
// a headless machine) one log line says so and SDL's dummy driver is used, so
// sounds still "play" and end in real time without being heard. If even that
// fails the backend keeps only the bookkeeping: ids are still handed out and
// nothing plays.
//
// One instance at a time: SDL_mixer's device and channels are process-wide.
class SdlAudioBackend : public AudioBackend {
public:
    static constexpr int kFirstChannels = 16;
    static constexpr int kMaxChannels = 128;

    SdlAudioBackend();
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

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

    // True when a device is open (possibly SDL's dummy one).
    bool hasDevice() const { return m_open; }
    // The SDL audio driver in use ("pulseaudio", "dummy", ...), "" without a device.
    std::string driverName() const;
    // The effect is still sounding (or paused mid-way); false once it ran out or was stopped.
    bool isEffectPlaying(unsigned id) const;
    bool isEffectPaused(unsigned id) const;

private:
    bool openDevice();
    int channelOf(unsigned id) const; // -1 for a dead id
    void forget(unsigned id);
    void freeMusic();
    int allocateChannels(int count);

    bool m_open = false;
    bool m_sdlAudioInitHere = false;

    Mix_Music* m_music = nullptr;
    std::vector<unsigned char> m_musicBytes; // the stream reads from these
    bool m_musicPaused = false;
    float m_musicVolume = 1.0f;

    std::map<std::string, Mix_Chunk*> m_chunks; // without a device: nullptr entries
    struct Voice {
        int channel;
        std::string path;
    };
    std::map<unsigned, Voice> m_voices; // ids that may still sound
    std::vector<unsigned> m_channelIds; // id last started on each channel, 0 = none
    unsigned m_nextId = 1;
    float m_effectsVolume = 1.0f;
};

} // namespace engine
