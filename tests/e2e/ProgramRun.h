#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace e2e {

namespace fs = std::filesystem;

inline std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs the program headless on a script in a fresh directory of its own; the writable
// directory (saved settings) is kept between the runs of one test.
class ProgramRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("mb-e2e-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Returns the program's exit status; its output goes to out.txt, its log to log.txt.
    int run(const std::string& script, const std::string& extra = "") {
        std::ofstream(dir / "script.txt") << script;
        std::string cmd = "cd '" + dir.string() + "' && SDL_AUDIODRIVER=dummy '" MB_PROGRAM
                          "' --headless --script script.txt --writable '" + (dir / "writable").string() +
                          "' --log log.txt " + extra + " > out.txt 2>&1";
        int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    fs::path dir;
};

} // namespace e2e
