/*
 * Tests the store that registers an armature export (picture, sprite sheet and description) and
 * the reader that turns the description's text into bone and movement data. The store tests add an
 * export, remove it or parts of it, or purge the caches around it, then check what the store, the
 * sprite frame cache and Armature::create still give, down to drawn pixels in some cases. The
 * reader tests pass JSON text straight to the parser and check either the logged reason for a
 * rejection or the mended data. The store and both caches are shared by the whole process, so each
 * test relies on the base fixture emptying them before and after it.
 */
#include "AnimFixture.h"
#include "engine/anim/ExportReader.h"

using namespace engine;
using animtest::AnimTest;

namespace {

class ArmatureStore : public AnimTest {
protected:
    ArmatureDataManager& store = ArmatureDataManager::instance();
};

TEST_F(ArmatureStore, AnExportIsAddedByItsThreeFilesAndRemovedByItsDescription) {
    ASSERT_TRUE(store.addExport(animtest::kImage, animtest::kSheet, animtest::kExport));
    EXPECT_TRUE(store.isExportLoaded(animtest::kExport));
    EXPECT_TRUE(SpriteFrameCache::instance().hasSpriteFrame("robot_arm.png"));
    const TextureData* arm = store.textureData("robot_arm");
    ASSERT_NE(arm, nullptr);
    EXPECT_FLOAT_EQ(arm->pivotX, 0.5f);
    // A pivot of (0.5, 1) is the top centre of the picture, which is why the arm hangs down from
    // its bone.
    EXPECT_FLOAT_EQ(arm->pivotY, 1.0f);
    auto animation = store.animationData("robot");
    ASSERT_TRUE(animation);
    ASSERT_EQ(animation->movements.size(), 8u);
    EXPECT_EQ(animation->movements[1].name, "wave");

    Armature* robot = Armature::create("robot");
    ASSERT_NE(robot, nullptr);
    EXPECT_EQ(robot->getName(), "robot");
    EXPECT_EQ(robot->getBones().size(), 4u);
    EXPECT_EQ(robot->getAnimation()->getMovementCount(), 8);

    // A second add of the same export changes nothing; one removal takes it all away.
    EXPECT_TRUE(store.addExport(animtest::kImage, animtest::kSheet, animtest::kExport));
    EXPECT_TRUE(store.removeExport(animtest::kExport));
    EXPECT_FALSE(store.isExportLoaded(animtest::kExport));
    EXPECT_FALSE(store.armatureData("robot"));
    EXPECT_FALSE(store.animationData("robot"));
    EXPECT_EQ(store.textureData("robot_arm"), nullptr);
    EXPECT_FALSE(SpriteFrameCache::instance().hasSpriteFrame("robot_arm.png"));
    // The return value tells a real removal from one that found nothing: the export is already
    // gone here.
    EXPECT_FALSE(store.removeExport(animtest::kExport));

    EXPECT_EQ(Armature::create("robot"), nullptr);
    EXPECT_TRUE(h.log().contains("Armature robot: no armature of that name is loaded"));
}

TEST_F(ArmatureStore, DataIsRemovedByName) {
    ASSERT_TRUE(store.addExport(animtest::kImage, animtest::kSheet, animtest::kExport));
    store.removeTextureData("robot_arm");
    store.removeTextureData("Character/robot/robot0.png");   // not a name it holds: nothing happens
    EXPECT_EQ(store.textureData("robot_arm"), nullptr);
    EXPECT_NE(store.textureData("robot_head"), nullptr);
    // Without its pivot the arm's picture is centred on the bone.
    Armature* robot = Armature::create("robot");
    ASSERT_NE(robot, nullptr);
    // The export sets this pivot's y to 1; 0.5 is the fallback once the texture data has been
    // removed.
    EXPECT_FLOAT_EQ(robot->getBone("arm")->displaySprite(0)->getAnchorPoint().y, 0.5f);

    // Armature and animation data are held apart under the same name, so the armature can still be
    // built, only with no movements to play.
    store.removeAnimationData("robot");
    Armature* still = Armature::create("robot");
    ASSERT_NE(still, nullptr);
    EXPECT_EQ(still->getAnimation()->getMovementCount(), 0);
    still->getAnimation()->play("idle");
    EXPECT_TRUE(h.log().contains("Armature robot: no movement named idle"));

    store.removeArmatureData("robot");
    store.removeArmatureData("nobody");
    EXPECT_EQ(Armature::create("robot"), nullptr);
    // Removing the export afterwards is still fine.
    EXPECT_TRUE(store.removeExport(animtest::kExport));
}

TEST_F(ArmatureStore, ArmatureKeepsPlayingAndDrawingAfterItsExportIsRemoved) {
    Armature* robot = addRobot();
    robot->getAnimation()->play("wave");
    step(10);
    ASSERT_TRUE(store.removeExport(animtest::kExport));
    // This would take the sheet's texture if nothing used it; the pixels checked below show that
    // the live armature keeps what it draws with.
    TextureCache::instance().removeUnusedTextures();
    // 10 frames before the removal and 50 after make up the 60 of "wave", so exactly one
    // completion is due.
    step(50);
    EXPECT_EQ(count(kMovementComplete), 1);
    // The body is 40 wide and 60 high with its pivot at the bottom centre, so it covers x -20 to
    // 20 and y 0 to 60; (0, 75) is the middle of the head.
    EXPECT_RGB(pixel(-10, 30), animtest::kRed);
    EXPECT_RGB(pixel(0, 75), animtest::kGreen);
}

TEST_F(ArmatureStore, ExportStillInTheStoreGetsItsSheetBackAfterACachePurge) {
    Armature* first = addRobot();
    step();
    first->removeFromParent();
    // The armature must be gone before the purge, because frames it still used would not count as
    // unused and the ASSERT_FALSE below would fail.
    step();
    // Leaving a scene purges the caches: the sheet's frames go, the export stays registered.
    SpriteFrameCache::instance().removeUnusedSpriteFrames();
    TextureCache::instance().removeUnusedTextures();
    ASSERT_FALSE(SpriteFrameCache::instance().hasSpriteFrame("robot_body.png"));
    ASSERT_TRUE(store.isExportLoaded(animtest::kExport));

    // Nothing adds the export again before the red pixel is checked, so building and showing the
    // armature has to bring the sheet back by itself.
    Armature* again = Armature::create("robot");
    ASSERT_NE(again, nullptr);
    again->setPosition(384, 512);
    scene->addChild(again);
    step();
    EXPECT_RGB(pixel(-10, 30), animtest::kRed);
    EXPECT_FALSE(h.log().contains("no sprite frame"));

    // Adding the export again after a purge brings the frames back too.
    again->removeFromParent();
    step();
    SpriteFrameCache::instance().removeUnusedSpriteFrames();
    // The export is still registered here, so an add that merely returned early for a known export
    // would leave the frames missing.
    EXPECT_TRUE(store.addExport(animtest::kImage, animtest::kSheet, animtest::kExport));
    EXPECT_TRUE(SpriteFrameCache::instance().hasSpriteFrame("robot_body.png"));
}

// Exports that cannot be used: one log line naming the file, nothing added, no armature.
struct BadExport {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* label;
    const char* image;
    const char* sheet;
    const char* exportPath;
    // Looked for as a part of the log, so it need not be the whole line.
    const char* logged;
};

class BadExports : public AnimTest, public ::testing::WithParamInterface<BadExport> {};

TEST_P(BadExports, AreLoggedAndGiveNoArmature) {
    const BadExport& c = GetParam();
    ArmatureDataManager& store = ArmatureDataManager::instance();
    EXPECT_FALSE(store.addExport(c.image, c.sheet, c.exportPath));
    EXPECT_TRUE(h.log().contains(c.logged)) << c.label;
    EXPECT_FALSE(store.isExportLoaded(c.exportPath));
    // Matters most for the missing_sheet case: its description is the good robot export, yet a
    // failed sheet must not leave the robot's data behind.
    EXPECT_EQ(Armature::create("robot"), nullptr);
    step();
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadExports,
    ::testing::Values(
        BadExport{"missing", "missing0.png", "missing0.plist", "missing.ExportJson",
                  "Armature export missing.ExportJson cannot be read"},
        BadExport{"broken", "robot0.png", "robot0.plist", "broken.ExportJson",
                  "Armature export broken.ExportJson is not valid JSON"},
        BadExport{"missing_sheet", "nosuch0.png", "nosuch0.plist", "robot.ExportJson",
                  "Armature export robot.ExportJson: its sprite sheet nosuch0.plist (picture nosuch0.png) cannot be loaded"}),
    [](const ::testing::TestParamInfo<BadExport>& info) { return std::string(info.param.label); });

struct BadText {
    const char* label;
    const char* json;
    const char* logged;
};

class BadExportTexts : public AnimTest, public ::testing::WithParamInterface<BadText> {};

TEST_P(BadExportTexts, AreRejectedWithTheReason) {
    // The path given here only names the source in the log lines; the text itself comes from the
    // case.
    EXPECT_EQ(ExportReader::parse(GetParam().json, "x.ExportJson"), nullptr);
    EXPECT_TRUE(h.log().contains(GetParam().logged)) << GetParam().label;
}

// The first two texts fail as JSON. The next two are valid JSON without the needed array, and the
// last has the array but no entry in it that names an armature.
INSTANTIATE_TEST_SUITE_P(
    Texts, BadExportTexts,
    ::testing::Values(BadText{"empty", "", "Armature export x.ExportJson is not valid JSON"},
                      BadText{"truncated", "{\"armature_data\": [", "Armature export x.ExportJson is not valid JSON"},
                      BadText{"array", "[1, 2]", "Armature export x.ExportJson has no \"armature_data\" array"},
                      BadText{"wrong_type", "{\"armature_data\": 5}", "has no \"armature_data\" array"},
                      BadText{"nameless", "{\"armature_data\": [{\"bone_data\": []}, 7]}",
                              "Armature export x.ExportJson defines no armature"}),
    [](const ::testing::TestParamInfo<BadText>& info) { return std::string(info.param.label); });

TEST_F(ArmatureStore, ReaderMendsWhatItCanInsideAUsableExport) {
    // One text packs in many faults: a leading UTF-8 byte order mark, an unknown key, parents that
    // form a loop (a and b), a parent that does not exist, a repeated bone, entries of the wrong
    // type, and key frames out of order.
    const char* json = "\xEF\xBB\xBF{\"armature_data\": [{\"name\": \"odd\", \"extra\": {\"x\": 1}, \"bone_data\": ["
                       "{\"name\": \"a\", \"parent\": \"b\", \"x\": \"12\", \"y\": 3},"
                       "{\"name\": \"b\", \"parent\": \"a\"},"
                       "{\"name\": \"c\", \"parent\": \"ghost\"},"
                       "{\"name\": \"c\"},"
                       "{\"name\": \"d\", \"parent\": \"c\", \"display_data\": [{\"name\": \"d.png\"}, 3]}]}],"
                       "\"animation_data\": [{\"name\": \"odd\", \"mov_data\": [{\"name\": \"m\", \"dr\": -5, \"lp\": 1,"
                       "\"sc\": 0, \"mov_bone_data\": [{\"name\": \"a\", \"frame_data\": ["
                       "{\"fi\": 10, \"x\": 1}, {\"fi\": 0, \"x\": 2}, {\"fi\": 5, \"color\": {\"a\": 999, \"r\": -4}}]}]}]}]}";
    auto data = ExportReader::parse(json, "odd.ExportJson");
    ASSERT_TRUE(data);
    ASSERT_EQ(data->armatures.size(), 1u);
    const ArmatureData& odd = *data->armatures[0];
    ASSERT_EQ(odd.bones.size(), 4u) << "the second c is dropped";
    EXPECT_TRUE(h.log().contains("bone c of odd has no parent bone ghost"));
    EXPECT_TRUE(h.log().contains("go round in a loop"));
    EXPECT_TRUE(h.log().contains("repeated name (c)"));
    // Every parent comes before its children.
    for (std::size_t i = 0; i < odd.bones.size(); ++i) {
        // An empty parent marks a root. Since a and b name each other, the order checked below can
        // hold only if the loop has been cut.
        if (odd.bones[i].parent.empty()) continue;
        int parent = odd.boneIndex(odd.bones[i].parent);
        EXPECT_GE(parent, 0);
        EXPECT_LT(parent, static_cast<int>(i)) << odd.bones[i].name;
    }
    const BoneData& a = odd.bones[static_cast<std::size_t>(odd.boneIndex("a"))];
    EXPECT_FLOAT_EQ(a.rest.x, 0) << "a number written as text is not a number";
    EXPECT_FLOAT_EQ(a.rest.y, 3);
    // The second display entry is the bare number 3, so it is skipped and only d.png remains.
    EXPECT_EQ(odd.bones[static_cast<std::size_t>(odd.boneIndex("d"))].displays.size(), 1u);

    const MovementData& m = data->animations.at(0)->movements.at(0);
    // The negative length -5 becomes 0, and below the scale of 0 becomes 1.
    EXPECT_EQ(m.duration, 0);
    EXPECT_TRUE(m.loop);
    EXPECT_FLOAT_EQ(m.scale, 1);
    ASSERT_EQ(m.bones.at(0).frames.size(), 3u);
    // The text lists the frames as 10, 0, 5; they come out sorted by index.
    EXPECT_EQ(m.bones[0].frames[0].frameIndex, 0);
    EXPECT_EQ(m.bones[0].frames[1].frameIndex, 5);
    EXPECT_EQ(m.bones[0].frames[2].frameIndex, 10);
    // Channels are clamped to 0..255, so alpha 999 gives 255 and red -4 gives 0; green and blue,
    // which the text leaves out, default to 255.
    EXPECT_EQ(m.bones[0].frames[1].color, (Color4B{0, 255, 255, 255}));
}

TEST_F(ArmatureStore, ArmatureWithAMissingPictureDrawsTheRest) {
    // An export naming a frame the sheet lacks: that bone shows nothing, the others draw.
    const std::string json =
        "{\"armature_data\": [{\"name\": \"gappy\", \"bone_data\": ["
        "{\"name\": \"body\", \"display_data\": [{\"name\": \"robot_body.png\"}]},"
        "{\"name\": \"ghost\", \"display_data\": [{\"name\": \"robot_ghost.png\"}]}]}]}";
    const std::string path = h.makeTempDir("gappy") + "gappy.ExportJson";
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(json.c_str(), f);
    std::fclose(f);
    ASSERT_TRUE(store.addExport(animtest::kImage, animtest::kSheet, path));
    Armature* gappy = Armature::create("gappy");
    ASSERT_NE(gappy, nullptr);
    // The missing picture is reported when the armature is created, before anything is drawn, and
    // does not make the creation fail.
    EXPECT_TRUE(h.log().contains("Armature bone ghost: no sprite frame robot_ghost.png"));
    EXPECT_EQ(gappy->getBone("ghost")->displaySprite(0), nullptr);
    gappy->setPosition(384, 512);
    scene->addChild(gappy);
    step();
    // No pivot for the body's picture in this export: it is centred on the bone.
    EXPECT_RGB(pixel(0, 0), animtest::kRed);
    // Centred, the 60 high body reaches only from y -30 to 30, so y 40 shows the background; with
    // the bottom pivot it would be red here.
    EXPECT_RGB(pixel(0, 40), animtest::kBlack);
}

} // namespace
