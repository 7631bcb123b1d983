#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureAnimation.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/data/Value.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Sprite.h"
#include "kids/KSProgressBar.h"
#include "tools/ThermometerLayer.h"
#include "ToolTestSupport.h"
#include "treatment/Role.h"
#include "treatment/ToolKey.h"
#include "treatment/ToolsSets.h"

using engine::Vec2;
using tooltest::Heard;
using tooltest::kSlack;

namespace {

int armaturesOn(engine::Node* node) {
    int n = 0;
    for (engine::Node* child : node->getChildren())
        if (dynamic_cast<engine::Armature*>(child)) ++n;
    return n;
}

bool hasSpriteOf(engine::Node* parent, const std::string& texture, int z) {
    for (engine::Node* child : parent->getChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        if (sprite && child->getZOrder() == z && sprite->getTexture() && sprite->getTexture()->path() == texture)
            return true;
    }
    return false;
}

void expectTimes(const std::vector<double>& got, const std::vector<double>& want, const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], kSlack) << what << " #" << i;
}

// What one key of the class does once it has reached its target.
struct KeyRun {
    const char* key;
    const char* config;
    bool readsTemperature;     // tem01..03 at 0.7 / 1.7 / 2.7 s
    const char* sound;         // the configured sound at 1.17 / 2.33 / 3.5 s, or null when "empty"
    bool swallows;             // swallow_1 / swallow_2 at 1 and 2 s
    int armatures;             // effect armatures on the tool sprite at the end of the rest
    std::vector<double> armatureTimes;   // when each one appeared
    bool patientReacts;        // the patient plays its movement 2
    const char* bone;          // hidden at completion, or null
    Vec2 restOffset;           // "animationTargetPoint"
};

const KeyRun kRuns[] = {
    {"S1_thermometer", tooltest::kMotherCheckUp, true, "Sound/thermometer_beep.mp3", false, 1, {0.6}, true, "sweat",
     Vec2(100, -6)},
    {"S3_thermometer", tooltest::kBabyBath, true, nullptr, false, 2, {0.0, 0.6}, false, nullptr, Vec2(0, 40)},
    {"S4_milk", tooltest::kBabyCare, false, "Sound/sucking.mp3", true, 1, {0.0}, true, nullptr, Vec2(20, -100)},
};

void PrintTo(const KeyRun& run, std::ostream* os) { *os << run.key; }

class ThermometerRun : public tooltest::ToolScene, public ::testing::WithParamInterface<KeyRun> {};

