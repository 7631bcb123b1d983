// A short run of the random player over every scene of the scene table and every tool,
// on three screen shapes: the program must neither crash nor hang, and the monkey must
// have reached every scene and tool (it finds them through the scene table and the
// nodes on screen, so new scenes are reached as they are added).
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "ProgramRun.h"
#include "shell/SceneSets.h"
#include "treatment/ToolsSets.h"

namespace {

class MonkeyRun : public e2e::ProgramRun {
protected:
    // The program's report lines starting with `prefix`, as words.
    static std::set<std::string> wordsAfter(const std::string& out, const std::string& prefix) {
        std::set<std::string> words;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            if (line.compare(0, prefix.size(), prefix) != 0) continue;
            std::istringstream w(line.substr(prefix.size()));
            for (std::string word; w >> word;) words.insert(word);
        }
        return words;
    }
    int monkey(unsigned seed, const char* frame, long events) {
        const std::string cmd = "cd '" + dir.string() + "' && SDL_AUDIODRIVER=dummy '" MB_PROGRAM "' --monkey " +
                                std::to_string(seed) + " --events " + std::to_string(events) + " --frame " + frame +
                                " --writable '" + (dir / "writable").string() + "' >> out.txt 2>> err.txt";
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(MonkeyRun, ThreeScreenShapesEverySceneAndToolNoCrashNoHang) {
    const struct {
        unsigned seed;
        const char* frame;
    } runs[] = {{1, "768x1024"}, {2, "1080x2340"}, {3, "2048x1536"}};
    for (const auto& r : runs) {
        SCOPED_TRACE(r.frame);
        EXPECT_EQ(monkey(r.seed, r.frame, 2500), 0) << e2e::readAll(dir / "err.txt").substr(0, 4000);
    }
    const std::string out = e2e::readAll(dir / "out.txt");
    EXPECT_EQ(wordsAfter(out, "monkey: seed").count("2500"), 1u) << out.substr(0, 2000);

    std::set<std::string> expectedRows;
    for (int row = 0; row < numSceneFuncs(); ++row)
        if (SceneSets[row].factory && findSceneRow(SceneSets[row].configName) == row)
            expectedRows.insert(std::to_string(row));
    const std::set<std::string> rows = wordsAfter(out, "monkey: rows:");
    for (const std::string& row : expectedRows) {
        EXPECT_EQ(rows.count(row), 1u) << "row " << row << " never ran";
    }

    std::set<std::string> tools = wordsAfter(out, "monkey: tools");
    for (int i = 0; i < numToolSets(); ++i)
        if (ToolsSets[i].create) {
            EXPECT_EQ(tools.count(ToolsSets[i].key), 1u) << ToolsSets[i].key << " never picked up";
        }
}

} // namespace
