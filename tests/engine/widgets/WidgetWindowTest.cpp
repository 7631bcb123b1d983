#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/GridView.h"

#include "WidgetFixture.h"

using namespace engine;
using namespace widgettest;

namespace {

using Lines = std::vector<std::string>;

class WidgetWindowTest : public WidgetTest {};

TEST_F(WidgetWindowTest, TopmostWidgetTakesTheTouchAndOthersPassThrough) {
    WidgetWindow* w = addWindow();
    // Two buttons overlap between x 200 and 220; b is drawn above a. A plain node
    // in between holds c, so the search goes through plain nodes too.
    w->addChild(button("a", Vec2(180, 300)), 1);
    w->addChild(button("b", Vec2(240, 300)), 2);
    Node* holder = Node::create();
    holder->setPosition(100, 100);
    holder->addChild(button("c", Vec2(400, 0)));
    w->addChild(holder, 0);
    Button* hidden = button("hidden", Vec2(600, 600));
    hidden->setVisible(false);
    w->addChild(hidden, 5);

    h.tap(Vec2(210, 300));   // the overlap
    h.tap(Vec2(150, 300));   // only a
    h.tap(Vec2(500, 100));   // c inside the plain node
    h.tap(Vec2(600, 600));   // hidden button: nobody in the window
    h.tap(Vec2(700, 900));   // nothing there
    EXPECT_EQ(journal, (Lines{"b:click", "a:click", "c:click", "below:began 0", "below:ended 0", "below:began 0",
                              "below:ended 0"}));
}

// A full-screen layer that claims and swallows touches in its rectangle, like a touch sprite.
struct Grabber : Layer {
    static Grabber* make(Rect r, Lines* j) {
        auto* g = new Grabber();
        g->init();
        g->autorelease();
        g->rect = r;
        g->journal = j;
        g->setTouchSwallows(true);
        g->setTouchEnabled(true);
        return g;
    }
    bool onTouchBegan(Touch* t) override {
        if (!rect.containsPoint(t->getLocation())) return false;
        journal->push_back("grabber:began");
        return true;
    }
    Rect rect;
    Lines* journal = nullptr;
};

TEST_F(WidgetWindowTest, TouchHandlersInsideTheWindowAreOfferedTouchesFirst) {
    // The window registers as it enters, before its children: a touch sprite inside
    // it is newer, so a finger on it picks it, and a finger beside it reaches the widget.
    WidgetWindow* w = WidgetWindow::create();
    w->addChild(button("strip", Vec2(300, 300)));
    w->addChild(Grabber::make(Rect(260, 280, 30, 40), &journal), 3);
    scene->addChild(w);
    h.tap(Vec2(270, 300));
    h.tap(Vec2(320, 300));
    EXPECT_EQ(journal, (Lines{"grabber:began", "strip:click"}));
}

TEST_F(WidgetWindowTest, MultiTouchSwitch) {
    WidgetWindow* w = addWindow();
    Button* a = button("a", Vec2(100, 100));
    Button* b = button("b", Vec2(300, 100));
    w->addChild(a);
    w->addChild(b);

    // Off (the default): the second finger is not the window's.
    h.down(0, Vec2(100, 100));
    h.down(1, Vec2(300, 100));
    EXPECT_TRUE(a->isSelected());
    EXPECT_FALSE(b->isSelected());
    EXPECT_TRUE(heard("below:began 1"));
    h.up(1, Vec2(300, 100));
    h.up(0, Vec2(100, 100));
    EXPECT_EQ(w->activeTouchCount(), 0u);

    journal.clear();
    w->setMultiTouchEnabled(true);
    h.down(0, Vec2(100, 100));
    h.down(1, Vec2(300, 100));
    EXPECT_TRUE(a->isSelected());
    EXPECT_TRUE(b->isSelected());
    h.up(1, Vec2(300, 100));
    h.up(0, Vec2(100, 100));
    EXPECT_EQ(journal, (Lines{"b:click", "a:click"}));
}

// A window with one button whose long click, moves and end are written down with their times.
class LongPressTest : public WidgetTest {
protected:
    void SetUp() override {
        window = addWindow();
        btn = button("btn", Vec2(200, 200));
        btn->setOnLongClickListener([this](Button* sender, Touch*) {
            journal.push_back("long " + std::to_string(sender == btn));
            longAt = h.now();
            return accept;
        });
        window->addChild(btn);
        window->setOnTouchMovedAfterLongClickListener([this](Widget* sender, Touch* t, float d) {
            moves.push_back({sender, t->getLocation(), d, h.now()});
        });
        window->setOnTouchEndedAfterLongClickListener([this](Widget* sender, Touch* t, float d) {
            ends.push_back({sender, t->getLocation(), d, h.now()});
        });
    }
    struct Report {
        Widget* sender;
        Vec2 at;
        float duration;
        double when;
    };
    WidgetWindow* window = nullptr;
    Button* btn = nullptr;
    bool accept = true;
    double longAt = -1;
    std::vector<Report> moves, ends;
};

TEST_F(LongPressTest, HeldStillItBecomesALongPressAndTheRestIsReportedWithDurations) {
    double downAt = h.now();
    h.down(0, Vec2(200, 200));
    h.advance(0.45);
    h.move(0, Vec2(203, 201));   // a small wobble keeps it still
    h.advance(0.03);
    EXPECT_TRUE(journal.empty()) << "asked before the long-click time";
    h.advance(0.05);
    ASSERT_EQ(journal, (Lines{"long 1"}));
    EXPECT_NEAR(longAt - downAt, 0.5, 1.5 * mbtest::Harness::kFrame);
    EXPECT_FALSE(btn->isSelected()) << "a taken long press ends the button's press";

    // The moves after it go to the window's listener, not to the button.
    for (int i = 1; i <= 3; ++i) {
        h.move(0, Vec2(200 + 50 * i, 200));
        h.advance(0.1);
    }
    h.up(0, Vec2(400, 260));
    h.step();
    ASSERT_EQ(moves.size(), 3u);
    for (const Report& r : moves) {
        EXPECT_EQ(r.sender, btn);
        // Durations count from the finger going down, in virtual time.
        EXPECT_NEAR(r.duration, r.when - downAt, 1e-3);
    }
    EXPECT_GT(moves[2].duration, moves[0].duration + 0.15f);
    EXPECT_FLOAT_EQ(moves[2].at.x, 350);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].sender, btn);
    EXPECT_NEAR(ends[0].duration, ends[0].when - downAt, 1e-3);
    EXPECT_EQ(ends[0].at, Vec2(400, 260));
    EXPECT_FALSE(heard("btn:click"));
    EXPECT_EQ(window->activeTouchCount(), 0u);
}