// One use from the pick-up to the check mark, with its timeline measured from
// the frame in which the tool reached its target.
TEST_P(ThermometerRun, RunsFromPickUpToTheCheckMark) {
    const KeyRun& run = GetParam();
    ASSERT_NE(open(run.config), nullptr);
    const int index = indexOf(run.key);
    ASSERT_GE(index, 0);
    kids::KSSprite* icon = doctor->m_iconSprites[static_cast<std::size_t>(index)];
    engine::Armature* patient = doctor->m_role->m_armature;
    ASSERT_NE(patient, nullptr);
    if (run.bone) {
        ASSERT_NE(patient->getBone(run.bone), nullptr);
        EXPECT_EQ(patient->getBone(run.bone)->getOpacity(), 255);
    }

    std::vector<int> boneOpacity;
    for (engine::Bone* bone : patient->getBones()) boneOpacity.push_back(bone->getOpacity());

    pickUp(run.key);
    auto* tool = this->tool<ThermometerLayer>();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->getZOrder(), 20);
    ASSERT_NE(tool->m_progressBar, nullptr);
    EXPECT_EQ(tool->m_progressBar->getParent(), tool);
    EXPECT_EQ(tool->m_toolSprite, toolSprite());
    EXPECT_EQ(armaturesOn(toolSprite()), 0);

    ASSERT_TRUE(reachTarget());
    mark();
    EXPECT_TRUE(tool->m_isUsed);
    const engine::Rect target = toolSprite()->m_rects[0];
    const Vec2 rest(target.midX() + run.restOffset.x, target.midY() + run.restOffset.y);
    if (run.patientReacts) {
        EXPECT_EQ(patient->getAnimation()->getCurrentMovementIndex(), 2);
    }

    std::vector<double> armatureTimes;
    bool patientPlayedTwo = false;
    double filledAt = -1, goneAt = -1, unloadedAt = -1;
    const Vec2 start = toolSprite()->getPosition();
    Vec2 at03;
    bool loadedSeen = false;
    const std::string exportPath = doctor->m_config[run.key]["animation"].asString() + ".ExportJson";
    std::vector<Heard> heard = listen(5.5, [&](double t) {
        while (static_cast<int>(armatureTimes.size()) < armaturesOn(toolSprite())) armatureTimes.push_back(t);
        if (patient->getAnimation()->getCurrentMovementIndex() == 2) patientPlayedTwo = true;
        if (std::fabs(t - 0.3) < 0.5 / 60) at03 = toolSprite()->getPosition();
        if (filledAt < 0 && this->tool<ThermometerLayer>() && tool->m_progressBar->getValue() >= 100) filledAt = t;
        const bool loaded = engine::ArmatureDataManager::instance().isExportLoaded(exportPath);
        if (loaded) loadedSeen = true;
        if (loadedSeen && !loaded && unloadedAt < 0) unloadedAt = t;
        if (goneAt < 0 && !this->tool<ThermometerLayer>()) goneAt = t;
    });

    // Glide 0.6 s to the resting place (half-way at 0.3 s); the finger no longer moves it.
    EXPECT_LT(at03.distance(start + (rest - start) * 0.5f), 0.05f * start.distance(rest) + 0.5f)
        << "start " << start.x << "," << start.y << " at 0.3 s " << at03.x << "," << at03.y;
    // Effect armatures on the tool sprite.
    expectTimes(armatureTimes, run.armatureTimes, "armatures");
    // Sounds.
    expectTimes(timesOf(heard, "Sound/tem01.mp3"), run.readsTemperature ? std::vector<double>{0.7} : std::vector<double>{},
                "tem01");
    expectTimes(timesOf(heard, "Sound/tem02.mp3"), run.readsTemperature ? std::vector<double>{1.7} : std::vector<double>{},
                "tem02");
    expectTimes(timesOf(heard, "Sound/tem03.mp3"), run.readsTemperature ? std::vector<double>{2.7} : std::vector<double>{},
                "tem03");
    if (run.sound) expectTimes(timesOf(heard, run.sound), {1.1667, 2.3333, 3.5}, run.sound);
    expectTimes(timesOf(heard, "Sound/swallow_1.mp3"), run.swallows ? std::vector<double>{1.0} : std::vector<double>{},
                "swallow_1");
    expectTimes(timesOf(heard, "Sound/swallow_2.mp3"), run.swallows ? std::vector<double>{2.0} : std::vector<double>{},
                "swallow_2");
    for (const Heard& e : heard) EXPECT_EQ(e.line.find("effect play empty"), std::string::npos) << e.line;
    EXPECT_EQ(patientPlayedTwo, run.patientReacts);
    // Progress at 4.1 s (the export goes with it), reward 0.5 s later, completion 0.7 s after that.
    EXPECT_NEAR(filledAt, 4.1, kSlack);
    EXPECT_NEAR(unloadedAt, 4.1, kSlack);
    expectTimes(timesOf(heard, "Sound/bigstars.mp3"), {4.6}, "reward");
    expectTimes(timesOf(heard, "Sound/knit_yeah.mp3"), {5.3}, "completion");
    EXPECT_NEAR(goneAt, 5.3, kSlack);
    EXPECT_FALSE(toolSprite()->isVisible());
    EXPECT_EQ(toolSprite()->getPosition(), rest);

    // Done: the icon, the star flying to it, the bone.
    EXPECT_EQ(icon->getTag(), ToolDone);
    EXPECT_EQ(doctor->m_finishedCount, 1);
    EXPECT_TRUE(hasSpriteOf(doctor, "Image/MainGame/tl39.png", 50));
    EXPECT_TRUE(toolSprite()->m_rects.empty());
    if (run.bone) {
        EXPECT_EQ(patient->getBone(run.bone)->getOpacity(), 0);
    }
    const std::vector<engine::Bone*> bones = patient->getBones();
    for (std::size_t i = 0; i < bones.size(); ++i) {
        if (!run.bone || bones[i]->getName() != run.bone) {
            EXPECT_EQ(bones[i]->getOpacity(), boneOpacity[i]) << bones[i]->getName();
        }
    }

    EXPECT_FALSE(hasSpriteOf(icon, "Image/MainGame/tl39.png", 10));
    h.advance(2.0);   // the star's 1.8 s flight
    EXPECT_TRUE(hasSpriteOf(icon, "Image/MainGame/tl39.png", 10));
    EXPECT_TRUE(doctor->isTouchEnabled());
}

INSTANTIATE_TEST_SUITE_P(Keys, ThermometerRun, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<KeyRun>& info) { return std::string(info.param.key); });

using Thermometer = tooltest::ToolScene;

