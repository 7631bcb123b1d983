/*
 * Checks when nodes die and what happens to their scheduled calls. Objects are autoreleased on
 * creation, so a reference from a RefPtr or a parent decides whether they outlast the frame. The
 * tests take such references away one by one and watch a flag set by a destructor, or a tick
 * counter that must stand still.
 */
#include <gtest/gtest.h>

#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "support/Harness.h"

using namespace engine;

namespace {

// Tells when it dies.
class Probe : public Node {
public:
    explicit Probe(bool* flag) : m_flag(flag) {}
    // Writes through a raw pointer, so the bool has to outlive the probe.
    ~Probe() override { *m_flag = true; }
    static Probe* create(bool* flag) {
        auto* p = new Probe(flag);
        p->autorelease();
        return p;
    }

private:
    bool* m_flag;
};

TEST(Lifetime, AutoreleasedObjectDiesAtTheEndOfTheFrameUnlessRetained) {
    mbtest::Harness h;
    bool loneDead = false, keptDead = false, childDead = false;
    Probe::create(&loneDead);
    RefPtr<Probe> kept = Probe::create(&keptDead);
    Node* parent = Node::create();
    // Without this reference the parent would die at the end of the frame and take the child with
    // it.
    RefPtr<Node> holdParent = parent;
    parent->addChild(Probe::create(&childDead));

    EXPECT_FALSE(loneDead) << "alive until the frame ends";
    h.step();
    EXPECT_TRUE(loneDead);
    EXPECT_FALSE(keptDead);
    EXPECT_FALSE(childDead) << "a parent retains its children";

    holdParent.reset();
    EXPECT_TRUE(childDead) << "the child goes with its last parent reference";
    kept.reset();
    EXPECT_TRUE(keptDead);
}

TEST(Lifetime, RemovingANodeWithCleanupStopsItsActionsAndSchedules) {
    mbtest::Harness h;
    Scene* scene = h.run(Scene::create());
    Node* parent = Node::create();
    Node* child = Node::create();
    scene->addChild(parent);
    parent->addChild(child);
    int parentTicks = 0, childTicks = 0;
    parent->schedule([&](float) { ++parentTicks; }, "tick", 0);
    child->schedule([&](float) { ++childTicks; }, "tick", 0);
    // Keeps both nodes alive after the removal, so the counters stop because of the clean-up and
    // not because the nodes are gone.
    RefPtr<Node> keep = parent;
    h.step(3);
    EXPECT_EQ(parentTicks, 3);
    EXPECT_EQ(childTicks, 3);

    parent->removeFromParentAndCleanup(true);
    h.step(3);
    EXPECT_EQ(parentTicks, 3);
    EXPECT_EQ(childTicks, 3) << "clean-up reaches descendants";
    EXPECT_FALSE(parent->isRunning());
    EXPECT_FALSE(child->isRunning());
}

TEST(Lifetime, NodeDestroyedWhileScheduledLeavesNoDanglingCall) {
    mbtest::Harness h;
    Scene* scene = h.run(Scene::create());
    int ticks = 0;
    {
        Node* n = Node::create();
        scene->addChild(n);
        n->schedule([&](float) { ++ticks; }, "tick", 0);
        // One tick happens here, and the end of the frame drops the autorelease reference. The
        // scene then holds the last one, so the removal below destroys the node.
        h.step();
        n->removeFromParentAndCleanup(false);   // no clean-up: the node's own destructor must drop it
    }
    h.step(3);
    EXPECT_EQ(ticks, 1);
}

} // namespace
