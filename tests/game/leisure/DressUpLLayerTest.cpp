#include <gtest/gtest.h>

#include <string>

#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/GridView.h"
#include "kids/KSButton.h"
#include "kids/KSSprite.h"
#include "leisure/DressUpLLayer.h"
#include "leisure/ListTableViewNode1.h"
#include "leisure/OutfitMemory.h"
#include "shell/TWPopLayer.h"
#include "DressUpTestSupport.h"

using namespace engine;

namespace {

const std::string kDir = "Image/MainGame/bg03_5/";
const std::string kFirst = kDir + "mommy_dress/all/all_0.png";

class DressUp : public dressuptest::DressUpFixture {
protected:
    DressUpLLayer* open() {
        Scene* s = DressUpLLayer::scene("");
        if (!s) return nullptr;
        h.run(s);
        layer = h.findFirst<DressUpLLayer>();
        return layer;
    }
    // Built and brought in (3 s), the hand hint on its way.
    DressUpLLayer* openReady() {
        if (!open()) return nullptr;
        h.advance(3.1);
        return layer;
    }
    // A spot on a plate that no category button covers: the baby's bar puts a button on the
    // middle of the right plate (it does nothing while that bar shows).
    Vec2 plate(bool baby) const {
        return baby ? centre(layer->getBabyPlate()) - Vec2(90, 0) : centre(layer->getMomPlate());
    }
    Button* category(int i) const { return layer->getCategoryList() ? layer->getCategoryList()->buttonAt(i) : nullptr; }
    // The visible part of category button i: the bar's fourth picture carries its badge away
    // from the button's centre, into the row.
    Vec2 categorySpot(int i) const {
        Button* b = category(i);
        if (i != 3) return centre(b);
        const bool mother = layer->getCategoryList()->getTagBase() == 0;
        return b->convertToWorldSpace(Vec2(b->getContentSize().width / 2 + (mother ? 236 : 240),
                                           b->getContentSize().height / 2 + 68));
    }
    Button* item(int i) const { return layer->getItemList() ? layer->getItemList()->buttonAt(i) : nullptr; }
    GridView* grid() const { return layer->getItemList() ? layer->getItemList()->getGridView() : nullptr; }
    // Opens category i of the bar shown and waits until its column has slid in and scrolled to its top.
    bool openCategory(int i) {
        if (!category(i)) return false;
        h.tap(categorySpot(i));
        h.advance(3.1);
        return layer->getItemList() != nullptr;
    }
    // Holds a finger on item i until it is lifted (the long press).
    void lift(int i, int id = 0) {
        h.down(id, centre(item(i)));
        h.advance(0.6);
    }
    int voices() {
        return effects("Sound/voiceover/dress_vo_16.mp3") + effects("Sound/voiceover/dress_vo_17.mp3") +
               effects("Sound/voiceover/dress_vo_18.mp3");
    }
    int countTagged(int tag) const {
        int n = 0;
        for (Node* c : layer->getChildren()) n += c->getTag() == tag;
        return n;
    }

