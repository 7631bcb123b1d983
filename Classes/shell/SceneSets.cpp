/*
 * Holds the table that ties a configuration name to a scene's factory, background and music, and
 * finds rows in it. Other code keeps the row number rather than the name, so the order of the rows
 * carries meaning.
 */
#include "shell/SceneSets.h"

#include "leisure/DressUpLLayer.h"
#include "leisure/DressUpShow.h"
#include "leisure/KinittingScene.h"
#include "leisure/LeisureScene.h"
#include "shell/HomeScene.h"
#include "shell/TWPopLayer.h"
#include "treatment/Doctor.h"

namespace {
// Must equal the number of rows below: a spare row would hold null names, which findSceneRow
// compares with a string.
constexpr int kRows = 10;
}

// TWPopLayer tests rows 1 and 2 by number, uses map item tags as row numbers and steps through
// rows in this order, so inserting a row shifts all of these.
const SceneSet SceneSets[kRows] = {
    {"mommy1", &Doctor::scene, "Character/mommy1_doc.plist", "Image/Bg/S3/bg03_1/bg03_1,bg03_1", "Sound/new/bgm_01.mp3"},
    {"mommy1", &LeisureScene::scene, "Character/LeiSureRole.plist", "Image/Bg/S3/bg03_2/bg03_2.png", "Sound/new/bgm_02.mp3"},
    {"baby1", &Doctor::scene, "Character/baby1_doc.plist", "Image/Bg/S3/bg03_3/bg03_3,bg03_3", "Sound/new/bgm_03.mp3"},
    {"baby1", &Doctor::scene, "Character/baby11_doc.plist", "Image/Bg/S3/bg03_4/bg03_4,bg03_4", "Sound/new/bgm_04.mp3"},
    {"empty", &DressUpLLayer::scene, "", "Image/Bg/S3/bg03_5.png", "Sound/new/bgm_05.mp3"},
    {"Show", &DressUpShow::scene, "DressUpShow", "Image/Bg/S3/bg03_6.png", "Sound/new/bgm_05.mp3"},
    {"menu", &TWPopLayer::scene, "Image/Bg/S2/MapLocation.plist", "Image/Bg/S2/bg02/bg02,bg02", "Sound/jump.mp3"},
    {"empty", &KinittingScene::scene, "Image/MainGame/bg03_2/knitwear/kinitting.plist", "Image/Bg/S3/bg03_21.png",
     "Sound/new/bgm_02.mp3"},
    {"home", &HomeScene::scene, "homescene", "Image/Bg/S1/bg01,bg01", "Sound/new/bgm_op.mp3"},
    // Never chosen: its configuration name finds row 6 first.
    {"map", nullptr, "Image/Bg/S2/MapLocation.plist", "Image/Bg/S2/menu.png", "Sound/new/bgm_op.mp3"},
};

int numSceneFuncs() { return kRows; }

int findSceneRow(const std::string& name) {
    for (int i = 0; i < kRows; ++i)
        if (name == SceneSets[i].configName) return i;
    return -1;
}
