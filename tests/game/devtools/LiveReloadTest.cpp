// Live reload of the running scene: made again from disk through its row's factory, the old
// scene kept when its configuration no longer reads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "devtools/LiveReload.h"
#include "engine/data/FileUtils.h"
#include "engine/particles/ParticleSystem.h"
#include "game/treatment/DoctorTestSupport.h"
#include "shell/LoadScene.h"

namespace doctortest {
namespace {

namespace fs = std::filesystem;

// The mother's check-up, with a folder of changed files laid over the pack (searched first).
class LiveReload : public TreatmentScene {
protected:
    void SetUp() override {
        TreatmentScene::SetUp();
        overlay = h.makeTempDir("reload");
        fs::create_directories(fs::path(overlay) / "Character");
        engine::FileUtils::instance().addSearchPath(overlay);
        original = readAll(engine::FileUtils::instance().fullPathFor(kMother));
        ASSERT_FALSE(original.empty());
    }
    static std::string readAll(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void writeConfig(const std::string& text) {
        std::ofstream(fs::path(overlay) / kMother, std::ios::binary | std::ios::trunc) << text;
    }
    // After a reload: the new scene runs from the next frame; its entrance is waited for.
    Doctor* afterReload() {
        h.step();
        doctor = h.findFirst<Doctor>();
        if (doctor && !waitForHint()) return nullptr;
        return doctor;
    }
    std::string overlay, original;
};

TEST_F(LiveReload, AChangedTargetRectangleOfAToolTakesEffect) {
    ASSERT_NE(openReady(kMother), nullptr);
    engine::Scene* before = h.scene();
    ASSERT_EQ(toolSprite(0)->m_rects.size(), 1u);
    const engine::Rect old = toolSprite(0)->m_rects[0];
    EXPECT_EQ(old, engine::Rect(230, 470, 130, 150));

    std::string changed = original;
    const std::string from = "{{230,470},{130,150}}", to = "{{430,170},{100,120}}";
    ASSERT_NE(changed.find(from), std::string::npos);
    changed.replace(changed.find(from), from.size(), to);
    writeConfig(changed);
    ASSERT_TRUE(devtools::reloadRunningScene());
    EXPECT_TRUE(h.log().contains("reload: Character/mommy1_doc.plist (row 0) made again from disk"));
    ASSERT_NE(afterReload(), nullptr);
    EXPECT_NE(h.scene(), before);
    EXPECT_EQ(h.scene()->getTag(), 66);
    ASSERT_EQ(toolSprite(0)->m_rects.size(), 1u);
    EXPECT_EQ(toolSprite(0)->m_rects[0], engine::Rect(430, 170, 100, 120));
    // The tool now works at its new place: the cuff dragged there reaches its rectangle.
    h.advance(0.5);
    dragOntoTarget(0);
    ASSERT_NE(FakeTool::last(), nullptr);
    EXPECT_TRUE(FakeTool::last()->m_used) << "the tool did not reach its new rectangle";
}

TEST_F(LiveReload, AConfigurationThatNoLongerReadsKeepsTheOldScene) {
    struct Case {
        const char* name;
        const char* text;  // nullptr: the file is gone from every place
        const char* line;
    };
    for (const Case& c : {Case{"cut short", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>ToolNames",
                               "reload: Character/mommy1_doc.plist does not read as a property list; the scene stays"},
                          Case{"not a dictionary", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>",
                               "reload: Character/mommy1_doc.plist does not read as a property list; the scene stays"}}) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(openReady(kMother), nullptr);
        engine::Scene* before = h.scene();
        Doctor* doctorBefore = doctor;
        writeConfig(c.text);
        EXPECT_FALSE(devtools::reloadRunningScene());
        EXPECT_TRUE(h.log().contains(c.line));
        h.advance(0.5);
        EXPECT_EQ(h.scene(), before);
        EXPECT_EQ(h.findFirst<Doctor>(), doctorBefore);
        // It still plays: a tool is picked up from the strip.
        dragOntoTarget(0);
        EXPECT_NE(FakeTool::last(), nullptr);
        h.up(0, target(0));
        h.step();
        fs::remove(fs::path(overlay) / kMother);
    }
}

TEST_F(LiveReload, APictureChangedOnDiskIsReadAgain) {
    // The cuff's picture comes from the overlay folder from the start, so the cache knows it
    // under the same name before and after the change.
    const std::string cuff = "Image/MainGame/bg03_1/sphygmomanometer/sphygmomanometer.png";
    const fs::path copy = fs::path(overlay) / cuff;
    fs::create_directories(copy.parent_path());
    fs::copy_file(std::string(MB_RESOURCES_DIR) + "/" + cuff, copy);
    ASSERT_NE(openReady(kMother), nullptr);
    const engine::Size old = toolSprite(0)->getContentSize();
    ASSERT_GT(old.width, 64);
    fs::copy_file(mbtest::fixture("render/disc.png"), copy, fs::copy_options::overwrite_existing);  // 64 x 64
    ASSERT_TRUE(devtools::reloadRunningScene());
    ASSERT_NE(afterReload(), nullptr);
    EXPECT_EQ(toolSprite(0)->getContentSize().width, 64);
    EXPECT_EQ(toolSprite(0)->getContentSize().height, 64);
}

TEST_F(LiveReload, AParticleFileChangedOnDiskIsReadAgain) {
    // Particle files are read once and kept; a reload lets go of what was read.
    const std::string stars = "Particle/S1_Star.plist";
    const fs::path copy = fs::path(overlay) / stars;
    fs::create_directories(copy.parent_path());
    fs::copy_file(std::string(MB_RESOURCES_DIR) + "/" + stars, copy);
    ASSERT_NE(openReady(kMother), nullptr);
    auto particlesOf = [&] {
        engine::ParticleSystem* p = engine::ParticleSystem::create(stars);
        return p ? p->getTotalParticles() : -1;
    };
    const int before = particlesOf();
    ASSERT_GT(before, 7);

    std::string text = readAll(copy.string());
    const std::string key = "<key>maxParticles</key>";
    const std::size_t at = text.find(key);
    ASSERT_NE(at, std::string::npos);
    const std::size_t open = text.find('>', text.find('<', at + key.size())) + 1;
    text.replace(open, text.find('<', open) - open, "7");
    std::ofstream(copy, std::ios::binary | std::ios::trunc) << text;
    EXPECT_EQ(particlesOf(), before) << "read again without a reload";
    ASSERT_TRUE(devtools::reloadRunningScene());
    ASSERT_NE(afterReload(), nullptr);
    EXPECT_EQ(particlesOf(), 7);
}

TEST_F(LiveReload, NothingToReloadWithoutASceneOfTheTable) {
    const char* line = "reload: the running scene is no row of the scene table (or is changing); nothing reloaded";
    h.run(engine::Scene::create());
    EXPECT_FALSE(devtools::reloadRunningScene());
    EXPECT_EQ(h.log().count(line), 1);
    // The loading scene on its way to the check-up is not made into the check-up.
    engine::Scene* loading = LoadScene::scene(kMother, kTypeChartboost, 2);
    ASSERT_NE(loading, nullptr);
    h.run(loading);
    EXPECT_FALSE(devtools::reloadRunningScene());
    EXPECT_EQ(h.log().count(line), 2);
    h.step();
    EXPECT_EQ(h.scene(), loading);
}

}  // namespace
}  // namespace doctortest
