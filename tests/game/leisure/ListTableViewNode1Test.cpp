#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/data/Plist.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/GridView.h"
#include "leisure/ListTableViewNode1.h"

#include "ListTestSupport.h"

using namespace engine;
using namespace liststest;

namespace {

using Lines = std::vector<std::string>;

class DressUpList : public ListTest {
protected:
    ListTableViewNode1* make(const char* plist, float x, float y, int tag) {
        ListTableViewNode1* list = ListTableViewNode1::create(owner, plist, x, y, tag);
        if (list) owner->addChild(list, 20, tag);
        return list;
    }
};

TEST_F(DressUpList, ThreeEntriesMakeTheIconBarAtTheListsHeight) {
    ListTableViewNode1* list = make("bar3.plist", 384, 50, 189);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getTag(), 189);
    EXPECT_EQ(list->getGridView(), nullptr);
    EXPECT_EQ(list->getContainer(), nullptr);
    EXPECT_EQ(list->getLongClickState(), ListTableViewNode1::kFixedButtons);
    EXPECT_EQ(list->getPosition(), Vec2(0, 0));
    EXPECT_EQ(list->getContentSize(), Director::instance().getVisibleSize());
    const char* names[] = {"items_a.plist", "items_b.plist", "bar4.plist"};
    for (int i = 0; i < 3; ++i) {
        Button* b = list->buttonAt(i);
        ASSERT_NE(b, nullptr) << i;
        EXPECT_EQ(b->getParent(), list);
        EXPECT_EQ(b->getTag(), i);
        EXPECT_EQ(b->getText(), names[i]);
        EXPECT_EQ(b->getPosition(), Vec2(150 + 230.0f * i, 50));
        EXPECT_FLOAT_EQ(b->getScaleX(), 0.8f);
        EXPECT_EQ(b->getNormalImagePath(), "icon" + std::to_string(i + 1) + ".png");
        EXPECT_EQ(b->getSelectedImagePath(), "icon_on" + std::to_string(i + 1) + ".png");
        EXPECT_FALSE(b->getLabel()->isVisible()) << "the text is for the scene, not drawn";
    }
    // Taps reach the owner with the button; a press that slides off is no tap.
    h.tap(Vec2(380, 50));
    h.down(0, Vec2(610, 50));
    h.move(0, Vec2(610, 200));
    h.up(0, Vec2(610, 200));
    h.step();
    EXPECT_EQ(owner->events, (Lines{"click 1 items_b.plist cell none"}));
}

// Four entries: the first at the bottom centre, the next two by "add", the fourth at the origin.
TEST_F(DressUpList, FourEntriesMakeTheFixedLayoutChosenByAdd) {
    struct Case {
        const char* add;
        Vec2 second, third;
    } cases[] = {{"true", Vec2(185, 189), Vec2(313, 210)}, {"false", Vec2(569, 198), Vec2(697, 157)},
                 {"yes", Vec2(569, 198), Vec2(697, 157)}};
    std::string dir = h.makeTempDir("bar4");
    for (const Case& c : cases) {
        Value cfg = Plist::readFile(mbtest::fixture("lists/bar4.plist"));
        cfg.set("add", c.add);
        std::string path = dir + "/bar4_" + c.add + ".plist";
        ASSERT_TRUE(Plist::writeXmlFile(cfg, path));
        ListTableViewNode1* list = make(path.c_str(), 384, 77, 189);
        ASSERT_NE(list, nullptr) << c.add;
        EXPECT_EQ(list->getCellCount(), 4) << "4.9 entries are 4";
        Vec2 expected[] = {Vec2(384, 68), c.second, c.third, Vec2(0, 0)};
        for (int i = 0; i < 4; ++i) {
            Button* b = list->buttonAt(i);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->getPosition(), expected[i]) << c.add << " entry " << i;
            EXPECT_EQ(b->getTag(), 4 + i);
            EXPECT_EQ(b->getText(), "cat" + std::to_string(4 + i));
            EXPECT_FLOAT_EQ(b->getScaleX(), 1);
        }
        owner->removeChild(list);
    }
}

