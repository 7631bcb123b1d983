// The demo content pack: every file the game loads is in Resources/ and loads through the engine
// (pictures, property lists, sprite sheets, armature exports, particle files) or SDL_mixer
// (sounds), and the map and treatment configurations are complete and name files, armatures and
// bones that exist.

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/anim/ExportReader.h"
#include "engine/base/Parse.h"
#include "engine/base/RefPtr.h"
#include "engine/data/FileUtils.h"
#include "engine/data/Plist.h"
#include "engine/data/Value.h"
#include "engine/director/Director.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/Harness.h"

namespace {

namespace fs = std::filesystem;
using engine::Value;

// The pack under test: Resources/, or another copy named by MB_CONTENT_PACK (a pack regenerated
// into a scratch directory can be checked before it replaces Resources/).
std::string packRoot() {
    const char* other = std::getenv("MB_CONTENT_PACK");
    return other && *other ? std::string(other) : std::string(MB_RESOURCES_DIR);
}
const std::string kResources = packRoot();
const std::string kManifest = std::string(MB_SOURCE_DIR) + "/tests/game/content/asset_paths.txt";
// The whole pack ships inside the application.
constexpr std::uintmax_t kMaxPackBytes = 40u * 1024 * 1024;

mbtest::Harness::Options packOptions() {
    mbtest::Harness::Options options;
    options.assetRoot = kResources;
    return options;
}

bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream data;
    data << in.rdbuf();
    out = data.str();
    return true;
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& line : lines) all += "  " + line + "\n";
    return all;
}

// The last line the engine logged since `mark`, to say why a reader refused a file.
std::string engineSays(mbtest::Harness& h, std::size_t mark) {
    const auto& lines = h.log().lines();
    return lines.size() > mark ? " (" + lines.back() + ")" : std::string();
}

bool isZero(const engine::Rect& r) { return r.origin.x == 0 && r.origin.y == 0 && r.size.width == 0 && r.size.height == 0; }

// Overlap of the insides: rectangles that only touch do not overlap.
bool overlaps(const engine::Rect& a, const engine::Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

std::string rectText(const engine::Rect& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "{{%g,%g},{%g,%g}}", r.origin.x, r.origin.y, r.size.width, r.size.height);
    return buf;
}

// ---------------------------------------------------------------------------------------------
// Sounds: decoded whole by SDL_mixer on the dummy audio driver.

class SoundDecoder {
public:
    SoundDecoder() {
        const char* driver = SDL_GetHint(SDL_HINT_AUDIODRIVER);
        m_driverHint = driver ? driver : "";
        m_hadDriverHint = driver != nullptr;
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            m_error = std::string("SDL audio: ") + SDL_GetError();
            return;
        }
        Mix_Init(MIX_INIT_MP3);
        if (Mix_OpenAudio(22050, AUDIO_S16SYS, 1, 1024) != 0) {
            m_error = std::string("Mix_OpenAudio: ") + Mix_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return;
        }
        Uint16 format = 0;
        Mix_QuerySpec(&m_rate, &format, &m_channels);
        m_bytesPerSample = SDL_AUDIO_BITSIZE(format) / 8;
        m_open = true;
    }
    ~SoundDecoder() {
        if (m_open) {
            Mix_CloseAudio();
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
        SDL_SetHint(SDL_HINT_AUDIODRIVER, m_hadDriverHint ? m_driverHint.c_str() : nullptr);
    }
    SoundDecoder(const SoundDecoder&) = delete;
    SoundDecoder& operator=(const SoundDecoder&) = delete;

    const std::string& error() const { return m_error; }

    // Seconds of audio in the file, or -1 (and `why`) when it does not decode.
    double seconds(const std::string& bytes, std::string& why) const {
        if (!m_open) {
            why = m_error;
            return -1;
        }
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        if (!chunk) {
            why = std::string("does not decode: ") + Mix_GetError();
            return -1;
        }
        const double s = double(chunk->alen) / (double(m_rate) * m_channels * m_bytesPerSample);
        Mix_FreeChunk(chunk);
        return s;
    }

private:
    bool m_open = false;
    bool m_hadDriverHint = false;
    std::string m_driverHint;
    std::string m_error;
    int m_rate = 0, m_channels = 0, m_bytesPerSample = 2;
};

