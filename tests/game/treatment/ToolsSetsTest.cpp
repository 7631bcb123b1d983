#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/FileUtils.h"
#include "support/Harness.h"
#include "treatment/ToolsSets.h"

namespace {

// The catalogue holds every tool of the game in its fixed order, the terminator last;
// each real row can set up and create its tool and names a help banner of the pack.
TEST(ToolCatalogue, HoldsEveryToolInOrderWithTheTerminatorLast) {
    struct Row { const char* key; int z; };
    const std::vector<Row> expected = {
        {"S1_sphygmomanometer", 40}, {"S1_b", 40},        {"S1_stethoscope", 40}, {"S1_thermometer", 20},
        {"S1_vitamin", 40},          {"S1_weight", 40},   {"S3_soap", 20},        {"S3_showerheads", 20},
        {"S3_towel", 40},            {"S3_thermometer", 20}, {"S4_diapers", 40},  {"S4_nipple", 40},
        {"S4_powder", 20},           {"S4_milk", 20},     {"S4_toy", 40},         {"empty", 25},
    };
    mbtest::Harness h;
    ASSERT_EQ(numToolSets(), static_cast<int>(expected.size()));
    for (int i = 0; i < numToolSets(); ++i) {
        const ToolSet& row = ToolsSets[i];
        SCOPED_TRACE(row.key);
        EXPECT_STREQ(row.key, expected[static_cast<std::size_t>(i)].key);
        EXPECT_EQ(row.zOrder, expected[static_cast<std::size_t>(i)].z);
        EXPECT_EQ(findToolSet(row.key), &row);
        const bool terminator = i == numToolSets() - 1;
        EXPECT_EQ(row.setUp == nullptr, terminator);
        EXPECT_EQ(row.create == nullptr, terminator);
        if (!terminator) EXPECT_TRUE(engine::FileUtils::instance().exists(row.helpImage)) << row.helpImage;
        else EXPECT_STREQ(row.helpImage, "");
    }
    for (const char* unknown : {"s1_thermometer", "S1_Thermometer", "S3_Towel", "", "S4_milk "})
        EXPECT_EQ(findToolSet(unknown), nullptr) << '"' << unknown << '"';
}

} // namespace