    DressUpLLayer* layer = nullptr;
};

TEST_F(DressUp, TheSceneComesInOverThreeSecondsWithThePlatesAndTheBarInertMeanwhile) {
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(layer->getSceneIndex(), 4);
    EXPECT_TRUE(ads.isVisible(ADS_TYPE_BANNER));
    EXPECT_EQ(effects("Sound/voiceover/po_06.mp3"), 1);
    ASSERT_NE(layer->getCategoryList(), nullptr);
    EXPECT_EQ(layer->getCategoryList()->getPlist(), DressUpLLayer::kMomCategories);
    // The whole outfit the mother starts in, and the hand over the two figures.
    ASSERT_NE(layer->partSprite(0), nullptr);
    EXPECT_EQ(layer->partSprite(0)->texturePath(), kFirst);
    EXPECT_EQ(layer->partSprite(0)->getPosition(), Vec2(325, 87));
    EXPECT_EQ(layer->partSprite(0)->getZOrder(), 8);
    EXPECT_NE(pictureOf(layer, "Character/hand.png"), nullptr);

    h.advance(1.0);
    h.tap(plate(true));   // the baby's plate, too early
    h.advance(1.4);
    h.tap(categorySpot(0));   // a category, too early
    h.step();
    EXPECT_TRUE(layer->isMotherShown());
    EXPECT_EQ(layer->getCategoryList()->getPlist(), DressUpLLayer::kMomCategories);
    EXPECT_EQ(layer->getItemList(), nullptr);
    h.advance(0.7);
    // In: both banners at 68, the bar 150 up, three rolls, the hand hint.
    for (Node* n : layer->getChildren())
        if (n->getTag() == DressUpLLayer::kBannerTag) {
            EXPECT_FLOAT_EQ(n->getPositionY(), 68);
        }
    EXPECT_EQ(layer->getCategoryList()->getPosition(), Vec2(0, 150));
    EXPECT_EQ(effects("Sound/through.mp3"), 3);
    EXPECT_NE(pictureOf(layer, "Image/EAR-UI/ui_hand_lead.png"), nullptr);
    h.tap(plate(true));
    EXPECT_FALSE(layer->isMotherShown());
}

TEST_F(DressUp, ThePlatesSwitchTheBarsAndASecondTapOnTheSamePlateChangesNothing) {
    ASSERT_NE(openReady(), nullptr);
    // The left plate while the mother's categories show: nothing.
    ListTableViewNode1* first = layer->getCategoryList();
    h.tap(plate(false));
    EXPECT_EQ(layer->getCategoryList(), first);

    ASSERT_TRUE(openCategory(0));
    h.tap(plate(true));
    ListTableViewNode1* baby = layer->getCategoryList();
    ASSERT_NE(baby, nullptr);
    EXPECT_EQ(baby->getPlist(), DressUpLLayer::kBabyCategories);
    EXPECT_EQ(baby->getZOrder(), 21);
    EXPECT_EQ(baby->getTagBase(), 4);
    EXPECT_EQ(countTagged(DressUpLLayer::kCategoryBarTag), 1);
    EXPECT_EQ(countTagged(DressUpLLayer::kItemGridTag), 0);   // the open column went with the bar
    EXPECT_EQ(countTagged(DressUpLLayer::kMomShelfTag), 0);
    EXPECT_EQ(layer->getItemList(), nullptr);
    EXPECT_EQ(DressUpLLayer::s_raisedCategory, nullptr);
    // The banners made again at 68; the baby's on top.
    int banners = 0;
    for (Node* n : layer->getChildren())
        if (n->getTag() == DressUpLLayer::kBannerTag) {
            ++banners;
            EXPECT_FLOAT_EQ(n->getPositionY(), 68);
            const bool babys = static_cast<Sprite*>(n)->texturePath() == "Image/EAR-UI/banner/baby_icon_1.png";
            EXPECT_EQ(n->getZOrder(), babys ? 21 : 20);
        }
    EXPECT_EQ(banners, 2);

    h.tap(plate(true));   // again: the baby's categories are already shown
    EXPECT_EQ(layer->getCategoryList(), baby);
    EXPECT_EQ(h.log().countContaining("m_ButtonLeft : 0"), 1);

    h.tap(plate(false));
    ASSERT_NE(layer->getCategoryList(), nullptr);
    EXPECT_EQ(layer->getCategoryList()->getPlist(), DressUpLLayer::kMomCategories);
    EXPECT_EQ(layer->getCategoryList()->getZOrder(), 25);
    EXPECT_TRUE(layer->isMotherShown());
}

TEST_F(DressUp, ACategoryRaisesItsButtonAndOpensItsColumnFromTheRight) {
    ASSERT_NE(openReady(), nullptr);
    h.tap(plate(true));   // the baby's column has the shelf that slides in with it
    Button* romper = category(0);
    ASSERT_NE(romper, nullptr);
    const float y0 = romper->getPositionY();
    h.audio().clearLines();
    h.tap(centre(romper));
    EXPECT_EQ(effects("Sound/button_common.mp3"), 1);
    ListTableViewNode1* column = layer->getItemList();
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->getTag(), DressUpLLayer::kItemGridTag);
    EXPECT_EQ(column->getZOrder(), 20);
    EXPECT_EQ(column->getContainer()->getTag(), 4);   // the category id
    Node* shelf = layer->getChildByTag(DressUpLLayer::kBabyShelfTag);
    ASSERT_NE(shelf, nullptr);
    h.advance(0.6);
    EXPECT_FLOAT_EQ(romper->getPositionY(), y0 + 10);
    EXPECT_EQ(DressUpLLayer::s_raisedCategory.get(), romper);
    h.advance(0.35);   // the shelf slides in over 1 s; the column waits that second
    EXPECT_LT(shelf->getPositionX(), 858 - 100);
    EXPECT_FLOAT_EQ(column->getPositionX(), 0);
    h.advance(1.2);
    EXPECT_FLOAT_EQ(shelf->getPositionX(), 858 - 156);
    EXPECT_FLOAT_EQ(column->getPositionX(), -156);
    EXPECT_EQ(effects("Sound/through.mp3"), 2);

