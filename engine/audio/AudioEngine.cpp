/*
 * Passes sound requests to one replaceable backend and does the file reading on its behalf. Calls
 * that take a path load the bytes through readSound, while the overloads that take bytes skip the
 * disk; both then hand the buffer over by move. An empty buffer is the common sign of failure, so
 * a failed read still reaches the backend as a music request it must refuse. Every forwarding call
 * goes through backend(), so even a volume query or a stop can create the default device.
 */
#include "engine/audio/AudioEngine.h"

#include <utility>

#include "engine/audio/sdl/SdlAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/data/FileUtils.h"

namespace engine {

AudioEngine& AudioEngine::instance() {
    // Never destroyed: the program closes the device through end() while SDL
    // is still up, not from a static destructor.
    static AudioEngine* engine = new AudioEngine();
    return *engine;
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    AudioEngine& engine = instance();
    // The old backend is destroyed before the new one is stored, so its destructor runs while no
    // backend is set. The new one was already constructed by the caller, so both exist for a
    // moment.
    engine.m_backend.reset();
    engine.m_backend = std::move(backend);
}

void AudioEngine::end() { instance().m_backend.reset(); }

// The reference is good only until setBackend or end destroys the object behind it.
AudioBackend& AudioEngine::backend() {
    if (!m_backend) m_backend = std::make_unique<SdlAudioBackend>();
    return *m_backend;
}

bool AudioEngine::readSound(const std::string& path, std::vector<unsigned char>& bytes) {
    if (path.empty()) {
        log("AudioEngine: no sound file named");
        return false;
    }
    // A file that reads well but holds no bytes counts as a failure, and the buffer is cleared so
    // that callers can rely on false meaning empty.
    if (!FileUtils::instance().readFile(path, bytes) || bytes.empty()) {
        log("AudioEngine: cannot read sound file %s", path.c_str());
        bytes.clear();
        return false;
    }
    return true;
}

bool AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    std::vector<unsigned char> bytes;
    // The result can be ignored because a failed read leaves bytes empty, which the backend
    // answers with false.
    readSound(path, bytes);
    // The backend is told even when the file is missing: the old track stops
    // either way, and the record shows the attempt.
    return backend().playMusic(path, std::move(bytes), loop);
}

bool AudioEngine::playBackgroundMusic(const std::string& path, std::vector<unsigned char> bytes, bool loop) {
    if (bytes.empty()) log("AudioEngine: no sound data for %s", path.c_str());
    return backend().playMusic(path, std::move(bytes), loop);
}

void AudioEngine::stopBackgroundMusic(bool releaseData) { backend().stopMusic(releaseData); }
void AudioEngine::pauseBackgroundMusic() { backend().pauseMusic(); }
void AudioEngine::resumeBackgroundMusic() { backend().resumeMusic(); }
bool AudioEngine::isBackgroundMusicPlaying() { return backend().isMusicPlaying(); }
float AudioEngine::backgroundMusicVolume() { return backend().musicVolume(); }
void AudioEngine::setBackgroundMusicVolume(float volume) { backend().setMusicVolume(volume); }

bool AudioEngine::preloadEffect(const std::string& path) {
    // Asked first so that a repeated preload costs no file read.
    if (backend().isEffectLoaded(path)) return true;
    std::vector<unsigned char> bytes;
    if (!readSound(path, bytes)) return false;
    return backend().preloadEffect(path, std::move(bytes));
}

bool AudioEngine::preloadEffect(const std::string& path, std::vector<unsigned char> bytes) {
    // Empty bytes for a loaded path are no error, since the backend keeps what it has and
    // succeeds, so nothing is logged.
    if (bytes.empty() && !backend().isEffectLoaded(path)) log("AudioEngine: no sound data for %s", path.c_str());
    return backend().preloadEffect(path, std::move(bytes));
}

void AudioEngine::unloadEffect(const std::string& path) { backend().unloadEffect(path); }

unsigned AudioEngine::playEffect(const std::string& path, bool loop) {
    if (!backend().isEffectLoaded(path)) {
        std::vector<unsigned char> bytes;
        if (readSound(path, bytes)) backend().preloadEffect(path, std::move(bytes));
    }
    // Not loaded (missing or undecodable file): the backend answers 0.
    return backend().playEffect(path, loop);
}

void AudioEngine::stopEffect(unsigned id) { backend().stopEffect(id); }
void AudioEngine::pauseEffect(unsigned id) { backend().pauseEffect(id); }
void AudioEngine::resumeEffect(unsigned id) { backend().resumeEffect(id); }
void AudioEngine::pauseAllEffects() { backend().pauseAllEffects(); }
void AudioEngine::resumeAllEffects() { backend().resumeAllEffects(); }
void AudioEngine::stopAllEffects() { backend().stopAllEffects(); }
float AudioEngine::effectsVolume() { return backend().effectsVolume(); }
void AudioEngine::setEffectsVolume(float volume) { backend().setEffectsVolume(volume); }

} // namespace engine