// Layer III bit rates in kbit/s by index, for MPEG 1 and for MPEG 2 / 2.5.
const int kBitratesV1[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
const int kBitratesV2[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
const int kSampleRates[3] = {44100, 48000, 32000};

// Length in bytes of the MPEG Layer III frame whose header starts at `p`, or 0 if it is none.
size_t mp3FrameLength(const unsigned char* p) {
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return 0;
    const int version = (p[1] >> 3) & 3;  // 0 = 2.5, 1 reserved, 2 = 2, 3 = 1
    const int layer = (p[1] >> 1) & 3;    // 1 = III
    const int bitrateIndex = p[2] >> 4;
    const int rateIndex = (p[2] >> 2) & 3;
    const int padding = (p[2] >> 1) & 1;
    if (version == 1 || layer != 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return 0;
    int rate = kSampleRates[rateIndex];
    if (version == 2) rate /= 2;
    if (version == 0) rate /= 4;
    const int kbps = (version == 3 ? kBitratesV1 : kBitratesV2)[bitrateIndex];
    const int factor = version == 3 ? 144 : 72;
    return static_cast<size_t>(factor * kbps * 1000 / rate + padding);
}

// An MP3 (not some other format under the name): an optional ID3v2 tag, then MPEG Layer III
// frames that follow each other; and it decodes to a short sound.
std::string mp3Problem(const std::string& path, const SoundDecoder& decoder) {
    std::string data;
    if (!readFile(path, data)) return "missing";
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    size_t pos = 0;
    if (data.size() >= 10 && data.compare(0, 3, "ID3") == 0) {
        for (int i = 6; i < 10; ++i)
            if (bytes[i] & 0x80) return "has a malformed ID3 tag size";
        const size_t tag = (size_t(bytes[6]) << 21) | (size_t(bytes[7]) << 14) | (size_t(bytes[8]) << 7) | bytes[9];
        pos = 10 + tag + ((bytes[5] & 0x10) ? 10 : 0);
        while (pos < data.size() && bytes[pos] == 0) ++pos;  // tag padding
    }
    if (pos + 4 > data.size()) return "has no audio frame";
    const size_t length = mp3FrameLength(bytes + pos);
    if (length == 0) return "does not start with an MPEG Layer III frame header";
    if (pos + length > data.size()) return "ends inside its first frame";
    if (pos + length + 4 <= data.size() && mp3FrameLength(bytes + pos + length) == 0)
        return "has a second frame that does not follow the first";
    std::string why;
    const double s = decoder.seconds(data, why);
    if (s < 0) return why;
    if (s < 0.05 || s > 60) return "decodes to " + std::to_string(s) + " s, not a short sound";
    return {};
}

// ---------------------------------------------------------------------------------------------
// Pictures, property lists, sprite sheets, particle files and armature exports, through the engine.

std::string pngProblem(mbtest::Harness& h, const std::string& path, int* width = nullptr, int* height = nullptr) {
    if (!engine::FileUtils::instance().exists(path)) return "missing";
    const std::size_t mark = h.log().lines().size();
    engine::RefPtr<engine::Texture> texture(engine::Texture::createWithFile(path));
    if (!texture) return "does not decode" + engineSays(h, mark);
    if (texture->width() <= 0 || texture->height() <= 0) return "decodes to an empty picture";
    if (width) *width = texture->width();
    if (height) *height = texture->height();
    return {};
}

std::string plistProblem(mbtest::Harness& h, const std::string& path) {
    if (!engine::FileUtils::instance().exists(path)) return "missing";
    const std::size_t mark = h.log().lines().size();
    const Value root = engine::Plist::readFile(path);
    if (root.isNull()) return "does not parse as a property list" + engineSays(h, mark);
    if (!root.isDict()) return "is not a dictionary";
    return {};
}

// A sprite sheet with its picture: every frame lies inside the picture.
std::string sheetProblem(mbtest::Harness& h, const std::string& plist, const std::string& picture) {
    if (!engine::FileUtils::instance().exists(plist)) return "missing";
    const std::size_t mark = h.log().lines().size();
    auto& frames = engine::SpriteFrameCache::instance();
    frames.removeSpriteFramesFromFile(plist);
    if (!frames.addSpriteFramesWithFile(plist, picture)) return "does not load as a sprite sheet" + engineSays(h, mark);
    std::vector<std::string> bad;
    const Value names = engine::Plist::readFile(plist)["frames"];
    if (names.size() == 0) bad.push_back("has no frames");
    for (const auto& [name, entry] : names.asDict()) {
        (void)entry;
        engine::SpriteFrame* frame = frames.spriteFrameByName(name);
        if (!frame) {
            bad.push_back("frame " + name + " does not load");
            continue;
        }
        const engine::Texture* t = frame->getTexture();
        engine::Rect r = frame->getRect();
        if (frame->isRotated()) std::swap(r.size.width, r.size.height);
        if (!t || r.minX() < 0 || r.minY() < 0 || r.maxX() > t->width() || r.maxY() > t->height() || r.size.width <= 0 ||
            r.size.height <= 0)
            bad.push_back("frame " + name + " " + rectText(r) + " is not inside the picture");
    }
    frames.removeSpriteFramesFromFile(plist);
    std::string all;
    for (const auto& b : bad) all += (all.empty() ? "" : "; ") + b;
    return all;
}

std::string particleProblem(mbtest::Harness& h, const std::string& path) {
    if (!engine::FileUtils::instance().exists(path)) return "missing";
    const std::size_t mark = h.log().lines().size();
    engine::RefPtr<engine::ParticleSystem> effect(engine::ParticleSystem::create(path));
    if (!effect) return "does not load as a particle effect" + engineSays(h, mark);
    if (effect->getTotalParticles() <= 0) return "emits no particles";
    if (effect->getTexture() == engine::ParticleSystem::defaultTexture())
        return "its texture does not load, the built-in dot would be drawn" + engineSays(h, mark);
    return {};
}

// What an armature export holds, by armature: bones and movements.
struct ExportInfo {
    std::string problem;
    std::map<std::string, std::set<std::string>> bones;
    std::map<std::string, std::vector<std::string>> movements;  // in index order
    std::map<std::string, std::set<std::string>> identicalMovements;  // pairs "a = b" that look the same
};

// A movement's key frames as text, without its name: two movements with the same text look alike.
std::string movementLooks(const engine::MovementData& m) {
    std::ostringstream out;
    out << m.duration << (m.loop ? "L" : "") << "|";
    std::vector<const engine::MovementBoneData*> bones;
    for (const auto& b : m.bones) bones.push_back(&b);
    std::sort(bones.begin(), bones.end(), [](auto* a, auto* b) { return a->name < b->name; });
    for (const auto* b : bones) {
        out << b->name << ":" << b->delay;
        for (const auto& f : b->frames)
            out << "(" << f.frameIndex << "," << f.displayIndex << "," << f.offset.x << "," << f.offset.y << "," << f.offset.cX
                << "," << f.offset.cY << "," << f.offset.kX << "," << f.offset.kY << "," << int(f.color.a) << ")";
        out << ";";
    }
    return out.str();
}

// Loads the export with prefix P (P0.png, P0.plist, P.ExportJson) into the armature store, makes
// each of its armatures, checks their pictures are frames of the sheet and their movements have
// a length, then takes the export out of the store again.
ExportInfo readExport(mbtest::Harness& h, const std::string& prefix) {
    ExportInfo info;
    const std::string json = prefix + ".ExportJson", picture = prefix + "0.png", sheet = prefix + "0.plist";
    for (const auto& f : {json, picture, sheet})
        if (!engine::FileUtils::instance().exists(f)) {
            info.problem = f == json ? "missing" : f + " missing";
            return info;
        }
    const std::size_t mark = h.log().lines().size();
    auto data = engine::ExportReader::readFile(json);
    auto& store = engine::ArmatureDataManager::instance();
    store.removeExport(json);
    if (!data || !store.addExport(picture, sheet, json)) {
        info.problem = "does not load as an armature export" + engineSays(h, mark);
        return info;
    }
    std::vector<std::string> bad;
    if (data->armatures.empty()) bad.push_back("defines no armature");
    for (const auto& armature : data->armatures) {
        const std::string& name = armature->name;
        engine::RefPtr<engine::Armature> node(engine::Armature::create(name));
        if (!node) bad.push_back("armature " + name + " cannot be made" + engineSays(h, mark));
        auto& bones = info.bones[name];
        for (const auto& bone : armature->bones) {
            bones.insert(bone.name);
            for (const auto& display : bone.displays)
                if (display.displayType == 0 && !engine::SpriteFrameCache::instance().hasSpriteFrame(display.name))
                    bad.push_back("bone " + bone.name + " shows " + display.name + ", which is not a frame of " + sheet);
        }
        auto animation = store.animationData(name);
        if (!animation || animation->movements.empty()) {
            bad.push_back("armature " + name + " has no movement");
            continue;
        }
        std::map<std::string, std::string> seen;  // looks -> first movement name
        for (const auto& movement : animation->movements) {
            info.movements[name].push_back(movement.name);
            if (movement.duration <= 0) bad.push_back("movement " + name + "/" + movement.name + " has no length");
            auto [it, fresh] = seen.emplace(movementLooks(movement), movement.name);
            if (!fresh) info.identicalMovements[name].insert(it->second + " = " + movement.name);
        }
    }
    store.removeExport(json);
    for (const auto& b : bad) info.problem += (info.problem.empty() ? "" : "; ") + b;
    return info;
}

std::vector<std::string> exportFiles(const std::string& prefix) {
    return {prefix + ".ExportJson", prefix + "0.png", prefix + "0.plist"};
}

// ---------------------------------------------------------------------------------------------
// The list of asset paths.

struct Manifest {
    std::vector<std::string> paths;
    std::vector<std::string> problems;  // lines that are not plain relative paths, duplicates
};

Manifest readManifest(const std::string& file = kManifest) {
    Manifest m;
    std::ifstream in(file);
    if (!in) {
        m.problems.push_back("cannot read " + file);
        return m;
    }
    std::set<std::string> seen;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        const std::string where = "line " + std::to_string(number) + " \"" + line + "\": ";
        if (std::isspace(static_cast<unsigned char>(line.back())) || std::isspace(static_cast<unsigned char>(line[0])))
            m.problems.push_back(where + "surrounding white space");
        else if (line[0] == '/' || line.find('\\') != std::string::npos || line.find("..") != std::string::npos)
            m.problems.push_back(where + "not a plain path relative to Resources/");
        else if (line.find('%') != std::string::npos)
            m.problems.push_back(where + "an unexpanded pattern");
        else if (!seen.insert(line).second)
            m.problems.push_back(where + "listed twice");
        else
            m.paths.push_back(line);
    }
    return m;
}

bool isParticlePath(const std::string& relative) {
    return relative.compare(0, 9, "Particle/") == 0 || endsWith(relative, "_particle.plist");
}

// What is wrong with the asset at `relative` (empty when nothing is), chosen by its kind.
std::string assetProblem(mbtest::Harness& h, const SoundDecoder& sounds, const std::string& relative,
                         const std::set<std::string>& exportPrefixes) {
    if (endsWith(relative, ".png")) return pngProblem(h, relative);
    if (endsWith(relative, ".mp3")) return mp3Problem(kResources + "/" + relative, sounds);
    if (endsWith(relative, ".ExportJson")) return readExport(h, relative.substr(0, relative.size() - 11)).problem;
    if (endsWith(relative, "0.plist") && exportPrefixes.count(relative.substr(0, relative.size() - 7)))
        return sheetProblem(h, relative, relative.substr(0, relative.size() - 6) + ".png");
    if (endsWith(relative, ".plist")) return isParticlePath(relative) ? particleProblem(h, relative) : plistProblem(h, relative);
    return engine::FileUtils::instance().exists(relative) ? std::string() : "missing";
}

// Paths the game forms from a pattern and the values it uses; the manifest lists each one.
struct PatternCase {
    const char* format;
    std::vector<std::string> values;
};

std::vector<std::string> numbers(int from, int to, const char* format = "%d") {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) {
        char buf[16];
        std::snprintf(buf, sizeof buf, format, i);
        out.push_back(buf);
    }
    return out;
}

const std::vector<PatternCase> kPatterns = {
    {"Sound/tem{}.mp3", numbers(1, 3, "%02d")},
    {"Sound/Voice Over/zy{}.mp3", numbers(1, 18)},
    {"Sound/VoiceOver/{}_normal.mp3", {"mommy1", "baby1"}},
    {"Sound/TheMp3Music_{}.mp3", numbers(1, 3)},
    {"Sound/voiceover/dress_vo_{}.mp3", numbers(16, 18)},
    {"Image/Bg/S3/bg03_{}_ban.png", {"1", "3", "4"}},
    {"Image/MainGame/bg03_2/food/icon_{}.png", numbers(1, 6)},
    {"Character/{0}/{0}.ExportJson", {"mommy1", "baby1"}},
    {"Character/{0}/{0}0.png", {"mommy1", "baby1"}},
    {"Character/{0}/{0}0.plist", {"mommy1", "baby1"}},
};

std::string expand(const std::string& format, const std::string& value) {
    std::string out = format;
    for (const char* hole : {"{0}", "{}"})
        for (size_t at; (at = out.find(hole)) != std::string::npos;) out.replace(at, std::string(hole).size(), value);
    return out;
}

std::uintmax_t bytesUnder(const std::string& dir) {
    std::uintmax_t total = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file()) total += entry.file_size();
    return total;
}

