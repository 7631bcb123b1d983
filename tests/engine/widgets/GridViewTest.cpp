#include <gtest/gtest.h>

#include <set>

#include "engine/scene/Sprite.h"
#include "engine/widgets/GridView.h"

#include "WidgetFixture.h"

using namespace engine;
using namespace widgettest;

namespace {

using Indices = std::vector<unsigned>;

// 20 cells of 100 x 50 in one column, a view of 100 x 200 centred at (300, 300):
// four rows show at a time; the container is 1000 high (top offset -800).
class GridViewTest : public WidgetTest {
protected:
    void SetUp() override {
        window = addWindow();
        grid = GridView::create(Size(100, 200), Size(100, 50), 20, [this](Node* convert, unsigned i) {
            return makeCell(convert, i);
        });
        grid->setPosition(300, 300);
        grid->setDeaccelerateable(false);
        window->addChild(grid);
    }
    // Reuses the cell it is handed, as a thrifty factory does.
    Node* makeCell(Node* convert, unsigned i) {
        asked.push_back(i);
        handedIn.push_back(convert);
        Node* cell = convert;
        if (!cell) {
            cell = Node::create();
            made.insert(cell);
        }
        cell->setTag(int(i));
        return cell;
    }
    void scrollBy(float dy) {
        h.down(0, Vec2(300, 300));
        h.step();
        for (int k = 1; k <= 10; ++k) {
            h.move(0, Vec2(300, 300 + dy * k / 10));
            h.step();
        }
        h.advance(0.2);
        h.up(0, Vec2(300, 300 + dy));
        h.step();
    }
    // Every cell in the container shows the index it was placed for.
    void expectCellsInPlace() {
        for (unsigned i : grid->visibleIndices()) {
            Node* c = grid->cellAtIndex(i);
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->getTag(), int(i));
            EXPECT_EQ(c->getParent(), grid->getContainer());
            EXPECT_EQ(c->getPosition(), grid->cellOrigin(i));
        }
        EXPECT_EQ(grid->getContainer()->getChildrenCount(), int(grid->visibleIndices().size()));
    }
    WidgetWindow* window = nullptr;
    GridView* grid = nullptr;
    std::vector<unsigned> asked;
    std::vector<Node*> handedIn;
    std::set<Node*> made;
};

TEST_F(GridViewTest, LayoutOfRowsAndColumns) {
    EXPECT_EQ(grid->getContainerSize(), Size(100, 1000));
    EXPECT_EQ(grid->cellOrigin(0), Vec2(0, 950)) << "row 0 at the top";
    EXPECT_EQ(grid->cellOrigin(19), Vec2(0, 0));

    GridView* g = GridView::create(Size(200, 100), Size(100, 50), 5, nullptr);
    g->setColumns(2);
    EXPECT_EQ(g->getRows(), 3u);
    EXPECT_EQ(g->getContainerSize(), Size(200, 150));
    EXPECT_EQ(g->cellOrigin(0), Vec2(0, 100));
    EXPECT_EQ(g->cellOrigin(1), Vec2(100, 100));
    EXPECT_EQ(g->cellOrigin(4), Vec2(0, 0));
}

TEST_F(GridViewTest, OnlyShownCellsExistAndScrolledOutOnesAreReused) {
    EXPECT_TRUE(asked.empty()) << "nothing is made before the data is loaded";
    grid->reloadData();
    // Offset 0 shows the container's bottom: the last four cells.
    EXPECT_EQ(grid->visibleIndices(), (Indices{16, 17, 18, 19}));
    expectCellsInPlace();

    // Half a row further: five rows show in part.
    grid->setContentOffset(Vec2(0, -25));
    EXPECT_EQ(grid->visibleIndices(), (Indices{15, 16, 17, 18, 19}));

    // Scrolling through the whole list by hand never needs more cells than fit at once.
    for (int k = 0; k < 6; ++k) scrollBy(-150);
    EXPECT_EQ(grid->getContentOffset(), Vec2(0, -800));
    EXPECT_EQ(grid->visibleIndices(), (Indices{0, 1, 2, 3}));
    expectCellsInPlace();
    EXPECT_LE(made.size(), 5u);
    std::size_t reusedCount = 0;
    for (Node* n : handedIn) reusedCount += n != nullptr;
    EXPECT_EQ(reusedCount, asked.size() - made.size()) << "every cell after the first ones was a handed-back one";
    for (Node* n : handedIn) {
        if (n) {
            EXPECT_TRUE(made.count(n)) << "a handed-in cell is one the factory made";
        }
    }
}

