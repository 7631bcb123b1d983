// One row per kind of file the game reads, each broken five ways (cut short, random bytes,
// wrong types, absurd numbers, a directory in its place): the game gives a log line naming
// the file, keeps running, and can be left for the home screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <regex>
#include <string>

#include "engine/anim/ArmatureDataManager.h"
#include "engine/director/Director.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/ads/AdsManager.h"
#include "engine/platform/ads/scripted/ScriptedAdsBackend.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "kids/Singleton.h"
#include "kids/SoundPlayer.h"
#include "services/AdsHelper.h"
#include "shell/HomeScene.h"
#include "shell/LoadScene.h"
#include "support/GameScreen.h"
#include "support/Harness.h"
#include "treatment/Doctor.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// The values index kDamageNames, so both lists must keep the same order and length.
enum class Damage { Cut, RandomBytes, WrongTypes, AbsurdNumbers, Directory };
const char* const kDamageNames[] = {"cut", "random bytes", "wrong types", "absurd numbers", "a directory"};

// How each kind of file is broken.
std::string damaged(const std::string& good, Damage d, bool binary) {
    switch (d) {
        case Damage::Cut: return good.substr(0, good.size() / 2);
        case Damage::RandomBytes: {
            // Seeding with the length makes the bytes the same in every run, so a failure can be
            // repeated. Two files of equal length get equal bytes.
            std::mt19937 rng(static_cast<unsigned>(good.size()));
            // An empty file would stay empty, so it gets 64 random bytes instead.
            std::string out(good.size() ? good.size() : 64, '\0');
            for (char& c : out) c = static_cast<char>(rng());
            return out;
        }
        case Damage::WrongTypes:
            if (binary) return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict/></plist>";   // a list as a picture
            if (good.compare(0, 1, "{") == 0)                                                    // JSON: texts and numbers swapped
                return std::regex_replace(std::regex_replace(good, std::regex(": *-?[0-9.]+"), ":\"x\""),
                                          std::regex(": *\"[A-Za-z_][^\"]*\""), ":7");
            // Every string element becomes the integer 7, but only the first <dict>, the outermost
            // one, is turned into an array; the nested dictionaries keep their tags.
            return std::regex_replace(std::regex_replace(good, std::regex("<string>[^<]*</string>"), "<integer>7</integer>"),
                                      std::regex("<dict>"), "<array>", std::regex_constants::format_first_only);
        case Damage::AbsurdNumbers:
            if (binary) {   // a picture header that declares 30000 x 30000
                // 33 bytes are the PNG signature (8) and the whole IHDR chunk (25), so no picture
                // data follows. Width sits at bytes 16 to 19 and height at 20 to 23, high byte
                // first: 0x7530 is 30000. A shorter file is returned without the change.
                std::string h = good.substr(0, 33);
                if (h.size() == 33) {
                    h[16] = 0, h[17] = 0, h[18] = 0x75, h[19] = 0x30, h[20] = 0, h[21] = 0, h[22] = 0x75, h[23] = 0x30;
                }
                return h;
            }
            // A leading brace is what marks the text as JSON. The group is written $01 with two
            // digits because "$11e300" would be read as group 11; ": -12.5" becomes ": 1e300" with
            // its spacing kept.
            if (good.compare(0, 1, "{") == 0) return std::regex_replace(good, std::regex("(: *)-?[0-9]+(\\.[0-9]+)?"), "$011e300");
            // The pattern matches digits anywhere, in keys and file names too: "{{0,0},{32,32}}"
            // becomes "{{1e40,1e40},{1e40,1e40}}". The version attributes are hit as well, so the
            // outer replace puts 1.0 back; otherwise the file could be refused for its version
            // before a number is read.
            return std::regex_replace(std::regex_replace(good, std::regex("-?[0-9]+(\\.[0-9]+)?"), "1e40"),
                                      std::regex("version=\"1e40\""), "version=\"1.0\"");
        // The test makes the directory itself and does not call this function for it; the case
        // keeps the switch complete.
        case Damage::Directory: return std::string();
    }
    return good;
}

struct Row {
    const char* kind;
    const char* file;   // under the asset root; "UserDefault.plist" is the settings file
    const char* open;   // the configuration name of the scene that reads it
    // Selects the picture forms of WrongTypes and AbsurdNumbers. The sound row is binary too, but
    // it lists only Directory, which does not use the flag.
    bool binary;
    std::vector<Damage> damages;
    const char* logged; // what the log line names ("" = the file's own path)
};

// Has to stand above kRows: objects of one file are initialised in the order they are defined, and
// the rows copy this list while they are built.
const std::vector<Damage> kAll{Damage::Cut, Damage::RandomBytes, Damage::WrongTypes, Damage::AbsurdNumbers,
                               Damage::Directory};

