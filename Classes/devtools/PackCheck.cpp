/*
 * Checks the files of a content pack by loading them through the engine's readers and by comparing
 * the configurations with rules kept in the tables here. Single-file checks return a text that is
 * empty when nothing is wrong; the treatment, map, armature and list checks gather Problem
 * records. checkPack runs the file checks over the manifest, adds the configuration checks and
 * drops repeated lines. The checks share the engine's global caches and one log capture: a loader
 * call is bracketed by a mark in the log, so that the engine's own reason can be added to the
 * problem.
 */
#include "devtools/PackCheck.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/anim/ExportReader.h"
#include "engine/base/Parse.h"
#include "engine/base/RefPtr.h"
#include "engine/data/FileUtils.h"
#include "engine/data/Plist.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture.h"
#include "leisure/ListConfig.h"
#include "leisure/ListTableViewNode.h"
#include "leisure/ListTableViewNode1.h"

namespace packcheck {

using engine::Value;

// An empty key drops its part of the line: "a.plist: missing" against "a.plist: ToolNames: more
// than 12 tools". checkPack also uses this text to tell whether two problems are the same.
std::string problemLine(const Problem& p) {
    return p.file + ": " + (p.key.empty() ? std::string() : p.key + ": ") + p.what;
}

std::vector<std::string> problemLines(const std::vector<Problem>& problems) {
    std::vector<std::string> out;
    for (const auto& p : problems) out.push_back(problemLine(p));
    return out;
}

bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Binary mode keeps the bytes as they are, which the MP3 check relies on for its offsets. When the
// file cannot be opened, `out` is left untouched.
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
std::string engineSays(const engine::LogCapture& h, std::size_t mark) {
    const auto& lines = h.lines();
    // The result is empty when nothing was logged, so callers append it without a test. The mark
    // has to be taken before the call that may fail.
    return lines.size() > mark ? " (" + lines.back() + ")" : std::string();
}

bool isZero(const engine::Rect& r) { return r.origin.x == 0 && r.origin.y == 0 && r.size.width == 0 && r.size.height == 0; }

// Overlap of the insides: rectangles that only touch do not overlap.
bool overlaps(const engine::Rect& a, const engine::Rect& b) {
    // Strict comparisons make the rule hold: spans 0..10 and 10..20 fail on 10 < 10 and do not
    // count.
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

std::string rectText(const engine::Rect& r) {
    char buf[96];
    // %g writes whole numbers without decimals, so the text looks like the rectangles in the
    // configurations.
    std::snprintf(buf, sizeof buf, "{{%g,%g},{%g,%g}}", r.origin.x, r.origin.y, r.size.width, r.size.height);
    return buf;
}

// ---------------------------------------------------------------------------------------------
// Sounds: decoded whole by SDL_mixer on the dummy audio driver.

SoundDecoder::SoundDecoder() {
    // The old hint is copied into a string before it is replaced, as the pointer belongs to SDL.
    // The separate flag tells an unset hint from one set to an empty text, so that the destructor
    // can restore either.
    const char* driver = SDL_GetHint(SDL_HINT_AUDIODRIVER);
    m_driverHint = driver ? driver : "";
    m_hadDriverHint = driver != nullptr;
    // This has to come before the audio subsystem starts, because SDL reads the hint when it
    // chooses the driver. With the dummy driver no sound card is needed.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        m_error = std::string("SDL audio: ") + SDL_GetError();
        return;
    }
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(22050, AUDIO_S16SYS, 1, 1024) != 0) {
        m_error = std::string("Mix_OpenAudio: ") + Mix_GetError();
        // Undone here because the destructor closes audio only when m_open is set, and it stays
        // unset on this path.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Uint16 format = 0;
    // The device may have been opened with another format than the one asked for. Chunks are
    // converted to the real one, so seconds() must divide by these values and not by the request.
    Mix_QuerySpec(&m_rate, &format, &m_channels);
    m_bytesPerSample = SDL_AUDIO_BITSIZE(format) / 8;
    m_open = true;
}

SoundDecoder::~SoundDecoder() {
    if (m_open) {
        // Closed in the reverse order of the constructor: the device first, then the mixer, then
        // the subsystem under both.
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // This runs even when opening failed, since the hint was changed before anything could go
    // wrong.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, m_hadDriverHint ? m_driverHint.c_str() : nullptr);
}

// Returns the playing time, or -1 with the reason in `why`. A decoder that did not open gives its
// stored error for each sound instead of failing once at the start.
double SoundDecoder::seconds(const std::string& bytes, std::string& why) const {
    if (!m_open) {
        why = m_error;
        return -1;
    }
    // SDL reads straight from this memory without copying it, so `bytes` has to stay in place
    // until the chunk has been decoded.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 hands the stream over to the mixer, which closes it on success and on failure; freeing
    // it here as well would be a double free.
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
        why = std::string("does not decode: ") + Mix_GetError();
        return -1;
    }
    // `alen` counts decoded bytes in the device format. At 22050 Hz, one channel and 2 bytes a
    // sample, 44100 bytes are 44100 / (22050 * 1 * 2) = 1 second.
    const double s = double(chunk->alen) / (double(m_rate) * m_channels * m_bytesPerSample);
    Mix_FreeChunk(chunk);
    return s;
}

// Layer III bit rates in kbit/s by index, for MPEG 1 and for MPEG 2 / 2.5.
const int kBitratesV1[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
// The zeros at index 0 and 15 are placeholders that keep the positions right; mp3FrameLength turns
// both indexes away before it looks here.
const int kBitratesV2[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
// These are the MPEG 1 rates; the rates of the other versions are derived from them by division.
// There is no fourth entry because index 3 is reserved and refused first.
const int kSampleRates[3] = {44100, 48000, 32000};

// Length in bytes of the MPEG Layer III frame whose header starts at `p`, or 0 if it is none.
size_t mp3FrameLength(const unsigned char* p) {
    // A frame starts with eleven set bits: the whole first byte and the top three of the second.
    // The function reads three bytes from `p`, so the caller must have made sure they exist.
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return 0;
    const int version = (p[1] >> 3) & 3;  // 0 = 2.5, 1 reserved, 2 = 2, 3 = 1
    const int layer = (p[1] >> 1) & 3;    // 1 = III
    const int bitrateIndex = p[2] >> 4;
    const int rateIndex = (p[2] >> 2) & 3;
    const int padding = (p[2] >> 1) & 1;
    // Reserved or unusable field values are refused together, which also keeps the table lookups
    // below in range and the division away from zero.
    if (version == 1 || layer != 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return 0;
    int rate = kSampleRates[rateIndex];
    // MPEG 2 halves the MPEG 1 rate and 2.5 quarters it, so index 0 means 44100, 22050 or 11025.
    if (version == 2) rate /= 2;
    if (version == 0) rate /= 4;
    const int kbps = (version == 3 ? kBitratesV1 : kBitratesV2)[bitrateIndex];
    // A Layer III frame holds 1152 samples in MPEG 1 and 576 in the others; divided by 8 bits a
    // byte that gives 144 and 72.
    const int factor = version == 3 ? 144 : 72;
    // The header FF FB 90 reads as MPEG 1, 128 kbit/s, 44100 Hz, no padding: 144 * 128 * 1000 /
    // 44100 = 417 bytes after the integer division. With the padding bit set it would be 418.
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
        // The four size bytes carry seven bits each, so a set top bit means this is no valid size
        // and the offset computed from it would be meaningless.
        for (int i = 6; i < 10; ++i)
            if (bytes[i] & 0x80) return "has a malformed ID3 tag size";
        // Each byte is worth 128 times the next: 00 00 02 01 gives 2 * 128 + 1 = 257.
        const size_t tag = (size_t(bytes[6]) << 21) | (size_t(bytes[7]) << 14) | (size_t(bytes[8]) << 7) | bytes[9];
        // The size leaves out the ten header bytes, and a footer, announced by flag 0x10, adds ten
        // more. With a size of 257 and no footer the search starts at 267.
        pos = 10 + tag + ((bytes[5] & 0x10) ? 10 : 0);
        while (pos < data.size() && bytes[pos] == 0) ++pos;  // tag padding
    }
    // This guards the header read below. It also catches a tag that claims more bytes than the
    // file has, because `pos` then lies past the end.
    if (pos + 4 > data.size()) return "has no audio frame";
    const size_t length = mp3FrameLength(bytes + pos);
    if (length == 0) return "does not start with an MPEG Layer III frame header";
    if (pos + length > data.size()) return "ends inside its first frame";
    // Bytes that look like one header can turn up by chance, so a second header is expected
    // exactly where the first frame ends. The test applies only when four bytes are left there,
    // and a file of a single frame passes.
    if (pos + length + 4 <= data.size() && mp3FrameLength(bytes + pos + length) == 0)
        return "has a second frame that does not follow the first";
    std::string why;
    // The whole file goes to the decoder, tag included, because header checks alone say nothing
    // about whether the audio data can be decoded.
    const double s = decoder.seconds(data, why);
    if (s < 0) return why;
    // Limits in seconds, both inclusive: 0.05 and 60 themselves are accepted.
    if (s < 0.05 || s > 60) return "decodes to " + std::to_string(s) + " s, not a short sound";
    return {};
}

// ---------------------------------------------------------------------------------------------
// Pictures, property lists, sprite sheets, particle files and armature exports, through the engine.

std::string pngProblem(const engine::LogCapture& h, const std::string& path, int* width, int* height) {
    // The presence test comes first so that a missing file is reported as such and not as a
    // decoding failure.
    if (!engine::FileUtils::instance().exists(path)) return "missing";
    const std::size_t mark = h.lines().size();
    engine::RefPtr<engine::Texture> texture(engine::Texture::createWithFile(path));
    if (!texture) return "does not decode" + engineSays(h, mark);
    if (texture->width() <= 0 || texture->height() <= 0) return "decodes to an empty picture";
    // Both outputs are optional and are written only on success, so callers that want zero for a
    // bad picture must set them beforehand.
    if (width) *width = texture->width();
    if (height) *height = texture->height();
    return {};
}

std::string plistProblem(const engine::LogCapture& h, const std::string& path) {
    if (!engine::FileUtils::instance().exists(path)) return "missing";
    const std::size_t mark = h.lines().size();
    const Value root = engine::Plist::readFile(path);
    // A null root means the reader failed, so the engine's reason is added. A root of another type
    // was read properly and needs no such reason.
    if (root.isNull()) return "does not parse as a property list" + engineSays(h, mark);
    if (!root.isDict()) return "is not a dictionary";
    return {};
}

// A sprite sheet with its picture: every frame lies inside the picture.
std::string sheetProblem(const engine::LogCapture& h, const std::string& plist, const std::string& picture) {
    if (!engine::FileUtils::instance().exists(plist)) return "missing";
    const std::size_t mark = h.lines().size();
    auto& frames = engine::SpriteFrameCache::instance();
    // Frames left from an earlier load of the same sheet are dropped, so that what is looked up
    // below comes from this load with this picture.
    frames.removeSpriteFramesFromFile(plist);
    if (!frames.addSpriteFramesWithFile(plist, picture)) return "does not load as a sprite sheet" + engineSays(h, mark);
    std::vector<std::string> bad;
    // The names are read from the file itself and not from the cache, so a frame the cache did not
    // take in is noticed. The value is a copy because the document it comes from is a temporary.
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
        // A rotated frame states its upright size but lies on its side in the picture: a 30 by 50
        // frame covers 50 by 30 there.
        if (frame->isRotated()) std::swap(r.size.width, r.size.height);
        // The null test stands first because the later terms use the texture. Edges equal to the
        // picture's own size are still inside.
        if (!t || r.minX() < 0 || r.minY() < 0 || r.maxX() > t->width() || r.maxY() > t->height() || r.size.width <= 0 ||
            r.size.height <= 0)
            bad.push_back("frame " + name + " " + rectText(r) + " is not inside the picture");
    }
    // The cache is global, so the sheet is taken out again before the next file is checked. This
    // has to follow the loop, which still looks its frames up.
    frames.removeSpriteFramesFromFile(plist);
    std::string all;
    for (const auto& b : bad) all += (all.empty() ? "" : "; ") + b;
    return all;
}

std::string particleProblem(const engine::LogCapture& h, const std::string& path) {
    if (!engine::FileUtils::instance().exists(path)) return "missing";
    const std::size_t mark = h.lines().size();
    engine::RefPtr<engine::ParticleSystem> effect(engine::ParticleSystem::create(path));
    if (!effect) return "does not load as a particle effect" + engineSays(h, mark);
    if (effect->getTotalParticles() <= 0) return "emits no particles";
    // An effect whose picture fails still loads with the default texture, so the only sign of the
    // failure is that its texture is that shared one.
    if (effect->getTexture() == engine::ParticleSystem::defaultTexture())
        return "its texture does not load, the built-in dot would be drawn" + engineSays(h, mark);
    return {};
}


// A movement's key frames as text, without its name: two movements with the same text look alike.
std::string movementLooks(const engine::MovementData& m) {
    std::ostringstream out;
    out << m.duration << (m.loop ? "L" : "") << "|";
    std::vector<const engine::MovementBoneData*> bones;
    for (const auto& b : m.bones) bones.push_back(&b);
    // Bones are sorted by name so that two movements listing the same bones in a different order
    // give the same text. Pointers are sorted, which leaves the movement data as it is.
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
ExportInfo readExport(const engine::LogCapture& h, const std::string& prefix) {
    ExportInfo info;
    // The order of the list below matters a little: the ExportJson is tested first, so its absence
    // is reported as plain "missing", and a missing companion is reported by its name.
    const std::string json = prefix + ".ExportJson", picture = prefix + "0.png", sheet = prefix + "0.plist";
    for (const auto& f : {json, picture, sheet})
        if (!engine::FileUtils::instance().exists(f)) {
            info.problem = f == json ? "missing" : f + " missing";
            return info;
        }
    const std::size_t mark = h.lines().size();
    // The export is read twice: once here for its definitions, which say what ought to exist, and
    // once through the store, which shows what the engine really makes of it.
    auto data = engine::ExportReader::readFile(json);
    auto& store = engine::ArmatureDataManager::instance();
    // A copy loaded earlier is taken out first, so that the result depends on the files on disk.
    store.removeExport(json);
    if (!data || !store.addExport(picture, sheet, json)) {
        info.problem = "does not load as an armature export" + engineSays(h, mark);
        return info;
    }
    std::vector<std::string> bad;
    if (data->armatures.empty()) bad.push_back("defines no armature");
    for (const auto& armature : data->armatures) {
        const std::string& name = armature->name;
        // The armature is made only to see whether that works and is released at the end of each
        // round, before the export leaves the store.
        engine::RefPtr<engine::Armature> node(engine::Armature::create(name));
        if (!node) bad.push_back("armature " + name + " cannot be made" + engineSays(h, mark));
        // The entry is made even for an armature without bones, because armatureProblems takes its
        // presence to mean that the armature exists.
        auto& bones = info.bones[name];
        for (const auto& bone : armature->bones) {
            bones.insert(bone.name);
            // Only displays of type 0 are looked up as sprite frames; other types are passed over.
            for (const auto& display : bone.displays)
                if (display.displayType == 0 && !engine::SpriteFrameCache::instance().hasSpriteFrame(display.name))
                    bad.push_back("bone " + bone.name + " shows " + display.name + ", which is not a frame of " + sheet);
        }
        auto animation = store.animationData(name);
        if (!animation || animation->movements.empty()) {
            bad.push_back("armature " + name + " has no movement");
            continue;
        }
        // `emplace` keeps the first movement with a given look. If "cry" and "no" both look like
        // "smile", the pairs are "smile = cry" and "smile = no", each against the first.
        std::map<std::string, std::string> seen;  // looks -> first movement name
        for (const auto& movement : animation->movements) {
            info.movements[name].push_back(movement.name);
            if (movement.duration <= 0) bad.push_back("movement " + name + "/" + movement.name + " has no length");
            auto [it, fresh] = seen.emplace(movementLooks(movement), movement.name);
            if (!fresh) info.identicalMovements[name].insert(it->second + " = " + movement.name);
        }
    }
    // Placed after the loop because making armatures, finding frames and reading animations all
    // need the export loaded.
    store.removeExport(json);
    for (const auto& b : bad) info.problem += (info.problem.empty() ? "" : "; ") + b;
    return info;
}

// These are the same three names that readExport builds from a prefix; the two have to change
// together.
std::vector<std::string> exportFiles(const std::string& prefix) {
    return {prefix + ".ExportJson", prefix + "0.png", prefix + "0.plist"};
}

// ---------------------------------------------------------------------------------------------
// The list of asset paths.


Manifest parseManifest(const std::string& text) {
    Manifest m;
    std::istringstream in(text);
    std::set<std::string> seen;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Comments and blank lines are counted too, so the number in a message is the one an
        // editor shows.
        ++number;
        if (line.empty() || line[0] == '#') continue;
        const std::string where = "line " + std::to_string(number) + " \"" + line + "\": ";
        // One problem at most is reported for a line, and only a line that passes every test
        // reaches `paths`. A carriage return from Windows line ends stays on the line after
        // getline and is reported here. The casts are needed because isspace is undefined for
        // negative char values.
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

// An unreadable file gives an empty list with one problem, so callers can treat it like any other
// manifest.
Manifest readManifest(const std::string& file) {
    std::string text;
    if (!readFile(file, text)) {
        Manifest m;
        m.problems.push_back("cannot read " + file);
        return m;
    }
    return parseManifest(text);
}

bool isParticlePath(const std::string& relative) {
    // `compare` with a length works on shorter names too: it takes what is there and finds it
    // unequal.
    return relative.compare(0, 9, "Particle/") == 0 || endsWith(relative, "_particle.plist");
}

// What is wrong with the asset at `relative` (empty when nothing is), chosen by its kind.
std::string assetProblem(const engine::LogCapture& h, const SoundDecoder& sounds, const std::string& relative,
                         const std::set<std::string>& exportPrefixes) {
    // The order of the tests matters for property lists: the sheet of an export is recognised
    // first, then particle files, and what is left is checked as a plain dictionary.
    if (endsWith(relative, ".png")) return pngProblem(h, relative);
    // The sound is read with a plain file stream and not through the engine, so it needs the full
    // path.
    if (endsWith(relative, ".mp3")) return mp3Problem(engine::FileUtils::instance().fullPathFor(relative), sounds);
    // ".ExportJson" has 11 characters, and cutting them off leaves the export's prefix.
    if (endsWith(relative, ".ExportJson")) return readExport(h, relative.substr(0, relative.size() - 11)).problem;
    // For "x/sph0.plist" cutting 7 characters gives the prefix "x/sph", which must belong to a
    // known export; cutting 6 keeps the digit and gives the picture "x/sph0.png".
    if (endsWith(relative, "0.plist") && exportPrefixes.count(relative.substr(0, relative.size() - 7)))
        return sheetProblem(h, relative, relative.substr(0, relative.size() - 6) + ".png");
    if (endsWith(relative, ".plist")) return isParticlePath(relative) ? particleProblem(h, relative) : plistProblem(h, relative);
    // Other kinds of file are only checked for being there.
    return engine::FileUtils::instance().exists(relative) ? std::string() : "missing";
}


// ---------------------------------------------------------------------------------------------
// Treatment configurations

// The keys each tool reads from its entry, beside those every entry has.
const std::vector<std::string> kEntryKeys = {"img", "iconImg", "voiceoverFile", "responsePoint", "responseRects"};
// The keys are spelled exactly as the entries spell them, "amture" included. An empty list means
// that the tool needs only the common keys. A tool without a row is reported as unknown and its
// entry is not examined, so a tool added to a treatment needs a row here as well.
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
// Each of these is parsed as a point when an entry has it, whichever tool the entry belongs to.
const std::set<std::string> kPointKeys = {"responsePoint", "TargetPoint", "animationTargetPoint", "particleLocation"};
// Tools that cannot be lifted above a height while they are dragged: their respond point must
// still reach a response rectangle from there.
const std::map<std::string, float> kHeightLimits = {{"S1_b", 360}, {"S1_stethoscope", 400}};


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


// The word "empty" in a configuration stands for no value, just as a blank text does.
bool isNone(const std::string& value) { return value.empty() || value == "empty"; }

// The strings of an array value; `ok` is false when it is not an array of strings.
std::vector<std::string> strings(const engine::Value& v, bool& ok) {
    // An item of another type clears `ok` but still takes its place in the result, so positions
    // match the array; mapProblems uses the position as a row number.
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
TreatmentContent readTreatment(const TreatmentCase& c, const std::string& path, const PictureSize& pictureSize) {
    TreatmentContent out;
    auto problem = [&out](const std::string& where, const std::string& what) { out.problems.push_back(where + ": " + what); };
    const Value root = engine::Plist::readFile(path);
    if (!root.isDict()) {
        // Here the key is the file itself; split() recognises that and leaves the key out of the
        // final line.
        problem(c.config, "missing or not a dictionary");
        return out;
    }
    bool ok = false;
    out.toolNames = strings(root["ToolNames"], ok);
    if (!ok || out.toolNames.empty()) problem("ToolNames", "missing or not an array of strings");
    // A completion reports the tool's index, and index 12 is the code that does not complete.
    if (out.toolNames.size() >= 13) problem("ToolNames", "more than 12 tools");
    std::set<std::string> listed(out.toolNames.begin(), out.toolNames.end());
    // Comparing sets finds missing and foreign tools but not repeated ones, since a set keeps one
    // copy. The sizes find those: names A, A, B give a set of 2 against a list of 3.
    if (listed != std::set<std::string>(c.tools.begin(), c.tools.end()) || listed.size() != out.toolNames.size())
        problem("ToolNames", "does not offer exactly the scene's tools, each once");
    auto place = [&](const std::string& key) { return std::find(out.toolNames.begin(), out.toolNames.end(), key); };
    // The pair is judged only when both tools are listed, because a missing one has already been
    // reported above.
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
        // A missing key is reported in this loop. The checks of tool-specific keys further down
        // test `has` first, so that they do not report the same gap again.
        std::vector<std::string> keys = kEntryKeys;
        keys.insert(keys.end(), toolKeys->second.begin(), toolKeys->second.end());
        for (const auto& k : keys)
            if (!entry.has(k)) problem(key, "entry lacks \"" + k + "\"");

        auto text = [&](const std::string& k) { return entry[k].asString(); };
        for (const char* k : {"img", "iconImg", "voiceoverFile"}) {
            if (text(k).empty()) problem(key, std::string("\"") + k + "\" is empty");
            else out.files.insert(text(k));
        }
        // These may hold "empty" for nothing, unlike the three texts above, which must name a
        // file.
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
            // The rectangle is added before its bounds are judged, so a misplaced one gives its
            // own message but not "has no response rectangle" as well.
            targets.push_back(rect);
            if (rect.size.width <= 0 || rect.size.height <= 0 || rect.minX() < 0 || rect.minY() < 0 || rect.maxX() > 768 ||
                rect.maxY() > 1024)
                problem(key, "response rectangle " + r + " is empty or leaves the 768 x 1024 design area");
        }
        if (targets.empty()) problem(key, "has no response rectangle");

        auto limit = kHeightLimits.find(key);
        engine::Vec2 respond;
        if (limit != kHeightLimits.end() && !targets.empty() && engine::parsePoint(text("responsePoint"), respond)) {
            // The respond point is a fraction of the picture, with 0.5 at the centre the tool is
            // held by. With a limit of 360, a respond point at 0.9 and a picture 200 high, it
            // reaches 360 + 0.4 * 200 = 440, so a rectangle starting at y 450 is out of reach. A
            // picture that does not load has height 0, which leaves the limit itself.
            const float highest = limit->second + (respond.y - 0.5f) * pictureSize(text("img")).height;
            // One rectangle within reach is enough for the tool to work, so others may lie higher.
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
        // A width of zero means that the picture did not load; the position would be meaningless,
        // and the picture gets its own problem when the named files are checked.
        if (entry.has("animationTargetPoint") && engine::parsePoint(text("animationTargetPoint"), offset) && size.width > 0 &&
            engine::parsePoint(text("responsePoint"), respond))
            for (const auto& r : targets) {
                // Take the rectangle {{100,100},{200,100}} with its centre at (200, 150), the
                // offset (0, -50), a respond point of (0.5, 1) and a picture of 40 by 120. The tip
                // is at x 200 and y 150 - 50 + 60 = 160, inside the rectangle.
                const engine::Vec2 tip(r.midX() + offset.x + (respond.x - 0.5f) * size.width,
                                       r.midY() + offset.y + (respond.y - 0.5f) * size.height);
                if (!r.containsPoint(tip))
                    problem(key, "resting after " + rectText(r) + " its respond point is at (" + std::to_string(int(tip.x)) + ", " +
                                     std::to_string(int(tip.y)) + "), off that rectangle");
            }

        if (entry.has("animation")) {
            const std::string prefix = text("animation");
            // The files are collected for the presence check, and the pair of prefix and armature
            // name for armatureProblems, which loads the export.
            for (const auto& f : exportFiles(prefix)) out.files.insert(f);
            out.armatures.emplace_back(prefix, text("armature"));
        }
        if (entry.has("partItems")) {
            const std::vector<std::string> items = strings(entry["partItems"], ok);
            if (!ok) problem(key, "\"partItems\" is not an array of strings");
            for (const auto& item : items) {
                // The text ".png" anywhere in the item makes it a picture. Other items are taken
                // as export prefixes, which only the tools in kArmatureItemTools may use.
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
        // Bones cannot be checked here, as the patient's armature is not loaded; armatureProblems
        // compares them with it later.
        for (const char* k : {"bone", "targetBone"})
            if (entry.has(k) && !isNone(text(k))) out.bones.insert(text(k));
    }
    return out;
}

// Each row gives the export prefix, the armature's name, the movements played by name and the
// least number of movements. A least number of 3 means that indexes 0 to 2 are played.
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

// The returned function keeps a reference to the log capture, so the capture must outlive it. A
// picture with any problem gives a zero size, and its text is dropped here.
PictureSize packPictureSize(const engine::LogCapture& log) {
    return [&log](const std::string& picture) {
        int w = 0, h = 0;
        return pngProblem(log, picture, &w, &h).empty() ? engine::Size(float(w), float(h)) : engine::Size();
    };
}

namespace {

// "key: what" from the configuration readers into a problem of `file`.
Problem split(const std::string& file, const std::string& line) {
    // The first ": " separates the two parts, so a later one stays in the message. "S1_b: has no
    // entry" becomes the key "S1_b" and the text "has no entry".
    const size_t colon = line.find(": ");
    if (colon == std::string::npos) return {file, "", line};
    const std::string key = line.substr(0, colon);
    return {file, key == file ? std::string() : key, line.substr(colon + 2)};
}

// A file a configuration names: present and loading the way the game loads it.
void checkNamedFile(const engine::LogCapture& log, const SoundDecoder& sounds, const std::string& config,
                    const std::string& file, const std::set<std::string>* manifest, std::vector<Problem>& out) {
    std::set<std::string> prefixes;
    if (endsWith(file, "0.plist")) {
        const std::string prefix = file.substr(0, file.size() - 7);
        // No list of exports is at hand here, so the disk is asked whether the sheet belongs to
        // one.
        if (engine::FileUtils::instance().exists(prefix + ".ExportJson")) prefixes.insert(prefix);
    }
    // Exports are checked whole with their armatures; here only that their files are there.
    const std::string problem = endsWith(file, ".ExportJson") || !prefixes.empty()
                                    ? (engine::FileUtils::instance().exists(file) ? std::string() : "missing")
                                    : assetProblem(log, sounds, file, prefixes);
    // A file can give two problems, a broken content and a missing listing, since the two tests do
    // not depend on each other.
    if (!problem.empty()) out.push_back({file, "", problem + " (named by " + config + ")"});
    if (manifest && !manifest->count(file)) out.push_back({file, "", "not in asset_paths.txt"});
}

}  // namespace

std::vector<Problem> treatmentProblems(const engine::LogCapture& log, const SoundDecoder& sounds,
                                       const std::set<std::string>* manifest) {
    std::vector<Problem> out;
    const PictureSize size = packPictureSize(log);
    for (const auto& c : kTreatments) {
        // The full path is used for reading, while problems carry the short name, which is also
        // the name the manifest lists.
        const TreatmentContent content =
            readTreatment(c, engine::FileUtils::instance().fullPathFor(c.config), size);
        for (const auto& line : content.problems) out.push_back(split(c.config, line));
        for (const auto& file : content.files) checkNamedFile(log, sounds, c.config, file, manifest, out);
        if (manifest && !manifest->count(c.config)) out.push_back({c.config, "", "not in asset_paths.txt"});
    }
    return out;
}

std::vector<Problem> armatureProblems(const engine::LogCapture& log) {
    // A copy of the table, as the exports and movements that the treatments name are added to it
    // below.
    std::vector<ArmatureCase> cases = kGameArmatures;
    std::map<std::string, std::set<std::string>> patientBones;  // patient -> bones the entries name
    for (const auto& c : kTreatments) {
        // Only the armatures and bones are used from this reading, so picture sizes can be zero
        // and the problems are ignored; treatmentProblems reports them with real sizes.
        TreatmentContent content = readTreatment(c, engine::FileUtils::instance().fullPathFor(c.config),
                                                 [](const std::string&) { return engine::Size(); });
        for (const auto& [prefix, name] : content.armatures) {
            // Prefix and armature must both match, because one export can hold several armatures.
            const bool known = std::any_of(cases.begin(), cases.end(),
                                           [&](const ArmatureCase& a) { return a.prefix == prefix && a.armature == name; });
            // An export known only from a configuration has no movements named for it but must
            // have at least one.
            if (!known) cases.push_back({prefix, name, {}, 1});
        }
        // Two configurations share the patient "baby1", so the bones are merged and the armature
        // has to have those of both.
        patientBones[c.patient].insert(content.bones.begin(), content.bones.end());
        // The movements go to each case with the patient's armature name, and those already listed
        // are not added twice.
        for (auto& a : cases)
            if (a.armature == c.patient)
                for (const auto& move : c.patientMoves)
                    if (std::find(a.movements.begin(), a.movements.end(), move) == a.movements.end()) a.movements.push_back(move);
    }
    std::vector<Problem> problems;
    for (const auto& c : cases) {
        const ExportInfo info = readExport(log, c.prefix);
        const std::string file = c.prefix + ".ExportJson";
        if (!info.problem.empty()) {
            problems.push_back({file, "", info.problem});
            // An export with a problem of its own is not examined further, since its lists may be
            // incomplete and would give misleading follow-up problems.
            continue;
        }
        // This also protects the `at` call at the end of the loop, which would throw for an
        // armature that is not there.
        if (!info.bones.count(c.armature)) {
            problems.push_back({file, c.armature, "no such armature"});
            continue;
        }
        auto moves = info.movements.find(c.armature);
        // An armature without movements has no entry in the map and counts as an empty list, so
        // the checks below report each expected movement.
        const std::vector<std::string> have = moves == info.movements.end() ? std::vector<std::string>() : moves->second;
        if (have.size() < c.minMovements)
            problems.push_back({file, c.armature,
                                "has " + std::to_string(have.size()) + " movements, the game plays index " +
                                    std::to_string(c.minMovements - 1)});
        for (const auto& move : c.movements)
            if (std::find(have.begin(), have.end(), move) == have.end())
                problems.push_back({file, c.armature, "has no movement \"" + move + "\""});
        auto same = info.identicalMovements.find(c.armature);
        if (same != info.identicalMovements.end())
            for (const auto& pair : same->second) problems.push_back({file, c.armature, "movements look the same: " + pair});
        auto bones = patientBones.find(c.armature);
        if (bones != patientBones.end())
            for (const auto& bone : bones->second)
                if (!info.bones.at(c.armature).count(bone)) problems.push_back({file, c.armature, "has no bone \"" + bone + "\""});
    }
    return problems;
}

const char* const kMapConfig = "Image/Bg/S2/MapLocation.plist";

std::vector<Problem> mapProblems(const engine::LogCapture& log, const std::set<std::string>* manifest,
                                 std::vector<MapItemBox>* boxesOut) {
    const std::string config = kMapConfig;
    std::vector<Problem> problems;
    auto problem = [&](const std::string& key, const std::string& what) { problems.push_back({config, key, what}); };
    const Value root = engine::Plist::readFile(config);
    if (!root.isDict()) {
        problem("", "missing or not a dictionary");
        return problems;
    }
    bool ok = false;
    const std::vector<std::string> names = strings(root["ItemNames"], ok);
    if (!ok || names.empty()) problem("ItemNames", "missing or not an array of strings");
    std::vector<MapItemBox> boxes;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        // Names come from the array and details from the "MapItem" dictionary, so an item listed
        // without details shows up here.
        const Value& item = root["MapItem"][name];
        if (!item.isDict()) {
            problem("MapItem/" + name, "no entry");
            continue;
        }
        engine::Vec2 target, anchor, location;
        // The x part of the point is a row number and must equal the item's place in the list: the
        // third name has index 2 and needs x 2.
        if (!engine::parsePoint(item["targetScene"].asString(), target)) problem("MapItem/" + name, "targetScene is not a point");
        else if (int(target.x) != int(i))
            problem("MapItem/" + name,
                    "targetScene names row " + std::to_string(int(target.x)) + ", the item opens row " + std::to_string(i));
        if (!engine::parsePoint(item["Acpoint"].asString(), anchor) || anchor.x < 0 || anchor.x > 1 || anchor.y < 0 || anchor.y > 1)
            problem("MapItem/" + name, "Acpoint is not an anchor point within {0,0}..{1,1}");
        if (!engine::parsePoint(item["Location"].asString(), location)) problem("MapItem/" + name, "Location is not a point");
        const std::string picture = name + ".png";
        if (manifest && !manifest->count(picture)) problems.push_back({picture, "", "not in asset_paths.txt"});
        int w = 0, ht = 0;
        const std::string bad = pngProblem(log, picture, &w, &ht);
        if (!bad.empty()) {
            problems.push_back({picture, "", bad + " (named by " + config + ")"});
            // Without a picture size there is no box, so the item takes no part in the screen and
            // overlap tests.
            continue;
        }
        // Shown at scale 1.2, at (Location - (30, 220)) in the map's space (origin at its centre).
        const float sw = w * 1.2f, sh = ht * 1.2f;
        // The anchor's share of the scaled size is taken off to get the lower left corner. A 100
        // by 50 picture at Location (130, 320) with the anchor (0.5, 0.5) is 120 by 60 when
        // scaled, so its corner is at 130 - 30 - 60 = 40 and 320 - 220 - 30 = 70.
        const engine::Rect box(location.x - 30 - anchor.x * sw, location.y - 220 - anchor.y * sh, sw, sh);
        // The map sits at (384, 525) on a 3:4 screen; the item must be on the screen.
        if (box.minX() + 384 < 0 || box.maxX() + 384 > 768 || box.minY() + 525 < 0 || box.maxY() + 525 > 1024)
            problem("MapItem/" + name, "off the screen");
        boxes.push_back({name, box});
    }
    // Starting `j` after `i` compares each pair once and no box with itself; the problem is filed
    // under the item that comes first.
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j)
            if (overlaps(boxes[i].box, boxes[j].box)) problem("MapItem/" + boxes[i].name, "overlaps " + boxes[j].name);
    if (manifest && !manifest->count(config)) problem("", "not in asset_paths.txt");
    // Filled only when the configuration could be read; the early return above leaves the caller's
    // vector unchanged.
    if (boxesOut) *boxesOut = boxes;
    return problems;
}

const std::vector<std::pair<std::string, const char*>> kListFolders = {
    {"Image/MainGame/bg03_2/knitwear/knitwear_", "ListTableViewNode"},  // the knitting lists
    {"Image/MainGame/bg03_5/DressUp_", "ListTableViewNode1"},          // the wardrobe's bars and item lists
};

std::vector<Problem> listProblems(const engine::LogCapture& log, const std::vector<std::string>& paths) {
    std::vector<Problem> problems;
    for (const auto& path : paths) {
        if (!endsWith(path, ".plist")) continue;
        const char* listClass = nullptr;
        for (const auto& [prefix, name] : kListFolders)
            if (path.compare(0, prefix.size(), prefix) == 0) listClass = name;
        // Property lists outside the two folders are no lists of this kind and are passed over.
        if (!listClass) continue;
        // The list refuses to be built from a configuration it cannot use, with a log line that
        // names the file and what is wrong.
        const size_t mark = log.lines().size();
        // The list is built just to see whether it accepts the file. The name is wrapped in a
        // string because comparing two char pointers would compare addresses and not letters.
        const bool built = std::string(listClass) == "ListTableViewNode"
                               ? ListTableViewNode::create(nullptr, path.c_str(), 0, 0, 0) != nullptr
                               : ListTableViewNode1::create(nullptr, path.c_str(), 0, 0, 0) != nullptr;
        if (built) continue;
        // This has to match the start of the list classes' own log lines letter by letter. If
        // their wording changes, the reason is no longer found and the general message below is
        // used.
        const std::string head = std::string(listClass) + ": the list \"" + path + "\" ";
        bool said = false;
        // The search starts at the mark, so complaints about earlier files are not taken for this
        // one. Each matching line becomes a problem of its own.
        for (size_t i = mark; i < log.lines().size(); ++i)
            if (log.lines()[i].compare(0, head.size(), head) == 0) {
                problems.push_back({path, "", log.lines()[i].substr(head.size()) + " (" + listClass + ")"});
                said = true;
            }
        if (!said) problems.push_back({path, "", std::string("the ") + listClass + " cannot be built from it"});
    }
    return problems;
}

Report checkPack(const engine::LogCapture& log, const SoundDecoder& sounds, const Manifest& manifest,
                 const std::function<void()>& betweenFiles) {
    Report report;
    for (const auto& line : manifest.problems) report.problems.push_back({"asset_paths.txt", "", line});
    // The prefixes are gathered in a pass of their own because a sheet may be listed before the
    // ExportJson that tells what it is.
    std::set<std::string> prefixes;
    for (const auto& p : manifest.paths)
        if (endsWith(p, ".ExportJson")) prefixes.insert(p.substr(0, p.size() - 11));
    for (const auto& path : manifest.paths) {
        const std::string problem = assetProblem(log, sounds, path, prefixes);
        if (!problem.empty()) report.problems.push_back({path, "", problem});
        // Files with problems are counted too, so this is the number of listed paths and not of
        // good ones.
        ++report.filesChecked;
        // The callback may be empty. It runs after each listed file and once more after the
        // configuration checks.
        if (betweenFiles) betweenFiles();
    }
    // No manifest is passed on, so these checks do not report files that are absent from the list.
    // The braces evaluate the four calls from left to right, which fixes the order of the report.
    for (auto&& part : {treatmentProblems(log, sounds, nullptr), armatureProblems(log), mapProblems(log, nullptr),
                        listProblems(log, manifest.paths)})
        report.problems.insert(report.problems.end(), part.begin(), part.end());
    if (betweenFiles) betweenFiles();
    // A file found broken by several checks is reported once per distinct problem.
    std::vector<Problem> unique;
    std::set<std::string> seen;
    // The first of equal lines stays, in its place. Lines must match in full: "a.png: missing" and
    // "a.png: missing (named by c.plist)" are both kept, as the second says who needs the file.
    // The text is built before the problem is moved from.
    for (auto& p : report.problems)
        if (seen.insert(problemLine(p)).second) unique.push_back(std::move(p));
    report.problems = std::move(unique);
    return report;
}

}  // namespace packcheck
