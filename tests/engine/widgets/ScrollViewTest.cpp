#include <gtest/gtest.h>

#include <cmath>

#include "engine/widgets/ScrollView.h"

#include "WidgetFixture.h"

using namespace engine;
using namespace widgettest;

namespace {

using Lines = std::vector<std::string>;

// A vertical view 100 x 100 centred at (300, 300) (world box 250..350 x 250..350)
// onto a container 100 x 300: offsets y run from -200 (top) to 0 (bottom).
class ScrollViewTest : public WidgetTest {
protected:
    void SetUp() override {
        window = addWindow();
        view = ScrollView::create(Size(100, 100));
        view->setContainerSize(Size(100, 300));
        view->setPosition(300, 300);
        view->setDeaccelerateable(false);
        view->setOnScrollingListener([this](ScrollView* sender) { seen.push_back(sender->getContentOffset()); });
        window->addChild(view);
    }
    // A finger from a to b in `frames` moves, held still before it lets go (no flick).
    void slowDrag(Vec2 a, Vec2 b, int frames = 10) {
        h.down(0, a);
        h.step();
        for (int i = 1; i <= frames; ++i) {
            h.move(0, a + (b - a) * (float(i) / frames));
            h.step();
        }
        h.advance(0.2);
        h.up(0, b);
        h.step();
    }
    WidgetWindow* window = nullptr;
    ScrollView* view = nullptr;
    std::vector<Vec2> seen;
};

TEST_F(ScrollViewTest, BoundsOfTheOffset) {
    EXPECT_EQ(view->getMinOffset(), Vec2(0, -200));
    EXPECT_EQ(view->getMaxOffset(), Vec2(0, 0));
    view->setContentOffsetToTop();
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -200));
    view->setContentOffsetToBottom();
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));

    // Horizontal: 200 wide view on 500 wide container; left end 0, right end -300.
    ScrollView* strip = ScrollView::create(Size(200, 50));
    strip->setDirection(ScrollDirection::Horizontal);
    strip->setContainerSize(Size(500, 30));
    EXPECT_EQ(strip->getMinOffset().x, -300);
    strip->setContentOffsetToRight();
    EXPECT_EQ(strip->getContentOffset(), Vec2(-300, 0));
    strip->setContentOffsetToLeft();
    EXPECT_EQ(strip->getContentOffset(), Vec2(0, 0));
    // Its bounds never move it up or down, also with a container lower than the view.
    EXPECT_EQ(strip->getMaxOffset(), Vec2(0, 0));
    strip->setContentOffset(Vec2(-100, 7));
    EXPECT_EQ(strip->getMinOffset(), Vec2(-300, 7));
    EXPECT_EQ(strip->getMaxOffset(), Vec2(0, 7));

    // A container shorter than the view stays at the top.
    view->setContainerSize(Size(100, 60));
    EXPECT_EQ(view->getMinOffset().y, 40);
    EXPECT_EQ(view->getMaxOffset().y, 40);
}

TEST_F(ScrollViewTest, DragFollowsTheFingerStopsAtTheBoundsAndTellsTheListener) {
    view->setContentOffsetToTop();
    seen.clear();
    slowDrag(Vec2(300, 270), Vec2(300, 330));   // finger up 60: the container follows it
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -140));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), Vec2(0, -140));
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i].y, seen[i - 1].y);

    slowDrag(Vec2(300, 260), Vec2(300, 345), 5);
    slowDrag(Vec2(300, 260), Vec2(300, 345), 5);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0)) << "never past the bottom";
    slowDrag(Vec2(300, 340), Vec2(300, 255), 5);
    slowDrag(Vec2(300, 340), Vec2(300, 255), 5);
    slowDrag(Vec2(300, 340), Vec2(300, 255), 5);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -200)) << "never past the top";
    // Sideways finger movement does nothing to a vertical view.
    slowDrag(Vec2(260, 300), Vec2(340, 300));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -200));
    // A finger outside the view is not the window's.
    journal.clear();
    h.tap(Vec2(300, 360));
    EXPECT_EQ(journal, (Lines{"below:began 0", "below:ended 0"}));
}

TEST_F(ScrollViewTest, TouchSwitchOffLetsTouchesThroughAndKeepsTheOffset) {
    EXPECT_TRUE(view->getTouchEnble_wex());
    view->setTouchEnble_wex(false);
    EXPECT_FALSE(view->getTouchEnble_wex());
    slowDrag(Vec2(300, 330), Vec2(300, 270));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
    EXPECT_TRUE(heard("below:began 0"));
    // A button inside is off too.
    view->getContainer()->addChild(button("in", Vec2(50, 20)));
    h.tap(Vec2(300, 270));
    EXPECT_FALSE(heard("in:click"));

    view->setTouchEnble_wex(true);
    h.tap(Vec2(300, 270));
    EXPECT_TRUE(heard("in:click"));
    slowDrag(Vec2(300, 330), Vec2(300, 300));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -30));
}

