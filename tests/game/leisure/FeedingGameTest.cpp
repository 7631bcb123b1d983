#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LeisureTestSupport.h"
#include "engine/anim/Armature.h"
#include "engine/scene/Sprite.h"

using engine::Vec2;

namespace leisuretest {
namespace {

std::string foodPicture(int k) { return "Image/MainGame/bg03_2/food/icon_" + std::to_string(k + 1) + ".png"; }

class FeedingGame : public LeisureRoom {
protected:
    void SetUp() override {
        LeisureRoom::SetUp();
        ASSERT_NE(open(), nullptr);
    }
    engine::Node* plate() const { return room->getChildByTag(LeisureScene::kPlateTag); }
    engine::Node* tray() const { return room->getChildByTag(LeisureScene::kTrayTag); }
    int wrongFood() const { return (room->m_wantedFood + 1) % LeisureScene::kFoodCount; }
    Vec2 home(int k) const { return room->m_foodHomes[static_cast<std::size_t>(k)]; }
    // Drags food k to the mother's mouth and lets go there.
    void feed(int k, int id = 0) { dragTo(food(k)->getPosition(), mouth(), id); }
    // The next wish has faded in: 1.8 s to the new wish, 3.3 s for it to show.
    void waitForNextWish() { h.advance(1.8 + 3.4); }
    int nextBounces() const { return room->m_nextButton->numberOfRunningActions(); }
};

TEST_F(FeedingGame, ThePlateTheWishAndTheTraySlideIn) {
    startFeeding(false);
    const engine::Size v = engine::Director::instance().getVisibleSize();
    const engine::Size win = engine::Director::instance().getWinSize();
    EXPECT_EQ(room->m_mouthRect.origin, Vec2(win.width * 0.5f - 22, win.height * 0.5f + 107));
    EXPECT_EQ(room->m_mouthRect.size, engine::Size(100, 100));

    ASSERT_NE(plate(), nullptr);
    EXPECT_EQ(plate(), room->m_plate);
    EXPECT_EQ(plate()->getZOrder(), 2);
    EXPECT_EQ(plate()->texturePath(), "Image/MainGame/di.png");
    EXPECT_EQ(plate()->getPosition(), Vec2(200, v.height - 250));
    // The bubble and, above it, the wished food, both riding on the plate.
    ASSERT_EQ(plate()->getChildrenCount(), 2);
    auto* bubble = dynamic_cast<engine::Armature*>(plate()->getChildren()[0]);
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->getName(), "dialog");
    EXPECT_EQ(bubble->getPosition(), Vec2(-90, -120));
    ASSERT_GE(room->m_wantedFood, 0);
    ASSERT_LT(room->m_wantedFood, 6);
    ASSERT_EQ(plate()->getChildren()[1], room->m_wantedIcon);
    EXPECT_EQ(room->m_wantedIcon->texturePath(), foodPicture(room->m_wantedFood));
    EXPECT_EQ(room->m_wantedIcon->getPosition(), Vec2(60, 70));
    EXPECT_EQ(room->m_wantedIcon->getOpacity(), 0);
    EXPECT_EQ(movement(), "think");

    ASSERT_NE(tray(), nullptr);
    EXPECT_EQ(tray()->getZOrder(), 19);
    const Vec2 trayStart(894, v.height * 0.5f);
    EXPECT_NEAR(tray()->getPosition().x, 894, 3);
    const float th = tray()->getContentSize().height;
    ASSERT_EQ(room->m_foods.size(), 6u);
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(food(k)->getTag(), 1005 + k);
        EXPECT_EQ(food(k)->getZOrder(), 200);
        EXPECT_FLOAT_EQ(food(k)->getScaleX(), 0.8f);
        EXPECT_EQ(food(k)->texturePath(), foodPicture(k));
        EXPECT_EQ(food(k)->getCallback(), nullptr);
        const Vec2 start(trayStart.x, trayStart.y - 82 + th * 0.5f - k * (th - 75) / 6);
        EXPECT_EQ(home(k), start + Vec2(-200, 0));
    }

