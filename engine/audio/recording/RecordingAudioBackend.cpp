/*
 * Simulates a sound device with plain bookkeeping: each command becomes a text line through
 * record(), and small state changes follow the AudioBackend rules. Music is a three-state machine,
 * while effects are split between the set of loaded paths and a map of live ids. An effect has to
 * be in the set before playEffect will enter it in the map, and unloading removes it from both.
 * Commands are recorded even when they change nothing, so the lines show what was asked and the
 * queries show what came of it.
 */
#include "engine/audio/recording/RecordingAudioBackend.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"

namespace engine {

namespace {
float clampVolume(float v) {
    if (!(v >= 0.0f)) return 0.0f; // also NaN
    return v > 1.0f ? 1.0f : v;
}
} // namespace

RecordingAudioBackend::RecordingAudioBackend() = default;

RecordingAudioBackend::RecordingAudioBackend(const std::string& sinkPath) {
    m_sink = std::fopen(sinkPath.c_str(), "w");
    if (!m_sink)
        log("AudioEngine: cannot write the audio log %s: %s", sinkPath.c_str(), std::strerror(errno));
    // Zero point for real-time stamps: a line recorded 12.25 seconds later is written as "12.250".
    m_sinkOpenedAt = Clock::now();
}

RecordingAudioBackend::~RecordingAudioBackend() {
    if (m_sink) std::fclose(m_sink);
}

void RecordingAudioBackend::record(const std::string& line) {
    m_lines.push_back(line);
    if (!m_sink) return;
    // The base is picked for each line from the clock's current mode, so switching modes during a
    // run also switches what the stamps count from.
    double t = Clock::isVirtual() ? Clock::now() - Clock::kVirtualStart : Clock::now() - m_sinkOpenedAt;
    std::fprintf(m_sink, "%.3f %s\n", t, line.c_str());
    // Flushing here keeps the lines written so far in the file if the program dies before the
    // destructor closes it.
    std::fflush(m_sink);
}

std::string RecordingAudioBackend::volumeText(float volume) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(volume));
    return text;
}

int RecordingAudioBackend::count(const std::string& line) const {
    return static_cast<int>(std::count(m_lines.begin(), m_lines.end(), line));
}

int RecordingAudioBackend::countStartingWith(const std::string& prefix) const {
    int n = 0;
    // A line shorter than the prefix compares unequal and is not counted; an empty prefix counts
    // every line.
    for (const auto& l : m_lines) n += (l.compare(0, prefix.size(), prefix) == 0);
    return n;
}

// --- music ---

bool RecordingAudioBackend::playMusic(const std::string& path, std::vector<unsigned char> bytes, bool loop) {
    const bool ok = !bytes.empty();
    record("music play " + path + (loop ? " loop=1" : " loop=0") + (ok ? "" : " failed"));
    // Path and loop flag are overwritten even when the play fails, so musicPath() then names the
    // failed track, not the one before it.
    m_musicPath = path;
    m_musicLoop = loop;
    m_musicState = ok ? MusicState::Playing : MusicState::Stopped;
    return ok;
}

void RecordingAudioBackend::stopMusic(bool releaseData) {
    record(releaseData ? "music stop release" : "music stop");
    m_musicState = MusicState::Stopped;
}

void RecordingAudioBackend::pauseMusic() {
    record("music pause");
    // Only a playing track can become paused. After a stop, pause followed by resume therefore
    // leaves the state at Stopped.
    if (m_musicState == MusicState::Playing) m_musicState = MusicState::Paused;
}

void RecordingAudioBackend::resumeMusic() {
    record("music resume");
    if (m_musicState == MusicState::Paused) m_musicState = MusicState::Playing;
}

bool RecordingAudioBackend::isMusicPlaying() const { return m_musicState == MusicState::Playing; }

void RecordingAudioBackend::setMusicVolume(float volume) {
    // Clamped before recording, so a request for 1.7 is written as "music volume 1.00".
    m_musicVolume = clampVolume(volume);
    record("music volume " + volumeText(m_musicVolume));
}

// --- effects ---