// ---------------------------------------------------------------------------------------------
// Treatment configurations

// The keys each tool reads from its entry, beside those every entry has.
const std::vector<std::string> kEntryKeys = {"img", "iconImg", "voiceoverFile", "responsePoint", "responseRects"};
const std::map<std::string, std::vector<std::string>> kToolKeys = {
    {"S1_sphygmomanometer", {"TargetPoint", "animation", "armature"}},
    {"S1_b", {"partItems"}},
    {"S1_stethoscope", {"partItems"}},
    {"S1_thermometer", {"partItems", "animation", "armature", "animationTargetPoint", "sound", "targetBone"}},
    {"S1_vitamin", {}},
    {"S1_weight", {"TargetPoint", "animation", "armature"}},
    {"S3_soap", {"partItems", "OutIn", "brushTarget", "particle", "particleLocation", "sound", "animation", "armature"}},
    {"S3_showerheads", {"partItems", "OutIn", "brushTarget", "particle", "particleLocation", "sound"}},
    {"S3_towel", {"partItems", "OutIn", "brushTarget", "particle", "particleLocation", "sound"}},
    {"S3_thermometer", {"partItems", "animation", "armature", "animationTargetPoint", "sound", "targetBone"}},
    {"S4_diapers", {"takeOff", "bone", "partItems", "zOrder", "amture", "sound"}},
    {"S4_nipple", {"takeOff", "bone", "partItems", "zOrder", "amture", "sound"}},
    {"S4_powder", {"TargetPoint"}},
    {"S4_milk", {"partItems", "animation", "armature", "animationTargetPoint", "sound", "targetBone"}},
    {"S4_toy", {"takeOff", "bone", "partItems", "zOrder", "amture", "sound"}},
};
// Tools whose part items may be armature exports (a path without ".png").
const std::set<std::string> kArmatureItemTools = {"S4_diapers", "S4_nipple", "S4_toy"};
const std::set<std::string> kPointKeys = {"responsePoint", "TargetPoint", "animationTargetPoint", "particleLocation"};
// Tools that cannot be lifted above a height while they are dragged: their respond point must
// still reach a response rectangle from there.
const std::map<std::string, float> kHeightLimits = {{"S1_b", 360}, {"S1_stethoscope", 400}};

struct TreatmentCase {
    const char* config;
    const char* patient;                     // armature of Character/<patient>/<patient>
    std::vector<std::string> tools;          // the tools the scene offers, in any order
    std::vector<std::string> patientMoves;   // movements the scene and its tools play on the patient
    std::vector<std::pair<std::string, std::string>> order;  // (a, b): a comes before b on the strip
    const char* background;                  // the scene's background armature
};