    // The tray arrives at 1.5 s with a whoosh, the foods at 3 s.
    const int whooshes = effects("Sound/through.mp3");
    h.advance(1.55);
    EXPECT_EQ(tray()->getPosition(), trayStart + Vec2(-200, 0));
    EXPECT_EQ(effects("Sound/through.mp3"), whooshes + 1);
    h.advance(1.5);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(food(k)->getPosition(), home(k));
    EXPECT_LT(room->m_wantedIcon->getOpacity(), 255);
    h.advance(0.35);
    EXPECT_EQ(room->m_wantedIcon->getOpacity(), 255);
    EXPECT_TRUE(h.log().contains("m_FoodFisrtTouch : 1"));
    for (int k = 0; k < 6; ++k) EXPECT_EQ(food(k)->getCallback(), room);
}

TEST_F(FeedingGame, FoodsIgnoreTouchesUntilTheWishHasShown) {
    startFeeding(false);
    h.advance(3.1);
    const Vec2 at = food(0)->getPosition();
    dragTo(at, at + Vec2(-200, -100));
    EXPECT_EQ(food(0)->getPosition(), at);
    EXPECT_EQ(food(0)->getColor(), engine::Color3B(255, 255, 255));
    EXPECT_NE(movement(), "no");
    h.advance(0.3);
    const int k = wrongFood();
    dragTo(food(k)->getPosition(), Vec2(300, 300), 0, false);
    EXPECT_EQ(food(k)->getPosition(), Vec2(300, 300));
    EXPECT_EQ(movement(), "no");
    h.up(0, Vec2(300, 300));
    h.advance(0.55);
    EXPECT_EQ(food(k)->getPosition(), home(k));   // released away from the mouth it goes home
}

TEST_F(FeedingGame, TheRightFoodIsEatenAndANewWishComes) {
    startFeeding();
    const int k = room->m_wantedFood;
    const Vec2 start = food(k)->getPosition();
    h.down(0, start);
    h.step();
    EXPECT_NE(movement(), "no");   // the wished food: no head shake
    for (int i = 1; i <= 10; ++i) {
        h.move(0, start + (mouth() - start) * (i / 10.0f));
        h.step();
    }
    // Eating: the wish is gone, the foods are off, the mother opens her mouth.
    EXPECT_TRUE(room->m_isEating);
    EXPECT_EQ(room->m_feedResult, 1);
    EXPECT_EQ(room->m_wantedFood, -1);
    EXPECT_EQ(plate()->getChildrenCount(), 0);
    EXPECT_EQ(room->m_wantedIcon, nullptr);
    EXPECT_EQ(movement(), "open");
    for (int j = 0; j < 6; ++j) EXPECT_FALSE(food(j)->m_touchEnabled);
    h.move(0, Vec2(300, 300));   // the finger goes on, the food does not follow
    h.step();
    h.up(0, Vec2(300, 300));
    h.advance(0.5);
    EXPECT_EQ(food(k)->getPosition(), mouth());
    h.advance(1.1);
    EXPECT_LT(food(k)->getScaleX(), 0.1f);
    EXPECT_EQ(effects("Sound/food_chewing.mp3"), 0);
    EXPECT_EQ(plate()->getChildrenCount(), 0);

    // At 1.8 s: back on the tray, a smile and chewing; a new bubble and wish. The smile
    // comes in the same frame as the new wish's "think" and is the one that shows.
    h.advance(0.15);
    EXPECT_FALSE(room->m_isEating);
    EXPECT_EQ(food(k)->getPosition(), home(k));
    EXPECT_FLOAT_EQ(food(k)->getScaleX(), 0.8f);
    EXPECT_EQ(effects("Sound/food_chewing.mp3"), 1);
    EXPECT_GE(room->m_wantedFood, 0);
    ASSERT_EQ(plate()->getChildrenCount(), 2);
    EXPECT_EQ(movement(), "smile2");
    EXPECT_EQ(room->m_wantedIcon->texturePath(), foodPicture(room->m_wantedFood));

    // No food plays until the new wish has faded in, 3.3 s later.
    h.advance(3.0);
    const Vec2 at = food(0)->getPosition();
    dragTo(at, at + Vec2(-150, 0));
    EXPECT_EQ(food(0)->getPosition(), at);
    h.advance(0.4);
    EXPECT_TRUE(h.log().contains("m_FoodFisrtTouch : 0"));
    for (int j = 0; j < 6; ++j) EXPECT_TRUE(food(j)->m_touchEnabled);
    dragTo(at, at + Vec2(-150, 0), 0, false);
    EXPECT_EQ(food(0)->getPosition(), at + Vec2(-150, 0));
    h.up(0, at + Vec2(-150, 0));
}