bool RecordingAudioBackend::preloadEffect(const std::string& path, std::vector<unsigned char> bytes) {
    const bool ok = isEffectLoaded(path) || !bytes.empty(); // a loaded effect is kept as it is
    record("effect preload " + path + (ok ? "" : " failed"));
    if (ok) m_loaded.insert(path);
    return ok;
}

bool RecordingAudioBackend::isEffectLoaded(const std::string& path) const { return m_loaded.count(path) != 0; }

void RecordingAudioBackend::unloadEffect(const std::string& path) {
    record("effect unload " + path);
    m_loaded.erase(path);
    // Every live instance of the path dies with it, looping or not. Erasing returns the next
    // iterator, which keeps the loop valid while entries are removed.
    for (auto it = m_live.begin(); it != m_live.end();)
        it = (it->second.path == path) ? m_live.erase(it) : std::next(it);
}

unsigned RecordingAudioBackend::playEffect(const std::string& path, bool loop) {
    unsigned id = 0;
    if (isEffectLoaded(path)) {
        // A number is used up only when the effect is loaded. Playing a loaded, an unloaded and
        // again a loaded path on a new recorder gives 1, 0 and 2, and lastEffectId() is then 2.
        id = m_nextId++;
        m_live[id] = Effect{path, loop, false};
    }
    record("effect play " + path + (loop ? " loop=1" : " loop=0") + " id=" + std::to_string(id));
    return id;
}

void RecordingAudioBackend::stopEffect(unsigned id) {
    record("effect stop id=" + std::to_string(id));
    // Erasing an unknown or dead id does nothing, and since m_nextId is not turned back, a stopped
    // id is not handed out again.
    m_live.erase(id);
}

void RecordingAudioBackend::pauseEffect(unsigned id) {
    record("effect pause id=" + std::to_string(id));
    auto it = m_live.find(id);
    if (it != m_live.end()) it->second.paused = true;
}

void RecordingAudioBackend::resumeEffect(unsigned id) {
    record("effect resume id=" + std::to_string(id));
    auto it = m_live.find(id);
    if (it != m_live.end()) it->second.paused = false;
}

void RecordingAudioBackend::pauseAllEffects() {
    record("pause all");
    // Overwrites the individual flags without remembering them, so an effect paused on its own
    // beforehand is also running after resumeAllEffects.
    for (auto& entry : m_live) entry.second.paused = true;
}

void RecordingAudioBackend::resumeAllEffects() {
    record("resume all");
    for (auto& entry : m_live) entry.second.paused = false;
}

void RecordingAudioBackend::stopAllEffects() {
    record("stop all");
    // Loaded effects and the id counter stay, so the same paths can be played again at once under
    // higher ids.
    m_live.clear();
}

void RecordingAudioBackend::setEffectsVolume(float volume) {
    m_effectsVolume = clampVolume(volume);
    record("effects volume " + volumeText(m_effectsVolume));
}

bool RecordingAudioBackend::isLooping(unsigned id) const {
    // Uses find because operator[] would insert an entry for an unknown id and make it live.
    auto it = m_live.find(id);
    return it != m_live.end() && it->second.loop;
}

bool RecordingAudioBackend::isPaused(unsigned id) const {
    auto it = m_live.find(id);
    return it != m_live.end() && it->second.paused;
}

std::string RecordingAudioBackend::pathOf(unsigned id) const {
    auto it = m_live.find(id);
    return it != m_live.end() ? it->second.path : std::string();
}

std::vector<unsigned> RecordingAudioBackend::loopingIds() const {
    std::vector<unsigned> ids;
    // The map is ordered by id, which gives the ascending result without sorting.
    for (const auto& entry : m_live)
        if (entry.second.loop) ids.push_back(entry.first);
    return ids;
}

std::vector<std::string> RecordingAudioBackend::loopingPaths() const {
    std::vector<std::string> paths;
    // A path looping under two ids appears twice, which lets a caller notice a loop started more
    // than once.
    for (const auto& entry : m_live)
        if (entry.second.loop) paths.push_back(entry.second.path);
    return paths;
}

} // namespace engine
