#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "support/Screenshot.h"
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureAnimation.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/base/Parse.h"
#include "engine/data/FileUtils.h"
#include "engine/data/Plist.h"
#include "engine/director/Director.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/scene/ColorLayer.h"
#include "kids/KSProgressBar.h"
#include "shell/AppDelegate.h"
#include "tools/SpogeLayer.h"
#include "ToolTestSupport.h"
#include "treatment/Role.h"
#include "treatment/ToolKey.h"
#include "treatment/ToolsSets.h"

using engine::Vec2;
using tooltest::Heard;
using tooltest::kSlack;

namespace {

constexpr double kTick = 0.3;   // one rubbing step

class Bath : public tooltest::ToolScene {
protected:
    engine::ColorLayer* partLayer(const std::string& key) const {
        for (engine::ColorLayer* layer : doctor->m_partItems) {
            auto* k = dynamic_cast<ToolKey*>(layer->getUserObject());
            if (k && k->getString() == key) return layer;
        }
        return nullptr;
    }
    // The soap's pictures on the baby: 0 the dirt, 1 the foam.
    engine::Node* soapItem(int i) const { return partLayer("S3_soap")->getChildByTag(i); }

    static std::vector<engine::ParticleSystem*> particlesOn(engine::Node* node) {
        std::vector<engine::ParticleSystem*> out;
        for (engine::Node* child : node->getChildren())
            if (auto* p = dynamic_cast<engine::ParticleSystem*>(child)) out.push_back(p);
        return out;
    }

    // Picks `key` and rubs it on its first rectangle, resting there for `seconds`.
    SpogeLayer* rub(const std::string& key, double seconds) {
        pickUp(key);
        SpogeLayer* t = tool<SpogeLayer>();
        if (!t) {
            ADD_FAILURE() << "no bath tool for " << key;
            return nullptr;
        }
        if (!reachTarget()) {
            ADD_FAILURE() << key << " never reached the baby";
            return nullptr;
        }
        h.advance(seconds);
        return t;
    }

