/*
 * Routes music and effects to the audio engine and applies the player's stored sound switch. The
 * constructor loads the switch; the named effect and loop calls check it, while the free
 * playEffect functions, preloading and volume do not. m_bgmPath remembers the last music asked
 * for, even while muted, so that switchAudio can start it when sound comes back. Music is read
 * into memory before it is handed to the engine.
 */
#include "kids/SoundPlayer.h"

#include <utility>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/data/FileUtils.h"
#include "engine/data/UserDefaults.h"

namespace {
const char* const kAudioKey = "audio";
const char* const kLaunchedKey = "isLaunched";
} // namespace

void playEffect(const char* path) { playEffect(path, false); }

unsigned int playEffect(const char* path, bool loop) {
    if (!path) return 0;
    return engine::AudioEngine::instance().playEffect(path, loop);
}

SoundPlayer::SoundPlayer() {
    engine::UserDefaults& defaults = engine::UserDefaults::instance();
    // First run only: the marker key is unset, so sound is stored as on. Later runs find the
    // marker and keep the player's own choice.
    if (!defaults.getBoolForKey(kLaunchedKey, false)) {
        defaults.setBoolForKey(kAudioKey, true);
        defaults.setBoolForKey(kLaunchedKey, true);
        defaults.flush();
    }
    m_audioOn = defaults.getBoolForKey(kAudioKey, true);
}

void SoundPlayer::playBackGroundMusic(const std::string& path, bool force) {
    if (!force) {
        // Asking for the music already remembered changes nothing. While muted, a new path is
        // still stored, ready for switchAudio; force skips both checks.
        if (isBgm(path)) return;
        m_bgmPath = path;
        if (!m_audioOn) return;
    } else {
        m_bgmPath = path;
    }
    engine::AudioEngine& audio = engine::AudioEngine::instance();
    audio.stopBackgroundMusic();
    std::vector<unsigned char> bytes;
    if (!engine::FileUtils::instance().readFile(path, bytes)) {
        engine::log("SoundPlayer: cannot read music %s", path.c_str());
        return;
    }
    audio.playBackgroundMusic(path, std::move(bytes), true);
}

// m_bgmPath stays set after a stop, so starting the same music again needs force.
void SoundPlayer::stopBackGroundMusic() { engine::AudioEngine::instance().stopBackgroundMusic(); }
void SoundPlayer::pauseBackGroundMusic() { engine::AudioEngine::instance().pauseBackgroundMusic(); }
void SoundPlayer::resumeBackGroundMusic() { engine::AudioEngine::instance().resumeBackgroundMusic(); }
void SoundPlayer::pauseAllEffects() { engine::AudioEngine::instance().pauseAllEffects(); }
void SoundPlayer::resumeAllEffects() { engine::AudioEngine::instance().resumeAllEffects(); }
void SoundPlayer::stopAllEffect() { engine::AudioEngine::instance().stopAllEffects(); }

bool SoundPlayer::switchAudio() {
    m_audioOn = !m_audioOn;
    if (m_audioOn) {
        if (!m_bgmPath.empty()) playBackGroundMusic(m_bgmPath, true);
    } else {
        stopBackGroundMusic();
    }
    engine::UserDefaults& defaults = engine::UserDefaults::instance();
    defaults.setBoolForKey(kAudioKey, m_audioOn);
    defaults.flush();
    return m_audioOn;
}

bool SoundPlayer::isBgm(const std::string& path) const { return path == m_bgmPath; }

void SoundPlayer::playEffectWithName(const char* path) {
    if (m_audioOn) playEffect(path);
}

void SoundPlayer::playLoopEffectWithEffectName(const char* path) {
    if (m_audioOn) m_loopEffectId = playEffect(path, true);
}

void SoundPlayer::stopLoopEffect() {
    // Id 0 means there is no loop to stop; clearing the id below makes a second call do nothing.
    if (m_loopEffectId == 0) return;
    engine::AudioEngine::instance().stopEffect(m_loopEffectId);
    m_loopEffectId = 0;
}

void SoundPlayer::SoundPreload(const char* path) {
    if (!path) return;
    std::vector<unsigned char> bytes;
    if (!engine::FileUtils::instance().readFile(path, bytes)) {
        engine::log("SoundPlayer: cannot read effect %s", path);
        return;
    }
    engine::AudioEngine::instance().preloadEffect(path, std::move(bytes));
}

void SoundPlayer::setBackgroundMusicVolume(float volume) {
    engine::AudioEngine::instance().setBackgroundMusicVolume(volume);
}