    // A second tap on the same category keeps it raised; another one takes its place.
    h.tap(centre(romper));
    h.advance(0.6);
    EXPECT_FLOAT_EQ(romper->getPositionY(), y0 + 10);
    EXPECT_EQ(countTagged(DressUpLLayer::kItemGridTag), 1);
    EXPECT_EQ(countTagged(DressUpLLayer::kBabyShelfTag), 1);
    Button* pants = category(2);
    const float p0 = pants->getPositionY();
    h.tap(centre(pants));
    h.advance(0.6);
    EXPECT_FLOAT_EQ(romper->getPositionY(), y0);
    EXPECT_FLOAT_EQ(pants->getPositionY(), p0 + 10);
    EXPECT_EQ(layer->getItemList()->getContainer()->getTag(), 6);
    EXPECT_EQ(countTagged(DressUpLLayer::kItemGridTag), 1);
    EXPECT_EQ(countTagged(DressUpLLayer::kBabyShelfTag), 1);
}

TEST_F(DressUp, ALongPressIsRefusedWhileTheColumnScrollsInAndLiftsTheItemAfterwards) {
    ASSERT_NE(openReady(), nullptr);
    h.tap(categorySpot(0));
    h.advance(2.2);   // slid in, still scrolling to its top
    ASSERT_NE(item(2), nullptr);
    lift(2);
    EXPECT_EQ(layer->getDragged(), nullptr);
    h.up(0, centre(item(2)));
    h.advance(1.0);
    Button* dress = item(2);
    lift(2);
    ASSERT_NE(layer->getDragged(), nullptr);
    EXPECT_EQ(layer->getDragged()->getZOrder(), 50);
    EXPECT_EQ(layer->getDragged()->texturePath(), dress->getNormalImagePath());
    EXPECT_EQ(layer->getDragCategory(), 0);
    EXPECT_FALSE(dress->isVisible());
    EXPECT_NE(h.findFirst<ParticleSystem>(layer), nullptr);   // the sparkles under the finger
}