// Seven items of 100 in a view of 560: the top offset is -140.
class ItemGrid : public DressUpList {
protected:
    void SetUp() override {
        list = make("items7.plist", 300, 500, 190);
        ASSERT_NE(list, nullptr);
        grid = list->getGridView();
        ASSERT_NE(grid, nullptr);
    }
    // Holds the finger still on the button of entry `index` long enough for a long press.
    void holdOn(int index) {
        Button* b = list->buttonAt(index);
        ASSERT_NE(b, nullptr);
        h.down(0, centreOf(b));
        h.advance(0.7);
    }
    ListTableViewNode1* list = nullptr;
    GridView* grid = nullptr;
};

TEST_F(ItemGrid, BuildsTheGridTheCellsAndTheOwnersBackground) {
    EXPECT_EQ(grid->getParent(), list);
    EXPECT_EQ(grid->getZOrder(), 10);
    EXPECT_EQ(grid->getViewSize(), Size(140, 560));
    EXPECT_EQ(grid->getCellSize(), Size(140, 100));
    EXPECT_EQ(grid->getColumns(), 1u);
    EXPECT_EQ(grid->getCountOfCell(), 7u);
    EXPECT_EQ(grid->getPosition(), Vec2(300, 500));
    EXPECT_TRUE(grid->isAutoRelocate());
    EXPECT_TRUE(grid->isDragable());
    EXPECT_EQ(list->getContainer(), grid->getContainer());
    EXPECT_EQ(list->getContainer()->getTag(), 190);
    EXPECT_EQ(list->getListY(), 500);

    // The background goes into the owner, behind the list, with its tag.
    Node* bg = owner->getChildByTag(221);
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->getZOrder(), 19);
    EXPECT_EQ(bg->getPosition(), Vec2(700, 562));
    EXPECT_EQ(dynamic_cast<Sprite*>(bg)->texturePath(), "bg.png");

    h.advance(3.1);
    for (int i : {0, 1, 4}) {
        Button* b = list->buttonAt(i);
        ASSERT_NE(b, nullptr) << i;
        Node* cell = b->getParent();
        EXPECT_EQ(cell->getTag(), -1) << "an item's cell";
        EXPECT_EQ(cell->getUserCode(), 0);
        EXPECT_EQ(ListTableViewNode1::containerOf(b), grid->getContainer());
        EXPECT_EQ(ListTableViewNode1::gridOf(b), grid);
        EXPECT_EQ(b->getZOrder(), 1);
        EXPECT_EQ(b->getText(), "wear/dress_" + std::to_string(i + 1) + ".png");
        EXPECT_EQ(b->getPosition(), Vec2(15 + 70, 50));
        // The cell's picture lies behind the button, centred.
        Sprite* tool = nullptr;
        for (Node* n : cell->getChildren())
            if (auto* s = dynamic_cast<Sprite*>(n)) tool = s;
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(tool->texturePath(), "tool.png");
        EXPECT_EQ(tool->getZOrder(), 0);
        EXPECT_EQ(tool->getPosition(), Vec2(70, 50));
    }
}

TEST_F(ItemGrid, ScrollsInOverThreeSecondsWithTouchesOffThenArrivesAtTheTop) {
    EXPECT_FALSE(grid->getTouchEnble_wex());
    EXPECT_EQ(list->getLongClickState(), ListTableViewNode1::kOpening);
    EXPECT_EQ(grid->getContentOffset(), Vec2(0, 0)) << "starts showing the last items";
    h.advance(1.5);
    float half = grid->getContentOffset().y;
    EXPECT_LT(half, 0);
    EXPECT_GT(half, -140);
    EXPECT_FALSE(grid->getTouchEnble_wex());
    h.advance(1.4);
    EXPECT_FALSE(grid->getTouchEnble_wex()) << "not before it has arrived";
    h.advance(0.2);
    EXPECT_EQ(grid->getContentOffset(), Vec2(0, -140));
    EXPECT_TRUE(grid->getTouchEnble_wex());
    EXPECT_EQ(list->getLongClickState(), ListTableViewNode1::kLongClickAllowed);
    EXPECT_NE(grid->cellAtIndex(0), nullptr) << "the first item shows at the top";
}