// The stethoscope shows its heart display only when the scanner is the last tool of the strip;
// the shower head rinses the foam the soap leaves.
const std::vector<TreatmentCase> kTreatments = {
    {"Character/mommy1_doc.plist", "mommy1",
     {"S1_sphygmomanometer", "S1_b", "S1_stethoscope", "S1_thermometer", "S1_vitamin", "S1_weight"},
     {"smile", "cry", "play", "no", "open", "smile1"},
     {{"S1_sphygmomanometer", "S1_b"}, {"S1_stethoscope", "S1_b"}, {"S1_thermometer", "S1_b"}, {"S1_vitamin", "S1_b"},
      {"S1_weight", "S1_b"}},
     "bg03_1"},
    {"Character/baby1_doc.plist", "baby1",
     {"S3_soap", "S3_showerheads", "S3_towel", "S3_thermometer"},
     {"smile", "cry", "play", "no"},
     {{"S3_soap", "S3_showerheads"}},
     "bg03_3"},
    {"Character/baby11_doc.plist", "baby1",
     {"S4_diapers", "S4_nipple", "S4_powder", "S4_milk", "S4_toy"},
     {"smile", "cry", "play", "no", "open"},
     {},
     "bg03_4"},
};

// Everything a treatment configuration names, with what is wrong with the entries themselves.
struct TreatmentContent {
    std::vector<std::string> problems;
    std::vector<std::string> toolNames;
    std::set<std::string> files;                                // every file named
    std::vector<std::pair<std::string, std::string>> armatures;  // (export prefix, armature name)
    std::set<std::string> bones;                                // patient bones named
};

bool isNone(const std::string& value) { return value.empty() || value == "empty"; }

// The strings of an array value; `ok` is false when it is not an array of strings.
std::vector<std::string> strings(const Value& v, bool& ok) {
    std::vector<std::string> out;
    ok = v.isArray();
    for (const auto& item : v.asArray()) {
        if (!item.isString()) ok = false;
        out.push_back(item.asString());
    }
    return out;
}

// Reads a treatment configuration; `pictureSize` gives the size of a picture of the pack (zero
// when it does not load).
template <class PictureSize>
TreatmentContent readTreatment(const TreatmentCase& c, const std::string& path, PictureSize pictureSize) {
    TreatmentContent out;
    auto problem = [&out](const std::string& where, const std::string& what) { out.problems.push_back(where + ": " + what); };
    const Value root = engine::Plist::readFile(path);
    if (!root.isDict()) {
        problem(c.config, "missing or not a dictionary");
        return out;
    }
    bool ok = false;
    out.toolNames = strings(root["ToolNames"], ok);
    if (!ok || out.toolNames.empty()) problem("ToolNames", "missing or not an array of strings");
    // A completion reports the tool's index, and index 12 is the code that does not complete.
    if (out.toolNames.size() >= 13) problem("ToolNames", "more than 12 tools");
    std::set<std::string> listed(out.toolNames.begin(), out.toolNames.end());
    if (listed != std::set<std::string>(c.tools.begin(), c.tools.end()) || listed.size() != out.toolNames.size())
        problem("ToolNames", "does not offer exactly the scene's tools, each once");
    auto place = [&](const std::string& key) { return std::find(out.toolNames.begin(), out.toolNames.end(), key); };
    for (const auto& [a, b] : c.order)
        if (place(a) != out.toolNames.end() && place(b) != out.toolNames.end() && place(a) > place(b))
            problem("ToolNames", a + " must come before " + b);

    const std::string iconImg = root["IconImg"].asString();
    if (iconImg.empty()) problem("IconImg", "missing");
    else out.files.insert(iconImg);
    engine::Vec2 centre;
    if (!engine::parsePoint(root["CentrePoint"].asString(), centre)) problem("CentrePoint", "not a point {x,y}");

    for (const auto& key : out.toolNames) {
        if (key == "empty") continue;
        auto toolKeys = kToolKeys.find(key);
        if (toolKeys == kToolKeys.end()) {
            problem(key, "not a tool of the catalogue");
            continue;
        }
        const Value& entry = root[key];
        if (!entry.isDict()) {
            problem(key, "has no entry");
            continue;
        }
        std::vector<std::string> keys = kEntryKeys;
        keys.insert(keys.end(), toolKeys->second.begin(), toolKeys->second.end());
        for (const auto& k : keys)
            if (!entry.has(k)) problem(key, "entry lacks \"" + k + "\"");

        auto text = [&](const std::string& k) { return entry[k].asString(); };
        for (const char* k : {"img", "iconImg", "voiceoverFile"}) {
            if (text(k).empty()) problem(key, std::string("\"") + k + "\" is empty");
            else out.files.insert(text(k));
        }
        for (const char* k : {"sound", "particle"})
            if (entry.has(k) && !isNone(text(k))) out.files.insert(text(k));
        for (const auto& k : kPointKeys) {
            engine::Vec2 p;
            if (entry.has(k) && !engine::parsePoint(text(k), p)) problem(key, "\"" + k + "\" is not a point {x,y}");
        }
        if (entry.has("zOrder") && text("zOrder") != "empty") {
            engine::Vec2 z;
            if (!engine::parsePoint(text("zOrder"), z)) problem(key, "\"zOrder\" is neither \"empty\" nor a point");
        }

        std::vector<engine::Rect> targets;
        for (const auto& r : strings(entry["responseRects"], ok)) {
            engine::Rect rect;
            if (!engine::parseRect(r, rect)) {
                problem(key, "response rectangle " + r + " is not {{x,y},{w,h}}");
                continue;
            }
            if (isZero(rect)) continue;  // skipped by the game
            targets.push_back(rect);
            if (rect.size.width <= 0 || rect.size.height <= 0 || rect.minX() < 0 || rect.minY() < 0 || rect.maxX() > 768 ||
                rect.maxY() > 1024)
                problem(key, "response rectangle " + r + " is empty or leaves the 768 x 1024 design area");
        }
        if (targets.empty()) problem(key, "has no response rectangle");

        auto limit = kHeightLimits.find(key);
        engine::Vec2 respond;
        if (limit != kHeightLimits.end() && !targets.empty() && engine::parsePoint(text("responsePoint"), respond)) {
            const float highest = limit->second + (respond.y - 0.5f) * pictureSize(text("img")).height;
            const bool reachable = std::any_of(targets.begin(), targets.end(), [&](const engine::Rect& r) { return r.minY() <= highest; });
            if (!reachable)
                problem(key, "held at or below y " + std::to_string(int(limit->second)) + " its respond point reaches only y " +
                                 std::to_string(int(highest)) + ", under every response rectangle");
        }

        // A tool that rests at an offset from the rectangle it reached ("animationTargetPoint")
        // must rest with its respond point (the thermometer's tip, the bottle's teat) on that
        // rectangle.
        engine::Vec2 offset;
        const engine::Size size = pictureSize(text("img"));
        if (entry.has("animationTargetPoint") && engine::parsePoint(text("animationTargetPoint"), offset) && size.width > 0 &&
            engine::parsePoint(text("responsePoint"), respond))
            for (const auto& r : targets) {
                const engine::Vec2 tip(r.midX() + offset.x + (respond.x - 0.5f) * size.width,
                                       r.midY() + offset.y + (respond.y - 0.5f) * size.height);
                if (!r.containsPoint(tip))
                    problem(key, "resting after " + rectText(r) + " its respond point is at (" + std::to_string(int(tip.x)) + ", " +
                                     std::to_string(int(tip.y)) + "), off that rectangle");
            }

        if (entry.has("animation")) {
            const std::string prefix = text("animation");
            for (const auto& f : exportFiles(prefix)) out.files.insert(f);
            out.armatures.emplace_back(prefix, text("armature"));
        }
        if (entry.has("partItems")) {
            const std::vector<std::string> items = strings(entry["partItems"], ok);
            if (!ok) problem(key, "\"partItems\" is not an array of strings");
            for (const auto& item : items) {
                if (item.find(".png") != std::string::npos) {
                    out.files.insert(item);
                } else if (kArmatureItemTools.count(key)) {
                    for (const auto& f : exportFiles(item)) out.files.insert(f);
                    out.armatures.emplace_back(item, text("amture"));
                } else {
                    problem(key, "part item " + item + " is not a picture");
                }
            }
        }
        if (entry.has("brushTarget") && !listed.count(text("brushTarget")))
            problem(key, "\"brushTarget\" " + text("brushTarget") + " is not a tool of this scene");
        for (const char* k : {"bone", "targetBone"})
            if (entry.has(k) && !isNone(text(k))) out.bones.insert(text(k));
    }
    return out;
}