TEST_F(ScrollViewTest, AnimatedOffsetEasesInAndLandsExactlyOnTime) {
    struct Case {
        float rate;
        float halfwayFraction;   // of the way done at half the time
    };
    for (Case c : {Case{1, 0.5f}, Case{2, 0.25f}}) {
        view->setContentOffset(Vec2(0, 0));
        seen.clear();
        double start = h.now();
        view->setContentOffsetEaseIn(Vec2(0, -200), 3.0f, c.rate);
        EXPECT_TRUE(view->isAutoScrolling());
        h.advance(1.5);
        EXPECT_NEAR(view->getContentOffset().y, -200 * c.halfwayFraction, 2.5f) << "rate " << c.rate;
        h.advance(1.5 - mbtest::Harness::kFrame);
        EXPECT_TRUE(view->isAutoScrolling());
        h.step();
        EXPECT_NEAR(h.now() - start, 3.0, 1e-4);
        EXPECT_FALSE(view->isAutoScrolling());
        EXPECT_EQ(view->getContentOffset(), Vec2(0, -200)) << "exactly the target";
        ASSERT_EQ(seen.size(), 180u) << "the listener hears every step";
        EXPECT_EQ(seen.back(), Vec2(0, -200));
    }
    // A finger on the view stops a running animation where it is.
    view->setContentOffsetInDuration(Vec2(0, 0), 1.0f);
    h.advance(0.5);
    h.down(0, Vec2(300, 300));
    Vec2 held = view->getContentOffset();
    h.advance(0.5);
    h.up(0, Vec2(300, 300));
    EXPECT_EQ(view->getContentOffset(), held);
    EXPECT_GT(held.y, -200);
    EXPECT_LT(held.y, 0);
}

TEST_F(ScrollViewTest, ListenerCanSnapTheOffsetBack) {
    // Game code keeps its strips in bounds from the listener, setting the offset itself.
    view->setAutoRelocate(true);
    int calls = 0;
    view->setOnScrollingListener([&](ScrollView* sender) {
        ++calls;
        if (sender->getContentOffset().y > 20) sender->setContentOffset(Vec2(0, 20));
    });
    slowDrag(Vec2(300, 260), Vec2(300, 345), 5);
    EXPECT_LE(view->getContentOffset().y, 20);
    EXPECT_GT(calls, 0);
}

TEST_F(ScrollViewTest, AutoRelocationPullsPastTheBoundAndGlidesBack) {
    view->setAutoRelocate(true);
    h.down(0, Vec2(300, 260));
    h.step();
    for (int i = 1; i <= 8; ++i) {
        h.move(0, Vec2(300, 260 + 10 * i));
        h.step();
    }
    float pulled = view->getContentOffset().y;
    EXPECT_GT(pulled, 0) << "pulled past the bottom";
    EXPECT_LT(pulled, 80) << "by less than the finger moved";
    h.advance(0.2);
    h.up(0, Vec2(300, 340));
    h.step();
    EXPECT_GT(view->getContentOffset().y, 0);
    h.advance(0.5);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
    EXPECT_EQ(seen.back(), Vec2(0, 0));
    EXPECT_FALSE(view->isAutoScrolling());
}

TEST_F(ScrollViewTest, FlickKeepsScrollingWithinTheBounds) {
    view->setDeaccelerateable(true);
    view->setContentOffsetToTop();
    // Fast: 40 units in 4 frames, let go at once.
    h.down(0, Vec2(300, 280));
    h.step();
    for (int i = 1; i <= 4; ++i) {
        h.move(0, Vec2(300, 280 + 10 * i));
        h.step();
    }
    h.up(0, Vec2(300, 320));
    float atRelease = view->getContentOffset().y;
    EXPECT_FLOAT_EQ(atRelease, -160);
    h.step();
    EXPECT_TRUE(view->isAutoScrolling());
    h.advance(3);
    EXPECT_FALSE(view->isAutoScrolling());
    float after = view->getContentOffset().y;
    EXPECT_GT(after, atRelease + 20) << "the flick carried on";
    EXPECT_LE(after, 0);
}

TEST_F(ScrollViewTest, ButtonInsideClicksOnATapButNotOnADrag) {
    Button* b = button("in", Vec2(50, 20));   // container space: world (300, 270) at offset 0
    view->getContainer()->addChild(b);
    h.tap(Vec2(300, 270));
    EXPECT_EQ(journal, (Lines{"in:click"}));

    journal.clear();
    // Both drags start on the button: one held at the bottom bound, one that scrolls.
    view->setContentOffsetToBottom();
    slowDrag(Vec2(300, 270), Vec2(300, 330));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
    slowDrag(Vec2(300, 270), Vec2(300, 230));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -40));
    EXPECT_TRUE(journal.empty()) << "a drag cancels the button's press";
    EXPECT_FALSE(b->isSelected());

    // Not draggable: the finger stays with the button.
    view->setDragable(false);
    view->setContentOffsetToBottom();
    h.down(0, Vec2(300, 270));
    h.move(0, Vec2(300, 285));
    h.move(0, Vec2(300, 275));
    h.up(0, Vec2(300, 275));
    EXPECT_EQ(journal, (Lines{"in:click"}));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
}

TEST_F(ScrollViewTest, TurnedViewScrollsAlongItsOwnAxis) {
    // Turned a quarter clockwise, the view's y axis points to the world's right:
    // a finger moving right scrolls it like a finger moving up.
    view->setRotation(90);
    view->setContentOffsetToTop();
    slowDrag(Vec2(270, 300), Vec2(330, 300));
    EXPECT_NEAR(view->getContentOffset().y, -140, 1e-3);
}

TEST_F(ScrollViewTest, WidgetsScrolledOutOfTheViewAreNotHit) {
    // A button in the container's top part, outside the view at offset 0.
    Button* b = button("hidden", Vec2(50, 250));
    view->getContainer()->addChild(b);
    journal.clear();
    h.tap(Vec2(300, 500));   // where the button would be without the view's box
    EXPECT_FALSE(heard("hidden:click"));
    view->setContentOffsetToTop();   // now it shows at world y 250 + (-200) + 250 = 300
    h.tap(Vec2(300, 300));
    EXPECT_TRUE(heard("hidden:click"));
}

} // namespace