TEST_F(DressUp, TheItemGoesOnAtTheFirstMoveInsideItsRectangleAndIsRemembered) {
    // Every category of both characters: the piece at its place and z, the memory set.
    for (int id = 0; id < outfit::kCategoryCount; ++id) {
        SCOPED_TRACE(id);
        outfit::forget();
        ASSERT_NE(openReady(), nullptr);
        if (id >= 4) h.tap(plate(true));
        ASSERT_TRUE(openCategory(id % 4));
        const Vec2 from = centre(item(1));
        const std::string picture = item(1)->getText();
        EXPECT_NE(picture.find(".png"), std::string::npos);
        lift(1);
        ASSERT_NE(layer->getDragged(), nullptr);
        h.audio().clearLines();
        // The first move whose location lies in the rectangle puts it on.
        const Vec2 to = DressUpLLayer::dropRect(id).origin + Vec2(20, 20);
        h.move(0, from + (to - from) * 0.5f);
        h.step();
        h.move(0, to);
        h.step();
        EXPECT_EQ(layer->getDragged(), nullptr);
        EXPECT_EQ(*outfit::memoryOf(id), picture);
        Sprite* part = layer->partSprite(id);
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->texturePath(), picture);
        EXPECT_EQ(part->getPosition(), DressUpLLayer::partPosition(id));
        EXPECT_EQ(part->getZOrder(), DressUpLLayer::partZ(id));
        EXPECT_EQ(effects("Sound/dress_on.mp3"), 1);
        EXPECT_EQ(voices(), 1);
        // The first outfit: replaced by a whole outfit, kept under any other part.
        EXPECT_EQ(pictureOf(layer, kFirst) != nullptr, id != 0);
        if (id != 0) {
            EXPECT_TRUE(pictureOf(layer, kFirst)->isVisible());
        }
        h.up(0, to);
        h.step();
        EXPECT_TRUE(item(1)->isVisible());   // shown again in its column
    }
}

TEST_F(DressUp, ASecondItemOfTheSameCategoryTakesThePlaceOfTheFirst) {
    ASSERT_NE(openReady(), nullptr);
    ASSERT_TRUE(openCategory(1));   // the mother's blouses
    const std::string first = item(0)->getText(), second = item(3)->getText();
    const Vec2 inside = DressUpLLayer::dropRect(1).origin + Vec2(100, 100);
    for (int i : {0, 3}) {
        lift(i);
        h.move(0, inside);
        h.step();
        h.up(0, inside);
        h.step();
    }
    EXPECT_EQ(momUp_wex, second);
    EXPECT_NE(first, second);
    EXPECT_EQ(layer->partSprite(1)->texturePath(), second);
    int blouses = 0;
    for (Sprite* s : pictures(layer)) blouses += s->getZOrder() == 32 && s->texturePath().find("mommy_dress/up/") != std::string::npos;
    EXPECT_EQ(blouses, 1);
    EXPECT_EQ(voices(), 2);
}

TEST_F(DressUp, ALiftedItemLetGoWithoutMovingPutsNothingOnAndTheColumnKeepsItsPlace) {
    ASSERT_NE(openReady(), nullptr);
    ASSERT_TRUE(openCategory(2));
    const float y = grid()->getContentOffset().y;
    lift(2);
    ASSERT_NE(layer->getDragged(), nullptr);
    EXPECT_FALSE(item(2)->isVisible());
    h.up(0, centre(item(2)));
    h.step();
    EXPECT_EQ(layer->getDragged(), nullptr);
    EXPECT_TRUE(momDown_wex.empty());
    EXPECT_EQ(layer->partSprite(2), nullptr);
    EXPECT_FLOAT_EQ(grid()->getContentOffset().y, y);
    ASSERT_NE(item(2), nullptr);
    EXPECT_TRUE(item(2)->isVisible());
    EXPECT_EQ(effects("Sound/dress_on.mp3"), 0);

    // A touch the system cancels ends the lift the same way.
    lift(1);
    ASSERT_NE(layer->getDragged(), nullptr);
    h.cancel(0);
    h.step();
    EXPECT_EQ(layer->getDragged(), nullptr);
    EXPECT_TRUE(item(1)->isVisible());
    EXPECT_FLOAT_EQ(grid()->getContentOffset().y, y);
    EXPECT_TRUE(momDown_wex.empty());
}

