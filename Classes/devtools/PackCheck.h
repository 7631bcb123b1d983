#pragma once
// Checks of a content pack against what the game loads: every file the game names exists and
// loads the way the game loads it (pictures, property lists, sprite sheets, armature exports,
// particle files, sounds), and the configurations the game reads hold every entry it reads.
// `mommybaby --check-pack` and the pack's own tests run the same checks.

#include <SDL.h>
#include <SDL_mixer.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Log.h"
#include "engine/data/Value.h"

namespace engine {
struct MovementData;
}

namespace packcheck {

// One problem: the file, the key or entry inside it ("" for the file as a whole), what is wrong.
struct Problem {
    std::string file;
    std::string key;
    std::string what;
};
// "file: key: what" (or "file: what").
std::string problemLine(const Problem& p);
std::vector<std::string> problemLines(const std::vector<Problem>& problems);

bool endsWith(const std::string& s, const std::string& suffix);
bool readFile(const std::string& path, std::string& out);
std::string joinLines(const std::vector<std::string>& lines);
bool isZero(const engine::Rect& r);
// Overlap of the insides: rectangles that only touch do not overlap.
bool overlaps(const engine::Rect& a, const engine::Rect& b);
std::string rectText(const engine::Rect& r);

// ---------------------------------------------------------------------------------------------
// Sounds: decoded whole by SDL_mixer on the dummy audio driver.

class SoundDecoder {
public:
    SoundDecoder();
    ~SoundDecoder();
    SoundDecoder(const SoundDecoder&) = delete;
    SoundDecoder& operator=(const SoundDecoder&) = delete;

    const std::string& error() const { return m_error; }
    // Seconds of audio in the file, or -1 (and `why`) when it does not decode.
    double seconds(const std::string& bytes, std::string& why) const;

private:
    bool m_open = false;
    bool m_hadDriverHint = false;
    std::string m_driverHint;
    std::string m_error;
    int m_rate = 0, m_channels = 0, m_bytesPerSample = 2;
};

// Each returns what is wrong with the file (empty when nothing is). The log capture says why an
// engine reader refused a file. Paths are relative to the asset root, but for mp3Problem, which
// takes the file's full path.
std::string mp3Problem(const std::string& path, const SoundDecoder& decoder);
std::string pngProblem(const engine::LogCapture& log, const std::string& path, int* width = nullptr, int* height = nullptr);
std::string plistProblem(const engine::LogCapture& log, const std::string& path);
// A sprite sheet with its picture: every frame lies inside the picture.
std::string sheetProblem(const engine::LogCapture& log, const std::string& plist, const std::string& picture);
std::string particleProblem(const engine::LogCapture& log, const std::string& path);

// What an armature export holds, by armature: bones and movements.
struct ExportInfo {
    std::string problem;
    std::map<std::string, std::set<std::string>> bones;
    std::map<std::string, std::vector<std::string>> movements;        // in index order
    std::map<std::string, std::set<std::string>> identicalMovements;  // pairs "a = b" that look the same
};
// Loads the export with prefix P (P0.png, P0.plist, P.ExportJson) into the armature store, makes
// each of its armatures, checks their pictures are frames of the sheet and their movements have
// a length, then takes the export out of the store again.
ExportInfo readExport(const engine::LogCapture& log, const std::string& prefix);
std::vector<std::string> exportFiles(const std::string& prefix);

// ---------------------------------------------------------------------------------------------
// The list of asset paths: one path a line, relative to the asset root, '#' starts a comment.

struct Manifest {
    std::vector<std::string> paths;
    std::vector<std::string> problems;  // lines that are not plain relative paths, duplicates
};
Manifest parseManifest(const std::string& text);
Manifest readManifest(const std::string& file);
// The list the game was built with (tests/game/content/asset_paths.txt, built into the program).
const std::string& shippedManifest();

bool isParticlePath(const std::string& relative);
// What is wrong with the asset at `relative`, chosen by its kind. `exportPrefixes` tells which
// "P0.plist" files are the sprite sheets of armature exports.
std::string assetProblem(const engine::LogCapture& log, const SoundDecoder& sounds, const std::string& relative,
                         const std::set<std::string>& exportPrefixes);

// ---------------------------------------------------------------------------------------------
// Treatment configurations

// The keys every entry has, and those each tool reads beside them.
extern const std::vector<std::string> kEntryKeys;
extern const std::map<std::string, std::vector<std::string>> kToolKeys;

struct TreatmentCase {
    const char* config;
    const char* patient;                                     // armature of Character/<patient>/<patient>
    std::vector<std::string> tools;                          // the tools the scene offers, in any order
    std::vector<std::string> patientMoves;                   // movements the scene and its tools play on the patient
    std::vector<std::pair<std::string, std::string>> order;  // (a, b): a comes before b on the strip
    const char* background;                                  // the scene's background armature
};
extern const std::vector<TreatmentCase> kTreatments;

// Everything a treatment configuration names, with what is wrong with the entries themselves
// ("key: what", the key being the configuration's own key or a tool's entry).
struct TreatmentContent {
    std::vector<std::string> problems;
    std::vector<std::string> toolNames;
    std::set<std::string> files;                                 // every file named
    std::vector<std::pair<std::string, std::string>> armatures;  // (export prefix, armature name)
    std::set<std::string> bones;                                 // patient bones named
};

// The strings of an array value; `ok` is false when it is not an array of strings.
std::vector<std::string> strings(const engine::Value& v, bool& ok);

// The size of a picture of the pack (zero when it does not load).
using PictureSize = std::function<engine::Size(const std::string&)>;
TreatmentContent readTreatment(const TreatmentCase& c, const std::string& path, const PictureSize& pictureSize);
PictureSize packPictureSize(const engine::LogCapture& log);

// Each treatment configuration's entries, and the files they name: missing or broken, and (with
// `manifest`) not listed in it.
std::vector<Problem> treatmentProblems(const engine::LogCapture& log, const SoundDecoder& sounds,
                                       const std::set<std::string>* manifest);

// Armatures the game code itself names, with the movements it plays on them by name.
struct ArmatureCase {
    std::string prefix;
    std::string armature;
    std::vector<std::string> movements;
    size_t minMovements;  // movements played by index
};
extern const std::vector<ArmatureCase> kGameArmatures;
// The armatures the game and the treatment entries name are in their exports, with the
// movements the game plays, no two movements alike, and the bones the entries show and hide.
std::vector<Problem> armatureProblems(const engine::LogCapture& log);

// The map's items: one per activity row, each with its picture, anchor, location and row.
struct MapItemBox {
    std::string name;
    engine::Rect box;  // in the map's space, as shown (scale 1.2)
};
extern const char* const kMapConfig;
std::vector<Problem> mapProblems(const engine::LogCapture& log, const std::set<std::string>* manifest,
                                 std::vector<MapItemBox>* boxes = nullptr);

// The wardrobe and knitting lists of `paths`, each built with the game's own list class: the
// lines those classes log when they refuse a configuration.
std::vector<Problem> listProblems(const engine::LogCapture& log, const std::vector<std::string>& paths);

// ---------------------------------------------------------------------------------------------
// The whole pack at the asset root: every path of the list, the configurations and the
// armatures. `betweenFiles` runs after each file (to let the frame's pool release what the
// readers made).
struct Report {
    std::vector<Problem> problems;
    size_t filesChecked = 0;
};
Report checkPack(const engine::LogCapture& log, const SoundDecoder& sounds, const Manifest& manifest,
                 const std::function<void()>& betweenFiles);

}  // namespace packcheck