    // Rubs `key` until it completes and the star has reached the strip.
    void complete(const std::string& key) {
        ASSERT_NE(rub(key, 9.0), nullptr);
        release();
        h.advance(2.0);
        ASSERT_EQ(doctor->m_iconSprites[static_cast<std::size_t>(indexOf(key))]->getTag(), ToolDone) << key;
    }
};

TEST_F(Bath, CatalogueRowsAndEveryToolsPartLayer) {
    const struct {
        const char* key;
        int z;
        const char* help;
    } rows[] = {{"S3_soap", 20, "Image/EAR-UI/help_words/baby_soap.png"},
                {"S3_showerheads", 20, "Image/EAR-UI/help_words/baby_showerhead.png"},
                {"S3_towel", 40, "Image/EAR-UI/help_words/baby_towel.png"}};
    for (const auto& r : rows) {
        const ToolSet* row = findToolSet(r.key);
        ASSERT_NE(row, nullptr) << r.key;
        EXPECT_EQ(row->zOrder, r.z) << r.key;
        EXPECT_STREQ(row->helpImage, r.help);
        EXPECT_EQ(row->create, &SpogeLayer::create);
        EXPECT_EQ(row->setUp, &SpogeLayer::SetUp);
    }
    auto pos = [](const char* key) { return findToolSet(key) - ToolsSets; };
    EXPECT_EQ(pos("S3_soap") + 1, pos("S3_showerheads"));
    EXPECT_EQ(pos("S3_showerheads") + 1, pos("S3_towel"));
    EXPECT_EQ(pos("S3_towel") + 1, pos("S3_thermometer"));

    ASSERT_NE(open(tooltest::kBabyBath), nullptr);
    // Soap (fade-out): the dirt shows, the foam waits. Shower head: a layer with
    // no pictures. Towel (fade-in): both shines wait.
    const struct {
        const char* key;
        std::vector<int> opacities;
    } layers[] = {{"S3_soap", {255, 0}}, {"S3_showerheads", {}}, {"S3_towel", {0, 0}}};
    for (const auto& l : layers) {
        engine::ColorLayer* layer = partLayer(l.key);
        ASSERT_NE(layer, nullptr) << l.key;
        EXPECT_EQ(layer->getParent(), doctor);
        EXPECT_EQ(layer->getZOrder(), 9);
        ASSERT_EQ(layer->getChildrenCount(), static_cast<int>(l.opacities.size())) << l.key;
        const engine::ValueArray& rects = doctor->m_config[l.key]["responseRects"].asArray();
        for (std::size_t i = 0; i < l.opacities.size(); ++i) {
            engine::Node* item = layer->getChildByTag(static_cast<int>(i));
            ASSERT_NE(item, nullptr) << l.key << " " << i;
            EXPECT_EQ(item->getOpacity(), l.opacities[i]) << l.key << " " << i;
            EXPECT_EQ(item->getZOrder(), 1);
            const engine::Rect r = engine::rectFromString(rects[i].asString());
            EXPECT_EQ(item->getPosition(), Vec2(r.midX(), r.midY()) + kids::KSVisibleRect::getDesignOffset());
        }
    }
    EXPECT_EQ(doctor->m_curPartItem, partLayer("S3_towel"));   // the last one set up
}

// The soap from pick-up to the check mark, resting on the baby all the time.
TEST_F(Bath, SoapRubbedWithoutPauseFillsTheBarInTwentyFiveTicks) {
    ASSERT_NE(open(tooltest::kBabyBath), nullptr);
    const std::size_t logStart = h.log().lines().size();
    pickUp("S3_soap");
    auto* soap = tool<SpogeLayer>();
    ASSERT_NE(soap, nullptr);
    EXPECT_EQ(soap->getZOrder(), 20);
    EXPECT_EQ(doctor->m_curPartItem, partLayer("S3_soap"));   // its "brushTarget"
    bool logged = false;
    for (std::size_t i = logStart; i < h.log().lines().size(); ++i)
        if (h.log().lines()[i].find("getCString() : S3_soap") != std::string::npos) logged = true;
    EXPECT_TRUE(logged);
    // The foaming soap armature replaces the soap's picture.
    auto* foam = dynamic_cast<engine::Armature*>(toolSprite()->getChildByTag(SpogeLayer::kSoapArmatureTag));
    ASSERT_NE(foam, nullptr);
    EXPECT_EQ(foam->getZOrder(), 2);
    EXPECT_TRUE(foam->getAnimation()->isPlaying());
    EXPECT_EQ(toolSprite()->getOpacity(), 0);
    EXPECT_TRUE(particlesOn(toolSprite()).empty());

    ASSERT_TRUE(reachTarget());
    mark();
    ASSERT_EQ(particlesOn(toolSprite()).size(), 1u);
    engine::ParticleSystem* bubbles = particlesOn(toolSprite())[0];
    EXPECT_EQ(bubbles->getPosition(), Vec2(70, 50));

    engine::Node* dirt = soapItem(0);
    engine::Node* lather = soapItem(1);
    std::vector<double> tickTimes;
    std::vector<float> values;
    std::vector<int> dirtAt, foamAt;
    float last = 0;
    double flownAt = -1, goneAt = -1;
    int smiles = 0;
    std::string movement;
    engine::ArmatureAnimation* patient = doctor->m_role->m_armature->getAnimation();
    const std::vector<Heard> heard = listen(9.0, [&](double t) {
        if (tool<SpogeLayer>() && soap->m_progressBar && soap->m_progressBar->getValue() != last) {
            last = soap->m_progressBar->getValue();
            tickTimes.push_back(t);
            values.push_back(last);
            dirtAt.push_back(dirt->getOpacity());
            foamAt.push_back(lather->getOpacity());
        }
        if (flownAt < 0 && toolSprite()->getScale() <= 0.35f + 1e-4f) flownAt = t;
        if (goneAt < 0 && !tool<SpogeLayer>()) goneAt = t;
        const std::string now = patient->getCurrentMovementID();
        if (now == "smile" && movement != "smile") ++smiles;
        movement = now;
    });

    // 4 of 100 a tick, every 0.3 s: full on the 25th tick.
    ASSERT_EQ(values.size(), 25u);
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_FLOAT_EQ(values[i], 4.0f * static_cast<float>(i + 1)) << i;
        if (i) {
            EXPECT_NEAR(tickTimes[i] - tickTimes[i - 1], kTick, kSlack) << i;
        }
    }
    EXPECT_LE(tickTimes[0], kTick + kSlack);
    const double fullAt = tickTimes.back();
    // The dirt loses 15 a tick and is gone after 17; the foam builds up by 8.
    EXPECT_EQ(dirtAt[15], 15);
    EXPECT_EQ(dirtAt[16], 0);
    EXPECT_EQ(dirtAt[24], 0);
    EXPECT_EQ(foamAt[0], 8);
    EXPECT_EQ(foamAt[24], 200);
    // Reward 0.5 s after the bar is full, the check mark 0.7 s later.
    const auto reward = timesOf(heard, "Sound/particle/bigstars.mp3");
    ASSERT_EQ(reward.size(), 1u);
    EXPECT_NEAR(reward[0], fullAt + 0.5, kSlack);
    EXPECT_TRUE(timesOf(heard, "Sound/bigstars.mp3").empty());
    EXPECT_NEAR(flownAt, fullAt + 1.0, kSlack);   // 0.5 s flight back to the strip
    const auto done = timesOf(heard, "Sound/knit_yeah.mp3");
    ASSERT_EQ(done.size(), 1u);
    EXPECT_NEAR(done[0], fullAt + 1.2, kSlack);
    EXPECT_NEAR(goneAt, done[0], kSlack);
    // The bubbles sound every 0.5 s while the soap is on the baby; the baby smiles every 2 s.
    const auto pops = timesOf(heard, "Sound/bubble_pop.mp3");
    ASSERT_GE(pops.size(), 16u);
    for (std::size_t i = 1; i < pops.size(); ++i) EXPECT_NEAR(pops[i] - pops[i - 1], 0.5, kSlack);
    EXPECT_GE(smiles, 3);
    EXPECT_FALSE(bubbles->isActive());

