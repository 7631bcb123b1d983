/*
 * Drives a Role inside a simulated engine and checks how it loads an armature export, moves
 * between its idle and periodic movements, shows and hides bones, and unloads the export on
 * leaving the scene. The Patient fixture runs an empty scene, addRole puts a role in it, and watch
 * steps frames while noting changes of movement. Time is the harness's virtual clock, so a test of
 * 22 seconds is a count of frames and not a wait. Loaded exports sit in the process-wide
 * ArmatureDataManager, which TearDown empties so that one test's data cannot reach the next.
 */
#include <gtest/gtest.h>

#include "engine/anim/ArmatureDataManager.h"
#include "engine/data/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "kids/KSVisibleRect.h"
#include "support/Harness.h"
#include "treatment/Role.h"

using engine::Vec2;

namespace {

// A small patient export: movement 0 "idle" loops every 0.5 s, movement 1
// "wave" plays once for 1 s; bones arm, body, head, hat.
std::string robot() { return mbtest::fixture("anim/robot"); }

class Patient : public ::testing::Test {
protected:
    void SetUp() override {
        // Two equal sizes give no offset, so a role placed at (384, 400) is expected at exactly
        // that point.
        kids::KSVisibleRect::setupVisibleRect(engine::Size(768, 1024), engine::Size(768, 1024));
        h.run(engine::Scene::create());
    }
    void TearDown() override { engine::ArmatureDataManager::instance().removeAll(); }

    // Treat the returned pointer as borrowed from the scene: a test that removes the role must
    // first copy what it still wants to read.
    Role* addRole(const char* name = "robot") {
        Role* role = Role::create(robot().c_str(), Vec2(384, 400), name);
        h.scene()->addChild(role->getlayer(), 2);
        return role;
    }
    // Steps `seconds` and writes down each change of the movement playing, with its time.
    std::vector<std::pair<double, std::string>> watch(Role* role, double seconds) {
        std::vector<std::pair<double, std::string>> changes;
        std::string last = role->m_armature->getAnimation()->getCurrentMovementID();
        // The added 0.5 rounds to the nearest frame, since the cast alone would drop a frame when
        // the division comes out just under a whole number.
        int frames = static_cast<int>(seconds / mbtest::Harness::kFrame + 0.5);
        for (int i = 0; i < frames; ++i) {
            h.step();
            std::string now = role->m_armature->getAnimation()->getCurrentMovementID();
            // Only a different name counts, so the idle loop starting over adds no entry. Times
            // count from `start`, which the test sets itself.
            if (now != last) changes.emplace_back(h.now() - start, now);
            last = now;
        }
        return changes;
    }