// Armatures the game code itself names, with the movements it plays on them by name.
struct ArmatureCase {
    std::string prefix;
    std::string armature;
    std::vector<std::string> movements;
    size_t minMovements;  // movements played by index
};

const std::vector<ArmatureCase> kGameArmatures = {
    {"Image/Bg/S1/bg01", "bg01", {}, 1},
    {"Image/Bg/S2/bg02/bg02", "bg02", {}, 1},
    {"Image/Bg/S3/bg03_1/bg03_1", "bg03_1", {}, 1},
    {"Image/Bg/S3/bg03_3/bg03_3", "bg03_3", {}, 1},
    {"Image/Bg/S3/bg03_4/bg03_4", "bg03_4", {}, 1},
    {"Image/Bg/loading/loading", "loading", {}, 1},
    // The patients: idle loop, extra movement and the tools' movement by index; the treatment
    // scenes and the leisure room play the others by name.
    {"Character/mommy1/mommy1", "mommy1", {"smile", "cry", "play", "no", "open", "smile1", "think", "smile2"}, 3},
    {"Character/baby1/baby1", "baby1", {"smile", "cry", "play", "no", "open"}, 3},
    {"Character/mommy11/mommy3", "mommy3", {}, 1},
    {"Character/baby11/baby3", "baby3", {}, 1},
    {"Image/MainGame/bg03_1/sphygmomanometer/sph/sph", "sph", {}, 1},
    {"Image/MainGame/bg03_1/stethoscope/heart1/heart1", "heart1", {}, 1},
    {"Image/MainGame/bg03_1/b/b/b", "b", {}, 1},
    {"Image/MainGame/bg03_2/food/dialog/dialog", "dialog", {}, 1},
};

// ---------------------------------------------------------------------------------------------

TEST(ContentPackManifest, ListsEveryPathOnceIncludingEachPatternValue) {
    Manifest m = readManifest();
    std::vector<std::string> problems = m.problems;
    const std::set<std::string> listed(m.paths.begin(), m.paths.end());
    for (const auto& pattern : kPatterns)
        for (const auto& value : pattern.values)
            if (!listed.count(expand(pattern.format, value))) problems.push_back(expand(pattern.format, value) + ": not listed");
    EXPECT_TRUE(problems.empty()) << "asset_paths.txt:\n" << joinLines(problems);
    EXPECT_GT(m.paths.size(), 250u);
}

TEST(ContentPackManifest, EveryPathExistsAndLoadsAndThePackIsSmall) {
    Manifest m = readManifest();
    ASSERT_FALSE(m.paths.empty());
    SoundDecoder sounds;
    ASSERT_EQ(sounds.error(), "") << "cannot decode sounds on this machine";
    mbtest::Harness h(packOptions());
    std::set<std::string> prefixes;
    for (const auto& p : m.paths)
        if (endsWith(p, ".ExportJson")) prefixes.insert(p.substr(0, p.size() - 11));
    std::vector<std::string> broken;
    for (const auto& path : m.paths) {
        const std::string problem = assetProblem(h, sounds, path, prefixes);
        if (!problem.empty()) broken.push_back(path + ": " + problem);
        h.step();  // lets the frame's pool release what the readers made
    }
    engine::TextureCache::instance().removeUnusedTextures();
    EXPECT_TRUE(broken.empty()) << broken.size() << " of " << m.paths.size() << " assets under " << kResources
                                << " are missing or broken:\n"
                                << joinLines(broken);
    const std::uintmax_t bytes = bytesUnder(kResources);
    EXPECT_LT(bytes, kMaxPackBytes) << "Resources/ holds " << bytes / (1024 * 1024) << " MB";
}

// The checks themselves, on small files made here: each must accept a good file and name what is
// wrong with a broken one.
class ContentPackChecks : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(::testing::TempDir()) / ("content_checks_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string write(const std::string& name, const std::string& bytes) {
        const std::string path = (dir / name).string();
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string bytesOf(const std::string& path) {
        std::string data;
        readFile(path, data);
        return data;
    }
    fs::path dir;
};

