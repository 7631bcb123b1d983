/*
 * Checks the knitting lists through their grid's geometry, their buttons and the events the owner
 * writes down. Each test loads one fixture plist, lets the opening scroll of about a second run
 * out where there is one, and then sends touches at button centres worked out from the live nodes.
 * The expected offsets follow from view length minus content length: 0 shows the last entries and
 * the most negative value the first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/data/Plist.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/GridView.h"
#include "leisure/ListTableViewNode.h"

#include "ListTestSupport.h"

using namespace engine;
using namespace liststest;

namespace {

using Lines = std::vector<std::string>;

class KnitList : public ListTest {
protected:
    // Does what a scene does: creates the list for the owner, then adds it at z 20 under the same
    // tag. A list that could not be created comes back as null, so callers assert before using it.
    ListTableViewNode* make(const char* plist, float x, float y, int tag) {
        ListTableViewNode* list = ListTableViewNode::create(owner, plist, x, y, tag);
        if (list) owner->addChild(list, 20, tag);
        return list;
    }
};

TEST_F(KnitList, WithoutIsRotateHTheGridIsTurnedIntoAStripOf600) {
    h.log().clear();
    ListTableViewNode* list = make("knit_h.plist", 384, 75, 57);
    ASSERT_NE(list, nullptr);
    // Stops the test here if lines are missing, since the checks below index the log directly.
    ASSERT_GE(h.log().lines().size(), 4u);
    EXPECT_EQ(h.log().lines()[0], "ListTableViewNode::create");
    EXPECT_EQ(h.log().lines()[1], "ListTableViewNode::ListTableViewNode");
    EXPECT_EQ(h.log().lines()[2], "ListTableViewNode::init");
    EXPECT_EQ(h.log().lines()[3], "ListTableViewNode::createNewGird");
    EXPECT_TRUE(h.log().count("m_plist :knit_h.plist") > 0);
    EXPECT_EQ(owner->getChildByTag(176), nullptr) << "no \"Bg\": no background";

    GridView* grid = list->getGridView();
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(list->isTurned());
    EXPECT_FLOAT_EQ(list->getMaxLength(), 600);
    // Eight entries of 100 would need 800, but the length is capped at 600; the difference gives
    // the resting offset of -200.
    EXPECT_EQ(grid->getViewSize(), Size(120, 600));
    EXPECT_FLOAT_EQ(grid->getRotation(), 90);
    EXPECT_EQ(grid->getPosition(), Vec2(384, 75));
    EXPECT_EQ(grid->getZOrder(), 10);
    EXPECT_EQ(list->getContainer()->getTag(), 57);
    // On the screen it lies across: 600 wide, 120 high, centred where it was put.
    Rect box = Rect(0, 0, 120, 600);
    // These are opposite corners of the view. After the quarter turn its height of 600 spans the
    // screen's x and its width of 120 the y.
    Vec2 a = grid->convertToWorldSpace(box.origin), b = grid->convertToWorldSpace(Vec2(120, 600));
    EXPECT_NEAR(std::abs(a.x - b.x), 600, 0.01);
    EXPECT_NEAR(std::abs(a.y - b.y), 120, 0.01);

    // Eight entries of 100: it scrolls in over 1 s to -200, taking touches all along.
    EXPECT_TRUE(grid->getTouchEnble_wex());
    // Halfway through the scroll the offset must lie strictly between start and end, which rules
    // out a jump.
    h.advance(0.5);
    EXPECT_LT(grid->getContentOffset().y, 0);
    EXPECT_GT(grid->getContentOffset().y, -200);
    h.advance(0.6);
    EXPECT_EQ(grid->getContentOffset(), Vec2(0, -200));

    for (int i : {0, 1, 4}) {
        Button* btn = list->buttonAt(i);
        ASSERT_NE(btn, nullptr) << i;
        // The button's -90 cancels the grid's 90.
        EXPECT_FLOAT_EQ(btn->getRotation(), -90) << "upright again on the screen";
        EXPECT_FLOAT_EQ(btn->getScaleX(), 0.8f);
        EXPECT_EQ(btn->getPosition(), Vec2(60, 50));
        EXPECT_EQ(btn->getParent()->getTag(), -1);
        EXPECT_EQ(btn->getTag(), i);
        EXPECT_EQ(btn->getText(), "piece/p_" + std::to_string(i + 1) + ".png");
        EXPECT_FALSE(btn->hasLongClickListener());
    }
    // The first entries stand at the right-hand end of the strip.
    EXPECT_GT(centreOf(list->buttonAt(0)).x, centreOf(list->buttonAt(1)).x);

    h.tap(centreOf(list->buttonAt(1)));
    // Taken before the press, so the finger goes down and lifts at the same point.
    Vec2 held = centreOf(list->buttonAt(0));
    h.down(0, held);
    h.advance(0.8);   // held still: only a tap, never a long press
    h.up(0, held);
    h.step();
    EXPECT_EQ(owner->events, (Lines{"click 1 piece/p_2.png cell -1", "click 0 piece/p_1.png cell -1"}));
}

TEST_F(KnitList, TheStripScrollsSidewaysWithinItsBounds) {
    ListTableViewNode* list = make("knit_h.plist", 384, 75, 57);
    ASSERT_NE(list, nullptr);
    GridView* grid = list->getGridView();
    h.advance(1.1);
    // A finger moving right brings the later entries in from the left.
    h.drag(Vec2(300, 75), Vec2(400, 75), 0.5, 0, false);
    h.advance(0.2);
    float y = grid->getContentOffset().y;
    // The finger moved 100 to the right and the turned grid takes that as upward, so the offset
    // should be near -100; the limits leave room for a drag threshold.
    EXPECT_GT(y, -200 + 50);
    EXPECT_LT(y, 0);
    std::vector<float> seen;
    for (int i = 1; i <= 12; ++i) {
        // The finger is still down from the drag above. It goes on to x = 880, 580 from where it
        // started, far more than the 200 there is to scroll, so the far bound is really pushed
        // against.
        h.move(0, Vec2(400 + 40 * i, 75));
        h.step();
        seen.push_back(grid->getContentOffset().y);
    }
    h.up(0, Vec2(880, 75));
    h.advance(1);
    seen.push_back(grid->getContentOffset().y);
    h.drag(Vec2(650, 75), Vec2(100, 75), 0.2, 0, true);
    // The finger has been lifted after a fast drag back, so these frames also record any movement
    // that follows the release.
    for (int i = 0; i < 60; ++i) {
        h.step();
        seen.push_back(grid->getContentOffset().y);
    }
    for (float v : seen) {
        EXPECT_LE(v, 0);
        EXPECT_GE(v, -200);
    }
    // Both ends are compared exactly: the offset has to land on 0 and on -200, not just come
    // close.
    EXPECT_EQ(*std::max_element(seen.begin(), seen.end()), 0) << "reaches the last entries";
    EXPECT_EQ(*std::min_element(seen.begin(), seen.end()), -200) << "and the first again";
}

TEST_F(KnitList, WithIsRotateHTheGridStandsUprightUpTo540AndPutsItsBackgroundIntoTheOwner) {
    ListTableViewNode* list = make("knit_v.plist", 868, 512, 58);
    ASSERT_NE(list, nullptr);
    GridView* grid = list->getGridView();
    EXPECT_FALSE(list->isTurned());
    EXPECT_FLOAT_EQ(list->getMaxLength(), 540);
    EXPECT_EQ(grid->getViewSize(), Size(100, 540));
    EXPECT_FLOAT_EQ(grid->getRotation(), 0);
    EXPECT_EQ(list->getContentSize(), Director::instance().getVisibleSize());
    Node* bg = owner->getChildByTag(176);
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->getZOrder(), 18) << "\"BgZorder\"";
    // The background keeps a place of its own; the list itself was put at x = 868.
    EXPECT_EQ(bg->getPosition(), Vec2(694, 512));
    h.advance(1.1);
    // The content is 600 long in a view of 540, so the first entry is at the top when the offset
    // is -60.
    EXPECT_EQ(grid->getContentOffset(), Vec2(0, -60));
    Button* btn = list->buttonAt(2);
    ASSERT_NE(btn, nullptr);
    EXPECT_FLOAT_EQ(btn->getRotation(), 0);
    EXPECT_FLOAT_EQ(btn->getScaleX(), 1) << "no \"Scale\"";
    EXPECT_GT(centreOf(list->buttonAt(0)).y, centreOf(btn).y) << "the first entry on top";
    h.tap(centreOf(btn));
    EXPECT_EQ(owner->events, (Lines{"click 2 color_3.png cell -1"}));
}

TEST_F(KnitList, FewerThanFourEntriesDoNotScrollInAndCategoriesAreTaggedByIndex) {
    ListTableViewNode* list = make("knit_short.plist", 384, 300, 57);
    ASSERT_NE(list, nullptr);
    GridView* grid = list->getGridView();
    EXPECT_EQ(grid->getViewSize(), Size(120, 300));
    EXPECT_FALSE(grid->isDragable());
    // Asked before any time passes, because a scroll that had already ended would go unnoticed.
    // Three entries of 100 fill the view of 300 exactly, so there is nothing to scroll.
    EXPECT_FALSE(grid->isAutoScrolling());
    h.advance(1.1);
    EXPECT_EQ(grid->getContentOffset(), Vec2(0, 0));
    const char* names[] = {"a", "b", "c"};
    for (int i = 0; i < 3; ++i) {
        Button* btn = list->buttonAt(i);
        ASSERT_NE(btn, nullptr);
        // The cell carries the entry's index while the button carries a tag counted from 10, so
        // the last tap reports button 12 in cell 2.
        EXPECT_EQ(btn->getParent()->getTag(), i);
        EXPECT_EQ(btn->getTag(), 10 + i);
        EXPECT_EQ(btn->getText(), names[i]);
    }
    list->setTouchEnabled(false);
    // This tap must leave no event, neither now nor once touches are back on; the single line
    // expected below proves both.
    h.tap(centreOf(list->buttonAt(0)));
    list->setTouchEnabled(true);
    h.tap(centreOf(list->buttonAt(2)));
    EXPECT_EQ(owner->events, (Lines{"click 12 c cell 2"}));
}

} // namespace