TEST_F(ItemGrid, LongPressesAreRefusedDuringTheOpeningAndAcceptedAfterIt) {
    // During the opening neither a long press nor a tap reaches the owner.
    h.advance(1.0);
    ASSERT_NE(list->buttonAt(2), nullptr);
    Vec2 during = centreOf(list->buttonAt(2));
    holdOn(2);
    h.up(0, during);
    h.tap(during);
    EXPECT_TRUE(owner->events.empty());

    h.advance(2.2);
    ASSERT_EQ(list->getLongClickState(), ListTableViewNode1::kLongClickAllowed);
    holdOn(1);
    Button* held = list->buttonAt(1);
    Vec2 from = centreOf(held);
    h.move(0, from + Vec2(-150, 20));
    h.step();
    h.move(0, from + Vec2(-250, 40));
    h.up(0, from + Vec2(-250, 40));
    h.step();
    EXPECT_EQ(owner->events, (Lines{"long 1 wear/dress_2.png cell -1", "moved 1 wear/dress_2.png cell -1",
                                    "moved 1 wear/dress_2.png cell -1", "ended 1 wear/dress_2.png cell -1"}));
    EXPECT_EQ(grid->getContentOffset(), Vec2(0, -140)) << "a drag after a long press does not scroll";

    // A long press the owner refuses stays a press: lifting the finger taps the item.
    owner->events.clear();
    owner->acceptLong = false;
    holdOn(0);
    h.up(0, centreOf(list->buttonAt(0)));
    h.step();
    EXPECT_EQ(owner->events, (Lines{"long 0 wear/dress_1.png cell -1", "click 0 wear/dress_1.png cell -1"}));
}

TEST_F(ItemGrid, ScrollingStaysWithinItsBounds) {
    h.advance(3.1);
    std::vector<float> seen;
    // The listener keeps the offset between the top (-140) and a pull of 400 past the bottom.
    Vec2 c = centreOf(grid);
    h.drag(c + Vec2(0, -250), c + Vec2(0, 250), 0.3, 0, false);   // pull the last items far up
    for (int i = 0; i < 20; ++i) {
        h.move(0, c + Vec2(0, 250 + 40 * i));
        h.step();
        seen.push_back(grid->getContentOffset().y);
    }
    h.up(0, c + Vec2(0, 1000));
    h.advance(1.5);
    seen.push_back(grid->getContentOffset().y);
    h.drag(c + Vec2(0, 250), c + Vec2(0, -250), 0.3, 0, false);   // push past the top
    for (int i = 0; i < 5; ++i) {
        h.move(0, c + Vec2(0, -250 - 40 * i));
        h.step();
        seen.push_back(grid->getContentOffset().y);
    }
    h.up(0, c + Vec2(0, -450));
    h.advance(1.5);
    float top = 0, bottom = -1000;
    for (float y : seen) {
        EXPECT_GE(y, -140) << "never past the top";
        EXPECT_LE(y, 400) << "never pulled further than 400";
        top = std::max(top, y);
        bottom = std::max(bottom, y);
    }
    EXPECT_GT(top, 100) << "the last items can be pulled up";
    EXPECT_EQ(grid->getContentOffset(), Vec2(0, -140)) << "back at the top";
}

TEST_F(DressUpList, CategoryGridOfANonDragableListTagsCellsByIndex) {
    // Six categories that cannot be dragged or long-pressed; new cells place their
    // buttons by entry ("add" true), cells handed back for reuse at the common place.
    ListTableViewNode1* list = make("cats6.plist", 200, 400, 77);
    ASSERT_NE(list, nullptr);
    GridView* grid = list->getGridView();
    ASSERT_NE(grid, nullptr);
    EXPECT_FALSE(grid->isDragable());
    h.advance(3.1);
    ASSERT_TRUE(grid->getTouchEnble_wex());
    float placed[] = {72, 90, 115, 0, 0};
    for (int i = 0; i < 5; ++i) {
        Button* b = list->buttonAt(i);
        ASSERT_NE(b, nullptr) << i;
        EXPECT_EQ(b->getParent()->getTag(), i);
        EXPECT_EQ(b->getTag(), 4 + i);
        EXPECT_EQ(b->getText(), "c" + std::to_string(i) + ".plist");
        EXPECT_FALSE(b->hasLongClickListener());
        EXPECT_EQ(b->getPosition(), Vec2(placed[i], i < 3 ? 50 : 0)) << i;
    }
    grid->reloadData();
    EXPECT_EQ(list->buttonAt(1)->getPosition(), Vec2(85, 50));

    // Held still, then lifted: a tap; dragged: the grid does not move.
    Button* second = list->buttonAt(1);
    h.down(0, centreOf(second));
    h.advance(0.8);
    h.up(0, centreOf(second));
    h.drag(centreOf(grid), centreOf(grid) + Vec2(0, 200), 0.3);
    h.advance(0.5);
    EXPECT_EQ(owner->events, (Lines{"click 5 c1.plist cell 1"}));
    EXPECT_EQ(grid->getContentOffset(), Vec2(0, -40));
}

