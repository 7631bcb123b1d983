// End states and timings of the interval actions: every family moves its
// property from where the node is when the action starts, is half-way at half
// time, is exactly at its end on the frame its time is up (never a frame late),
// and reaches that exact end even when one long frame overshoots it.
#include <functional>

#include "ActionFixture.h"

using namespace engine;
using actiontest::ActionFixture;

namespace {

using Reader = std::function<std::vector<float>(const Node*)>;

// Checks interval actions mostly from a table. Each row prepares a node, makes an action and names
// a reader that turns the property into a list of floats, so positions, scales, angles, opacities
// and colours go through the same comparisons. Two tests run the whole table, one in normal frames
// and one in a single long frame, with a new node for each row. The other tests cover what a row
// cannot show: actions in sequence, actions sharing a property, and blinking.
std::vector<float> position(const Node* n) { return {n->getPositionX(), n->getPositionY()}; }
std::vector<float> scale(const Node* n) { return {n->getScaleX(), n->getScaleY()}; }
std::vector<float> rotation(const Node* n) { return {n->getRotation()}; }
// Braces refuse a narrowing conversion, so an integer value needs the explicit cast to enter a
// float list.
std::vector<float> opacity(const Node* n) { return {static_cast<float>(n->getOpacity())}; }
std::vector<float> color(const Node* n) {
    return {static_cast<float>(n->getColor().r), static_cast<float>(n->getColor().g), static_cast<float>(n->getColor().b)};
}

// The action comes from a function so that each run gets a new one, made after the node is
// prepared. Half and end need as many entries as the reader returns. The tolerance applies to half
// time only; the end is compared exactly. Opacity and colour rows widen it to 1 to leave room for
// rounding to whole steps.
struct IntervalCase {
    const char* name;
    std::function<void(Node*)> prepare;
    std::function<ActionInterval*()> make;   // every case lasts 1 s
    Reader read;
    std::vector<float> half;
    std::vector<float> end;
    float halfTolerance = 1e-3f;
};

// Half values of the jumps are the straight line plus the arc: JumpBy gives y = 20/2 + 40 = 50,
// and JumpTo from x = -50 to 150 is at 50 with y = 10 + 40. ScaleBy multiplies the scale it finds:
// (2, 4) by (0.5, 2) ends at (1, 8), with (1.5, 6) half-way.
std::vector<IntervalCase> cases() {
    // RotateTo takes the shorter way and may leave the range 0 to 360 while turning: 350 to 10
    // passes 360, and 0 to 270 turns back through -45, yet both end on the angle asked for.
    // RotateBy is not shortened: 30 - 720 = -690. FadeIn starts from the current opacity, so 55 to
    // 255 is at 155 half-way.
    return {
        {"MoveTo", [](Node* n) { n->setPosition(10, 20); }, [] { return MoveTo::create(1, Vec2(110, -80)); },
         position, {60, -30}, {110, -80}},
        {"MoveBy", [](Node* n) { n->setPosition(10, 20); }, [] { return MoveBy::create(1, Vec2(100, -100)); },
         position, {60, -30}, {110, -80}},
        // One arc of 40: at half time the node is at the top of the arc, above the straight line.
        {"JumpBy", [](Node* n) { n->setPosition(0, 0); }, [] { return JumpBy::create(1, Vec2(100, 20), 40, 1); },
         position, {50, 50}, {100, 20}},
        // Three arcs: half time is the middle of the second arc.
        {"JumpTo", [](Node* n) { n->setPosition(-50, 10); }, [] { return JumpTo::create(1, Vec2(150, 10), 40, 3); },
         position, {50, 50}, {150, 10}},
        {"ScaleTo", [](Node* n) { n->setScale(1); }, [] { return ScaleTo::create(1, 3); }, scale, {2, 2}, {3, 3}},
        {"ScaleToXY", [](Node* n) { n->setScale(1); }, [] { return ScaleTo::create(1, 2, 0); }, scale, {1.5f, 0.5f}, {2, 0}},
        {"ScaleBy", [](Node* n) { n->setScale(2, 4); }, [] { return ScaleBy::create(1, 0.5f, 2); }, scale, {1.5f, 6}, {1, 8}},
        {"RotateToShortWayUp", [](Node* n) { n->setRotation(350); }, [] { return RotateTo::create(1, 10); },
         rotation, {360}, {10}},
        {"RotateToShortWayDown", [](Node* n) { n->setRotation(10); }, [] { return RotateTo::create(1, 350); },
         rotation, {0}, {350}},
        {"RotateToThreeQuarters", [](Node* n) { n->setRotation(0); }, [] { return RotateTo::create(1, 270); },
         rotation, {-45}, {270}},
        {"RotateBy", [](Node* n) { n->setRotation(30); }, [] { return RotateBy::create(1, -720); },
         rotation, {-330}, {-690}},
        {"FadeIn", [](Node* n) { n->setOpacity(55); }, [] { return FadeIn::create(1); }, opacity, {155}, {255}, 1},
        {"FadeOut", [](Node* n) { n->setOpacity(255); }, [] { return FadeOut::create(1); }, opacity, {127.5f}, {0}, 1},
        {"FadeTo", [](Node* n) { n->setOpacity(200); }, [] { return FadeTo::create(1, 100); }, opacity, {150}, {100}, 1},
        {"TintTo", [](Node* n) { n->setColor(Color3B(255, 0, 100)); }, [] { return TintTo::create(1, 55, 200, 0); },
         color, {155, 100, 50}, {55, 200, 0}, 1},
        {"DelayTime", [](Node* n) { n->setPosition(5, 5); }, [] { return DelayTime::create(1); }, position, {5, 5}, {5, 5}},
    };
}

// The sizes are asserted first because the loop indexes both lists by the length of the first. A
// mismatch leaves only this helper; the calling test goes on.
void expectNear(const std::vector<float>& got, const std::vector<float>& want, float tol, const char* what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << what << " [" << i << "]";
}

// No tolerance is needed, as the ends in the table are whole numbers that a float holds exactly.
void expectExact(const std::vector<float>& got, const std::vector<float>& want, const char* what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], want[i]) << what << " [" << i << "]";
}

} // namespace

