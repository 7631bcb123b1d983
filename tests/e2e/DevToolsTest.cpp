// The program's inspector, driven by the headless runner's `inspect on|off` on the real game and pack.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramRun.h"

namespace {

using e2e::readAll;
namespace fs = e2e::fs;

// From a cold start to the mother's check-up, its strip in and the hand hint over.
const std::string kToCheckUp =
    "wait 4.5\n"
    "tap 384 307\n"
    "wait 6.5\n"
    "tap 384 740\n"
    "wait 5.0\n";

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The tour's blood-pressure lines: the cuff dragged onto the arm and the bulb pumped to the end.
std::string bloodPressureLines() {
    const std::vector<std::string> tour = linesOf(readAll(std::string(MB_SOURCE_DIR) + "/scripts/treatment_tour.txt"));
    std::string out;
    bool in = false;
    for (const auto& line : tour) {
        if (line.rfind("# Blood pressure", 0) == 0) in = true;
        else if (line.rfind("# Stethoscope", 0) == 0) break;
        if (in) out += line + "\n";
    }
    return out;
}

// The log without the inspector's own lines, the screenshots and the start-up time.
std::vector<std::string> gameLines(const std::string& log) {
    std::vector<std::string> out;
    for (const auto& line : linesOf(log))
        if (line.find("inspector: ") == std::string::npos && line.find("script: screenshot") == std::string::npos &&
            line.find("startup: first frame drawn") == std::string::npos)  // real time
            out.push_back(line);
    return out;
}

struct Pixel {
    int r = -1, g = -1, b = -1;
};

// The colour at engine point (x, y) of a 768 x 1024 screenshot.
Pixel pixelAt(const fs::path& png, int x, int y) {
    Pixel p;
    SDL_Surface* loaded = IMG_Load(png.string().c_str());
    if (!loaded) return p;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return p;
    const int row = rgba->h - 1 - y;
    if (x >= 0 && x < rgba->w && row >= 0 && row < rgba->h) {
        const auto* px = static_cast<const Uint8*>(rgba->pixels) + row * rgba->pitch + x * 4;
        p = {px[0], px[1], px[2]};
    }
    SDL_FreeSurface(rgba);
    return p;
}

class DevTools : public e2e::ProgramRun {};

TEST_F(DevTools, TheInspectorDrawsOverTheCheckUpAndChangesNothingInIt) {
    ASSERT_EQ(run(kToCheckUp +
                  "dump plain.json\nscreenshot plain.png\n"
                  "inspect on\nmove 0 190 560\nscreenshot inspect.png\ndump inspected.json\n"
                  "inspect off\nscreenshot off.png\n"),
              0)
        << readAll(dir / "out.txt");
    const std::string plain = readAll(dir / "plain.json");
    ASSERT_NE(plain.find("\"Doctor\""), std::string::npos) << "the check-up is not running";
    EXPECT_EQ(readAll(dir / "inspected.json"), plain) << "the inspector changed the scene";
    // The blood-pressure cuff's target {{230,470},{130,150}}: its outline is drawn in magenta on
    // the left edge, and the inside is tinted; with the inspector off the picture is as before.
    const Pixel edge = pixelAt(dir / "inspect.png", 231, 545), before = pixelAt(dir / "plain.png", 231, 545);
    EXPECT_GT(edge.r, 200);
    EXPECT_LT(edge.g, 60);
    EXPECT_GT(edge.b, 150);
    EXPECT_FALSE(before.r > 200 && before.g < 60 && before.b > 150);
    const Pixel after = pixelAt(dir / "off.png", 231, 545);
    EXPECT_EQ(after.r, before.r);
    EXPECT_EQ(after.g, before.g);
    EXPECT_EQ(after.b, before.b);
    // The handler list's panel darkens the top left corner.
    const Pixel panel = pixelAt(dir / "inspect.png", 20, 1000), bare = pixelAt(dir / "plain.png", 20, 1000);
    EXPECT_LT(panel.r + panel.g + panel.b, bare.r + bare.g + bare.b);
    fs::copy_file(dir / "inspect.png", fs::temp_directory_path() / "mb-inspector-checkup.png", fs::copy_options::overwrite_existing);
}

TEST_F(DevTools, TheCheckUpPlaysTheSameUnderTheInspector) {
    const std::string tool = bloodPressureLines();
    ASSERT_NE(tool.find("down 0 140 136"), std::string::npos);
    ASSERT_EQ(run(kToCheckUp + tool + "wait 2\ndump end.json\n", "--audio-log audio.txt"), 0) << readAll(dir / "out.txt");
    const std::vector<std::string> plain = gameLines(readAll(dir / "log.txt"));
    const std::string plainAudio = readAll(dir / "audio.txt"), plainEnd = readAll(dir / "end.json");
    // The cuff did its work: the star flies to its icon.
    EXPECT_NE(plainAudio.find("effect play Sound/bigstars.mp3"), std::string::npos) << plainAudio;
    fs::remove_all(dir / "writable");
    ASSERT_EQ(run(kToCheckUp + "inspect on\nscreenshot a.png\n" + tool + "screenshot b.png\nwait 2\ndump end.json\n",
                  "--audio-log audio.txt"),
              0)
        << readAll(dir / "out.txt");
    const std::string inspected = readAll(dir / "log.txt");
    EXPECT_NE(inspected.find("inspector: on"), std::string::npos);
    EXPECT_EQ(gameLines(inspected), plain);
    EXPECT_EQ(readAll(dir / "audio.txt"), plainAudio);
    EXPECT_EQ(readAll(dir / "end.json"), plainEnd);
}

// The runner's reload: the check-up made again; a wrong line is a failed script line.
TEST_F(DevTools, TheReloadCommandMakesTheSceneAgain) {
    EXPECT_EQ(run(kToCheckUp + "reload\nwait 1\ndump again.json\ninspect maybe\nreload now\n"), 1);
    const std::string log = readAll(dir / "log.txt");
    EXPECT_NE(log.find("reload: Character/mommy1_doc.plist (row 0) made again from disk"), std::string::npos) << log;
    EXPECT_NE(readAll(dir / "again.json").find("\"Doctor\""), std::string::npos);
    EXPECT_NE(log.find("script: expected: inspect on|off"), std::string::npos);
    EXPECT_NE(log.find("script: expected: reload"), std::string::npos);
    EXPECT_NE(readAll(dir / "out.txt").find("2 script line(s) failed"), std::string::npos) << readAll(dir / "out.txt");
}

}  // namespace