TEST_F(FeedingGame, AWrongFoodIsRefusedAndSlidesBackWhileTheFoodsStayPlayable) {
    startFeeding();
    const int k = wrongFood();
    h.down(0, food(k)->getPosition());
    h.step();
    EXPECT_EQ(movement(), "no");
    h.up(0, food(k)->getPosition());
    h.step();
    feed(k);
    EXPECT_EQ(room->m_feedResult, 2);
    EXPECT_EQ(effects("Sound/food_wrong.mp3"), 1);
    EXPECT_TRUE(room->m_isEating);
    h.advance(0.55);
    EXPECT_FALSE(room->m_isEating);
    EXPECT_EQ(food(k)->getPosition(), home(k));
    EXPECT_GE(room->m_wantedFood, 0);
    EXPECT_EQ(plate()->getChildrenCount(), 2);
    for (int j = 0; j < 6; ++j) EXPECT_TRUE(food(j)->m_touchEnabled);
    EXPECT_EQ(effects("Sound/food_chewing.mp3"), 0);
}

TEST_F(FeedingGame, EveryThirdRightFoodAddsABounceToTheNextButton) {
    startFeeding();
    const Vec2 nextAt = room->m_nextButton->getPosition();
    for (int round = 1; round <= 6; ++round) {
        SCOPED_TRACE(round);
        feed(room->m_wantedFood);
        EXPECT_EQ(nextBounces(), round / 3);
        EXPECT_EQ(room->m_rightFoodCount, round % 3);
        waitForNextWish();
    }
    bool moved = false;
    for (int i = 0; i < 30; ++i) {
        h.step();
        moved = moved || room->m_nextButton->getPosition() != nextAt;
    }
    EXPECT_TRUE(moved);
}

// --- clearing --------------------------------------------------------------------------------

// What the music-box icon's touch leaves of a game: nothing on the screen, and
// nothing that still runs (a call-back reaching a removed node would be caught by
// the sanitizers; its effects are looked for here).
class ClearedFeeding : public FeedingGame {
protected:
    void clearByTheMusicBox() {
        h.down(1, centre(item(1)));
        h.step();
        h.up(1, centre(item(1)));
        h.step();
    }
    void expectNothingLeft() {
        EXPECT_EQ(plate(), nullptr);
        EXPECT_EQ(tray(), nullptr);
        for (int tag = 1005; tag <= 1010; ++tag) EXPECT_EQ(room->getChildByTag(tag), nullptr);
        EXPECT_TRUE(room->m_foods.empty());
        EXPECT_TRUE(room->m_foodHomes.empty());
        EXPECT_EQ(room->m_plate, nullptr);
        EXPECT_FALSE(room->m_isEating);
        EXPECT_TRUE(item(0)->isVisible());
        EXPECT_TRUE(item(2)->isVisible());
    }
    void expectNothingRunsLater() {
        const int whooshes = effects("Sound/through.mp3");
        const int chews = effects("Sound/food_chewing.mp3");
        const int enables = h.log().countContaining("m_FoodFisrtTouch");
        const int wish = room->m_wantedFood;
        std::string was = movement();
        for (double t = 0; t < 8; t += mbtest::Harness::kFrame) {
            h.step();
            // No eating ends (a smile) and no new wish comes (she starts thinking).
            const std::string now = movement();
            if (now != was) {
                ASSERT_TRUE(now != "smile2" && now != "think") << now;
            }
            was = now;
        }
        EXPECT_EQ(effects("Sound/through.mp3"), whooshes);
        EXPECT_EQ(effects("Sound/food_chewing.mp3"), chews);
        EXPECT_EQ(h.log().countContaining("m_FoodFisrtTouch"), enables);
        EXPECT_EQ(room->m_wantedFood, wish);
        EXPECT_EQ(plate(), nullptr);
    }
};

