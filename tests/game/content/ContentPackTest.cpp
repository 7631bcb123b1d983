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
#include "devtools/PackCheck.h"
#include "support/Harness.h"

namespace {

namespace fs = std::filesystem;
using engine::Value;

// The pack under test: Resources/, or another copy named by MB_CONTENT_PACK (a pack regenerated
// into a scratch directory can be checked before it replaces Resources/).
std::string packRoot() {
    // A variable that is set but empty counts as not set.
    const char* other = std::getenv("MB_CONTENT_PACK");
    return other && *other ? std::string(other) : std::string(MB_RESOURCES_DIR);
}
// Read once, before main runs, so the environment variable has to be set when the program starts.
const std::string kResources = packRoot();
const std::string kManifest = std::string(MB_SOURCE_DIR) + "/tests/game/content/asset_paths.txt";
// The whole pack ships inside the application.
constexpr std::uintmax_t kMaxPackBytes = 40u * 1024 * 1024;

// Makes the harness read its assets from the pack under test; the other options keep their
// defaults.
mbtest::Harness::Options packOptions() {
    mbtest::Harness::Options options;
    options.assetRoot = kResources;
    return options;
}

using namespace packcheck;

Manifest readManifest() { return packcheck::readManifest(kManifest); }

// Paths the game forms from a pattern and the values it uses; the manifest lists each one.
struct PatternCase {
    // A hole is written {} or {0}; expand puts the same value into every hole of the format.
    const char* format;
    std::vector<std::string> values;
};

// Both ends are included: numbers(1, 3, "%02d") gives "01", "02" and "03". An upper end below the
// lower one gives an empty list.
std::vector<std::string> numbers(int from, int to, const char* format = "%d") {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) {
        char buf[16];
        std::snprintf(buf, sizeof buf, format, i);
        out.push_back(buf);
    }
    return out;
}

// With "baby1", "Character/{0}/{0}0.png" expands to "Character/baby1/baby10.png"; the last 0
// belongs to the file name and not to the value. A value added here must also be added to the
// manifest, or the first test reports it as not listed.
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

// Searches again from the start after each replacement until no hole is left. A value must
// therefore not contain {} or {0} itself, or the loop would not end.
std::string expand(const std::string& format, const std::string& value) {
    std::string out = format;
    for (const char* hole : {"{0}", "{}"})
        for (size_t at; (at = out.find(hole)) != std::string::npos;) out.replace(at, std::string(hole).size(), value);
    return out;
}

// Adds up regular files at every depth. A folder that does not exist makes the iterator throw,
// which fails the test that called this.
std::uintmax_t bytesUnder(const std::string& dir) {
    std::uintmax_t total = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file()) total += entry.file_size();
    return total;
}


TEST(ContentPackManifest, ListsEveryPathOnceIncludingEachPatternValue) {
    Manifest m = readManifest();
    // Starts from what the reader found wrong with the list itself. The set below drops repeated
    // paths, so a path listed twice can show only through these problems.
    std::vector<std::string> problems = m.problems;
    const std::set<std::string> listed(m.paths.begin(), m.paths.end());
    for (const auto& pattern : kPatterns)
        for (const auto& value : pattern.values)
            if (!listed.count(expand(pattern.format, value))) problems.push_back(expand(pattern.format, value) + ": not listed");
    EXPECT_TRUE(problems.empty()) << "asset_paths.txt:\n" << joinLines(problems);
    // A floor against a list that was cut short: such a list would otherwise pass the loading test
    // with fewer files looked at.
    EXPECT_GT(m.paths.size(), 250u);
}

// The program's pack checker works from the list it was built with: the same as the file.
TEST(ContentPackManifest, TheCheckerOfTheProgramHasTheSameList) {
    std::string text;
    ASSERT_TRUE(readFile(kManifest, text));
    // The two texts are compared byte for byte, so a changed space or line end in the file also
    // asks for a rebuild.
    EXPECT_EQ(shippedManifest(), text) << "rebuild: the program's list of asset paths is out of date";
}