class IntervalActionTest : public ActionFixture {};

TEST_F(IntervalActionTest, EachFamilyIsHalfWayAtHalfTimeAndExactlyAtItsEndOnTime) {
    for (const IntervalCase& c : cases()) {
        SCOPED_TRACE(c.name);
        // A node of its own keeps one row's position, scale or running action from reaching the
        // next.
        Node* n = Node::create();
        scene->addChild(n);
        // Has to come before the action runs, since the start value is taken from the node.
        c.prepare(n);
        n->runAction(c.make());

        frames(30);
        expectNear(c.read(n), c.half, c.halfTolerance, "half time");
        // Frame 59 must still be running and frame 60 must finish, even though sixty float steps
        // of 1/60 need not add up to exactly 1.
        frames(29);
        EXPECT_EQ(n->numberOfRunningActions(), 1) << "ended before its time";
        frames(1);
        EXPECT_EQ(n->numberOfRunningActions(), 0) << "still running after its time";
        expectExact(c.read(n), c.end, "end");
        scene->removeChild(n);
    }
}

TEST_F(IntervalActionTest, OneLongFrameLandsEachFamilyExactlyOnItsEnd) {
    for (const IntervalCase& c : cases()) {
        SCOPED_TRACE(c.name);
        Node* n = Node::create();
        scene->addChild(n);
        c.prepare(n);
        n->runAction(c.make());
        // The frame is 7.5 times the duration, so the fraction has to be held at 1; unclamped,
        // MoveTo would reach x = 10 + 7.5 · 100 = 760.
        frames(1, 7.5f);
        EXPECT_EQ(n->numberOfRunningActions(), 0);
        expectExact(c.read(n), c.end, "end");
        scene->removeChild(n);
    }
}

TEST_F(IntervalActionTest, ByActionsStartFromWhereTheNodeIsWhenTheyStart) {
    node->setPosition(0, 0);
    node->setScale(2);
    node->setRotation(90);
    // The "by" parts start after the node was moved by the first part.
    node->runAction(Sequence::create({MoveTo::create(0.5f, Vec2(40, 40)), MoveBy::create(0.5f, Vec2(10, -10))}));
    auto* turn = Sequence::create({RotateBy::create(0.5f, 45), RotateBy::create(0.5f, 45)});
    // Turning and scaling run side by side, and together with the move sequence, for the same 1 s.
    // The second turn starts from 135, where the first one left the node.
    node->runAction(Spawn::create({turn, ScaleBy::create(1, 1.5f)}));
    frames(60);
    // (40, 40) + (10, -10). Had the second move measured from the position at creation, it would
    // end at (10, -10).
    EXPECT_EQ(node->getPosition(), Vec2(50, 30));
    EXPECT_EQ(node->getRotation(), 180);
    EXPECT_EQ(node->getScaleX(), 3);
}

TEST_F(IntervalActionTest, MoveAndJumpTogetherAddUpAndEndOnTheMovesTarget) {
    // A star flies to a place while it hops: both show at once.
    node->setPosition(0, 0);
    // Both actions write the position, so each may only add its own change to what it finds. At
    // half time x = 50 comes from the move and y = 50 from the top of the hop; a jump that wrote
    // its own absolute position would pull x back to 0.
    node->runAction(MoveTo::create(1, Vec2(100, 0)));
    node->runAction(JumpBy::create(1, Vec2(0, 0), 50, 1));
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 50, 1e-3);
    frames(30);
    EXPECT_EQ(running(), 0);
    // A small tolerance here, because changes added frame by frame collect rounding.
    EXPECT_NEAR(node->getPositionX(), 100, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 0, 1e-3);

    // Two moves by add up too.
    node->setPosition(0, 0);
    node->runAction(MoveBy::create(0.5f, Vec2(10, 0)));
    node->runAction(MoveBy::create(0.5f, Vec2(0, 20)));
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 10, 1e-4);
    EXPECT_NEAR(node->getPositionY(), 20, 1e-4);
}

TEST_F(IntervalActionTest, BlinkTogglesEvenlyAndLeavesTheNodeAsItFoundIt) {
    for (bool visibleAtStart : {true, false}) {
        SCOPED_TRACE(visibleAtStart);
        node->setVisible(visibleAtStart);
        node->runAction(Blink::create(1, 2));
        int hidden = 0, changes = 0;
        bool last = visibleAtStart;
        // Stops one frame before the end, as the last frame puts the starting visibility back and
        // would blur the count.
        for (int i = 0; i < 59; ++i) {
            frames(1);
            hidden += !node->isVisible();
            changes += node->isVisible() != last;
            last = node->isVisible();
        }
        // Two blinks: hidden, shown, hidden, shown, each a quarter of the time.
        EXPECT_NEAR(hidden, 30, 2);
        // A node that starts visible changes at once when the first hidden part begins; one that
        // starts hidden is already in that state, which saves a change.
        EXPECT_EQ(changes, visibleAtStart ? 4 : 3);
        frames(1);
        EXPECT_EQ(running(), 0);
        // For the hidden start this differs from the last quarter, which was shown, so the end
        // state is restored and not just left over.
        EXPECT_EQ(node->isVisible(), visibleAtStart);
    }
}
