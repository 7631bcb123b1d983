#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramRun.h"

namespace {

using e2e::readAll;

// The times (virtual seconds) of the lines of a timed log that contain `what`.
std::vector<double> timesOf(const std::string& log, const std::string& what) {
    std::vector<double> out;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.find(what) != std::string::npos) out.push_back(std::atof(line.c_str()));
    return out;
}

struct Tree {
    rapidjson::Document doc;
    explicit Tree(const std::string& json) { doc.Parse(json.c_str()); }
    bool ok() const { return !doc.HasParseError() && doc.IsObject(); }
    // Every node of the tree, depth first.
    void each(const std::function<void(const rapidjson::Value&, int depth)>& f) const {
        std::function<void(const rapidjson::Value&, int)> walk = [&](const rapidjson::Value& n, int depth) {
            f(n, depth);
            for (const auto& c : n["children"].GetArray()) walk(c, depth + 1);
        };
        walk(doc, 0);
    }
    bool showsPicture(const std::string& path) const {
        bool found = false;
        each([&](const rapidjson::Value& n, int) {
            if (n.HasMember("texture") && path == n["texture"].GetString() && n["visible"].GetBool()) found = true;
        });
        return found;
    }
};

using ColdStart = e2e::ProgramRun;

// From the program's start: the splash, the home scene's arrival with its buttons off, the play
// button answering only once the arrival is over, and the map menu opening over the home screen.
TEST_F(ColdStart, PlayAnswersOnlyAfterTheArrivalAndOpensTheMapMenuOverTheHomeScreen) {
    ASSERT_EQ(run("wait 0.3\n"
                  "dump splash.json\n"
                  "wait 1.0\n"
                  "tap 384 307\n"   // during the arrival: refused
                  "wait 3.5\n"
                  "tap 384 307\n"   // after it
                  "wait 2.5\n"
                  "dump loading.json\n"
                  "wait 12\n"
                  "dump map.json\n",
                  "--audio-log audio.txt"),
              0)
        << readAll(dir / "out.txt");

    Tree splash(readAll(dir / "splash.json"));
    ASSERT_TRUE(splash.ok());
    EXPECT_EQ(splash.doc["tag"].GetInt(), 69) << "the program starts on the loading scene";
    EXPECT_TRUE(splash.showsPicture("Image/Bg/LoadScene_ios.png"));

    const std::string audio = readAll(dir / "audio.txt");
    // The home scene enters 0.5 s after the start; its arrival ends 3.4 s later with the play sound.
    const auto arrivalEnd = timesOf(audio, "effect play Sound/play_off.mp3");
    ASSERT_EQ(arrivalEnd.size(), 1u) << audio;
    EXPECT_NEAR(arrivalEnd[0], 3.9, 0.05);
    const auto played = timesOf(audio, "effect play Sound/play_out.mp3");
    ASSERT_EQ(played.size(), 1u) << "the tap during the arrival is not answered\n" << audio;
    EXPECT_GT(played[0], arrivalEnd[0]);

    // The map menu opens over the home screen (z 100) when the play button has shrunk away.
    Tree map(readAll(dir / "map.json"));
    ASSERT_TRUE(map.ok());
    EXPECT_EQ(map.doc["tag"].GetInt(), 70);
    int menus = 0;
    map.each([&](const rapidjson::Value& n, int depth) {
        if (depth == 2 && std::string(n["class"].GetString()) == "TWPopLayer" && n["z"].GetInt() == 100) ++menus;
    });
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(timesOf(audio, "effect play Sound/jump.mp3").size(), 1u) << audio;
}

// The music switch is kept in the saved settings: switched off in one run, the next start plays
// no music and shows the switch off; switching it on again plays and is saved.
TEST_F(ColdStart, TheMusicSwitchIsKeptAcrossStartsOfTheProgram) {
    const std::string tapMusic = "wait 4.5\n"
                                 "tap 194 30\n"
                                 "wait 0.5\n"
                                 "dump home.json\n";
    ASSERT_EQ(run(tapMusic, "--audio-log first.txt"), 0) << readAll(dir / "out.txt");
    const std::string first = readAll(dir / "first.txt");
    EXPECT_EQ(timesOf(first, "music play Sound/new/bgm_op.mp3").size(), 2u) << first;
    const auto stopped = timesOf(first, "music stop");
    ASSERT_FALSE(stopped.empty());
    EXPECT_NEAR(stopped.back(), 4.52, 0.05) << first;
    EXPECT_TRUE(Tree(readAll(dir / "home.json")).showsPicture("Image/EAR-UI/music_off.png"));

    ASSERT_EQ(run("wait 4.5\ndump before.json\n" + tapMusic, "--audio-log second.txt"), 0) << readAll(dir / "out.txt");
    const std::string second = readAll(dir / "second.txt");
    const auto music = timesOf(second, "music play Sound/new/bgm_op.mp3");
    ASSERT_EQ(music.size(), 1u) << "only the switch starts the music\n" << second;
    EXPECT_NEAR(music[0], 9.02, 0.05);   // the tap after the two waits
    EXPECT_TRUE(Tree(readAll(dir / "before.json")).showsPicture("Image/EAR-UI/music_off.png"));
    EXPECT_TRUE(Tree(readAll(dir / "home.json")).showsPicture("Image/EAR-UI/music.png"));
    const std::string saved = readAll(dir / "writable" / "UserDefault.plist");
    EXPECT_NE(saved.find("<key>audio</key>\n\t<true/>"), std::string::npos) << saved;
}

// The back key ends the program there: the rest of the script is not run, and the settings
// changed before it are saved.
TEST_F(ColdStart, TheBackKeyEndsTheProgramWithItsSettingsSaved) {
    ASSERT_EQ(run("wait 4.5\n"
                  "tap 194 30\n"
                  "key back\n"
                  "dump never.json\n"),
              0)
        << readAll(dir / "out.txt");
    EXPECT_FALSE(e2e::fs::exists(dir / "never.json"));
    const std::string saved = readAll(dir / "writable" / "UserDefault.plist");
    EXPECT_NE(saved.find("<key>audio</key>\n\t<false/>"), std::string::npos) << saved;
}

} // namespace