TEST(ContentPackManifest, EveryPathExistsAndLoadsAndThePackIsSmall) {
    Manifest m = readManifest();
    ASSERT_FALSE(m.paths.empty());
    // A machine without a working decoder would report every sound of the pack as broken, so the
    // test stops here with the one real cause.
    SoundDecoder sounds;
    ASSERT_EQ(sounds.error(), "") << "cannot decode sounds on this machine";
    mbtest::Harness h(packOptions());
    std::set<std::string> prefixes;
    // 11 is the length of ".ExportJson": "Character/baby1/baby1.ExportJson" gives
    // "Character/baby1/baby1". The prefixes are gathered before the main loop because a file of an
    // export may stand in the list ahead of the export itself.
    for (const auto& p : m.paths)
        if (endsWith(p, ".ExportJson")) prefixes.insert(p.substr(0, p.size() - 11));
    std::vector<std::string> broken;
    for (const auto& path : m.paths) {
        // Problems are collected and not asserted one by one, so a single run names every broken
        // asset.
        const std::string problem = assetProblem(h.log(), sounds, path, prefixes);
        if (!problem.empty()) broken.push_back(path + ": " + problem);
        h.step();  // lets the frame's pool release what the readers made
    }
    engine::TextureCache::instance().removeUnusedTextures();
    EXPECT_TRUE(broken.empty()) << broken.size() << " of " << m.paths.size() << " assets under " << kResources
                                << " are missing or broken:\n"
                                << joinLines(broken);
    const std::uintmax_t bytes = bytesUnder(kResources);
    // The limit itself is already too much: 41943040 bytes fail. The message divides in whole
    // numbers, so a pack a little over the limit is still reported as 40 MB.
    EXPECT_LT(bytes, kMaxPackBytes) << "Resources/ holds " << bytes / (1024 * 1024) << " MB";
}

