/*
 * Runs the program headless on short scripts and checks what it leaves behind: the screenshot, the
 * scene dump, the virtual times in the log and the exit status. Two tests go through the fixture's
 * run and read the results from dir; the last builds its own command lines to give a script path
 * that does not exist and a zero frame size.
 */
#include <gtest/gtest.h>

#include <SDL_image.h>
#include <rapidjson/document.h>

#include "ProgramRun.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using e2e::readAll;
namespace fs = std::filesystem;
using HeadlessRun = e2e::ProgramRun;

TEST_F(HeadlessRun, ScriptWritesScreenshotDumpAndTimedLog) {
    ASSERT_EQ(run("wait 0.5\n"
                  "tap 100 100\n"
                  "drag 100 100 300 300 0.25\n"
                  "screenshot shot.png\n"
                  "dump tree.json\n",
                  "--frame 384x512 --sample"),
              0)
        << readAll(dir / "out.txt");

    SDL_Surface* shot = IMG_Load((dir / "shot.png").c_str());
    ASSERT_NE(shot, nullptr) << "the screenshot is a real PNG";
    EXPECT_EQ(shot->w, 384);
    EXPECT_EQ(shot->h, 512);
    SDL_FreeSurface(shot);

    rapidjson::Document doc;
    doc.Parse(readAll(dir / "tree.json").c_str());
    // Both checks stop the test on failure, because the member lookups below need an object.
    ASSERT_FALSE(doc.HasParseError());
    ASSERT_TRUE(doc.IsObject());
    for (const char* key : {"class", "tag", "z", "position", "world", "size", "scale", "rotation", "visible",
                            "opacity", "color", "children"})
        EXPECT_TRUE(doc.HasMember(key)) << key;
    EXPECT_STREQ(doc["class"].GetString(), "Scene");
    EXPECT_GT(doc["children"].Size(), 0u);

    // The log carries the virtual time: the screenshot comes after 0.5 s + a tap + a drag.
    std::string log = readAll(dir / "log.txt");
    auto at = log.find("script: screenshot shot.png");
    ASSERT_NE(at, std::string::npos) << log;
    // When the line is the log's first, rfind gives npos and reading starts at 0; atof then takes
    // the number that opens the line.
    auto lineStart = log.rfind('\n', at);
    double t = std::atof(log.c_str() + (lineStart == std::string::npos ? 0 : lineStart + 1));
    // At 60 frames a second the 0.25 s drag is 15 frames, counted here as 17, and the tap as 2,
    // giving about 0.817 s. The tolerance is a little over one frame.
    EXPECT_NEAR(t, 0.5 + 2.0 / 60 + 17.0 / 60, 0.02);
}

TEST_F(HeadlessRun, BadLinesAreReportedAndTheRestStillRuns) {
    // Failed lines make the exit status 1 even though the last line does its work.
    EXPECT_EQ(run("wait banana\n"
                  "jump 1 2\n"
                  "tap 10\n"
                  "dump tree.json\n"),
              1);
    EXPECT_TRUE(fs::exists(dir / "tree.json")) << "a bad line does not stop the script";
    std::string log = readAll(dir / "log.txt");
    EXPECT_NE(log.find("script: line 1"), std::string::npos);
    EXPECT_NE(log.find("script: line 2: unknown command"), std::string::npos);
    EXPECT_NE(log.find("script: line 3"), std::string::npos);
}

TEST_F(HeadlessRun, MissingScriptAndBadOptionsFail) {
    std::string cmd = "'" MB_PROGRAM "' --headless --script /nonexistent/script.txt > /dev/null 2>&1";
    // std::system returns a wait status, so the exit code has to be taken out with WEXITSTATUS.
    int status = std::system(cmd.c_str());
    EXPECT_NE(WEXITSTATUS(status), 0);
    cmd = "'" MB_PROGRAM "' --frame 0x0 --headless --script x > /dev/null 2>&1";
    status = std::system(cmd.c_str());
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

} // namespace