TEST_F(DressUpList, AShortGridArrivesAtItsTopWithoutShowingAGap) {
    // Five items of 100 fill a view of 500: the top is offset 0, and the list opens there.
    std::string dir = h.makeTempDir("short");
    Value cfg = Plist::readFile(mbtest::fixture("lists/items7.plist"));
    cfg.set("CellNum", "{5,0}");
    cfg.set("Bg", "empty");
    std::string path = dir + "/items5.plist";
    ASSERT_TRUE(Plist::writeXmlFile(cfg, path));
    ListTableViewNode1* list = make(path.c_str(), 300, 500, 190);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(owner->getChildByTag(221), nullptr) << "\"empty\": no background";
    GridView* grid = list->getGridView();
    EXPECT_EQ(grid->getViewSize(), Size(140, 500));
    h.advance(3.1);
    EXPECT_EQ(grid->getContentOffset(), Vec2(0, 0));
    EXPECT_TRUE(grid->getTouchEnble_wex());
    EXPECT_EQ(list->getLongClickState(), ListTableViewNode1::kLongClickAllowed);
}

TEST_F(DressUpList, TheOwnersTouchSwitchHoldsTheWholeList) {
    ListTableViewNode1* list = make("bar3.plist", 384, 50, 189);
    ASSERT_NE(list, nullptr);
    list->setTouchEnabled(false);
    h.tap(Vec2(150, 50));
    list->setTouchEnabled(true);
    h.tap(Vec2(610, 50));
    EXPECT_EQ(owner->events, (Lines{"click 2 bar4.plist cell none"}));
}

} // namespace

namespace {

TEST_F(DressUpList, TheOwnerReplacesTheBarFromInsideItsTap) {
    // As the dress-up scene does: a category tap removes the bar it came from and opens
    // the list the button names; a name that is no list leaves the owner without one.
    make("bar3.plist", 384, 50, 189);
    owner->clickHook = [this](Ref* sender) {
        std::string next = dynamic_cast<Button*>(sender)->getText();
        owner->removeChildByTag(189);
        make(next.c_str(), 384, 50, 189);
    };
    for (int i = 0; i < 3; ++i) h.tap(Vec2(610, 50));   // fast taps: the first replaces bar3 by bar4
    h.step();
    EXPECT_EQ(owner->events, (Lines{"click 2 bar4.plist cell none"})) << "bar4 has no button there";
    auto* bar = dynamic_cast<ListTableViewNode1*>(owner->getChildByTag(189));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getPlist(), "bar4.plist");
    h.tap(Vec2(384, 68));   // bar4's first names "cat4", which is no list
    h.step();
    EXPECT_EQ(owner->events.back(), "click 4 cat4 cell none");
    EXPECT_EQ(owner->getChildByTag(189), nullptr);
    EXPECT_TRUE(h.log().contains("ListTableViewNode1: the list \"cat4\" cannot be read"));
    h.tap(Vec2(384, 68));
    EXPECT_EQ(owner->events.size(), 2u);
}

TEST_F(ItemGrid, ASecondFingerAndACancelledTouchDuringALongPress) {
    h.advance(3.1);
    Vec2 first = centreOf(list->buttonAt(0)), second = centreOf(list->buttonAt(2));
    holdOn(0);
    // A second finger meanwhile is nobody's: the list follows one finger.
    h.tap(second, 1);
    h.move(0, first + Vec2(-100, 0));
    h.cancel(0);
    h.step();
    EXPECT_EQ(owner->events, (Lines{"long 0 wear/dress_1.png cell -1", "moved 0 wear/dress_1.png cell -1",
                                    "ended 0 wear/dress_1.png cell -1"}));
    // Afterwards the list takes touches as before.
    owner->events.clear();
    h.tap(second);
    EXPECT_EQ(owner->events, (Lines{"click 2 wear/dress_3.png cell -1"}));
}

} // namespace