// The checks themselves, on small files made here: each must accept a good file and name what is
// wrong with a broken one.
class ContentPackChecks : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time out of each other's folder.
        dir = fs::path(::testing::TempDir()) / ("content_checks_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Takes a name relative to the test's folder, makes the folders in between (as for
    // "Character/bad_doc.plist") and returns the full path.
    std::string write(const std::string& name, const std::string& bytes) {
        const std::string path = (dir / name).string();
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // The result of readFile is not looked at: a fixture that cannot be read gives an empty text,
    // which the caller's assertion on empty fixtures catches.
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
    // The particle file refers to its picture by name, so the picture is copied under exactly that
    // name; without it the good particle case would fail like the one whose texture is gone.
    write(particleTexture, bytesOf(mbtest::fixture("particles/" + particleTexture)));
    write("sheet.png", sheetPng);
    write("small.png", smallPng);
    std::string noTexture = particle;
    // Changes the first mention of the texture only. "gone.png" must not be written by this test,
    // since its absence is the fault being tried.
    noTexture.replace(noTexture.find(particleTexture), particleTexture.size(), "gone.png");
    // A printf format: %s takes the picture that the bone shows and %d the movement's length. Any
    // other percent sign added to this text would have to be doubled.
    const std::string exportJson =
        "{\"armature_data\":[{\"name\":\"robot\",\"bone_data\":[{\"name\":\"body\",\"display_data\":[{\"name\":\"%s\"}]}]}],"
        "\"animation_data\":[{\"name\":\"robot\",\"mov_data\":[{\"name\":\"idle\",\"dr\":%d}]}]}";
    auto exportWith = [&](const std::string& frame, int length) {
        char buf[512];
        // snprintf cuts the text at 511 characters. The fixed part takes fewer than 200, which
        // leaves more than 300 for a frame name.
        std::snprintf(buf, sizeof buf, exportJson.c_str(), frame.c_str(), length);
        return std::string(buf);
    };
    // Takes a frame that the sheet really has, so the good export stays right if the fixture's
    // frames are renamed. The sheet must hold at least one frame, as begin() of an empty
    // dictionary may not be read.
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
    // The harness started on the pack; from here on the relative names of the cases are looked up
    // in the test's own folder. mp3Problem is given a full path instead.
    engine::FileUtils::instance().setAssetRoot(dir.string());
    for (const auto& c : cases) {
        write(c.name, c.bytes);
        const std::string kind = c.kind;
        std::string problem;
        if (kind == "png") problem = pngProblem(h.log(), c.name);
        else if (kind == "mp3") problem = mp3Problem((dir / c.name).string(), sounds);
        else if (kind == "plist") problem = plistProblem(h.log(), c.name);
        else if (kind == "sheet") problem = sheetProblem(h.log(), c.name, "sheet.png");
        else if (kind == "sheet_small") problem = sheetProblem(h.log(), c.name, "small.png");
        else problem = particleProblem(h.log(), c.name);
        // Only whether there is a problem is compared, not its wording, so a failure prints the
        // text that the checker gave.
        if (c.good) EXPECT_EQ(problem, "") << c.name;
        else EXPECT_NE(problem, "") << c.name;
    }
    EXPECT_EQ(pngProblem(h.log(), "absent.png"), "missing");
    EXPECT_EQ(mp3Problem((dir / "absent.mp3").string(), sounds), "missing");

    // Exports: a good one, one whose bone shows a picture the sheet lacks, one whose movement has
    // no length, and one that is not an export.
    struct ExportCase {
        // Names three files: with "robot_good" they are robot_good.ExportJson, robot_good0.plist
        // and robot_good0.png. The sheet and picture are good in every case, so each expected
        // fault comes from the JSON alone.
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
        const ExportInfo info = readExport(h.log(), e.prefix);
        // The empty case needs its own branch: searching any text for "" succeeds at position 0,
        // so the check below would pass whatever problem was reported.
        if (*e.expected == '\0') {
            EXPECT_EQ(info.problem, "") << e.prefix;
            // A clean problem text is not enough here: the reader must also have recorded the
            // bones under the armature's name.
            EXPECT_EQ(info.bones.count("robot"), 1u) << e.prefix;
        } else {
            EXPECT_NE(info.problem.find(e.expected), std::string::npos) << e.prefix << ": " << info.problem;
        }
    }
}

// The entry checks on a small configuration with one fault of each kind.
TEST_F(ContentPackChecks, TreatmentEntryFaultsAreReported) {
    // The faults by their numbers: the soap's rectangle ends at x 900 (700 + 200), past 768.
    // "384,480" lacks its braces and "{70}" has one number. The thermometer's rectangle is centred
    // at (585, 340); moved up by 200, the point lands at y 540, above the rectangle's top at 390.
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
    // The braces after the patient list the scene's tools. S3_Towel is in ToolNames but not here,
    // which gives the first expected fault. The pair demands S3_soap before S3_showerheads, and
    // the file has them the other way round.
    const TreatmentCase c{"Character/bad_doc.plist", "baby1", {"S3_soap", "S3_showerheads", "S1_b", "S3_thermometer"}, {},
                          {{"S3_soap", "S3_showerheads"}}, "bg03_3"};
    mbtest::Harness h(packOptions());
    // Every picture is 100 x 100: the scanner's respond point is 50 above its centre.
    const TreatmentContent content =
        readTreatment(c, (dir / c.config).string(), [](const std::string&) { return engine::Size(100, 100); });
    // With the respond point 50 above the centre, the scanner held at y 360 reaches y 410, while
    // its rectangle begins at y 500: this is where the 410 in the expected text comes from.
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
    // Entries with faults still hand over the files they name: S3_soap is reported several times,
    // yet its armature, with the extension added, and its part item are in the set.
    EXPECT_EQ(content.files.count("soap/soap.ExportJson"), 1u);
    EXPECT_EQ(content.files.count("dirt.png"), 1u);
}

TEST(TreatmentConfigs, EntriesAreCompleteAndNameFilesOfThePack) {
    Manifest m = readManifest();
    const std::set<std::string> manifest(m.paths.begin(), m.paths.end());
    SoundDecoder sounds;
    mbtest::Harness h(packOptions());
    // The manifest is passed along so that the files named by the entries can be held against the
    // list, not only against the folder.
    const std::vector<Problem> problems = treatmentProblems(h.log(), sounds, &manifest);
    EXPECT_TRUE(problems.empty()) << joinLines(problemLines(problems));
}

TEST(TreatmentConfigs, ArmaturesMovementsAndBonesTheGameNamesAreInTheExports) {
    mbtest::Harness h(packOptions());
    const std::vector<Problem> problems = armatureProblems(h.log());
    EXPECT_TRUE(problems.empty()) << joinLines(problemLines(problems));
}

// Every knitting and wardrobe list of the pack is built by the game's own list class.
TEST(ListConfigs, EachListBuildsWithTheGamesListClass) {
    Manifest m = readManifest();
    const size_t lists = std::count_if(m.paths.begin(), m.paths.end(), [](const std::string& p) {
        return endsWith(p, ".plist") && (p.find("/knitwear_") != std::string::npos || p.find("/DressUp_") != std::string::npos);
    });
    // Guards the check itself: if the lists were renamed or dropped from the manifest, there would
    // be nothing to build and so no problem to report.
    EXPECT_GE(lists, 10u);
    mbtest::Harness h(packOptions());
    const std::vector<Problem> problems = listProblems(h.log(), m.paths);
    EXPECT_TRUE(problems.empty()) << joinLines(problemLines(problems));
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
    // The picture has the size of the 768 x 1024 design area, so a point of the layout and a pixel
    // of the picture correspond one to one.
    auto renderer = engine::SdlRenderer::createOffscreen(768, 1024);
    ASSERT_NE(renderer, nullptr);
    engine::Director& director = engine::Director::instance();
    director.setRenderer(renderer.get());
    // The background is cleared to fully transparent, so after the first step a pixel with any
    // alpha was drawn by the patient. An opaque colour here would make every rectangle count as
    // covered.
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
        // Each treatment gets a scene of its own, so the boxes, items and background of the one
        // before cannot be drawn into this measurement.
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
        // The patient must be drawn before covered() can read pixels, and at this point it is the
        // only thing placed in the scene.
        h.step();
        // Samples 25 points between one third and two thirds of each side: the factor runs from
        // 0.25 + 0.5/6 = 0.33 to 0.25 + 2.5/6 = 0.67. The result is the share of points with any
        // alpha, so eight hits (0.32) miss the limit of 0.33 and nine (0.36) pass.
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
                // Measured from the picture of the step above. The boxes added in this loop are
                // not drawn until the next step, so they cannot count as patient; a step inside
                // the loop would break that.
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
            // Items and rectangles are paired by position, and the shorter list ends the pairing:
            // with three items and one rectangle only the first item is shown.
            for (size_t i = 0; i < std::min(rects.size(), items.size()); ++i) {
                engine::Rect r;
                // A part item without ".png" in its name is not a picture file, so it has no
                // sprite to place here.
                if (items[i].asString().find(".png") == std::string::npos || !engine::parseRect(rects[i].asString(), r)) continue;
                if (auto* item = engine::Sprite::create(items[i].asString())) {
                    item->setPosition(r.midX(), r.midY());
                    scene->addChild(item, 9);
                }
            }
        }
        // Behind the patient its background, over it the strip's band, as the scene has them.
        const std::string bg = std::string("Image/Bg/S3/") + c.background + "/" + c.background;
        // Added only after every rectangle has been measured, since background pixels would count
        // as patient. The depths put it at 1, the patient at 2, the band at 5, the part items at 9
        // and the boxes at 20.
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
        // Draws the whole layout for the screenshot; no pixel is measured after this.
        h.step();
        store.removeExport(bg + ".ExportJson");
        // The picture takes the configuration's bare name: Character/mommy1_doc.plist is kept as
        // mommy1_doc.png.
        const std::string name = fs::path(c.config).stem().string() + ".png";
        EXPECT_TRUE(renderer->saveScreenshot(keep + "/" + name)) << name;
        // The patient's export is dropped before the next round, so the next addExport with the
        // same prefix loads it from the pack again.
        store.removeExport(prefix + ".ExportJson");
    }
    // The director was given a bare pointer, while the unique_ptr above owns the renderer and
    // destroys it before the harness, which was declared earlier. The pointer has to be cleared
    // while the renderer still exists.
    director.setRenderer(nullptr);
    EXPECT_TRUE(problems.empty()) << joinLines(problems);
}