    // Done: washed, foam left for the shower, the icon checked, the export unloaded.
    EXPECT_EQ(dirt->getOpacity(), 0);
    EXPECT_EQ(lather->getOpacity(), 255);
    EXPECT_EQ(doctor->m_iconSprites[static_cast<std::size_t>(indexOf("S3_soap"))]->getTag(), ToolDone);
    EXPECT_EQ(doctor->m_finishedCount, 1);
    EXPECT_FALSE(toolSprite()->isVisible());
    EXPECT_FALSE(engine::ArmatureDataManager::instance().isExportLoaded(
        doctor->m_config["S3_soap"]["animation"].asString() + ".ExportJson"));
    release();
    h.advance(2.0);
    EXPECT_TRUE(doctor->isTouchEnabled());
}

// Lifting the finger before the bar is full cancels the soap, on the baby or off it.
class BathCancel : public Bath, public ::testing::WithParamInterface<bool> {};

TEST_P(BathCancel, ReleaseBeforeTheBarIsFullCancelsAndKeepsThePictures) {
    const bool insideRect = GetParam();
    ASSERT_NE(open(tooltest::kBabyBath), nullptr);
    SpogeLayer* soap = rub("S3_soap", 10 * kTick + 0.1);
    ASSERT_NE(soap, nullptr);
    ASSERT_NE(soap->m_progressBar, nullptr);
    const float before = soap->m_progressBar->getValue();
    EXPECT_GE(before, 36.0f);
    EXPECT_LT(before, 100.0f);
    engine::RefPtr<engine::ParticleSystem> bubbles(soap->m_particle.get());
    ASSERT_TRUE(bubbles);
    if (!insideRect) moveFingerBy(Vec2(0, 400), 6);   // off the baby first
    const int dirt = soapItem(0)->getOpacity();
    const int lather = soapItem(1)->getOpacity();
    EXPECT_LT(dirt, 255);
    release();

    EXPECT_EQ(tool<SpogeLayer>(), nullptr);
    EXPECT_FALSE(bubbles->isActive());
    EXPECT_FALSE(toolSprite()->isVisible());
    h.advance(2.0);
    // Nothing goes on by itself: the pictures keep what they reached; the tool is not done.
    EXPECT_EQ(soapItem(0)->getOpacity(), dirt);
    EXPECT_EQ(soapItem(1)->getOpacity(), lather);
    EXPECT_EQ(doctor->m_iconSprites[static_cast<std::size_t>(indexOf("S3_soap"))]->getTag(), ToolIcon);
    EXPECT_EQ(doctor->m_finishedCount, 0);

    // The next pick starts over with an empty bar, on the same soap armature.
    pickUp("S3_soap");
    SpogeLayer* again = tool<SpogeLayer>();
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again->m_progressBar, nullptr);
    EXPECT_FLOAT_EQ(again->m_progressBar->getValue(), 0);
    int foams = 0;
    for (engine::Node* child : toolSprite()->getChildren())
        if (child->getTag() == SpogeLayer::kSoapArmatureTag) ++foams;
    EXPECT_EQ(foams, 1);
    ASSERT_TRUE(reachTarget());
    h.advance(3 * kTick + 0.05);
    EXPECT_EQ(soapItem(0)->getOpacity(), dirt - 45);   // carries on from where it was
    release();
}