TEST_F(GridViewTest, ReloadAsksAgainAndFollowsTheCount) {
    grid->reloadData();
    grid->setContentOffsetToTop();
    asked.clear();
    grid->reloadData();
    EXPECT_EQ(asked, (Indices{0, 1, 2, 3})) << "the offset stays; the shown cells are asked for again";
    expectCellsInPlace();

    grid->setCountOfCell(3);
    grid->reloadData();
    EXPECT_EQ(grid->getContainerSize(), Size(100, 150));
    grid->setContentOffsetToTop();
    EXPECT_EQ(grid->getContentOffset(), Vec2(0, 50)) << "a short grid stays at the top";
    EXPECT_EQ(grid->visibleIndices(), (Indices{0, 1, 2}));
    expectCellsInPlace();
}

TEST_F(GridViewTest, FactoryThatReplacesTheHandedInCell) {
    // Like the wardrobe lists: the handed-in cell is thrown away and a new one is made.
    grid->setDataSource([this](Node* convert, unsigned i) -> Node* {
        if (convert) convert->removeFromParent();
        Node* cell = Node::create();
        cell->setTag(int(i));
        cell->addChild(Sprite::create("cell.png"));
        return cell;
    });
    grid->reloadData();
    grid->setContentOffset(Vec2(0, -300));
    grid->setContentOffset(Vec2(0, -610));
    grid->reloadData();
    EXPECT_EQ(grid->visibleIndices(), (Indices{3, 4, 5, 6, 7}));
    expectCellsInPlace();
    h.step();   // nothing that is still used was autoreleased away
    expectCellsInPlace();
    EXPECT_LE(grid->reusableCellCount(), 5u);
}

TEST_F(GridViewTest, NotDraggableGridKeepsItsOffsetButItsButtonsClick) {
    grid->setDataSource([this](Node* convert, unsigned i) -> Node* {
        if (convert) convert->removeFromParent();
        Node* cell = Node::create();
        Button* b = button("cell" + std::to_string(i), Vec2(50, 25));
        cell->addChild(b);
        return cell;
    });
    grid->setDragable(false);
    grid->reloadData();
    scrollBy(-100);
    EXPECT_EQ(grid->getContentOffset(), Vec2(0, 0));
    // Cell 19 at the bottom of the view: world y 200 + 25.
    h.tap(Vec2(300, 225));
    EXPECT_TRUE(heard("cell19:click"));
    EXPECT_FALSE(heard("below:began 0"));
}

TEST_F(GridViewTest, AutoRelocationBringsAPulledGridBack) {
    grid->reloadData();
    grid->setAutoRelocate(true);
    grid->setContentOffsetToTop();
    scrollBy(-120);   // pulls the top past its bound
    h.advance(0.5);
    EXPECT_EQ(grid->getContentOffset(), Vec2(0, -800));
    EXPECT_EQ(grid->visibleIndices(), (Indices{0, 1, 2, 3}));
}

} // namespace

namespace {

TEST_F(GridViewTest, OpeningScrollWithTouchesOffUntilItArrives) {
    // A list that scrolls its items in and only then lets them be touched: its
    // listener switches touches on once the offset reaches the top.
    GridView* list = GridView::create(Size(100, 560), Size(100, 100), 10, [](Node* convert, unsigned) -> Node* {
        return convert ? convert : Node::create();
    });
    list->setPosition(600, 500);
    window->addChild(list);
    list->reloadData();
    double enabledAt = -1;
    list->setOnScrollingListener([&](ScrollView* sender) {
        int y = static_cast<int>(sender->getContentOffset().y);
        if (y == -440 && !sender->getTouchEnble_wex()) {
            sender->setTouchEnble_wex(true);
            enabledAt = h.now();
        }
    });
    list->setTouchEnble_wex(false);
    double start = h.now();
    list->setContentOffsetEaseIn(Vec2(0, 560 - 1000), 3.0f, 1.0f);
    h.advance(2.9);
    EXPECT_FALSE(list->getTouchEnble_wex());
    journal.clear();
    h.tap(Vec2(600, 500));
    EXPECT_TRUE(heard("below:began 0")) << "touches pass through while it scrolls in";
    h.advance(0.2);
    EXPECT_TRUE(list->getTouchEnble_wex());
    EXPECT_NEAR(enabledAt - start, 3.0, 1e-3) << "in the frame the scroll arrives";
    EXPECT_EQ(list->visibleIndices(), (Indices{0, 1, 2, 3, 4, 5}));
}

} // namespace