TEST_F(ClearedFeeding, DuringTheSlideIn) {
    for (double when : {0.5, 1.6, 3.1}) {   // tray moving, foods moving, wish fading in
        SCOPED_TRACE(when);
        startFeeding(false);
        h.advance(when);
        clearByTheMusicBox();
        expectNothingLeft();
        expectNothingRunsLater();
    }
}

TEST_F(ClearedFeeding, DuringTheEatingAndDuringARefusal) {
    for (bool right : {true, false}) {
        SCOPED_TRACE(right);
        startFeeding();
        feed(right ? room->m_wantedFood : wrongFood());
        ASSERT_TRUE(room->m_isEating);
        h.advance(0.3);
        clearByTheMusicBox();
        expectNothingLeft();
        expectNothingRunsLater();
        // A new game afterwards starts from the beginning.
        startFeeding();
        EXPECT_EQ(room->m_foods.size(), 6u);
        for (int k = 0; k < 6; ++k) EXPECT_EQ(food(k)->getCallback(), room);
        clearByTheMusicBox();
    }
}

// One finger still holds a food (on its way home, or eaten and gone) when another
// clears the game: the held food is gone with it, and that finger's moves and
// release reach nothing of it.
TEST_F(ClearedFeeding, WhileAFingerStillHoldsAFood) {
    for (bool right : {false, true}) {
        SCOPED_TRACE(right);
        startFeeding();
        const int k = right ? room->m_wantedFood : wrongFood();
        dragTo(food(k)->getPosition(), right ? mouth() : Vec2(300, 300), 0, false);
        clearByTheMusicBox();
        expectNothingLeft();
        h.move(0, Vec2(320, 320));
        h.step();
        h.move(0, mouth());
        h.step();
        h.up(0, mouth());
        h.step();
        EXPECT_EQ(room->m_feedResult, right ? 1 : 0);
        expectNothingRunsLater();
    }
}

// A second finger on the music-box icon shows the food icon again while the first
// is still on it; touched once more, it must not lay a second game over the first.
TEST_F(ClearedFeeding, TheFoodIconBroughtBackByASecondFingerStartsOneGameOnly) {
    const Vec2 foodIcon = centre(item(2));
    h.down(0, foodIcon);
    h.step();
    h.down(1, centre(item(1)));
    h.step();
    EXPECT_TRUE(item(2)->isVisible());
    h.up(0, foodIcon);
    h.step();
    h.up(1, centre(item(1)));
    h.step();
    ASSERT_NE(plate(), nullptr);
    h.advance(1);
    h.tap(foodIcon);
    h.advance(3.4);
    int plates = 0, trays = 0, foods = 0;
    for (engine::Node* n : room->getChildren()) {
        plates += n->getTag() == LeisureScene::kPlateTag;
        trays += n->getTag() == LeisureScene::kTrayTag;
        foods += n->getTag() >= 1005 && n->getTag() <= 1010;
    }
    EXPECT_EQ(plates, 1);
    EXPECT_EQ(trays, 1);
    EXPECT_EQ(foods, 6);
    EXPECT_EQ(room->m_foods.size(), 6u);
    clearByTheMusicBox();
    expectNothingLeft();
}

} // namespace
} // namespace leisuretest