TEST_F(Thermometer, CatalogueRowsAddTheLayerUnderTheDraggedSprite) {
    for (const char* key : {"S1_thermometer", "S3_thermometer", "S4_milk"}) {
        const ToolSet* row = findToolSet(key);
        ASSERT_NE(row, nullptr) << key;
        EXPECT_EQ(row->zOrder, 20) << key;
        EXPECT_EQ(row->create, &ThermometerLayer::create) << key;
        EXPECT_EQ(row->setUp, &ThermometerLayer::SetUp) << key;
    }
    EXPECT_STREQ(findToolSet("S1_thermometer")->helpImage, "Image/EAR-UI/help_words/mommy_thermometer.png");
    EXPECT_STREQ(findToolSet("S3_thermometer")->helpImage, "Image/EAR-UI/help_words/baby_thermometer.png");
    EXPECT_STREQ(findToolSet("S4_milk")->helpImage, "Image/EAR-UI/help_words/baby_milk.png");
    EXPECT_STREQ(ToolsSets[numToolSets() - 1].key, "empty");
    // Rows keep the catalogue's order: the mother's, the bath's, then the care tools.
    auto pos = [](const char* key) { return findToolSet(key) - ToolsSets; };
    EXPECT_LT(pos("S1_thermometer"), pos("S3_thermometer"));
    EXPECT_LT(pos("S3_thermometer"), pos("S4_milk"));
}

// The milk bottle's part item (the milk moustache) is set up hidden on the baby
// and appears when the bottle reaches the mouth.
TEST_F(Thermometer, MilkShowsItsPartItemOnTheBabyWhenItArrives) {
    ASSERT_NE(open(tooltest::kBabyCare), nullptr);
    engine::ColorLayer* layer = nullptr;
    for (engine::ColorLayer* l : doctor->m_partItems) {
        auto* key = dynamic_cast<ToolKey*>(l->getUserObject());
        if (key && key->getString() == "S4_milk") layer = l;
    }
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getParent(), doctor);
    EXPECT_EQ(layer->getZOrder(), 9);
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(layer->getPosition(), Vec2(0, 0));
    ASSERT_EQ(layer->getChildrenCount(), 1);
    engine::Node* moustache = layer->getChildByTag(0);
    ASSERT_NE(moustache, nullptr);
    EXPECT_EQ(moustache->getOpacity(), 0);
    EXPECT_EQ(moustache->getPosition(), Vec2(339 + 45, 575 + 35));

    pickUp("S4_milk");
    auto* tool = this->tool<ThermometerLayer>();
    ASSERT_NE(tool, nullptr);
    EXPECT_TRUE(tool->m_hasPartItems);
    EXPECT_EQ(doctor->m_curPartItem, layer);
    EXPECT_EQ(moustache->getOpacity(), 0);
    ASSERT_TRUE(reachTarget());
    EXPECT_EQ(moustache->getOpacity(), 255);
}

// Part items are set up for the entry being set up: only as many as there are
// rectangles, none for a zero rectangle, all transparent.
TEST_F(Thermometer, PartItemSetUpSkipsZeroRectanglesAndExtraItems) {
    ASSERT_NE(open(tooltest::kMotherCheckUp), nullptr);
    const int index = indexOf("S1_thermometer");
    engine::Value entry = doctor->m_config["S1_thermometer"];
    const char* picture = "Image/MainGame/bg03_4/milk/milk_mustache.png";
    entry.set("partItems", engine::ValueArray{picture, picture, picture});
    entry.set("responseRects", engine::ValueArray{"{{100,200},{40,60}}", "{{0,0},{0,0}}"});
    doctor->m_config.set("S1_thermometer", entry);
    const std::size_t before = doctor->m_partItems.size();
    doctor->m_setupIndex = index;
    EXPECT_TRUE(ThermometerLayer::SetUp(doctor));

    ASSERT_EQ(doctor->m_partItems.size(), before + 1);
    engine::ColorLayer* layer = doctor->m_partItems.back();
    EXPECT_EQ(doctor->m_curPartItem, layer);
    ASSERT_EQ(layer->getChildrenCount(), 1);
    engine::Node* item = layer->getChildByTag(0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getPosition(), Vec2(120, 230));
    EXPECT_EQ(item->getOpacity(), 0);
    EXPECT_EQ(item->getZOrder(), 1);

    // An entry without part items sets up nothing.
    entry.set("partItems", engine::ValueArray{});
    doctor->m_config.set("S1_thermometer", entry);
    EXPECT_TRUE(ThermometerLayer::SetUp(doctor));
    EXPECT_EQ(doctor->m_partItems.size(), before + 1);
}

