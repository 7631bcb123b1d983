#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/Screenshot.h"
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureAnimation.h"
#include "engine/base/Parse.h"
#include "engine/data/FileUtils.h"
#include "engine/data/Plist.h"
#include "engine/director/Director.h"
#include "engine/render/Texture.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/actions/Sequence.h"
#include "kids/KSProgressBar.h"
#include "kids/Singleton.h"
#include "kids/SoundPlayer.h"
#include "tools/TestEffectAction.h"
#include "tools/WareLayer.h"
#include "ToolTestSupport.h"
#include "treatment/Role.h"
#include "treatment/ToolKey.h"
#include "treatment/ToolsSets.h"

using engine::Vec2;
using tooltest::Heard;
using tooltest::kSlack;

namespace {

const std::regex kVoiceOver("effect play Sound/Voice Over/zy([0-9]+)\\.mp3 .*");

// The numbers of the voice-overs among `lines`.
std::vector<int> voiceOvers(const std::vector<std::string>& lines, std::size_t from = 0) {
    std::vector<int> out;
    std::smatch m;
    for (std::size_t i = from; i < lines.size(); ++i)
        if (std::regex_match(lines[i], m, kVoiceOver)) out.push_back(std::stoi(m[1]));
    return out;
}

class Care : public tooltest::ToolScene {
protected:
    engine::ColorLayer* partLayer(const std::string& key) const {
        for (engine::ColorLayer* layer : doctor->m_partItems) {
            auto* k = dynamic_cast<ToolKey*>(layer->getUserObject());
            if (k && k->getString() == key) return layer;
        }
        return nullptr;
    }
    engine::Armature* patient() const { return doctor->m_role->m_armature; }
    std::string movement() const { return patient()->getAnimation()->getCurrentMovementID(); }
    kids::KSSprite* icon(const std::string& key) const {
        return doctor->m_iconSprites[static_cast<std::size_t>(indexOf(key))];
    }
    // The clean diapers laid on the baby (tag 2, z 10 of the scene layer).
    int cleanDiapers() const {
        int n = 0;
        for (engine::Node* child : doctor->getChildren()) {
            auto* s = dynamic_cast<engine::Sprite*>(child);
            if (s && child->getTag() == WareLayer::kCleanDiaperTag && child->getZOrder() == WareLayer::kCleanDiaperZ &&
                s->getTexture() && s->getTexture()->path() == WareLayer::kCleanDiaper)
                ++n;
        }
        return n;
    }
    // The movements the patient started during `seconds`, with their times since mark().
    std::vector<std::pair<double, std::string>> movements;
    std::vector<Heard> watch(double seconds, const std::function<void(double)>& probe = nullptr) {
        std::string last = movement();
        return listen(seconds, [&](double t) {
            if (movement() != last) movements.emplace_back(t, movement());
            last = movement();
            if (probe) probe(t);
        });
    }
    bool startedMovement(const std::string& name) const {
        for (const auto& m : movements)
            if (m.second == name) return true;
        return false;
    }
};

TEST_F(Care, CatalogueRowsAndWhatSetUpHidesOrShows) {
    for (const char* key : {"S4_diapers", "S4_nipple", "S4_toy"}) {
        const ToolSet* row = findToolSet(key);
        ASSERT_NE(row, nullptr) << key;
        EXPECT_EQ(row->zOrder, 40) << key;
        EXPECT_EQ(row->create, &WareLayer::create) << key;
        EXPECT_EQ(row->setUp, &WareLayer::SetUp) << key;
    }
    EXPECT_STREQ(findToolSet("S4_diapers")->helpImage, "Image/EAR-UI/help_words/baby_diapper.png");
    EXPECT_STREQ(findToolSet("S4_nipple")->helpImage, "Image/EAR-UI/help_words/baby_nipple.png");
    EXPECT_STREQ(findToolSet("S4_toy")->helpImage, "Image/EAR-UI/help_words/baby_toy.png");
    auto pos = [](const char* key) { return findToolSet(key) - ToolsSets; };
    EXPECT_EQ(pos("S3_thermometer") + 1, pos("S4_diapers"));
    EXPECT_EQ(pos("S4_diapers") + 1, pos("S4_nipple"));
    EXPECT_EQ(pos("S4_nipple") + 1, pos("S4_powder"));
    EXPECT_EQ(pos("S4_milk") + 1, pos("S4_toy"));
    EXPECT_EQ(pos("S4_toy") + 1, numToolSets() - 1);

    ASSERT_NE(open(tooltest::kBabyCare), nullptr);
    // The nipple is put on (a bone, "takeOff" "p"): hidden until then, and it has no pictures.
    ASSERT_NE(patient()->getBone("nipple"), nullptr);
    EXPECT_EQ(patient()->getBone("nipple")->getOpacity(), 0);
    EXPECT_EQ(partLayer("S4_nipple"), nullptr);
    // The dirty diaper is taken off ("t"): shown, on a part layer at the configured z 8.
    engine::ColorLayer* diapers = partLayer("S4_diapers");
    ASSERT_NE(diapers, nullptr);
    EXPECT_EQ(diapers->getZOrder(), 8);
    ASSERT_EQ(diapers->getChildrenCount(), 1);
    EXPECT_EQ(diapers->getChildByTag(0)->getOpacity(), 255);
    const engine::Rect r = engine::rectFromString("{{322,342},{160,120}}");
    EXPECT_EQ(diapers->getChildByTag(0)->getPosition(),
              Vec2(r.midX(), r.midY()) + kids::KSVisibleRect::getDesignOffset());
    // The toy's rattle (an export prefix, "k"): an armature waiting transparent at z 12.
    engine::ColorLayer* toy = partLayer("S4_toy");
    ASSERT_NE(toy, nullptr);
    EXPECT_EQ(toy->getZOrder(), 12);
    auto* rattle = dynamic_cast<engine::Armature*>(toy->getChildByTag(0));
    ASSERT_NE(rattle, nullptr);
    EXPECT_EQ(rattle->getName(), "rattle");
    EXPECT_EQ(rattle->getOpacity(), 0);
    EXPECT_TRUE(rattle->getAnimation()->isPlaying());
}

TEST(CarePartLayer, ZOrderIsTheTruncatedXOfThePoint) {
    const struct {
        const char* text;
        int z;
    } cases[] = {{"{12.7,0}", 12}, {"{8,0}", 8}, {"{3.999,40}", 3}, {"empty", 9}, {"{0,5}", 0}};
    for (const auto& c : cases) EXPECT_EQ(WareLayer::partLayerZ(c.text), c.z) << c.text;
}

// Diaper: the baby cries from the pick-up until the diaper is on.
TEST_F(Care, DiaperCriesUntilItIsPutOnThenSwapsTheDiaper) {
    ASSERT_NE(open(tooltest::kBabyCare), nullptr);
    pickUp("S4_diapers");
    auto* diaper = tool<WareLayer>();
    ASSERT_NE(diaper, nullptr);
    EXPECT_EQ(diaper->getZOrder(), 40);
    EXPECT_TRUE(diaper->m_takeOff);
    EXPECT_TRUE(diaper->m_hasPartItems);
    EXPECT_EQ(doctor->m_curPartItem, partLayer("S4_diapers"));
    EXPECT_EQ(movement(), "cry");
    EXPECT_EQ(doctor->m_roleState, 3);
    EXPECT_TRUE(doctor->m_rolePending);
    const unsigned crying = Singleton<SoundPlayer>::getInstance()->m_loopEffectId;
    ASSERT_NE(crying, 0u);
    EXPECT_EQ(h.audio().pathOf(crying), "Sound/baby_cry.mp3");
    // Still crying while the diaper is carried over.
    moveFingerBy(Vec2(40, 60), 6);
    h.advance(3.5);
    EXPECT_EQ(h.audio().pathOf(crying), "Sound/baby_cry.mp3");

    ASSERT_TRUE(reachTarget());
    mark();
    EXPECT_TRUE(diaper->m_isUsed);
    EXPECT_EQ(h.audio().pathOf(crying), "");   // stopped
    EXPECT_EQ(doctor->m_roleState, 5);
    EXPECT_FALSE(doctor->m_rolePending);
    const engine::Rect target = toolSprite()->m_rects[0];
    engine::Node* dirty = partLayer("S4_diapers")->getChildByTag(0);

    double swappedAt = -1, goneAt = -1;
    const auto heard = watch(3.0, [&](double t) {
        if (swappedAt < 0 && dirty->getOpacity() == 0) swappedAt = t;
        if (goneAt < 0 && !tool<WareLayer>()) goneAt = t;
    });
    // The glide ends on the target 0.8 s later: the dirty diaper goes, a clean one is put on.
    EXPECT_NEAR(swappedAt, 0.8, kSlack);
    EXPECT_EQ(toolSprite()->getPosition(), Vec2(target.midX(), target.midY()));
    EXPECT_FALSE(toolSprite()->isVisible());
    EXPECT_EQ(cleanDiapers(), 1);
    const auto dressed = timesOf(heard, "Sound/dress_on.mp3");
    ASSERT_EQ(dressed.size(), 1u);
    EXPECT_NEAR(dressed[0], 0.8, kSlack);
    std::vector<std::string> lines;
    for (const Heard& e : heard) lines.push_back(e.line);
    const auto numbers = voiceOvers(lines);
    ASSERT_EQ(numbers.size(), 1u);
    EXPECT_GE(numbers[0], 1);
    EXPECT_LE(numbers[0], 18);
    // Bar full at once; reward 0.5 s later, the check mark 0.7 s after it.
    const auto reward = timesOf(heard, "Sound/bigstars.mp3");
    ASSERT_EQ(reward.size(), 1u);
    EXPECT_NEAR(reward[0], 1.3, kSlack);
    const auto done = timesOf(heard, "Sound/knit_yeah.mp3");
    ASSERT_EQ(done.size(), 1u);
    EXPECT_NEAR(done[0], 2.0, kSlack);
    EXPECT_NEAR(goneAt, 2.0, kSlack);
    EXPECT_EQ(icon("S4_diapers")->getTag(), ToolDone);
    EXPECT_FALSE(startedMovement("cry"));   // the scene's mood tick no longer makes it cry
    release();
    h.advance(4.0);
    EXPECT_FALSE(startedMovement("cry"));
    EXPECT_EQ(cleanDiapers(), 1);
}

// Letting go of the diaper or the toy away from the baby clears the mood it started.
struct Cancel {
    const char* key;
    const char* mood;   // the movement played at the pick-up
};

class CareCancel : public Care, public ::testing::WithParamInterface<Cancel> {};

TEST_P(CareCancel, ReleasedAwayFromTheBabyClearsTheMood) {
    const Cancel& c = GetParam();
    ASSERT_NE(open(tooltest::kBabyCare), nullptr);
    pickUp(c.key);
    ASSERT_NE(tool<WareLayer>(), nullptr);
    EXPECT_EQ(movement(), c.mood);
    EXPECT_TRUE(doctor->m_rolePending);
    const unsigned loop = Singleton<SoundPlayer>::getInstance()->m_loopEffectId;
    moveFingerBy(Vec2(-150, 100), 8);
    release();

    EXPECT_EQ(tool<WareLayer>(), nullptr);
    EXPECT_EQ(doctor->m_roleState, 5);
    EXPECT_FALSE(doctor->m_rolePending);
    if (loop) {
        EXPECT_EQ(h.audio().pathOf(loop), "");
    }
    EXPECT_EQ(Singleton<SoundPlayer>::getInstance()->m_loopEffectId, 0u);
    EXPECT_EQ(icon(c.key)->getTag(), ToolIcon);
    EXPECT_FALSE(toolSprite()->isVisible());
    mark();
    const auto heard = watch(4.0);
    EXPECT_FALSE(startedMovement(c.mood));
    EXPECT_TRUE(timesOf(heard, "Sound/baby_cry.mp3").empty());
    // Nothing was applied.
    if (engine::ColorLayer* layer = partLayer(c.key)) {
        EXPECT_EQ(layer->getChildByTag(0)->getOpacity(), std::string(c.key) == "S4_diapers" ? 255 : 0);
    }
    EXPECT_EQ(cleanDiapers(), 0);
    EXPECT_EQ(doctor->m_finishedCount, 0);
}

INSTANTIATE_TEST_SUITE_P(Items, CareCancel,
                         ::testing::Values(Cancel{"S4_diapers", "cry"}, Cancel{"S4_toy", "smile"}),
                         [](const ::testing::TestParamInfo<Cancel>& info) { return std::string(info.param.key); });

// The nipple: the baby opens its mouth, the nipple bone shows, then the baby smiles.
TEST_F(Care, NippleShowsItsBoneAndTheBabySmiles) {
    ASSERT_NE(open(tooltest::kBabyCare), nullptr);
    pickUp("S4_nipple");
    auto* nipple = tool<WareLayer>();
    ASSERT_NE(nipple, nullptr);
    EXPECT_FALSE(nipple->m_takeOff);
    EXPECT_FALSE(nipple->m_hasPartItems);
    ASSERT_TRUE(reachTarget());
    EXPECT_EQ(movement(), "open");
    mark();
    double shownAt = -1;
    const auto heard = watch(4.5, [&](double t) {
        if (shownAt < 0 && patient()->getBone("nipple")->getOpacity() == 255) shownAt = t;
    });
    EXPECT_NEAR(shownAt, 0.8, kSlack);
    const auto pop = timesOf(heard, "Sound/bubble_pop.mp3");
    ASSERT_EQ(pop.size(), 1u);
    EXPECT_NEAR(pop[0], 0.8, kSlack);
    EXPECT_TRUE(startedMovement("smile"));   // on the scene's next mood tick
    EXPECT_EQ(doctor->m_roleState, 2);
    EXPECT_EQ(icon("S4_nipple")->getTag(), ToolDone);
    release();
}

// The toy: the baby smiles at it, then plays and laughs three times; the rattle
// shows on the baby, rattles twice and flies back to the strip.
TEST_F(Care, ToyMakesTheBabyPlayAndLaughAndItsRattleFliesBack) {
    ASSERT_NE(open(tooltest::kBabyCare), nullptr);
    pickUp("S4_toy");
    auto* toy = tool<WareLayer>();
    ASSERT_NE(toy, nullptr);
    EXPECT_TRUE(toy->m_itemsReturn);
    EXPECT_FALSE(toy->m_takeOff);
    EXPECT_EQ(movement(), "smile");
    auto* rattle = dynamic_cast<engine::Armature*>(partLayer("S4_toy")->getChildByTag(0));
    ASSERT_NE(rattle, nullptr);
    kids::KSSprite* button = icon("S4_toy");
    // The strip was scrolled to reach the toy: the rattle aims at its icon where it is on the screen.
    const Vec2 onScreen = button->getParent()->convertToWorldSpace(button->getPosition());
    const Vec2 strip = rattle->getParent()->convertToNodeSpace(onScreen) + Vec2(70, 0);
    EXPECT_NE(onScreen.x, button->getPosition().x) << "the strip is not scrolled";

    ASSERT_TRUE(reachTarget());
    mark();
    double shownAt = -1, goneAt = -1, clearedAt = -1;
    const auto heard = watch(7.5, [&](double t) {
        if (shownAt < 0 && rattle->getOpacity() == 255) shownAt = t;
        if (goneAt < 0 && !tool<WareLayer>()) goneAt = t;
        if (shownAt > 0 && clearedAt < 0 && doctor->m_roleState == 5) clearedAt = t;
    });
    EXPECT_NEAR(shownAt, 0.8, kSlack);
    EXPECT_TRUE(startedMovement("play"));
    const auto laughs = timesOf(heard, "Sound/baby_laugh.mp3");
    ASSERT_EQ(laughs.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(laughs[i], 0.8 + static_cast<double>(i), kSlack) << i;
    const auto shake = timesOf(heard, "Sound/rattle.mp3");
    ASSERT_EQ(shake.size(), 1u);
    EXPECT_NEAR(shake[0], 0.8, kSlack);
    const auto sucks = timesOf(heard, "Sound/sucking.mp3");
    ASSERT_EQ(sucks.size(), 2u);
    EXPECT_NEAR(sucks[0], 1.8, kSlack);
    EXPECT_NEAR(sucks[1], 3.8, kSlack);
    // The tool completes long before the rattle's own sequence ends, which then clears the mood.
    EXPECT_NEAR(goneAt, 2.0, kSlack);
    EXPECT_NEAR(clearedAt, 6.5, kSlack);
    EXPECT_FALSE(doctor->m_rolePending);
    EXPECT_EQ(rattle->getPosition(), strip);
    const Vec2 landed = rattle->getParent()->convertToWorldSpace(rattle->getPosition());
    EXPECT_GE(landed.x, 0);
    EXPECT_LE(landed.x, engine::Director::instance().getVisibleSize().width);
    EXPECT_FLOAT_EQ(rattle->getScale(), 0.3f);
    EXPECT_EQ(rattle->getOpacity(), 0);
    EXPECT_EQ(button->getTag(), ToolDone);
    release();
}

// A care scene whose configuration is changed for the case: a nipple that is
// taken off and lists pictures, a toy at z 12.7 whose export is missing, and a
// diaper whose picture is missing.
TEST_F(Care, ChangedConfigurationTakeOffBonePicturesIgnoredAndMissingAssetsSkipped) {
    engine::Value config = engine::Plist::readFile(tooltest::kBabyCare);
    engine::Value nipple = config["S4_nipple"];
    nipple.set("takeOff", "t");
    nipple.set("partItems", engine::ValueArray{engine::Value("Image/MainGame/bg03_4/diapers/diaper_dirty.png")});
    config.set("S4_nipple", nipple);
    engine::Value toy = config["S4_toy"];
    toy.set("zOrder", "{12.7,0}");
    toy.set("partItems", engine::ValueArray{engine::Value("Image/MainGame/bg03_4/toy/nothing/nothing")});
    config.set("S4_toy", toy);
    engine::Value diapers = config["S4_diapers"];
    diapers.set("partItems", engine::ValueArray{engine::Value("Image/MainGame/bg03_4/diapers/missing.png")});
    config.set("S4_diapers", diapers);
    const std::string dir = h.makeTempDir("care");
    ASSERT_TRUE(engine::FileUtils::createDirectories(dir + "/Character"));
    ASSERT_TRUE(engine::Plist::writeXmlFile(config, dir + "/Character/baby11_doc.plist"));
    engine::FileUtils::instance().addSearchPath(dir);

    ASSERT_NE(open(tooltest::kBabyCare), nullptr);
    ASSERT_EQ(doctor->m_config["S4_nipple"]["takeOff"].asString(), "t");
    // Taken off: the bone stays on until the nipple is applied; its pictures are ignored.
    EXPECT_EQ(patient()->getBone("nipple")->getOpacity(), 255);
    EXPECT_EQ(partLayer("S4_nipple"), nullptr);
    // Missing pictures and exports are left out, with a line naming them.
    ASSERT_NE(partLayer("S4_toy"), nullptr);
    EXPECT_EQ(partLayer("S4_toy")->getZOrder(), 12);
    EXPECT_EQ(partLayer("S4_toy")->getChildrenCount(), 0);
    EXPECT_TRUE(h.log().contains("Image/MainGame/bg03_4/toy/nothing/nothing"));
    ASSERT_NE(partLayer("S4_diapers"), nullptr);
    EXPECT_EQ(partLayer("S4_diapers")->getChildrenCount(), 0);
    EXPECT_TRUE(h.log().contains("Image/MainGame/bg03_4/diapers/missing.png"));

    pickUp("S4_nipple");
    auto* t = tool<WareLayer>();
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->m_takeOff);
    EXPECT_FALSE(t->m_hasPartItems);
    ASSERT_TRUE(reachTarget());
    h.advance(1.0);
    EXPECT_EQ(patient()->getBone("nipple")->getOpacity(), 0);   // taken off
    release();
    h.advance(3.0);   // completion and the star's flight
    EXPECT_EQ(icon("S4_nipple")->getTag(), ToolDone);

    // The toy without its rattle still plays out and completes; with no rattle
    // to fly back, the baby is left playing.
    pickUp("S4_toy");
    ASSERT_NE(tool<WareLayer>(), nullptr);
    ASSERT_TRUE(reachTarget());
    mark();
    const auto heard = listen(7.0);
    release();
    EXPECT_EQ(icon("S4_toy")->getTag(), ToolDone);
    EXPECT_EQ(timesOf(heard, "Sound/baby_laugh.mp3").size(), 3u);
    EXPECT_TRUE(timesOf(heard, "Sound/sucking.mp3").empty());
    EXPECT_EQ(doctor->m_roleState, 4);
}

// Every draw of the voice-over names one of the 18 recorded lines, and all of them come up.
TEST_F(Care, VoiceOverIsOneOfTheEighteenLines) {
    ASSERT_NE(open(tooltest::kBabyCare), nullptr);
    pickUp("S4_nipple");
    auto* nipple = tool<WareLayer>();
    ASSERT_NE(nipple, nullptr);
    const std::size_t from = h.audio().lines().size();
    for (int i = 0; i < 400; ++i) nipple->backTouch();
    const auto numbers = voiceOvers(h.audio().lines(), from);
    ASSERT_EQ(numbers.size(), 400u);
    std::set<int> seen(numbers.begin(), numbers.end());
    EXPECT_EQ(*seen.begin(), 1);
    EXPECT_EQ(*seen.rbegin(), 18);
    EXPECT_EQ(seen.size(), 18u);
    for (int n : seen) {
        EXPECT_TRUE(engine::FileUtils::instance().exists(WareLayer::voiceOverPath(n))) << n;
    }
    release();
}

// A run of one-second actions plays its sound at the start of each.
TEST_F(Care, TestEffectActionsPlayTheirSoundOnceASecond) {
    h.run(engine::Scene::create());
    engine::Node* node = engine::Node::create();
    h.scene()->addChild(node);
    auto* first = TestEffectAction::create("Sound/jump.mp3");
    EXPECT_FLOAT_EQ(first->getDuration(), 1.0f);
    mark();
    node->runAction(engine::Sequence::create(
        {first, TestEffectAction::create("Sound/jump.mp3"), TestEffectAction::create("Sound/jump.mp3")}));
    const auto heard = listen(3.5);
    const auto jumps = timesOf(heard, "Sound/jump.mp3");
    ASSERT_EQ(jumps.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(jumps[i], static_cast<double>(i), kSlack) << i;
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

// A care item in use, drawn: the rattle on the baby, then the clean diaper.
struct Shot {
    const char* key;
    double after;   // seconds after the item reached the baby
    const char* file;
};

class CareShot : public Care, public ::testing::WithParamInterface<Shot> {};

TEST_P(CareShot, DrawsTheItemOnTheBaby) {
    const Shot& shot = GetParam();
    auto renderer = engine::SdlRenderer::createOffscreen(768, 1024);
    ASSERT_NE(renderer, nullptr);
    engine::Director::instance().setRenderer(renderer.get());
    ASSERT_NE(open(tooltest::kBabyCare), nullptr);
    // Where the item will show: the centre of its target rectangle.
    const engine::Rect target = doctor->m_toolSprites[static_cast<std::size_t>(indexOf(shot.key))]->m_rects.at(0);
    const Vec2 probe(target.midX(), target.midY());
    h.step();
    const engine::Color4B before = renderer->pixelAtPoint(probe);
    pickUp(shot.key);
    ASSERT_TRUE(reachTarget());
    h.advance(shot.after);
    const engine::Color4B during = renderer->pixelAtPoint(probe);
    EXPECT_GT(std::abs(before.r - during.r) + std::abs(before.g - during.g) + std::abs(before.b - during.b), 30)
        << "nothing changed on the baby";
    const std::string path = mbtest::screenshotPath(shot.file);
    EXPECT_TRUE(renderer->saveScreenshot(path)) << path;
    std::printf("screenshot: %s\n", path.c_str());
    release();
    engine::Director::instance().setRenderer(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Items, CareShot,
                         ::testing::Values(Shot{"S4_toy", 1.2, "care_toy_rattle.png"},
                                           Shot{"S4_diapers", 1.0, "care_clean_diaper.png"}),
                         [](const ::testing::TestParamInfo<Shot>& info) { return std::string(info.param.key); });

} // namespace
