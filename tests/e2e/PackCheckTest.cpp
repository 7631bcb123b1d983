// `mommybaby --check-pack`: the shipped pack is clean; a copy with broken files and entries is
// reported one line per problem, with a summary and a failing exit status.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramRun.h"

namespace {

namespace fs = std::filesystem;

// Drives the program's pack check from outside and judges it by exit status and printed lines.
// checkPack runs the binary through the shell, sends its standard output to check.txt in the
// test's own directory and splits that text into lines. The tests then look at the lines one by
// one, or as the single text that joined builds, which also serves as the failure message. Damage
// is only done to a copy of the resources, and it must be complete before checkPack is called.
struct Checked {
    int status;
    std::vector<std::string> lines;
};

// Pack goes into the shell command as it stands, so callers put the quotes around a path
// themselves; an empty string passes no path at all. A status of -1 means the shell did not exit
// normally, which matches neither 0 nor 1.
Checked checkPack(const fs::path& workDir, const std::string& pack) {
    const fs::path out = workDir / "check.txt";
    // Standard error is dropped so that log output cannot be counted as report lines.
    const std::string cmd = "SDL_AUDIODRIVER=dummy '" MB_PROGRAM "' --check-pack " + pack + " > '" + out.string() + "' 2>/dev/null";  // stdout: the report
    const int status = std::system(cmd.c_str());
    Checked c{WIFEXITED(status) ? WEXITSTATUS(status) : -1, {}};
    std::istringstream in(e2e::readAll(out));
    // getline adds no empty entry after the last newline, so the size is the number of lines
    // printed, and 0 for empty output.
    for (std::string line; std::getline(in, line);) c.lines.push_back(line);
    return c;
}

// The indent before and the newline after each line let a search text pin both ends of a line.
std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines) all += "  " + l + "\n";
    return all;
}

// Changes the first match only. A missing text fails the test and leaves the file alone, but the
// ASSERT returns from this helper, not from its caller.
void replaceIn(const fs::path& file, const std::string& from, const std::string& to) {
    std::string text = e2e::readAll(file);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " not in " << file;
    text.replace(at, from.size(), to);
    // The temporary stream is closed at the end of the statement, so the program later reads the
    // whole text.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

class PackCheck : public e2e::ProgramRun {};

TEST_F(PackCheck, TheShippedPackIsClean) {
    for (const std::string& pack : {std::string(), std::string("'" MB_RESOURCES_DIR "'")}) {
        const Checked c = checkPack(dir, pack);
        EXPECT_EQ(c.status, 0) << joined(c.lines);
        // Asserted, not expected, because the next line reads the first entry.
        ASSERT_EQ(c.lines.size(), 1u) << joined(c.lines);
        EXPECT_NE(c.lines[0].find("is clean"), std::string::npos) << c.lines[0];
    }
}

TEST_F(PackCheck, ABrokenCopyIsReportedLineByLine) {
    const fs::path pack = dir / "pack";
    fs::copy(MB_RESOURCES_DIR, pack, fs::copy_options::recursive);
    // A picture cut short, a sound gone, a sheet whose picture is not a picture, a treatment
    // entry whose rectangle does not parse, a map item without its row and a wardrobe list whose
    // cell size is no point.
    const std::string png = e2e::readAll(pack / "Image/EAR-UI/play.png");
    // The bytes were read beforehand, since opening with trunc empties the file. A picture of 3000
    // bytes keeps its first 1000.
    std::ofstream(pack / "Image/EAR-UI/play.png", std::ios::binary | std::ios::trunc) << png.substr(0, png.size() / 3);
    fs::remove(pack / "Sound/jump.mp3");
    std::ofstream(pack / "Image/Bg/loading/loading0.png", std::ios::trunc) << "not a picture";
    // Only the outer closing brace is lost; the string tags stay whole, so the value is bad and
    // not the plist around it.
    replaceIn(pack / "Character/baby1_doc.plist", "<string>{{500,290},{170,100}}</string>", "<string>{{500,290}</string>");
    replaceIn(pack / "Image/Bg/S2/MapLocation.plist", "<key>targetScene</key>", "<key>targetScen</key>");
    replaceIn(pack / "Image/MainGame/bg03_5/DressUp_LIST_baby_up.plist", "<string>{140,130}</string>", "<string>wide</string>");

    const Checked c = checkPack(dir, "'" + pack.string() + "'");
    EXPECT_EQ(c.status, 1);
    ASSERT_FALSE(c.lines.empty());
    const std::string all = joined(c.lines);
    // Six damages give eight expected texts, because the broken loading picture and the broken
    // rectangle are each reported twice. Texts without a final newline leave the rest of the line
    // open.
    for (const char* expected : {
             "  Image/EAR-UI/play.png: does not decode",
             "  Sound/jump.mp3: missing\n",
             "  Image/Bg/loading/loading0.png: does not decode",
             "  Image/Bg/loading/loading.ExportJson: does not load as an armature export",
             "  Character/baby1_doc.plist: S3_thermometer: response rectangle {{500,290} is not {{x,y},{w,h}}\n",
             "  Character/baby1_doc.plist: S3_thermometer: has no response rectangle\n",
             ": targetScene is not a point\n",
             "  Image/MainGame/bg03_5/DressUp_LIST_baby_up.plist: lacks the key \"GDSize\" as a point {x,y} (ListTableViewNode1)\n",
         })
        EXPECT_NE(all.find(expected), std::string::npos) << "expected \"" << expected << "\" among:\n" << all;
    // The summary counts the lines above it.
    const std::string& summary = c.lines.back();
    EXPECT_NE(summary.find("check-pack: "), std::string::npos) << summary;
    // With eight problems there are nine lines and the summary must say 8. The colon and space in
    // front keep 18 from passing as 8.
    EXPECT_NE(summary.find(": " + std::to_string(c.lines.size() - 1) + " problem(s)"), std::string::npos) << all;
    for (size_t i = 0; i + 1 < c.lines.size(); ++i) EXPECT_NE(c.lines[i].find(": "), std::string::npos) << c.lines[i];
}

TEST_F(PackCheck, ADirectoryThatIsNoPackFails) {
    // This path is never created, so the report has to cope with a directory that does not exist.
    const Checked c = checkPack(dir, "'" + (dir / "nothing").string() + "'");
    EXPECT_EQ(c.status, 1);
    ASSERT_FALSE(c.lines.empty());
    EXPECT_NE(joined(c.lines).find("Character/mommy1_doc.plist: missing"), std::string::npos) << joined(c.lines);
}

}  // namespace