enum class Cancel { ReleaseOutside, TapOnIcon, ReleaseInsideWithoutMoveThere, Background, EndInRectBeforeUse };

void PrintTo(Cancel c, std::ostream* os) { *os << static_cast<int>(c); }

class ThermometerCancel : public tooltest::ToolScene, public ::testing::WithParamInterface<Cancel> {};

// Letting go before the thermometer reached the mother takes the tool away
// with its bar; nothing is marked done and the next pick-up starts afresh.
TEST_P(ThermometerCancel, LettingGoEarlyRemovesTheToolAndMarksNothing) {
    ASSERT_NE(open(tooltest::kMotherCheckUp), nullptr);
    const int index = indexOf("S1_thermometer");
    kids::KSSprite* icon = doctor->m_iconSprites[static_cast<std::size_t>(index)];
    pickUp("S1_thermometer");
    engine::RefPtr<ThermometerLayer> tool(this->tool<ThermometerLayer>());
    ASSERT_NE(tool.get(), nullptr);
    kids::KSRectSprite* sprite = toolSprite();

    switch (GetParam()) {
    case Cancel::ReleaseOutside:
        moveFingerBy(Vec2(60, 250));
        release();
        break;
    case Cancel::TapOnIcon:
        release();
        break;
    case Cancel::ReleaseInsideWithoutMoveThere: {
        // One jump into the rectangle that the sprite does not report (it reports every 2nd move).
        sprite->m_frequency = 2;
        sprite->m_frequencyCounter = 0;
        const engine::Rect& r = sprite->m_rects[0];
        moveFingerBy(Vec2(r.midX(), r.midY()) - sprite->respondPoint(), 1);   // counted, not reported
        ASSERT_TRUE(Doctor::s_noMoveInRectYet);
        ASSERT_TRUE(r.containsPoint(sprite->respondPoint()));
        release();
        break;
    }
    case Cancel::Background: {
        moveFingerBy(Vec2(40, 200));
        backgroundAndBack(0.3);
        EXPECT_TRUE(h.log().contains("TouchDown"));
        break;
    }
    case Cancel::EndInRectBeforeUse: {
        // The skeleton's own release-in-rect cancel (reached by tools that are not used on arrival).
        tool->touchEndInRect(doctor, sprite, nullptr, sprite->m_rects[0], 0);
        break;
    }
    }
    h.step();

    EXPECT_EQ(this->tool<ThermometerLayer>(), nullptr);
    EXPECT_EQ(tool->getParent(), nullptr);
    EXPECT_FALSE(tool->m_isUsed);
    EXPECT_EQ(icon->getTag(), ToolIcon);
    EXPECT_EQ(doctor->m_finishedCount, 0);
    h.advance(6);   // nothing of the tool runs on
    EXPECT_EQ(h.audio().countStartingWith("effect play Sound/bigstars.mp3"), 0);
    EXPECT_EQ(h.audio().countStartingWith("effect play Sound/thermometer_beep.mp3"), 0);
    EXPECT_EQ(h.audio().countStartingWith("effect play Sound/knit_yeah.mp3"), 0);
    EXPECT_EQ(icon->getTag(), ToolIcon);
    // A finger still down (the tool was taken away under it) is lifted now.
    if (GetParam() == Cancel::EndInRectBeforeUse || GetParam() == Cancel::Background) release();
    h.step();
    EXPECT_FALSE(sprite->isVisible());

    // The strip still works: a new pick-up makes a new tool that reaches its target.
    pickUp("S1_thermometer");
    auto* again = this->tool<ThermometerLayer>();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, tool.get());
    EXPECT_NE(again->m_progressBar, nullptr);
    ASSERT_TRUE(reachTarget());
    EXPECT_TRUE(again->m_isUsed);
}

INSTANTIATE_TEST_SUITE_P(Ways, ThermometerCancel,
                         ::testing::Values(Cancel::ReleaseOutside, Cancel::TapOnIcon,
                                           Cancel::ReleaseInsideWithoutMoveThere, Cancel::Background,
                                           Cancel::EndInRectBeforeUse),
                         [](const ::testing::TestParamInfo<Cancel>& info) {
                             switch (info.param) {
                             case Cancel::ReleaseOutside: return std::string("ReleaseOutside");
                             case Cancel::TapOnIcon: return std::string("TapOnIcon");
                             case Cancel::ReleaseInsideWithoutMoveThere: return std::string("ReleaseInsideUnreported");
                             case Cancel::Background: return std::string("Background");
                             case Cancel::EndInRectBeforeUse: return std::string("EndInRectBeforeUse");
                             }
                             return std::string("?");
                         });

