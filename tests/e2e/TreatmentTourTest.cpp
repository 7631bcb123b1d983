#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramRun.h"

namespace {

using e2e::readAll;
namespace fs = e2e::fs;

// The lines of a text, in order.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// How many of `lines` contain `what`.
int count(const std::vector<std::string>& lines, const std::string& what) {
    int n = 0;
    for (const std::string& l : lines) n += l.find(what) != std::string::npos;
    return n;
}

// The audio lines from the one that starts `music` up to the next "music play" line: what was
// heard while that scene ran. Empty when the music never started.
std::vector<std::string> sceneAudio(const std::vector<std::string>& audio, const std::string& music) {
    std::vector<std::string> out;
    bool in = false;
    for (const std::string& l : audio) {
        if (l.find("music play ") != std::string::npos) {
            if (in) break;
            in = l.find("music play " + music + " ") != std::string::npos;
        }
        if (in) out.push_back(l);
    }
    return out;
}

// The time (first field) of the first line of `lines` holding `what`, or -1.
double timeOf(const std::vector<std::string>& lines, const std::string& what) {
    for (const std::string& l : lines)
        if (l.find(what) != std::string::npos) return std::atof(l.c_str());
    return -1;
}

struct Tree {
    rapidjson::Document doc;
    explicit Tree(const std::string& json) { doc.Parse(json.c_str()); }
    bool ok() const { return !doc.HasParseError() && doc.IsObject(); }
    void each(const std::function<void(const rapidjson::Value& node, const rapidjson::Value* parent)>& f) const {
        std::function<void(const rapidjson::Value&, const rapidjson::Value*)> walk =
            [&](const rapidjson::Value& n, const rapidjson::Value* parent) {
                f(n, parent);
                for (const auto& c : n["children"].GetArray()) walk(c, &n);
            };
        walk(doc, nullptr);
    }
    static std::string cls(const rapidjson::Value& n) { return n["class"].GetString(); }
    static std::string texture(const rapidjson::Value& n) { return n.HasMember("texture") ? n["texture"].GetString() : ""; }
};

// What a treatment scene's end-state dump shows.
struct EndState {
    std::string banner;          // the strip's banner picture (one per scene)
    int icons = 0;               // strip icons
    int done = 0;                // icons tagged done (112)
    int checked = 0;             // done icons carrying a fully shown check mark
    int confetti = 0;            // particle effects at z 120 on the scene layer
    int fireworks = 0;           // particle effects at z 20 on the scene layer
};

EndState readEndState(const Tree& t) {
    EndState s;
    t.each([&](const rapidjson::Value& n, const rapidjson::Value* parent) {
        const std::string c = Tree::cls(n);
        if (c == "Sprite" && Tree::texture(n).rfind("Image/Bg/S3/bg03_", 0) == 0 && parent &&
            Tree::cls(*parent) == "Doctor")
            s.banner = Tree::texture(n);
        if (c == "ParticleSystem" && parent && Tree::cls(*parent) == "Doctor") {
            if (n["z"].GetInt() == 120) ++s.confetti;
            if (n["z"].GetInt() == 20) ++s.fireworks;
        }
        if (c != "kids::KSSprite" || (n["tag"].GetInt() != 104 && n["tag"].GetInt() != 112)) return;
        ++s.icons;
        if (n["tag"].GetInt() != 112) return;
        ++s.done;
        for (const auto& child : n["children"].GetArray())
            if (Tree::texture(child) == "Image/MainGame/tl39.png" && child["visible"].GetBool() &&
                child["opacity"].GetInt() == 255 && child["z"].GetInt() == 10) {
                ++s.checked;
                break;
            }
    });
    return s;
}

bool isPng(const fs::path& p) {
    const std::string bytes = readAll(p);
    return bytes.size() > 1000 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
}

using TreatmentTour = e2e::ProgramRun;

// The tour script plays the three treatment scenes from a cold start (map menu, next button), by
// touches only: every tool of each scene is picked once, completes (its star, its check mark),
// and the scene ends in its fireworks. No script line fails and no asset is missing on the way.
TEST_F(TreatmentTour, EveryToolOfTheThreeScenesIsCompletedByTouchAndEachSceneEndsInFireworks) {
    const std::string script = readAll(fs::path(MB_SOURCE_DIR) / "scripts" / "treatment_tour.txt");
    ASSERT_FALSE(script.empty()) << "no scripts/treatment_tour.txt";
    fs::create_directories(dir / "out" / "treatment");
    ASSERT_EQ(run(script, "--audio-log audio.txt"), 0) << readAll(dir / "out.txt");

    const std::vector<std::string> log = linesOf(readAll(dir / "log.txt"));
    EXPECT_EQ(count(log, "script: line"), 0) << "a script line failed";
    EXPECT_EQ(count(log, "cannot"), 0) << "an asset was missing";
    EXPECT_EQ(count(log, "SetUp filed") + count(log, "Init filed") + count(log, "None tool"), 0);

    // Entered in this order, through the map menu and the next button (the first line naming a row is the
    // loading scene's, which starts the row's music on the way).
    const double checkup = timeOf(log, "name : Character/mommy1_doc.plist");
    const double bath = timeOf(log, "name : Character/baby1_doc.plist");
    const double care = timeOf(log, "name : Character/baby11_doc.plist");
    EXPECT_GT(checkup, 0);
    EXPECT_GT(bath, checkup);
    EXPECT_GT(care, bath);

    struct Scene {
        const char* name;
        const char* music;
        const char* banner;
        int tools;
    };
    const Scene scenes[] = {
        {"checkup", "Sound/new/bgm_01.mp3", "Image/Bg/S3/bg03_1_ban.png", 6},
        {"bath", "Sound/new/bgm_03.mp3", "Image/Bg/S3/bg03_3_ban.png", 4},
        {"care", "Sound/new/bgm_04.mp3", "Image/Bg/S3/bg03_4_ban.png", 5},
    };
    const std::vector<std::string> audio = linesOf(readAll(dir / "audio.txt"));
    for (const Scene& s : scenes) {
        SCOPED_TRACE(s.name);
        // Heard in the scene: one pick-up and one completion per tool, never a tool put back on
        // the strip, then the fireworks' sounds with the last completion.
        const std::vector<std::string> heard = sceneAudio(audio, s.music);
        ASSERT_FALSE(heard.empty()) << "the scene's music never started";
        EXPECT_EQ(count(heard, "effect play Sound/pick_tools.mp3 "), s.tools);
        EXPECT_EQ(count(heard, "effect play Sound/pick_down_tools.mp3 "), 0) << "a drag missed its target";
        EXPECT_EQ(count(heard, "effect play Sound/knit_yeah.mp3 "), s.tools);
        ASSERT_EQ(count(heard, "effect play Sound/goobjob.mp3 "), 1);
        ASSERT_EQ(count(heard, "effect play Sound/happy01.mp3 loop=1 "), 1);
        double lastStar = -1;
        for (const std::string& l : heard)
            if (l.find("effect play Sound/knit_yeah.mp3 ") != std::string::npos) lastStar = std::atof(l.c_str());
        EXPECT_DOUBLE_EQ(timeOf(heard, "effect play Sound/happy01.mp3 loop=1 "), lastStar);

        // Its end state: every icon on the strip done and checked, confetti and fireworks on.
        Tree end(readAll(dir / "out" / "treatment" / (std::string(s.name) + "_end.json")));
        ASSERT_TRUE(end.ok());
        EXPECT_EQ(end.doc["tag"].GetInt(), 66) << "a treatment scene runs";
        const EndState state = readEndState(end);
        EXPECT_EQ(state.banner, s.banner);
        EXPECT_EQ(state.icons, s.tools);
        EXPECT_EQ(state.done, s.tools);
        EXPECT_EQ(state.checked, s.tools);
        EXPECT_EQ(state.confetti, 1);
        EXPECT_GE(state.fireworks, 1);
        EXPECT_TRUE(isPng(dir / "out" / "treatment" / (std::string(s.name) + "_end.png")));
    }
}

} // namespace