    mbtest::Harness h;
    double start = 0;
};

TEST_F(Patient, LoadsTheExportNamedByItsPathAndStandsAtTheCentre) {
    Role* role = addRole();
    ASSERT_NE(role->m_armature, nullptr);
    EXPECT_EQ(role->m_roleName, "robot");
    EXPECT_EQ(role->m_exportJsonPath, robot() + ".ExportJson");
    EXPECT_EQ(role->m_texturePath, robot() + "0.png");
    EXPECT_EQ(role->m_armature->getParent(), role);
    EXPECT_EQ(role->m_armature->getZOrder(), 1);
    EXPECT_EQ(role->m_armature->getPosition(), Vec2(384, 400));
    // The layer is the role itself, so adding role->getlayer() or adding role puts the same node
    // in the scene.
    EXPECT_EQ(role->getlayer(), role);
    EXPECT_TRUE(engine::ArmatureDataManager::instance().isExportLoaded(role->m_exportJsonPath));
}

TEST_F(Patient, IdlesAndEveryTenSecondsPlaysTheSecondMovementOnce) {
    Role* role = addRole();
    start = h.now();
    role->playNormalAnimation(0, 1, -1);
    EXPECT_EQ(role->m_armature->getAnimation()->getCurrentMovementIndex(), 0);
    // 22.5 s takes in the rounds at 10 s and 20 s with their returns to idle, and ends well before
    // a third at 30 s, hence four changes.
    auto changes = watch(role, 22.5);
    // wave at 10 s and 20 s, back to idle when each ends 1 s later.
    ASSERT_EQ(changes.size(), 4u);
    const double tolerance = 2.5 * mbtest::Harness::kFrame;
    const double expected[] = {10, 11, 20, 21};
    const char* names[] = {"wave", "idle", "wave", "idle"};
    for (std::size_t i = 0; i < changes.size(); ++i) {
        EXPECT_NEAR(changes[i].first, expected[i], tolerance) << i;
        EXPECT_EQ(changes[i].second, names[i]) << i;
    }
    EXPECT_TRUE(role->m_armature->getAnimation()->currentMovementLoops());
}

TEST_F(Patient, ANamedMovementInterruptsTheIdleLoopUntilItEnds) {
    Role* role = addRole();
    start = h.now();
    role->playNormalAnimation(0, -1, -1);   // no periodic movement
    h.advance(2.0);
    role->m_armature->getAnimation()->play("fade");   // 20 frames, once
    // The watch begins with "fade" already playing, so its start is not an entry. It runs from 2 s
    // to 17 s, past the 10 s mark, where a periodic movement would show up as a second change.
    auto changes = watch(role, 15.0);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].second, "idle");
    EXPECT_NEAR(changes[0].first, 2.0 + 20.0 / 60, 2.5 * mbtest::Harness::kFrame);
}

TEST_F(Patient, WithAThirdMovementTheSecondIsStillTheUsualChoice) {
    Role* role = addRole();
    // A fixed seed makes a draw from the drand48 family come out the same on each run, so the
    // choice between movements 1 and 2 is repeatable here.
    srand48(1);
    role->playNormalAnimation(0, 1, 2);
    // 0.1 s past the 10 s mark falls inside the one second that "wave" lasts, before the return to
    // idle.
    h.advance(10.1);
    EXPECT_EQ(role->m_armature->getAnimation()->getCurrentMovementID(), "wave");
}

TEST_F(Patient, BonesAreShownAndHiddenByName) {
    Role* role = addRole();
    engine::Bone* hat = role->m_armature->getBone("hat");
    ASSERT_NE(hat, nullptr);
    EXPECT_TRUE(role->setBoneVisible("hat", false));
    // Hiding works through the bone's opacity, 0 for hidden and 255 for shown.
    EXPECT_EQ(hat->getOpacity(), 0);
    EXPECT_TRUE(role->setBoneVisible("hat", true));
    EXPECT_EQ(hat->getOpacity(), 255);
    // No bone has this name: the call answers false, and the loop below confirms that it left the
    // real bones as they were.
    EXPECT_FALSE(role->setBoneVisible("tail", false));
    for (engine::Bone* bone : role->m_armature->getBones()) EXPECT_EQ(bone->getOpacity(), 255) << bone->getName();
}

TEST_F(Patient, WithoutANameItShowsThePlainPictureAndPlaysNothing) {
    kids::KSVisibleRect::setupVisibleRect(engine::Size(768, 1024), engine::Size(600, 1024));   // offset (84, 0)
    Role* role = Role::create(mbtest::fixture("render/disc").c_str(), Vec2(100, 200), nullptr);
    h.scene()->addChild(role);
    EXPECT_EQ(role->m_armature, nullptr);
    ASSERT_EQ(role->getChildrenCount(), 1);
    auto* picture = dynamic_cast<engine::Sprite*>(role->getChildren()[0]);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getZOrder(), 1);
    // With 600 of 768 visible the offset is (768 - 600) / 2 = 84, so x = 100 lands at 184 while y
    // keeps its 200.
    EXPECT_EQ(picture->getPosition(), Vec2(184, 200));
    role->playNormalAnimation(0, 1, -1);
    // The indices are not the 0 and 1 just passed: without an armature the call stores nothing.
    EXPECT_EQ(role->m_normalIndex, -1);
    EXPECT_EQ(role->m_secondIndex, -2);
    h.advance(10.5);
    role->removeFromParent();   // nothing to unregister
}