// Once it has reached its target the thermometer finishes whatever the finger does.
TEST_F(Thermometer, LettingGoAfterArrivalChangesNothing) {
    struct Case {
        const char* name;
        Vec2 moveAfter;
        bool background;   // the game goes to the background and back, the finger still down
    };
    for (const Case& c : {Case{"release at once", Vec2(0, 0), false},
                          Case{"drag away, then release", Vec2(-200, 300), false},
                          Case{"background, then release", Vec2(0, 0), true}}) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(open(tooltest::kMotherCheckUp), nullptr);
        pickUp("S1_thermometer");
        ASSERT_TRUE(reachTarget());
        mark();
        auto* tool = this->tool<ThermometerLayer>();
        ASSERT_NE(tool, nullptr);
        if (c.moveAfter != Vec2(0, 0)) moveFingerBy(c.moveAfter, 6);
        if (c.background) {
            backgroundAndBack();
            EXPECT_TRUE(h.log().contains("TouchDown"));
            EXPECT_TRUE(toolSprite()->isVisible()) << "the thermometer left the mother on the return";
        }
        release();
        EXPECT_EQ(this->tool<ThermometerLayer>(), tool);
        EXPECT_TRUE(tool->m_isUsed);
        auto heard = listen(5.5);
        expectTimes(timesOf(heard, "Sound/knit_yeah.mp3"), {5.3}, "completion");
        EXPECT_EQ(doctor->m_finishedCount, 1);
        h.advance(2);
    }
}

// A close with the keep code leaves the tool where it is, uncompleted.
TEST_F(Thermometer, BackFromPopLayerWithTheKeepCodeChangesNothing) {
    ASSERT_NE(open(tooltest::kMotherCheckUp), nullptr);
    pickUp("S1_thermometer");
    auto* tool = this->tool<ThermometerLayer>();
    ASSERT_NE(tool, nullptr);
    tool->backFromPopLayer(doctor, ToolLayer::kKeepCode, nullptr, Vec2(0, 0));
    h.step();
    EXPECT_EQ(this->tool<ThermometerLayer>(), tool);
    EXPECT_EQ(doctor->m_finishedCount, 0);
    EXPECT_EQ(doctor->m_role->m_armature->getBone("sweat")->getOpacity(), 255);
    release();
}

// A configuration whose export is missing still plays the run through: the
// missing armature is logged and left out, the readings still sound.
TEST_F(Thermometer, AMissingExportIsLoggedAndTheRunStillCompletes) {
    ASSERT_NE(open(tooltest::kBabyBath), nullptr);
    engine::Value entry = doctor->m_config["S3_thermometer"];
    entry.set("animation", "Image/MainGame/bg03_3/thermometer/nothing/nothing");
    doctor->m_config.set("S3_thermometer", entry);
    pickUp("S3_thermometer");
    ASSERT_TRUE(reachTarget());
    mark();
    auto heard = listen(5.5);
    EXPECT_TRUE(h.log().contains("S3_thermometer: cannot load the armature export "
                                 "Image/MainGame/bg03_3/thermometer/nothing/nothing"));
    EXPECT_EQ(armaturesOn(toolSprite()), 0);
    expectTimes(timesOf(heard, "Sound/tem03.mp3"), {2.7}, "tem03");
    expectTimes(timesOf(heard, "Sound/knit_yeah.mp3"), {5.3}, "completion");
    EXPECT_EQ(doctor->m_iconSprites[static_cast<std::size_t>(indexOf("S3_thermometer"))]->getTag(), ToolDone);
}

} // namespace

namespace {

// A tool whose bar picture could not be loaded has no bar; it still rewards and
// completes on the bar's timing.
TEST_F(Thermometer, WithoutABarTheRunKeepsItsTiming) {
    ASSERT_NE(open(tooltest::kMotherCheckUp), nullptr);
    pickUp("S1_thermometer");
    auto* tool = this->tool<ThermometerLayer>();
    ASSERT_NE(tool, nullptr);
    tool->m_progressBar->removeFromParentAndCleanup(true);
    tool->m_progressBar = nullptr;
    ASSERT_TRUE(reachTarget());
    mark();
    auto heard = listen(5.5);
    expectTimes(timesOf(heard, "Sound/bigstars.mp3"), {4.6}, "reward");
    expectTimes(timesOf(heard, "Sound/knit_yeah.mp3"), {5.3}, "completion");
    EXPECT_EQ(this->tool<ThermometerLayer>(), nullptr);
    EXPECT_EQ(doctor->m_iconSprites[static_cast<std::size_t>(indexOf("S1_thermometer"))]->getTag(), ToolDone);
}

} // namespace