INSTANTIATE_TEST_SUITE_P(Where, BathCancel, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "OnTheBaby" : "OffTheBaby");
                         });

// Off the baby the bar, the pictures and the sound wait; the baby keeps smiling.
TEST_F(Bath, MovingOffTheBabyPausesTheRubbing) {
    ASSERT_NE(open(tooltest::kBabyBath), nullptr);
    SpogeLayer* soap = rub("S3_soap", 5 * kTick + 0.1);
    ASSERT_NE(soap, nullptr);
    moveFingerBy(Vec2(0, 400), 6);
    EXPECT_FALSE(soap->m_inRect);
    const float value = soap->m_progressBar->getValue();
    const int dirt = soapItem(0)->getOpacity();
    mark();
    int smiles = 0;
    std::string movement;
    const auto heard = listen(4.5, [&](double) {
        const std::string now = doctor->m_role->m_armature->getAnimation()->getCurrentMovementID();
        if (now == "smile" && movement != "smile") ++smiles;
        movement = now;
    });
    EXPECT_FLOAT_EQ(soap->m_progressBar->getValue(), value);
    EXPECT_EQ(soapItem(0)->getOpacity(), dirt);
    EXPECT_TRUE(timesOf(heard, "Sound/bubble_pop.mp3").empty());
    EXPECT_GE(smiles, 2);

    moveFingerBy(Vec2(0, -400), 6);   // back on the baby
    h.advance(1.0);
    EXPECT_GT(soap->m_progressBar->getValue(), value);
    EXPECT_LT(soapItem(0)->getOpacity(), dirt);
    release();
}

// After the soap the shower rinses its foam: faint while it runs, gone at the end.
TEST_F(Bath, ShowerKeepsTheFoamFaintAndRinsesItOff) {
    ASSERT_NE(open(tooltest::kBabyBath), nullptr);
    complete("S3_soap");
    ASSERT_EQ(soapItem(1)->getOpacity(), 255);

    pickUp("S3_showerheads");
    SpogeLayer* shower = tool<SpogeLayer>();
    ASSERT_NE(shower, nullptr);
    EXPECT_EQ(doctor->m_curPartItem, partLayer("S3_soap"));   // its "brushTarget"
    EXPECT_EQ(toolSprite()->getChildByTag(SpogeLayer::kSoapArmatureTag), nullptr);
    ASSERT_TRUE(reachTarget());
    ASSERT_EQ(particlesOn(toolSprite()).size(), 1u);
    EXPECT_EQ(particlesOn(toolSprite())[0]->getPosition(), Vec2(60, 20));
    mark();
    std::vector<int> foam;
    int lastValue = 0;
    const auto heard = listen(8.6, [&](double) {
        if (!tool<SpogeLayer>() || !shower->m_progressBar) return;
        const int v = static_cast<int>(shower->m_progressBar->getValue());
        if (v != lastValue) {
            lastValue = v;
            foam.push_back(soapItem(1)->getOpacity());
        }
    });
    ASSERT_EQ(foam.size(), 25u);
    // 12 less a tick (8 up, 20 down) until it is faint, then it flickers low.
    EXPECT_EQ(foam[0], 235);
    EXPECT_EQ(foam[1], 223);
    int ups = 0, downs = 0;
    for (std::size_t i = 19; i < foam.size(); ++i) {
        EXPECT_LE(foam[i], 30) << i;
        EXPECT_GT(foam[i], 0) << i;
        if (foam[i] > foam[i - 1]) ++ups;
        if (foam[i] < foam[i - 1]) ++downs;
    }
    EXPECT_GT(ups, 0);
    EXPECT_GT(downs, 0);
    EXPECT_EQ(soapItem(0)->getOpacity(), 0);   // the dirt stays washed off
    EXPECT_FALSE(timesOf(heard, "Sound/shower.mp3").empty());
    // Completed: the foam is rinsed off too.
    EXPECT_EQ(doctor->m_iconSprites[static_cast<std::size_t>(indexOf("S3_showerheads"))]->getTag(), ToolDone);
    EXPECT_EQ(soapItem(1)->getOpacity(), 0);
    EXPECT_EQ(soapItem(0)->getOpacity(), 0);
    release();
}