TEST_F(LongPressTest, RefusedOrWanderingFingerStaysAnOrdinaryPress) {
    accept = false;
    h.down(0, Vec2(200, 200));
    h.advance(1.0);
    h.move(0, Vec2(210, 205));
    h.up(0, Vec2(210, 205));
    EXPECT_EQ(journal, (Lines{"long 1", "btn:click"})) << "asked once, refused, then a click";
    EXPECT_TRUE(moves.empty());
    EXPECT_TRUE(ends.empty());

    journal.clear();
    accept = true;
    h.down(0, Vec2(200, 200));
    h.move(0, Vec2(225, 200));   // wandered off before the time
    h.advance(0.1);
    h.move(0, Vec2(205, 200));   // back, but it is no longer held still
    h.advance(1.0);
    h.up(0, Vec2(205, 200));
    EXPECT_EQ(journal, (Lines{"btn:click"}));
}

TEST_F(LongPressTest, CancelAfterALongPressIsReportedAsItsEnd) {
    h.down(0, Vec2(200, 200));
    h.advance(0.6);
    h.cancel(0);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].sender, btn);
}

TEST_F(LongPressTest, LongPressOnAButtonInAGridAndAReloadDuringTheDrag) {
    // As a wardrobe list does: a long press lifts an item; the first move puts it on and
    // reloads the grid, which takes the pressed button out of the tree.
    Size cell(100, 50);
    GridView* grid = GridView::create(Size(100, 200), cell, 10, [&](Node* convert, unsigned i) -> Node* {
        if (convert) convert->removeFromParent();
        Node* c = Node::create();
        Button* b = Button::create("button.png");
        b->setPosition(50, 25);
        b->setTag(100 + int(i));
        b->setOnLongClickListener([this](Button* sender, Touch*) {
            journal.push_back("long " + std::to_string(sender->getTag()));
            return true;
        });
        c->addChild(b, 1);
        return c;
    });
    grid->setPosition(500, 500);
    window->addChild(grid);
    grid->reloadData();
    grid->setContentOffsetToTop();
    Vec2 before = grid->getContentOffset();
    int reloads = 0;
    window->setOnTouchMovedAfterLongClickListener([&](Widget* sender, Touch*, float) {
        if (reloads++ == 0) {
            EXPECT_EQ(sender->getParent()->getParent(), grid->getContainer());
            grid->reloadData();
        }
        journal.push_back("moved " + std::to_string(sender->getTag()) + " parent " +
                          std::to_string(sender->getParent() != nullptr));
    });
    int endedTag = -1;
    window->setOnTouchEndedAfterLongClickListener([&](Widget* sender, Touch*, float) { endedTag = sender->getTag(); });
    // At the top offset, cell 1 shows 100..150 above the view's bottom (y 400): its button is at y 525.
    h.down(0, Vec2(500, 525));
    h.advance(0.6);
    for (int i = 1; i <= 10; ++i) {
        h.move(0, Vec2(500 - 20 * i, 525 - 12 * i));
        h.step();
    }
    h.up(0, Vec2(300, 405));
    h.step();
    EXPECT_EQ(journal.front(), "long 101");
    EXPECT_EQ(journal[1], "moved 101 parent 0") << "the sender lives on after the reload";
    EXPECT_GE(reloads, 2);
    EXPECT_EQ(grid->getContentOffset(), before) << "moves after a long press do not scroll the grid";
    EXPECT_EQ(endedTag, 101) << "the end is reported with the same sender";
}

} // namespace

TEST_F(LongPressTest, SwitchedOffMidTouchTheWindowLetsGoAndStartsCleanWhenOnAgain) {
    // A finger held on the button while the window is switched off: the button lets
    // go without a click, and once on again the window takes the next finger.
    h.down(0, Vec2(200, 200));
    h.step();
    window->setTouchEnabled(false);
    EXPECT_EQ(window->activeTouchCount(), 0u);
    EXPECT_FALSE(btn->isSelected());
    h.up(0, Vec2(200, 200));
    window->setTouchEnabled(true);
    h.tap(Vec2(200, 200));
    EXPECT_EQ(journal, (Lines{"btn:click"}));

    // A long press in progress ends, reported as its end, when the window is switched off.
    h.down(0, Vec2(200, 200));
    h.advance(0.6);
    ASSERT_EQ(journal.back(), "long 1");
    window->setTouchEnabled(false);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].sender, btn);
    h.move(0, Vec2(300, 300));
    h.up(0, Vec2(300, 300));
    EXPECT_TRUE(moves.empty()) << "nothing is heard once off";
    EXPECT_EQ(ends.size(), 1u);
}