TEST_F(ContentPackChecks, AcceptGoodFilesAndNameBrokenOnes) {
    SoundDecoder sounds;
    ASSERT_EQ(sounds.error(), "");
    mbtest::Harness h(packOptions());
    const std::string png = bytesOf(mbtest::fixture("render/disc.png"));
    const std::string mp3 = bytesOf(mbtest::fixture("audio/tone.mp3"));
    const std::string wav = bytesOf(mbtest::fixture("audio/tone.wav"));
    const std::string sheet = bytesOf(mbtest::fixture("anim/robot0.plist"));
    const std::string sheetPng = bytesOf(mbtest::fixture("anim/robot0.png"));
    const std::string smallPng = bytesOf(mbtest::fixture("render/sheet.png"));  // 64 x 32: too small for the robot
    const std::string particle = bytesOf(mbtest::fixture("particles/sparks.plist"));
    ASSERT_FALSE(png.empty() || mp3.empty() || wav.empty() || sheet.empty() || sheetPng.empty() || smallPng.empty() || particle.empty());
    const std::string particleTexture = engine::Plist::parse(particle)["textureFileName"].asString();
    ASSERT_FALSE(particleTexture.empty());
    write(particleTexture, bytesOf(mbtest::fixture("particles/" + particleTexture)));
    write("sheet.png", sheetPng);
    write("small.png", smallPng);
    std::string noTexture = particle;
    noTexture.replace(noTexture.find(particleTexture), particleTexture.size(), "gone.png");
    const std::string exportJson =
        "{\"armature_data\":[{\"name\":\"robot\",\"bone_data\":[{\"name\":\"body\",\"display_data\":[{\"name\":\"%s\"}]}]}],"
        "\"animation_data\":[{\"name\":\"robot\",\"mov_data\":[{\"name\":\"idle\",\"dr\":%d}]}]}";
    auto exportWith = [&](const std::string& frame, int length) {
        char buf[512];
        std::snprintf(buf, sizeof buf, exportJson.c_str(), frame.c_str(), length);
        return std::string(buf);
    };
    const std::string firstFrame = engine::Plist::parse(sheet)["frames"].asDict().begin()->first;

    struct Case {
        const char* name;
        std::string bytes;
        const char* kind;  // png, mp3, plist, sheet, sheet_small, particle
        bool good;
    };
    const std::vector<Case> cases = {
        {"copy.png", png, "png", true},
        {"truncated.png", png.substr(0, png.size() / 2), "png", false},
        {"text.png", "not a picture", "png", false},
        {"tone.mp3", mp3, "mp3", true},
        {"cut.mp3", mp3.substr(0, 100), "mp3", false},
        {"wave.mp3", wav, "mp3", false},
        {"noise.mp3", std::string(600, '\x55'), "mp3", false},
        {"good.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key><string>b</string></dict></plist>", "plist", true},
        {"garbage.plist", "{ not a plist", "plist", false},
        {"sheet.plist", sheet, "sheet", true},
        {"sheet_noframes.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict/></plist>", "sheet", false},
        {"sheet_small.plist", sheet, "sheet_small", false},
        {"particle.plist", particle, "particle", true},
        {"particle_no_texture.plist", noTexture, "particle", false},
        {"particle_as_sheet.plist", sheet, "particle", false},
    };
    engine::FileUtils::instance().setAssetRoot(dir.string());
    for (const auto& c : cases) {
        write(c.name, c.bytes);
        const std::string kind = c.kind;
        std::string problem;
        if (kind == "png") problem = pngProblem(h, c.name);
        else if (kind == "mp3") problem = mp3Problem((dir / c.name).string(), sounds);
        else if (kind == "plist") problem = plistProblem(h, c.name);
        else if (kind == "sheet") problem = sheetProblem(h, c.name, "sheet.png");
        else if (kind == "sheet_small") problem = sheetProblem(h, c.name, "small.png");
        else problem = particleProblem(h, c.name);
        if (c.good) EXPECT_EQ(problem, "") << c.name;
        else EXPECT_NE(problem, "") << c.name;
    }
    EXPECT_EQ(pngProblem(h, "absent.png"), "missing");
    EXPECT_EQ(mp3Problem((dir / "absent.mp3").string(), sounds), "missing");

    // Exports: a good one, one whose bone shows a picture the sheet lacks, one whose movement has
    // no length, and one that is not an export.
    struct ExportCase {
        const char* prefix;
        std::string json;
        const char* expected;  // part of the problem, "" for none
    };
    const std::vector<ExportCase> exports = {
        {"robot_good", exportWith(firstFrame, 30), ""},
        {"robot_noframe", exportWith("nowhere.png", 30), "not a frame of"},
        {"robot_still", exportWith(firstFrame, 0), "has no length"},
        {"robot_broken", "{\"armature_data\":[", "does not load"},
    };
    for (const auto& e : exports) {
        write(std::string(e.prefix) + ".ExportJson", e.json);
        write(std::string(e.prefix) + "0.plist", sheet);
        write(std::string(e.prefix) + "0.png", sheetPng);
        const ExportInfo info = readExport(h, e.prefix);
        if (*e.expected == '\0') {
            EXPECT_EQ(info.problem, "") << e.prefix;
            EXPECT_EQ(info.bones.count("robot"), 1u) << e.prefix;
        } else {
            EXPECT_NE(info.problem.find(e.expected), std::string::npos) << e.prefix << ": " << info.problem;
        }
    }
}

// The entry checks on a small configuration with one fault of each kind.
TEST_F(ContentPackChecks, TreatmentEntryFaultsAreReported) {
    write("Character/bad_doc.plist",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
          "<key>ToolNames</key><array><string>S3_showerheads</string><string>S3_Towel</string><string>S3_soap</string>"
          "<string>S1_b</string><string>S3_thermometer</string></array>"
          "<key>IconImg</key><string>Image/icon.png</string><key>CentrePoint</key><string>384,480</string>"
          "<key>S3_soap</key><dict><key>img</key><string>soap.png</string><key>iconImg</key><string>i.png</string>"
          "<key>voiceoverFile</key><string>v.mp3</string><key>responsePoint</key><string>{0.5,0.5}</string>"
          "<key>responseRects</key><array><string>{{700,400},{200,140}}</string></array>"
          "<key>partItems</key><array><string>dirt.png</string><string>foam/foam</string></array>"
          "<key>OutIn</key><string>o</string><key>brushTarget</key><string>S3_bath</string>"
          "<key>particle</key><string>empty</string><key>particleLocation</key><string>{70}</string>"
          "<key>animation</key><string>soap/soap</string><key>armature</key><string>soap</string></dict>"
          "<key>S3_showerheads</key><dict><key>img</key><string>s.png</string></dict>"
          "<key>S1_b</key><dict><key>img</key><string>scanner.png</string><key>iconImg</key><string>i.png</string>"
          "<key>voiceoverFile</key><string>v.mp3</string><key>responsePoint</key><string>{0.5,1}</string>"
          "<key>responseRects</key><array><string>{{200,500},{100,100}}</string></array>"
          "<key>partItems</key><array/></dict>"
          "<key>S3_thermometer</key><dict><key>img</key><string>duck.png</string><key>iconImg</key><string>i.png</string>"
          "<key>voiceoverFile</key><string>v.mp3</string><key>responsePoint</key><string>{0.5,0.5}</string>"
          "<key>responseRects</key><array><string>{{500,290},{170,100}}</string></array><key>partItems</key><array/>"
          "<key>animation</key><string>duck/duck</string><key>armature</key><string>duck</string>"
          "<key>animationTargetPoint</key><string>{0,200}</string><key>sound</key><string>empty</string>"
          "<key>targetBone</key><string>empty</string></dict>"
          "</dict></plist>\n");
    const TreatmentCase c{"Character/bad_doc.plist", "baby1", {"S3_soap", "S3_showerheads", "S1_b", "S3_thermometer"}, {},
                          {{"S3_soap", "S3_showerheads"}}, "bg03_3"};
    mbtest::Harness h(packOptions());
    // Every picture is 100 x 100: the scanner's respond point is 50 above its centre.
    const TreatmentContent content =
        readTreatment(c, (dir / c.config).string(), [](const std::string&) { return engine::Size(100, 100); });
    const std::string all = joinLines(content.problems);
    for (const char* expected : {
             "ToolNames: does not offer exactly the scene's tools",
             "ToolNames: S3_soap must come before S3_showerheads",
             "CentrePoint: not a point",
             "S3_Towel: not a tool of the catalogue",
             "S3_soap: entry lacks \"sound\"",
             "S3_soap: \"particleLocation\" is not a point",
             "S3_soap: response rectangle {{700,400},{200,140}} is empty or leaves the 768 x 1024 design area",
             "S3_showerheads: has no response rectangle",
             "S3_soap: part item foam/foam is not a picture",
             "S3_soap: \"brushTarget\" S3_bath is not a tool of this scene",
             "S3_showerheads: entry lacks \"responseRects\"",
             "S1_b: held at or below y 360 its respond point reaches only y 410",
             "S3_thermometer: resting after {{500,290},{170,100}} its respond point is at (585, 540), off that rectangle",
         })
        EXPECT_NE(all.find(expected), std::string::npos) << "expected \"" << expected << "\" among:\n" << all;
    EXPECT_EQ(content.files.count("soap/soap.ExportJson"), 1u);
    EXPECT_EQ(content.files.count("dirt.png"), 1u);
}

