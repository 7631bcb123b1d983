/*
 * Checks how a scene name or index becomes a table row, what that row sets going, and how bad ones
 * are turned away. Lookup by name gives a row or -1, lookup by index gives a scene function or
 * null. Constructing a layer with a row's name is enough to log, start the row's sound and, for
 * some rows, set the current patient held by the shared UnLockUtil. Navigation to an unknown
 * target must leave the running scene in place.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "kids/UnLockUtil.h"
#include "shell/HomeScene.h"
#include "shell/LoadScene.h"
#include "shell/SceneSets.h"
#include "shell/TWPopLayer.h"
#include "support/Harness.h"

using namespace engine;

namespace {

// Lookup is by exact, case-sensitive text and the lowest matching row wins, so the order of the
// table matters: a name carried by rows 6 and 9 gives 6.
TEST(SceneTable, ANameFindsTheFirstRowThatCarriesIt) {
    struct Case { const char* name; int row; };
    const Case cases[] = {
        {"Character/mommy1_doc.plist", 0},
        {"Character/LeiSureRole.plist", 1},
        {"Character/baby11_doc.plist", 3},
        {"", 4},                                   // the dress-up row has the empty name
        {"DressUpShow", 5},
        {"Image/Bg/S2/MapLocation.plist", 6},      // never row 9, which carries it too
        {"homescene", 8},
        {"HomeScene", -1},                         // exact text only
        {"nowhere.plist", -1},
    };
    EXPECT_EQ(numSceneFuncs(), 10);
    EXPECT_EQ(TWPopLayer::getSceneCount(), 10);
    for (const Case& c : cases) EXPECT_EQ(findSceneRow(c.name), c.row) << '"' << c.name << '"';
}

// Valid indexes run from 0 to 9. The two tried here, -1 and 10, sit just outside either end, and
// each gives null and one "no Scene" line, which makes the count of 2.
TEST(SceneTable, HelpersAndTheirRefusals) {
    mbtest::Harness h;
    EXPECT_STREQ(TWPopLayer::getHomeName(), "homescene");
    EXPECT_EQ(TWPopLayer::returnFunc(8), &HomeScene::scene);
    EXPECT_EQ(TWPopLayer::returnFunc(6), &TWPopLayer::scene);
    EXPECT_EQ(TWPopLayer::returnFunc(-1), nullptr);
    EXPECT_EQ(TWPopLayer::returnFunc(10), nullptr);
    EXPECT_EQ(h.log().count("no Scene"), 2);
}

TEST(BaseLayer, ItsRowNamesThePatientAndStartsTheMusic) {
    struct Case {
        const char* name;
        int row;
        const char* patient;   // null: the current patient is left as it was
        const char* audio;     // the audio line the row starts
        const char* logLine;
    };
    const Case cases[] = {
        {"Character/baby1_doc.plist", 2, "baby1", "music play Sound/new/bgm_03.mp3 loop=1",
         "Role: baby1 has been road to this scene."},
        {"Character/mommy1_doc.plist", 0, "mommy1", "music play Sound/new/bgm_01.mp3 loop=1",
         "Role: mommy1 has been road to this scene."},
        {"homescene", 8, nullptr, "music play Sound/new/bgm_op.mp3 loop=1", "name : homescene"},
        {"Image/Bg/S2/MapLocation.plist", 6, nullptr, "effect play Sound/jump.mp3", "a MenuScene"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new harness for each case keeps the log and audio lines of one row out of the counts
        // of the next.
        mbtest::Harness h;
        // A known marker tells a row that leaves the current patient alone from one that sets it.
        UnLockUtil::shareUnlockUtil()->setCurAnimal("before");
        RefPtr<TWPopLayer> layer(new TWPopLayer(c.name, false, 0));
        // The RefPtr holds its own reference, so the one from new is dropped here and the layer
        // goes when the RefPtr does.
        layer->release();
        EXPECT_EQ(layer->getSceneIndex(), c.row);
        EXPECT_EQ(UnLockUtil::shareUnlockUtil()->getCurAnimal(), c.patient ? c.patient : "before");
        EXPECT_EQ(layer->getRoleKey(), c.patient ? c.patient : "");
        EXPECT_TRUE(h.log().contains(c.logLine));
        EXPECT_EQ(h.audio().countStartingWith(c.audio), 1) << "audio lines: " << h.audio().lines().size();
    }
    mbtest::Harness h;
    RefPtr<TWPopLayer> unnamed(new TWPopLayer(nullptr, false, 0));
    unnamed->release();
    EXPECT_EQ(unnamed->getSceneIndex(), -1);
    EXPECT_TRUE(h.log().contains("a normal no plist layer"));
    EXPECT_TRUE(h.audio().lines().empty());
}

TEST(Navigation, ATargetThatIsNoSceneOfTheGameIsRefusedBeforeLoading) {
    mbtest::Harness h;
    Scene* start = h.run(Scene::create());
    RefPtr<TWPopLayer> layer(new TWPopLayer(nullptr, false, 0));
    layer->release();
    layer->mapButtonWithIndex(-1, 2);
    layer->mapButtonWithIndex(10, 2);
    EXPECT_EQ(h.log().count("wrongIndex"), 2);
    EXPECT_FALSE(LoadScene::goTo("nowhere.plist", kTypeMopub));
    EXPECT_FALSE(LoadScene::goTo(nullptr, kTypeMopub));
    // Refusals return at once, but a scene change takes frames to show, so the check that the
    // start scene still runs comes after 90 steps.
    h.step(90);
    EXPECT_EQ(h.scene(), start);
    EXPECT_TRUE(h.log().contains("LoadScene: \"nowhere.plist\" is not a scene of the game; staying here"));
}

} // namespace