TEST_F(DressUp, NextAndHomeGoHomeBackGoesToTheRowBeforeAndMapOpensTheMenuOverTheScene) {
    struct Case { const char* button; int row; };
    for (Case c : {Case{"next", 8}, Case{"home", 8}, Case{"back", 3}, Case{"map", 6}}) {
        SCOPED_TRACE(c.button);
        ASSERT_NE(openReady(), nullptr);
        const std::string b = c.button;
        if (b == "home" || b == "map") {
            h.tap(centre(layer->m_settingButton));
            h.advance(1.0);
            ASSERT_FALSE(DressUpLLayer::s_dressUpButtonIsPut);
        }
        h.audio().clearLines();
        kids::KSButton* button = b == "next" ? layer->m_nextButton : b == "back" ? layer->m_backButton
                                 : b == "home" ? layer->m_homeButton : layer->m_mapButton;
        h.tap(button->getPosition());
        EXPECT_EQ(effects("Sound/button_common.mp3"), 1);
        if (c.row == 6) {
            h.step();
            EXPECT_EQ(TWPopLayer::s_mapMenuOpener, 5);
            bool menu = false;
            for (Node* n : layer->getChildren())
                if (auto* m = dynamic_cast<TWPopLayer*>(n)) menu = menu || (m->getSceneIndex() == 6 && n->getZOrder() == 100);
            EXPECT_TRUE(menu);
            continue;
        }
        EXPECT_EQ(loadingRow(), c.row);
    }
}

// The lifted copy and the raised category never outlive their nodes: a plate or a category
// tapped by a second finger while an item is lifted, and the scene left mid-drag.
TEST_F(DressUp, APlateOrACategoryTappedWhileAnItemIsLiftedDropsTheCopy) {
    ASSERT_NE(openReady(), nullptr);
    ASSERT_TRUE(openCategory(0));
    lift(1);
    ASSERT_NE(layer->getDragged(), nullptr);
    h.tap(plate(true), 1);
    EXPECT_EQ(layer->getDragged(), nullptr);
    EXPECT_EQ(layer->getItemList(), nullptr);
    // The first finger goes on moving and lets go: nothing is put on, nothing breaks.
    for (int k = 0; k < 10; ++k) {
        h.move(0, Vec2(300 + 10 * k, 500));
        h.step();
    }
    h.up(0, Vec2(390, 500));
    h.step();
    EXPECT_TRUE(momDress_wex.empty());

    ASSERT_TRUE(openCategory(1));   // the baby's shirts
    lift(2);
    ASSERT_NE(layer->getDragged(), nullptr);
    h.tap(centre(category(2)), 1);   // another category
    EXPECT_EQ(layer->getDragged(), nullptr);
    h.move(0, Vec2(480, 600));
    h.step();
    h.up(0, Vec2(480, 600));
    h.advance(3.2);
    EXPECT_TRUE(babyUp_wex.empty());
    ASSERT_NE(layer->getItemList(), nullptr);
    EXPECT_EQ(layer->getItemList()->getContainer()->getTag(), 6);
    lift(0);   // the new column works
    EXPECT_NE(layer->getDragged(), nullptr);
    h.up(0, centre(item(0)));
}

TEST_F(DressUp, LeavingTheSceneDuringADragLeavesNothingBehind) {
    ASSERT_NE(openReady(), nullptr);
    ASSERT_TRUE(openCategory(3));
    h.tap(centre(category(1)));   // the raised category changes
    h.advance(3.1);
    lift(0);
    ASSERT_NE(layer->getDragged(), nullptr);
    ASSERT_NE(DressUpLLayer::s_raisedCategory, nullptr);
    ASSERT_TRUE(LoadScene::goTo(TWPopLayer::getHomeName(), kTypeChartboost));
    // The finger keeps moving, outside the blouse's rectangle, while the scene fades out and goes.
    for (int k = 0; k < 120; ++k) {
        h.move(0, Vec2(20 + (k % 20), 300));
        h.step();
    }
    h.up(0, Vec2(20, 300));
    h.advance(2.0);
    EXPECT_EQ(h.findFirst<DressUpLLayer>(), nullptr);
    EXPECT_EQ(DressUpLLayer::s_raisedCategory, nullptr);
    EXPECT_FALSE(DressUpLLayer::s_dressUpButtonIsPut);
    EXPECT_TRUE(momUp_wex.empty());
}

} // namespace
