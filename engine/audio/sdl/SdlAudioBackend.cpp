/*
 * Plays one music track and many short effects through SDL_mixer, and keeps its own tables of what
 * was started where. preloadEffect fills m_chunks, playEffect puts a chunk on a mixer channel and
 * hands out an id, and later calls turn that id back into a channel through channelOf. m_voices
 * maps id to channel and m_channelIds maps channel to id; the two must agree, so code that changes
 * one also updates the other. Without a device, volumes and loaded paths are still recorded but no
 * mixer call is made.
 */
#include "engine/audio/sdl/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <utility>

#include "engine/base/Log.h"

namespace engine {

namespace {
float clampVolume(float v) {
    if (!(v >= 0.0f)) return 0.0f; // also NaN
    return v > 1.0f ? 1.0f : v;
}
int mixerVolume(float v) { return static_cast<int>(v * MIX_MAX_VOLUME + 0.5f); }

bool tryOpen() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) return true;
    // Gives back the reference taken above, so a failed attempt leaves the subsystem count
    // unchanged.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}
} // namespace

SdlAudioBackend::SdlAudioBackend() {
    m_open = openDevice();
    if (m_open) {
        Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
        // Needs the open device, and also applies the effects volume to the new channels.
        allocateChannels(kFirstChannels);
        Mix_VolumeMusic(mixerVolume(m_musicVolume));
    }
}

bool SdlAudioBackend::openDevice() {
    // SDL counts subsystem users: each instance takes one reference to the
    // audio subsystem and gives it back when it goes.
    if (tryOpen()) {
        m_sdlAudioInitHere = true;
        return true;
    }
    // Copied into a string because the second attempt below can overwrite SDL's error text.
    std::string reason = SDL_GetError();
    const char* requested = SDL_GetHint(SDL_HINT_AUDIODRIVER);
    // If the dummy driver was already asked for, it has just failed, so a second try is skipped.
    if (!requested || SDL_strcasecmp(requested, "dummy") != 0) {
        // Over an SDL_AUDIODRIVER naming a driver that is not there, too.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        bool opened = tryOpen();
        SDL_ResetHint(SDL_HINT_AUDIODRIVER); // the next backend tries the real device again
        if (opened) {
            log("AudioEngine: cannot open the audio device (%s); sounds are silent", reason.c_str());
            m_sdlAudioInitHere = true;
            return true;
        }
        reason += std::string("; dummy driver: ") + SDL_GetError();
    }
    log("AudioEngine: cannot open the audio device (%s); sounds are silent", reason.c_str());
    return false;
}