// The whole bath in the order of its story: water, soap, shower, towel. The baby
// ends clean and dry, and the last tool starts the fireworks.
TEST_F(Bath, TheWholeBathPlaysThroughToTheFireworks) {
    ASSERT_NE(open(tooltest::kBabyBath), nullptr);
    pickUp("S3_thermometer");
    ASSERT_TRUE(reachTarget());
    h.advance(6.0);
    release();
    h.advance(2.0);
    ASSERT_EQ(doctor->m_finishedCount, 1);
    complete("S3_soap");
    complete("S3_showerheads");
    mark();
    complete("S3_towel");
    EXPECT_EQ(doctor->m_finishedCount, 4);
    for (const std::string& key : doctor->m_toolNames)
        EXPECT_EQ(doctor->m_iconSprites[static_cast<std::size_t>(indexOf(key))]->getTag(), ToolDone) << key;
    EXPECT_EQ(soapItem(0)->getOpacity(), 0);
    EXPECT_EQ(soapItem(1)->getOpacity(), 0);
    for (engine::Node* item : partLayer("S3_towel")->getChildren()) EXPECT_EQ(item->getOpacity(), 255);
    bool happy = false;
    for (std::size_t i = heardLines; i < h.audio().lines().size(); ++i)
        if (h.audio().lines()[i].rfind("effect play Sound/happy01.mp3 loop=1", 0) == 0) happy = true;
    EXPECT_TRUE(happy);
}

// The towel sits beyond the first screen of the strip: once the strip has been
// scrolled to it, the dried towel flies back to its icon on the screen.
TEST_F(Bath, TheTowelFliesBackToItsIconWhereTheScrolledStripShowsIt) {
    ASSERT_NE(open(tooltest::kBabyBath), nullptr);
    kids::KSSprite* button = doctor->m_iconSprites[static_cast<std::size_t>(indexOf("S3_towel"))];
    ASSERT_NE(rub("S3_towel", 9.0), nullptr);
    const Vec2 onScreen = button->getParent()->convertToWorldSpace(button->getPosition());
    ASSERT_NE(onScreen.x, button->getPosition().x) << "the strip is not scrolled";
    kids::KSRectSprite* towel = toolSprite();
    EXPECT_EQ(towel->getPosition(), towel->getParent()->convertToNodeSpace(onScreen) + Vec2(70, 0));
    const Vec2 landed = towel->getParent()->convertToWorldSpace(towel->getPosition());
    EXPECT_GE(landed.x, 0);
    EXPECT_LE(landed.x, engine::Director::instance().getVisibleSize().width);
    release();
}