TEST_F(Patient, AMissingExportGivesAnEmptyRoleAndALogLine) {
    Role* role = Role::create("Character/nobody/nobody", Vec2(384, 400), "nobody");
    ASSERT_NE(role, nullptr);
    h.scene()->addChild(role);
    EXPECT_EQ(role->m_armature, nullptr);
    EXPECT_TRUE(h.log().contains("Character/nobody/nobody.ExportJson"));
    // With no armature the calls must do no harm, and stepping past 10 s shows that no periodic
    // movement reaches for the null pointer.
    role->playNormalAnimation(0, 1, -1);
    EXPECT_FALSE(role->setBoneVisible("head", true));
    h.advance(10.5);
}

TEST_F(Patient, LeavingTheSceneUnloadsItsExport) {
    Role* role = addRole();
    role->playNormalAnimation(0, 1, -1);
    const std::string exportPath = role->m_exportJsonPath;
    // This reference keeps the armature alive after its role has gone, so the export's data is
    // unloaded while an armature made from it still exists.
    engine::RefPtr<engine::Armature> armature(role->m_armature);
    role->removeFromParent();
    engine::ArmatureDataManager& manager = engine::ArmatureDataManager::instance();
    EXPECT_FALSE(manager.isExportLoaded(exportPath));
    EXPECT_EQ(manager.armatureData("robot"), nullptr);
    EXPECT_EQ(manager.animationData("robot"), nullptr);
    h.advance(11);   // its timer went with it
    // A new patient of the same export loads it again.
    Role* again = addRole();
    EXPECT_NE(again->m_armature, nullptr);
    EXPECT_TRUE(manager.isExportLoaded(exportPath));
}

// The demo pack's two patients, as the treatment scene and the leisure room load them.
TEST_F(Patient, TheMotherAndTheBabyPlayTheirNamedMovementsAndReturnToIdle) {
    for (const char* name : {"mommy1", "baby1"}) {
        SCOPED_TRACE(name);
        const std::string path = std::string("Character/") + name + "/" + name;
        // The skip leaves the whole test, not just this round of the loop, so the second patient
        // is not tried if the first is absent.
        if (!engine::FileUtils::instance().exists(path + ".ExportJson")) GTEST_SKIP() << "no " << path << " yet";
        Role* role = Role::create(path.c_str(), Vec2(384, 480), name);
        ASSERT_NE(role->m_armature, nullptr);
        h.scene()->addChild(role->getlayer(), 2);
        role->playNormalAnimation(0, 1, -1);
        engine::ArmatureAnimation* animation = role->m_armature->getAnimation();
        // The idle name is read from the export instead of written here, so the test does not
        // depend on what each patient calls it.
        const std::string idle = animation->getCurrentMovementID();
        EXPECT_EQ(animation->getCurrentMovementIndex(), 0);
        EXPECT_TRUE(animation->currentMovementLoops());
        for (const char* movement : {"smile", "cry", "play", "no"}) {
            SCOPED_TRACE(movement);
            ASSERT_TRUE(animation->hasMovement(movement));
            animation->play(movement);
            EXPECT_EQ(animation->getCurrentMovementID(), movement);
            ASSERT_FALSE(animation->currentMovementLoops());
            int frames = 0;
            // The limit of 600 frames keeps a movement that never ends from hanging the test; the
            // check after the loop then fails and reports the count.
            while (animation->getCurrentMovementID() == movement && frames < 600) {
                h.step();
                ++frames;
            }
            EXPECT_EQ(animation->getCurrentMovementID(), idle) << "after " << frames << " frames";
        }
        role->removeFromParent();
        EXPECT_FALSE(engine::ArmatureDataManager::instance().isExportLoaded(path + ".ExportJson"));
    }
}

} // namespace
