#pragma once
#include <string>
#include <vector>

namespace engine {

// What AudioEngine asks of a sound device. The engine reads the files; a
// backend gets the bytes and the asset path they came from (its name for the
// sound in ids, logs and records). All calls come from the engine thread.
//
// Rules every backend keeps, so game code sees the same thing whichever one
// runs:
// - playMusic replaces the current track (the old one stops first). Empty or
//   undecodable bytes fail: false, and no music plays afterwards.
// - stopMusic keeps the decoded track unless `releaseData`; resumeMusic after
//   a stop does nothing (only a paused track resumes).
// - Effect ids start at 1 and only grow; 0 means "not played". playEffect
//   needs the effect preloaded under that path; otherwise it returns 0.
//   Preloading a path that is loaded already keeps that one and succeeds.
// - A stopped id is dead: it no longer loops, and pause/resume/stop on it do
//   nothing. stopAllEffects and unloading an effect kill the ids they stop.
// - pauseAllEffects/resumeAllEffects act on every live effect, including ones
//   paused or resumed one by one.
// - Volumes are clamped to 0..1.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual bool playMusic(const std::string& path, std::vector<unsigned char> bytes, bool loop) = 0;
    virtual void stopMusic(bool releaseData) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual bool isMusicPlaying() const = 0; // started, not paused, not stopped, not run out
    virtual void setMusicVolume(float volume) = 0;
    virtual float musicVolume() const = 0;

    virtual bool preloadEffect(const std::string& path, std::vector<unsigned char> bytes) = 0;
    virtual bool isEffectLoaded(const std::string& path) const = 0;
    virtual void unloadEffect(const std::string& path) = 0;
    virtual unsigned playEffect(const std::string& path, bool loop) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void pauseEffect(unsigned id) = 0;
    virtual void resumeEffect(unsigned id) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual float effectsVolume() const = 0;
};

} // namespace engine