// The map's items open scene rows 0 to 4, the activities with a press highlight; each is a
// picture of the pack, lies on the map's picture, and no two items cover each other.
TEST(MapConfig, OneItemPerActivityLaidOutWithoutOverlap) {
    const std::string config = kMapConfig;
    mbtest::Harness h(packOptions());
    const Value root = engine::Plist::readFile(config);
    ASSERT_TRUE(root.isDict()) << config << " does not parse";
    bool ok = false;
    const std::vector<std::string> names = strings(root["ItemNames"], ok);
    // Stops here when the array is malformed, since a count of names from such a list would say
    // nothing about the items.
    ASSERT_TRUE(ok) << "ItemNames is not an array of strings";
    EXPECT_EQ(names.size(), 6u) << "one item per activity: check-up, leisure room, bath, care, dress-up, the show";

    Manifest m = readManifest();
    const std::set<std::string> manifest(m.paths.begin(), m.paths.end());
    std::vector<MapItemBox> boxes;
    // Besides returning the problems this call fills boxes, which the loop below walks through, so
    // it has to come first. An item that gets no box there is not compared with the map's picture.
    std::vector<std::string> problems = problemLines(mapProblems(h.log(), &manifest, &boxes));

    // The items hang on the map armature: each lies on the map's picture. The open map, with every
    // item shown as if pressed, is kept under the temporary directory for a person to look at.
    const std::string map = "Image/Bg/S2/bg02/bg02";
    auto& store = engine::ArmatureDataManager::instance();
    auto renderer = engine::SdlRenderer::createOffscreen(768, 1024);
    engine::Scene* scene = engine::Scene::create();
    h.run(scene);
    engine::Armature* armature = nullptr;
    // Without a renderer, an export or the armature the pointer stays null, and all three causes
    // are reported with the one message below. The problems found so far are still printed at the
    // end.
    if (renderer && store.addExport(map + "0.png", map + "0.plist", map + ".ExportJson")) armature = engine::Armature::create("bg02");
    if (!armature) {
        problems.push_back(map + ": the map armature bg02 does not load");
    } else {
        engine::Director::instance().setRenderer(renderer.get());
        armature->setPosition(384, 525);
        scene->addChild(armature, 1);
        armature->getAnimation()->playByIndex(0);
        h.step();
        // Taken after a step, so the first movement has posed the bones, and before the items are
        // hung on the armature, so they cannot widen it. It is in the armature's own coordinates,
        // like the boxes, so the position (384, 525) does not enter the comparison.
        const engine::Rect drawn = armature->boundingBoxInArmature();
        for (const auto& [name, box] : boxes) {
            // Touching the edge is allowed; only a box that reaches beyond it on some side is a
            // problem.
            if (box.minX() < drawn.minX() || box.maxX() > drawn.maxX() || box.minY() < drawn.minY() || box.maxY() > drawn.maxY())
                problems.push_back(name + ": " + rectText(box) + " is not on the map's picture " + rectText(drawn));
            if (auto* item = engine::Sprite::create(name + ".png")) {
                item->setScale(1.2f);
                // With the anchor at the lower left corner, the enlarged picture grows up and to
                // the right from box.origin; a centred anchor would shift it off the box.
                item->setAnchorPoint(engine::Vec2(0, 0));
                item->setPosition(box.origin);
                // 120 of 255 is a little under half, so the map stays visible through the items in
                // the kept picture.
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
    EXPECT_TRUE(problems.empty()) << config << ":\n" << joinLines(problems);
}

}  // namespace