SdlAudioBackend::~SdlAudioBackend() {
    if (!m_open) return;
    // Teardown runs from users to owner: channels and music stop first, then the chunks are freed,
    // then the device closes, and the audio subsystem reference goes last.
    Mix_HaltChannel(-1);
    freeMusic();
    for (auto& entry : m_chunks)
        if (entry.second) Mix_FreeChunk(entry.second);
    m_chunks.clear();
    Mix_CloseAudio();
    Mix_Quit();
    if (m_sdlAudioInitHere) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SdlAudioBackend::driverName() const {
    if (!m_open) return "";
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? name : "";
}

int SdlAudioBackend::allocateChannels(int count) {
    int n = Mix_AllocateChannels(count);
    // The table has one slot per mixer channel, and playEffect reads its size as the current
    // channel count. New slots hold 0, meaning no id.
    m_channelIds.resize(static_cast<size_t>(n), 0);
    // Channel volume is set per channel, and -1 reaches just those that exist now, so it is
    // applied again after each change in count.
    Mix_Volume(-1, mixerVolume(m_effectsVolume));
    return n;
}

// --- music ---

void SdlAudioBackend::freeMusic() {
    if (m_music) {
        Mix_HaltMusic();
        // The music object reads from m_musicBytes while it plays, so it must be freed before the
        // bytes are cleared.
        Mix_FreeMusic(m_music);
        m_music = nullptr;
    }
    m_musicBytes.clear();
    m_musicBytes.shrink_to_fit();
    m_musicPaused = false;
}

bool SdlAudioBackend::playMusic(const std::string& path, std::vector<unsigned char> bytes, bool loop) {
    if (!m_open) return false;
    // The old track ends before the new one is checked, so a call with empty or undecodable bytes
    // still leaves no music loaded.
    freeMusic();
    if (bytes.empty()) return false;
    m_musicBytes = std::move(bytes);
    // The stream is built over the member, not the parameter, because the bytes must outlive this
    // call. The 1 passed to the loader below makes it close rw.
    SDL_RWops* rw = SDL_RWFromConstMem(m_musicBytes.data(), static_cast<int>(m_musicBytes.size()));
    m_music = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
    if (!m_music) {
        log("AudioEngine: cannot decode music %s: %s", path.c_str(), Mix_GetError());
        freeMusic();
        return false;
    }
    if (Mix_PlayMusic(m_music, loop ? -1 : 0) != 0) {
        log("AudioEngine: cannot play music %s: %s", path.c_str(), Mix_GetError());
        freeMusic();
        return false;
    }
    return true;
}

void SdlAudioBackend::stopMusic(bool releaseData) {
    if (!m_open) return;
    Mix_HaltMusic();
    m_musicPaused = false;
    // Without releaseData the track stays loaded but stopped, until the next playMusic or the
    // destructor frees it.
    if (releaseData) freeMusic();
}

void SdlAudioBackend::pauseMusic() {
    // A track that has run out is not marked as paused, so resumeMusic has nothing to act on.
    if (!m_open || !m_music || !Mix_PlayingMusic()) return;
    Mix_PauseMusic();
    m_musicPaused = true;
}

void SdlAudioBackend::resumeMusic() {
    if (!m_open || !m_musicPaused) return;
    Mix_ResumeMusic();
    m_musicPaused = false;
}

bool SdlAudioBackend::isMusicPlaying() const {
    // Mix_PlayingMusic stays nonzero for paused music, hence the separate pause checks.
    return m_open && m_music && !m_musicPaused && Mix_PlayingMusic() && !Mix_PausedMusic();
}

void SdlAudioBackend::setMusicVolume(float volume) {
    // The clamped value is kept even without a device, so musicVolume reports 1.0 after a call
    // with 1.7.
    m_musicVolume = clampVolume(volume);
    if (m_open) Mix_VolumeMusic(mixerVolume(m_musicVolume));
}

// --- effects ---

bool SdlAudioBackend::preloadEffect(const std::string& path, std::vector<unsigned char> bytes) {
    if (isEffectLoaded(path)) return true; // keep the one that may be sounding
    if (bytes.empty()) return false;
    if (!m_open) {
        // The null entry marks the path as loaded, so playEffect still hands out ids. The bytes
        // are not decoded, so bad data goes unnoticed here.
        m_chunks[path] = nullptr;
        return true;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // Decodes the whole sound now, so bytes may go away on return, unlike the music buffer.
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
        log("AudioEngine: cannot decode effect %s: %s", path.c_str(), Mix_GetError());
        return false;
    }
    m_chunks[path] = chunk;
    return true;
}

bool SdlAudioBackend::isEffectLoaded(const std::string& path) const { return m_chunks.count(path) != 0; }

void SdlAudioBackend::unloadEffect(const std::string& path) {
    auto found = m_chunks.find(path);
    if (found == m_chunks.end()) return;
    // Voices of this effect are stopped and dropped before the chunk is freed, so no channel or id
    // refers to it afterwards.
    for (auto it = m_voices.begin(); it != m_voices.end();) {
        if (it->second.path != path) { ++it; continue; }
        int channel = channelOf(it->first);
        if (channel >= 0) {
            Mix_HaltChannel(channel);
            m_channelIds[static_cast<size_t>(channel)] = 0;
        }
        it = m_voices.erase(it);
    }
    if (found->second) Mix_FreeChunk(found->second);
    m_chunks.erase(found);
}

// Checks the link both ways: the voice names a channel, and that channel must still carry the same
// id. If id 5 was on channel 2 and m_channelIds[2] is now 9, the result is -1. It does not ask
// whether the sound has ended.
int SdlAudioBackend::channelOf(unsigned id) const {
    auto it = m_voices.find(id);
    if (it == m_voices.end() || it->second.channel < 0) return -1;
    size_t channel = static_cast<size_t>(it->second.channel);
    return (channel < m_channelIds.size() && m_channelIds[channel] == id) ? it->second.channel : -1;
}

void SdlAudioBackend::forget(unsigned id) {
    // Must come before the erase, since channelOf looks the id up in m_voices.
    int channel = channelOf(id);
    if (channel >= 0) m_channelIds[static_cast<size_t>(channel)] = 0;
    m_voices.erase(id);
}

// Returns 0 on failure, which is why ids start at 1. A path must have been preloaded.
unsigned SdlAudioBackend::playEffect(const std::string& path, bool loop) {
    auto found = m_chunks.find(path);
    if (found == m_chunks.end()) return 0;
    if (!m_open) return m_nextId++; // nothing sounds, so there is nothing to track
    int channel = Mix_PlayChannel(-1, found->second, loop ? -1 : 0);
    // When no channel can be had, the count doubles and the play is retried: 16, 32, 64, then 128,
    // where growth stops.
    while (channel < 0 && static_cast<int>(m_channelIds.size()) < kMaxChannels) {
        int have = static_cast<int>(m_channelIds.size());
        // Leaves the loop if the mixer granted no extra channels, which would otherwise repeat
        // forever.
        if (allocateChannels(have * 2 < kMaxChannels ? have * 2 : kMaxChannels) <= have) break;
        channel = Mix_PlayChannel(-1, found->second, loop ? -1 : 0);
    }
    if (channel < 0) {
        log("AudioEngine: cannot play effect %s: %s", path.c_str(), Mix_GetError());
        return 0;
    }
    size_t slot = static_cast<size_t>(channel);
    if (slot >= m_channelIds.size()) m_channelIds.resize(slot + 1, 0);
    // Ended effects are not noticed when they end. Their entry stays until the channel is reused
    // here, so the old id is dropped before the new one takes the slot.
    if (m_channelIds[slot] != 0) m_voices.erase(m_channelIds[slot]); // that one ran out
    unsigned id = m_nextId++;
    m_channelIds[slot] = id;
    m_voices[id] = Voice{channel, path};
    return id;
}

void SdlAudioBackend::stopEffect(unsigned id) {
    int channel = channelOf(id);
    if (channel >= 0) Mix_HaltChannel(channel);
    forget(id);
}

void SdlAudioBackend::pauseEffect(unsigned id) {
    int channel = channelOf(id);
    if (channel >= 0) Mix_Pause(channel);
}

void SdlAudioBackend::resumeEffect(unsigned id) {
    int channel = channelOf(id);
    if (channel >= 0) Mix_Resume(channel);
}

void SdlAudioBackend::pauseAllEffects() {
    // Acts on the channels as they are now; an effect started afterwards plays normally.
    if (m_open) Mix_Pause(-1);
}

void SdlAudioBackend::resumeAllEffects() {
    if (m_open) Mix_Resume(-1);
}

void SdlAudioBackend::stopAllEffects() {
    if (m_open) Mix_HaltChannel(-1);
    m_voices.clear();
    // Slots are zeroed rather than removed, because the table's size stands for the number of open
    // channels.
    for (auto& id : m_channelIds) id = 0;
}

void SdlAudioBackend::setEffectsVolume(float volume) {
    m_effectsVolume = clampVolume(volume);
    if (m_open) Mix_Volume(-1, mixerVolume(m_effectsVolume));
}

bool SdlAudioBackend::isEffectPlaying(unsigned id) const {
    int channel = channelOf(id);
    // The voice entry can outlive the sound, so the mixer has the last word. A paused channel
    // still counts as playing.
    return channel >= 0 && Mix_Playing(channel) != 0;
}

bool SdlAudioBackend::isEffectPaused(unsigned id) const {
    int channel = channelOf(id);
    return channel >= 0 && Mix_Playing(channel) != 0 && Mix_Paused(channel) != 0;
}

} // namespace engine
