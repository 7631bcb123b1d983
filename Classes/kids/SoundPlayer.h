#pragma once
#include <string>

#include "kids/Singleton.h"

// Plays a sound effect once, whatever the sound switch says.
void playEffect(const char* path);
// The same, looping when `loop`; returns the audio engine's effect id (0 when nothing plays).
unsigned int playEffect(const char* path, bool loop);

// The one place through which the game plays music and effects, and keeps the
// player's sound switch (persisted as "audio"). Reached through
// Singleton<SoundPlayer>::getInstance().
class SoundPlayer {
public:
    SoundPlayer();

    void playBackGroundMusic(const std::string& path, bool force);
    void stopBackGroundMusic();
    void pauseBackGroundMusic();
    void resumeBackGroundMusic();
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffect();
    // Flips the switch and stores it; returns the new state.
    bool switchAudio();
    bool isBgm(const std::string& path) const;
    void playEffectWithName(const char* path);
    void playLoopEffectWithEffectName(const char* path);
    void stopLoopEffect();
    void SoundPreload(const char* path);
    void setBackgroundMusicVolume(float volume);

    std::string m_bgmPath;
    unsigned int m_loopEffectId = 0;
    bool m_audioOn = true;
};
