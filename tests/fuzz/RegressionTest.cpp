// Every fuzz target on the inputs kept under tests/fuzz/regressions/NAME (what the fuzzers
// once crashed or hung on, and the broken files of the known faults): each must be read
// without a crash, a hang or a leak (the sanitizer build checks the last two).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzTargets.h"

namespace {

std::vector<std::string> inputsOf(const std::string& name) {
    std::vector<std::string> files;
    const std::filesystem::path dir = std::filesystem::path(MB_SOURCE_DIR) / "tests/fuzz/regressions" / name;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.is_regular_file()) files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

class FuzzRegressions : public ::testing::TestWithParam<fuzz::Target> {};

TEST_P(FuzzRegressions, KeptInputsAreReadWithoutACrash) {
    const fuzz::Target& t = GetParam();
    const std::vector<std::string> files = inputsOf(t.name);
    ASSERT_FALSE(files.empty()) << "no inputs kept for " << t.name;
    for (const std::string& f : files) {
        SCOPED_TRACE(f);
        std::ifstream in(f, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(t.entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Readers, FuzzRegressions, ::testing::ValuesIn(fuzz::kTargets, fuzz::kTargets + fuzz::kTargetCount),
                         [](const ::testing::TestParamInfo<fuzz::Target>& info) { return std::string(info.param.name); });

} // namespace