// Picked up, the soap shows its foaming armature instead of its own picture: the
// bar itself still shows in the middle of the foam, the whole time it is used.
TEST_F(Bath, TheSoapBarShowsInsideItsFoamWhileItIsUsed) {
    auto renderer = engine::SdlRenderer::createOffscreen(768, 1024);
    ASSERT_NE(renderer, nullptr);
    engine::Director::instance().setRenderer(renderer.get());
    ASSERT_NE(open(tooltest::kBabyBath), nullptr);
    pickUp("S3_soap");
    moveFingerBy(Vec2(200, 650));   // held up against the plain wall
    kids::KSRectSprite* soap = toolSprite();
    engine::Node* foam = soap->getChildByTag(SpogeLayer::kSoapArmatureTag);
    ASSERT_NE(foam, nullptr);
    const engine::Rect box = soap->getBoundingBox();
    const Vec2 points[] = {Vec2(box.midX(), box.midY()), Vec2(box.minX() + box.size.width * 0.3f, box.midY()),
                           Vec2(box.minX() + box.size.width * 0.7f, box.midY())};
    h.step();
    engine::Color4B shown[3];
    for (int i = 0; i < 3; ++i) shown[i] = renderer->pixelAtPoint(points[i]);
    foam->setVisible(false);
    h.step();
    int differing = 0;
    for (int i = 0; i < 3; ++i) {
        const engine::Color4B wall = renderer->pixelAtPoint(points[i]);
        differing += std::abs(wall.r - shown[i].r) + std::abs(wall.g - shown[i].g) + std::abs(wall.b - shown[i].b) > 40;
    }
    EXPECT_EQ(differing, 3) << "the soap is not seen where it is held";
    foam->setVisible(true);
    engine::Director::instance().setRenderer(nullptr);
    release();
}

// The towel's shine only ever grows, and stops at full opacity, across attempts.
TEST_F(Bath, TowelShineFadesInAndNeverWrapsRound) {
    ASSERT_NE(open(tooltest::kBabyBath), nullptr);
    engine::ColorLayer* shine = partLayer("S3_towel");
    ASSERT_NE(shine, nullptr);
    ASSERT_EQ(shine->getChildrenCount(), 2);
    std::vector<int> previous = {0, 0};
    bool grew = false;
    auto watch = [&](double) {
        for (int i = 0; i < 2; ++i) {
            const int o = shine->getChildByTag(i)->getOpacity();
            ASSERT_GE(o, previous[static_cast<std::size_t>(i)]) << "item " << i << " went back";
            if (o > previous[static_cast<std::size_t>(i)]) grew = true;
            previous[static_cast<std::size_t>(i)] = o;
        }
    };
    // Three attempts of 14 ticks (42 x 8 would pass 255 twice over), each cancelled.
    for (int attempt = 0; attempt < 3; ++attempt) {
        pickUp("S3_towel");
        SpogeLayer* towel = tool<SpogeLayer>();
        ASSERT_NE(towel, nullptr);
        EXPECT_EQ(towel->getZOrder(), 40);
        EXPECT_FALSE(towel->m_fadeOut);
        EXPECT_FALSE(towel->m_hasParticle);
        ASSERT_TRUE(reachTarget());
        EXPECT_EQ(doctor->m_curPartItem, shine);
        mark();
        listen(14 * kTick + 0.05, watch);
        EXPECT_TRUE(particlesOn(toolSprite()).empty()) << "\"particle\" is \"empty\"";
        release();
        listen(0.5, watch);
    }
    EXPECT_TRUE(grew);
    EXPECT_EQ(previous, (std::vector<int>{255, 255}));
    // A last, full attempt: still full at the end.
    complete("S3_towel");
    EXPECT_EQ(shine->getChildByTag(0)->getOpacity(), 255);
    EXPECT_EQ(shine->getChildByTag(1)->getOpacity(), 255);
}

// The game goes to the background while the child rubs: the tool is cancelled.
TEST_F(Bath, BackgroundWhileRubbingCancelsTheTool) {
    ASSERT_NE(open(tooltest::kBabyBath), nullptr);
    SpogeLayer* soap = rub("S3_soap", 3 * kTick + 0.1);
    ASSERT_NE(soap, nullptr);
    engine::RefPtr<engine::ParticleSystem> bubbles(soap->m_particle.get());
    AppDelegate app;
    app.applicationDidEnterBackground();
    app.applicationWillEnterForeground();
    h.advance(0.3);
    EXPECT_EQ(tool<SpogeLayer>(), nullptr);
    ASSERT_TRUE(bubbles);
    EXPECT_FALSE(bubbles->isActive());
    EXPECT_EQ(doctor->m_iconSprites[static_cast<std::size_t>(indexOf("S3_soap"))]->getTag(), ToolIcon);
    release();
    h.advance(1.0);
    EXPECT_EQ(doctor->m_finishedCount, 0);
}