const Row kRows[] = {
    {"scene configuration", "Character/mommy1_doc.plist", "Character/mommy1_doc.plist", false, kAll, ""},
    {"map menu configuration", "Image/Bg/S2/MapLocation.plist", "Image/Bg/S2/MapLocation.plist", false, kAll, ""},
    {"armature export", "Image/Bg/loading/loading.ExportJson", "homescene", false, kAll, ""},
    {"sprite sheet", "Image/Bg/loading/loading0.plist", "homescene", false, kAll, ""},
    {"picture", "Image/EAR-UI/play.png", "homescene", true, kAll, ""},
    {"particle file", "Particle/firework.plist", "Character/mommy1_doc.plist", false, kAll, ""},
    {"sound", "Sound/new/bgm_op.mp3", "homescene", true, {Damage::Directory}, ""},
    // Absurd numbers in the settings read as numbers held to their type's range: no line.
    {"settings file", "UserDefault.plist", "homescene", false,
     {Damage::Cut, Damage::RandomBytes, Damage::WrongTypes, Damage::Directory}, "UserDefault.plist"},
};

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Removing first lets a file take the place of a directory with the same name, which opening a
// stream on it could not do.
void write(const fs::path& p, const std::string& bytes) {
    fs::remove_all(p);
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

class BrokenFiles : public ::testing::TestWithParam<Row> {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char name[] = "/tmp/mb-broken-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        m_dir = name;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    fs::path m_dir;
};

TEST_P(BrokenFiles, EachBreakageIsLoggedAndTheGameCanBeLeft) {
    const Row& row = GetParam();
    const bool settings = std::string(row.file) == "UserDefault.plist";
    for (Damage damage : row.damages) {
        SCOPED_TRACE(std::string(row.kind) + ", " + kDamageNames[static_cast<int>(damage)]);
        // Both folders are made anew for each damage, so a round meets one broken file and nothing
        // that an earlier round broke or saved.
        const fs::path pack = m_dir / "pack", writable = m_dir / "writable";
        fs::remove_all(pack);
        fs::remove_all(writable);
        fs::copy(MB_RESOURCES_DIR, pack, fs::copy_options::recursive);
        fs::create_directories(writable);
        const fs::path target = settings ? writable / row.file : pack / row.file;
        // The settings file is not part of the pack, so its sound version is written out here;
        // every other row starts from the pack's own file.
        const std::string good =
            settings ? "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>audio</key><true/><key>isLaunched</key>"
                       "<true/><key>DoctorState</key><integer>1</integer></dict></plist>"
                     : readAll(target);
        if (damage == Damage::Directory) {
            fs::remove_all(target);
            // The inner folder makes the directory non-empty, so a plain remove of it fails as
            // well as opening it as a file.
            fs::create_directories(target / "inside");
        } else {
            write(target, damaged(good, damage, row.binary));
        }

        mbtest::Harness::Options o;
        o.assetRoot = pack.string();
        o.writableDir = writable.string();
        {
            mbtest::Harness h(o);
            // The ads manager keeps a pointer to this local object, which is why the backend is
            // set back to null at the end of the block, before the object goes.
            ScriptedAdsBackend ads;
            AdsManager::getInstance()->setBackend(&ads);
            AdsHelper::shareAdsHelper()->resetForTests();
            SoundPlayer* sound = Singleton<SoundPlayer>::getInstance();
            // The player is one object for the whole process, so a switch left off earlier is
            // turned on again; the sound row needs its file to be opened.
            if (!sound->m_audioOn) sound->switchAudio();
            mbtest::fitGameScreen();
            // These caches outlive a round. A picture, sheet or armature loaded earlier would be
            // used in place of the broken file, and the expected log line would not come.
            TextureCache::instance().removeAllTextures();
            SpriteFrameCache::instance().removeSpriteFrames();
            ArmatureDataManager::instance().removeAll();

            // The scene that reads the file, reached as the game reaches it.
            Director::instance().runWithScene(LoadScene::scene(row.open, kTypeMopub, 2));
            // Lets 2.5 seconds of game time pass so that the loading scene can hand over; the tag
            // check below shows whether it did.
            h.advance(2.5);
            ASSERT_NE(h.scene(), nullptr);
            EXPECT_NE(h.scene()->getTag(), LoadScene::kSceneTag) << "still on the loading scene";
            if (std::string(row.file) == "Particle/firework.plist") {
                // As the treatment scene's fireworks make it, once every tool is done.
                if (ParticleSystem* firework = ParticleSystem::create(row.file)) h.scene()->addChild(firework);
            }
            h.advance(0.5);
            // An empty "logged" means that the line must contain the row's file path, relative to
            // the asset root.
            const std::string logged = *row.logged ? row.logged : row.file;
            EXPECT_GE(h.log().countContaining(logged), 1) << "no log line names " << logged;

            // It can be left: the home screen comes.
            ASSERT_TRUE(LoadScene::goTo("homescene", kTypeChartboost));
            h.advance(3);
            ASSERT_NE(h.scene(), nullptr);
            EXPECT_EQ(h.scene()->getTag(), HomeScene::kSceneTag);
            Director::instance().reset();
            AdsManager::getInstance()->setBackend(nullptr);
            ArmatureDataManager::instance().removeAll();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfFile, BrokenFiles, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             std::string n = info.param.kind;
                             // Test names may not hold spaces or punctuation, so "map menu
                             // configuration" becomes "map_menu_configuration". Two kinds that
                             // differ only in such characters would clash.
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

} // namespace