TEST(TreatmentConfigs, EntriesAreCompleteAndNameFilesOfThePack) {
    Manifest m = readManifest();
    const std::set<std::string> manifest(m.paths.begin(), m.paths.end());
    mbtest::Harness h(packOptions());
    auto size = [&h](const std::string& picture) {
        int w = 0, ht = 0;
        return pngProblem(h, picture, &w, &ht).empty() ? engine::Size(float(w), float(ht)) : engine::Size();
    };
    for (const auto& c : kTreatments) {
        TreatmentContent content = readTreatment(c, kResources + "/" + c.config, size);
        std::vector<std::string> problems = content.problems;
        for (const auto& file : content.files) {
            if (!fs::is_regular_file(kResources + "/" + file)) problems.push_back(file + ": missing");
            if (!manifest.count(file)) problems.push_back(file + ": not in asset_paths.txt");
        }
        if (!manifest.count(c.config)) problems.push_back(std::string(c.config) + ": not in asset_paths.txt");
        EXPECT_TRUE(problems.empty()) << c.config << ":\n" << joinLines(problems);
    }
}

TEST(TreatmentConfigs, ArmaturesMovementsAndBonesTheGameNamesAreInTheExports) {
    mbtest::Harness h(packOptions());
    std::vector<ArmatureCase> cases = kGameArmatures;
    std::map<std::string, std::set<std::string>> patientBones;  // patient -> bones the entries name
    for (const auto& c : kTreatments) {
        TreatmentContent content = readTreatment(c, kResources + "/" + c.config, [](const std::string&) { return engine::Size(); });
        for (const auto& [prefix, name] : content.armatures) {
            const bool known = std::any_of(cases.begin(), cases.end(), [&](const ArmatureCase& a) { return a.prefix == prefix && a.armature == name; });
            if (!known) cases.push_back({prefix, name, {}, 1});
        }
        patientBones[c.patient].insert(content.bones.begin(), content.bones.end());
        for (auto& a : cases)
            if (a.armature == c.patient)
                for (const auto& move : c.patientMoves)
                    if (std::find(a.movements.begin(), a.movements.end(), move) == a.movements.end()) a.movements.push_back(move);
    }
    std::vector<std::string> problems;
    for (const auto& c : cases) {
        const ExportInfo info = readExport(h, c.prefix);
        const std::string where = c.prefix + ".ExportJson: ";
        if (!info.problem.empty()) {
            problems.push_back(where + info.problem);
            continue;
        }
        auto moves = info.movements.find(c.armature);
        if (!info.bones.count(c.armature)) {
            problems.push_back(where + "defines no armature \"" + c.armature + "\"");
            continue;
        }
        const std::vector<std::string> have = moves == info.movements.end() ? std::vector<std::string>() : moves->second;
        if (have.size() < c.minMovements)
            problems.push_back(where + c.armature + " has " + std::to_string(have.size()) + " movements, the game plays index " +
                               std::to_string(c.minMovements - 1));
        for (const auto& move : c.movements)
            if (std::find(have.begin(), have.end(), move) == have.end()) problems.push_back(where + c.armature + " has no movement \"" + move + "\"");
        auto same = info.identicalMovements.find(c.armature);
        if (same != info.identicalMovements.end())
            for (const auto& pair : same->second) problems.push_back(where + c.armature + " movements look the same: " + pair);
        auto bones = patientBones.find(c.armature);
        if (bones != patientBones.end())
            for (const auto& bone : bones->second)
                if (!info.bones.at(c.armature).count(bone)) problems.push_back(where + c.armature + " has no bone \"" + bone + "\"");
    }
    EXPECT_TRUE(problems.empty()) << joinLines(problems);
}

// Each response rectangle lies over the patient as the scene shows it (armature at "CentrePoint",
// idle movement): a good part of the rectangle's middle is drawn by the patient. The bath
// thermometer goes in the water beside the baby. The scene's layout (patient, rectangles, part
// items on their rectangles) is kept as a picture under the temporary directory for a person to
// look at.
const std::set<std::string> kOffPatientTools = {"S3_thermometer"};
// Legs and arms are thin: a third of the middle on the patient is enough.
constexpr float kOnPatient = 0.33f;

TEST(TreatmentConfigs, ResponseRectanglesLieOnThePatient) {
    mbtest::Harness h(packOptions());
    auto renderer = engine::SdlRenderer::createOffscreen(768, 1024);
    ASSERT_NE(renderer, nullptr);
    engine::Director& director = engine::Director::instance();
    director.setRenderer(renderer.get());
    director.setClearColor(engine::Color4B(0, 0, 0, 0));
    const std::string keep = (fs::temp_directory_path() / "mbtest-content").string();
    fs::create_directories(keep);
    std::vector<std::string> problems;
    for (const auto& c : kTreatments) {
        const Value root = engine::Plist::readFile(c.config);
        const std::string prefix = std::string("Character/") + c.patient + "/" + c.patient;
        auto& store = engine::ArmatureDataManager::instance();
        if (!store.addExport(prefix + "0.png", prefix + "0.plist", prefix + ".ExportJson")) {
            problems.push_back(std::string(c.config) + ": patient " + prefix + " does not load");
            continue;
        }
        engine::Scene* scene = engine::Scene::create();
        h.run(scene);
        engine::Armature* patient = engine::Armature::create(c.patient);
        if (!patient) {
            problems.push_back(std::string(c.config) + ": no armature " + c.patient + " in " + prefix + ".ExportJson");
            store.removeExport(prefix + ".ExportJson");
            continue;
        }
        patient->setPosition(engine::pointFromString(root["CentrePoint"].asString()));
        scene->addChild(patient, 2);
        patient->getAnimation()->playByIndex(0);
        h.step();
        auto covered = [&](const engine::Rect& r) {
            int in = 0, all = 0;
            for (int i = 1; i <= 5; ++i)
                for (int j = 1; j <= 5; ++j, ++all)
                    in += renderer->pixelAtPoint(engine::Vec2(r.minX() + r.size.width * (0.25f + 0.5f * i / 6),
                                                              r.minY() + r.size.height * (0.25f + 0.5f * j / 6))).a > 0;
            return float(in) / all;
        };
        for (const auto& key : root["ToolNames"].asArray()) {
            const Value& entry = root[key.asString()];
            for (const auto& text : entry["responseRects"].asArray()) {
                engine::Rect r;
                if (!engine::parseRect(text.asString(), r) || isZero(r)) continue;
                const float part = covered(r);
                if (!kOffPatientTools.count(key.asString()) && part < kOnPatient)
                    problems.push_back(std::string(c.config) + ": " + key.asString() + " rectangle " + text.asString() + " is " +
                                       std::to_string(int(part * 100)) + "% on the patient");
                // The layout picture: the rectangle, and the part item that sits on it.
                auto* box = engine::ColorLayer::create(engine::Color4B(255, 60, 60, 70), r.size.width, r.size.height);
                box->setPosition(r.origin);
                scene->addChild(box, 20);
            }
            const auto& rects = entry["responseRects"].asArray();
            const auto& items = entry["partItems"].asArray();
            for (size_t i = 0; i < std::min(rects.size(), items.size()); ++i) {
                engine::Rect r;
                if (items[i].asString().find(".png") == std::string::npos || !engine::parseRect(rects[i].asString(), r)) continue;
                if (auto* item = engine::Sprite::create(items[i].asString())) {
                    item->setPosition(r.midX(), r.midY());
                    scene->addChild(item, 9);
                }
            }
        }
        // Behind the patient its background, over it the strip's band, as the scene has them.
        const std::string bg = std::string("Image/Bg/S3/") + c.background + "/" + c.background;
        if (store.addExport(bg + "0.png", bg + "0.plist", bg + ".ExportJson"))
            if (engine::Armature* back = engine::Armature::create(c.background)) {
                back->setPosition(384, 512);
                scene->addChild(back, 1);
                back->getAnimation()->playByIndex(0);
            }
        if (auto* band = engine::Sprite::create(std::string("Image/Bg/S3/") + c.background + "_ban.png")) {
            band->setPosition(384, 518);
            scene->addChild(band, 5);
        }
        h.step();
        store.removeExport(bg + ".ExportJson");
        const std::string name = fs::path(c.config).stem().string() + ".png";
        EXPECT_TRUE(renderer->saveScreenshot(keep + "/" + name)) << name;
        store.removeExport(prefix + ".ExportJson");
    }
    director.setRenderer(nullptr);
    EXPECT_TRUE(problems.empty()) << joinLines(problems);
}