// A bath whose configuration is changed for the case: the soap names no part
// layer as its target and the towel has no sound.
TEST_F(Bath, ASoapWithAnUnknownTargetWorksOnTheCurrentLayerAndAnEmptySoundIsSilent) {
    engine::Value config = engine::Plist::readFile(tooltest::kBabyBath);
    engine::Value soapEntry = config["S3_soap"];
    soapEntry.set("brushTarget", "S3_nothing");
    config.set("S3_soap", soapEntry);
    engine::Value towel = config["S3_towel"];
    towel.set("sound", "");
    config.set("S3_towel", towel);
    const std::string dir = h.makeTempDir("bath");
    ASSERT_TRUE(engine::FileUtils::createDirectories(dir + "/Character"));
    ASSERT_TRUE(engine::Plist::writeXmlFile(config, dir + "/Character/baby1_doc.plist"));
    engine::FileUtils::instance().addSearchPath(dir);

    ASSERT_NE(open(tooltest::kBabyBath), nullptr);
    ASSERT_EQ(doctor->m_config["S3_soap"]["brushTarget"].asString(), "S3_nothing");
    engine::ColorLayer* shine = partLayer("S3_towel");
    ASSERT_EQ(doctor->m_curPartItem, shine);   // the last layer set up
    SpogeLayer* soap = rub("S3_soap", 4 * kTick + 0.1);
    ASSERT_NE(soap, nullptr);
    EXPECT_EQ(doctor->m_curPartItem, shine);
    // Fade-out on the towel's layer: its first shine (transparent) stays, the second builds up.
    EXPECT_EQ(shine->getChildByTag(0)->getOpacity(), 0);
    EXPECT_EQ(shine->getChildByTag(1)->getOpacity(), 32);
    EXPECT_EQ(soapItem(0)->getOpacity(), 255);   // the dirt is untouched
    release();
    h.advance(1.0);

    pickUp("S3_towel");
    ASSERT_NE(tool<SpogeLayer>(), nullptr);
    ASSERT_TRUE(reachTarget());
    mark();
    const auto heard = listen(3.0);
    for (const Heard& e : heard) EXPECT_NE(e.line.rfind("effect play", 0), 0u) << "not silent: " << e.line;
    EXPECT_GT(tool<SpogeLayer>()->m_progressBar->getValue(), 0);
    release();
}

// The bath mid-scrub, drawn: the dirt half washed off under the foaming soap.
TEST_F(Bath, ShotMidScrub) {
    auto renderer = engine::SdlRenderer::createOffscreen(768, 1024);
    ASSERT_NE(renderer, nullptr);
    engine::Director::instance().setRenderer(renderer.get());
    ASSERT_NE(open(tooltest::kBabyBath), nullptr);
    engine::Node* dirt = soapItem(0);
    const engine::Rect box = dirt->getBoundingBox();
    // A point of the dirt picture away from where the soap will rest.
    const Vec2 probe(box.minX() + box.size.width * 0.2f, box.minY() + box.size.height * 0.2f);
    h.step();
    const engine::Color4B dirty = renderer->pixelAtPoint(probe);
        EXPECT_TRUE(renderer->saveScreenshot(mbtest::screenshotPath("bath_before_scrub.png")));

    ASSERT_NE(rub("S3_soap", 12 * kTick + 0.1), nullptr);
    const engine::Color4B washing = renderer->pixelAtPoint(probe);
    EXPECT_GT(std::abs(dirty.r - washing.r) + std::abs(dirty.g - washing.g) + std::abs(dirty.b - washing.b), 30)
        << "the dirt does not fade on screen";
    const std::string path = mbtest::screenshotPath("bath_mid_scrub.png");
    EXPECT_TRUE(renderer->saveScreenshot(path)) << path;
    std::printf("screenshot: %s\n", path.c_str());
    release();
    engine::Director::instance().setRenderer(nullptr);
}

} // namespace