// The map's items open scene rows 0 to 4, the activities with a press highlight; each is a
// picture of the pack, lies on the map's picture, and no two items cover each other.
TEST(MapConfig, OneItemPerActivityLaidOutWithoutOverlap) {
    const std::string config = "Image/Bg/S2/MapLocation.plist";
    mbtest::Harness h(packOptions());
    const Value root = engine::Plist::readFile(config);
    ASSERT_TRUE(root.isDict()) << config << " does not parse";
    bool ok = false;
    const std::vector<std::string> names = strings(root["ItemNames"], ok);
    ASSERT_TRUE(ok) << "ItemNames is not an array of strings";
    EXPECT_EQ(names.size(), 6u) << "one item per activity: check-up, leisure room, bath, care, dress-up, the show";

    Manifest m = readManifest();
    const std::set<std::string> manifest(m.paths.begin(), m.paths.end());
    std::vector<std::string> problems;
    std::vector<std::pair<std::string, engine::Rect>> boxes;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        const Value& item = root["MapItem"][name];
        if (!item.isDict()) {
            problems.push_back(name + ": no MapItem entry");
            continue;
        }
        engine::Vec2 target, anchor, location;
        if (!engine::parsePoint(item["targetScene"].asString(), target)) problems.push_back(name + ": targetScene is not a point");
        else if (int(target.x) != int(i)) problems.push_back(name + ": targetScene names row " + std::to_string(int(target.x)) + ", the item opens row " + std::to_string(i));
        if (!engine::parsePoint(item["Acpoint"].asString(), anchor) || anchor.x < 0 || anchor.x > 1 || anchor.y < 0 || anchor.y > 1)
            problems.push_back(name + ": Acpoint is not an anchor point within {0,0}..{1,1}");
        if (!engine::parsePoint(item["Location"].asString(), location)) problems.push_back(name + ": Location is not a point");
        const std::string picture = name + ".png";
        if (!manifest.count(picture)) problems.push_back(picture + ": not in asset_paths.txt");
        int w = 0, ht = 0;
        const std::string problem = pngProblem(h, picture, &w, &ht);
        if (!problem.empty()) {
            problems.push_back(picture + ": " + problem);
            continue;
        }
        // Shown at scale 1.2, at (Location - (30, 220)) in the map's space (origin at its centre).
        const float sw = w * 1.2f, sh = ht * 1.2f;
        const engine::Rect box(location.x - 30 - anchor.x * sw, location.y - 220 - anchor.y * sh, sw, sh);
        // The map sits at (384, 525) on a 3:4 screen; the item must be on the screen.
        if (box.minX() + 384 < 0 || box.maxX() + 384 > 768 || box.minY() + 525 < 0 || box.maxY() + 525 > 1024)
            problems.push_back(name + ": off the screen");
        boxes.emplace_back(name, box);
    }
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j)
            if (overlaps(boxes[i].second, boxes[j].second)) problems.push_back(boxes[i].first + " overlaps " + boxes[j].first);

    // The items hang on the map armature: each lies on the map's picture. The open map, with every
    // item shown as if pressed, is kept under the temporary directory for a person to look at.
    const std::string map = "Image/Bg/S2/bg02/bg02";
    auto& store = engine::ArmatureDataManager::instance();
    auto renderer = engine::SdlRenderer::createOffscreen(768, 1024);
    engine::Scene* scene = engine::Scene::create();
    h.run(scene);
    engine::Armature* armature = nullptr;
    if (renderer && store.addExport(map + "0.png", map + "0.plist", map + ".ExportJson")) armature = engine::Armature::create("bg02");
    if (!armature) {
        problems.push_back(map + ": the map armature bg02 does not load");
    } else {
        engine::Director::instance().setRenderer(renderer.get());
        armature->setPosition(384, 525);
        scene->addChild(armature, 1);
        armature->getAnimation()->playByIndex(0);
        h.step();
        const engine::Rect drawn = armature->boundingBoxInArmature();
        for (const auto& [name, box] : boxes) {
            if (box.minX() < drawn.minX() || box.maxX() > drawn.maxX() || box.minY() < drawn.minY() || box.maxY() > drawn.maxY())
                problems.push_back(name + ": " + rectText(box) + " is not on the map's picture " + rectText(drawn));
            if (auto* item = engine::Sprite::create(name + ".png")) {
                item->setScale(1.2f);
                item->setAnchorPoint(engine::Vec2(0, 0));
                item->setPosition(box.origin);
                item->setOpacity(120);
                armature->addChild(item, 16);
            }
        }
        h.step();
        const std::string keep = (fs::temp_directory_path() / "mbtest-content").string();
        fs::create_directories(keep);
        EXPECT_TRUE(renderer->saveScreenshot(keep + "/map.png"));
        engine::Director::instance().setRenderer(nullptr);
        store.removeExport(map + ".ExportJson");
    }
    if (!manifest.count(config)) problems.push_back(config + ": not in asset_paths.txt");
    EXPECT_TRUE(problems.empty()) << config << ":\n" << joinLines(problems);
}

}  // namespace
