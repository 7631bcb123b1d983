/*
 * Exercises the node tree without drawing anything: child order, life-cycle calls, pausing,
 * transforms, cascading colour and class names. Most tests build a small parent and child pair and
 * compare computed results with numbers worked out by hand. Tests that depend on entering attach
 * the nodes to a running scene, because calls scheduled on a node wait until it enters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/Harness.h"

using namespace engine;

namespace {

// Records its life-cycle calls into a shared journal.
class Journal : public Node {
public:
    Journal(std::string name, std::vector<std::string>* out) : m_name(std::move(name)), m_out(out) {}
    static Journal* create(const std::string& name, std::vector<std::string>* out) {
        auto* j = new Journal(name, out);
        j->autorelease();
        return j;
    }
    // Writes before the base call, which passes the event on to the children, so a parent is
    // listed ahead of them. onExit writes after the base call and so lists the children first.
    void onEnter() override { m_out->push_back(m_name + ":enter"); Node::onEnter(); }
    void onEnterTransitionDidFinish() override { m_out->push_back(m_name + ":finish"); Node::onEnterTransitionDidFinish(); }
    void onExit() override { Node::onExit(); m_out->push_back(m_name + ":exit"); }

private:
    std::string m_name;
    std::vector<std::string>* m_out;
};

std::vector<int> tagsInDrawOrder(Node* parent) {
    // Sorting comes first, because the tags are read straight from the child list and adding or
    // reordering need not leave it in draw order.
    parent->sortAllChildren();
    std::vector<int> tags;
    for (Node* c : parent->getChildren()) tags.push_back(c->getTag());
    return tags;
}

TEST(NodeTree, ChildrenSortByZWithTiesInInsertionOrder) {
    mbtest::Harness h;
    Node* parent = Node::create();
    // The arguments after the child are its z and its tag. By z the tags group as -1: 4, then 0: 2
    // and 5, then 2: 1 and 3.
    parent->addChild(Node::create(), 2, 1);
    parent->addChild(Node::create(), 0, 2);
    parent->addChild(Node::create(), 2, 3);
    parent->addChild(Node::create(), -1, 4);
    parent->addChild(Node::create(), 0, 5);
    EXPECT_EQ(tagsInDrawOrder(parent), (std::vector<int>{4, 2, 5, 1, 3}));

    // Reordering moves the child behind the others of its new z.
    parent->reorderChild(parent->getChildByTag(2), 2);
    EXPECT_EQ(tagsInDrawOrder(parent), (std::vector<int>{4, 5, 1, 3, 2}));
}

TEST(NodeTree, EnterAndExitReachEveryDescendant) {
    std::vector<std::string> j;   // outlives the harness, which still reports exits
    mbtest::Harness h;
    Scene* scene = h.run(Scene::create());
    Journal* a = Journal::create("a", &j);
    // b is attached while a is still outside the scene, so it enters through a and not by its own
    // addChild.
    a->addChild(Journal::create("b", &j));
    scene->addChild(a);
    EXPECT_EQ(j, (std::vector<std::string>{"a:enter", "b:enter", "a:finish", "b:finish"}))
        << "a node added to the running scene enters at once";
    j.clear();
    a->removeFromParent();
    EXPECT_EQ(j, (std::vector<std::string>{"b:exit", "a:exit"}));
}

TEST(NodeTree, ActionsAndSchedulesWaitUntilTheNodeEnters) {
    mbtest::Harness h;
    Scene* scene = h.run(Scene::create());
    Node* n = Node::create();
    // The node has no parent during the first three frames; without this reference it would die at
    // the end of the first one.
    RefPtr<Node> keep = n;
    int ticks = 0;
    n->schedule([&](float) { ++ticks; }, "tick", 0);
    h.step(3);
    EXPECT_EQ(ticks, 0);
    scene->addChild(n);
    h.step(2);
    // The three frames before entering are not made up: two frames give two ticks. The pause below
    // behaves the same way.
    EXPECT_EQ(ticks, 2);
    n->pauseSchedulerAndActions();
    h.step(2);
    EXPECT_EQ(ticks, 2);
    n->resumeSchedulerAndActions();
    h.step();
    EXPECT_EQ(ticks, 3);
}

TEST(NodeTree, TransformsAndSpaceConversion) {
    mbtest::Harness h;
    Node* parent = Node::create();
    parent->setContentSize(Size(200, 100));
    parent->setAnchorPoint(Vec2(0.5f, 0.5f));
    parent->setPosition(300, 400);
    parent->setScale(2);
    Node* child = Node::create();
    child->setContentSize(Size(10, 20));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(100, 50);   // the parent's centre
    child->setRotation(90);        // clockwise
    parent->addChild(child);

    // The AR variant measures from the anchor, so a zero vector is the child's anchor. That lies
    // at (100, 50) in the parent, which is the parent's own anchor and therefore sits at its
    // position (300, 400).
    Vec2 centre = child->convertToWorldSpaceAR(Vec2());
    EXPECT_NEAR(centre.x, 300, 1e-3);
    EXPECT_NEAR(centre.y, 400, 1e-3);
    // The child's top edge midpoint (5, 20) is 10 units above its anchor; turned 90 degrees
    // clockwise it points right, and the parent doubles it.
    Vec2 top = child->convertToWorldSpace(Vec2(5, 20));
    // 10 units to the right, doubled by the parent's scale, give 300 + 10 * 2 = 320; the height
    // stays at 400.
    EXPECT_NEAR(top.x, 320, 1e-3);
    EXPECT_NEAR(top.y, 400, 1e-3);
    Vec2 back = child->convertToNodeSpace(top);
    EXPECT_NEAR(back.x, 5, 1e-3);
    EXPECT_NEAR(back.y, 20, 1e-3);

    Rect box = child->getBoundingBox();   // in the parent's space: 20 wide, 10 tall after the turn
    EXPECT_NEAR(box.size.width, 20, 1e-3);
    EXPECT_NEAR(box.size.height, 10, 1e-3);
    // The turn is about the centre, so the box stays centred on the child's position.
    EXPECT_NEAR(box.midX(), 100, 1e-3);

    // Layers place their lower-left corner at the position.
    Layer* layer = Layer::create();
    layer->setPosition(10, 20);
    Vec2 origin = layer->convertToWorldSpace(Vec2());
    EXPECT_NEAR(origin.x, 10, 1e-3);
    EXPECT_NEAR(origin.y, 20, 1e-3);
}

TEST(NodeTree, CascadingOpacityAndColour) {
    mbtest::Harness h;
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    parent->setColor(Color3B(255, 0, 128));
    child->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 128) << "no cascading by default";
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    // Both opacities multiply: 128 * 128 / 255 is about 64.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    // The child's own colour was not set, so the parent's comes through unchanged.
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 0, 128));
}

TEST(NodeTree, ClassNameIsTheMostDerivedOne) {
    mbtest::Harness h;
    EXPECT_EQ(Node::create()->className(), "Node");
    EXPECT_EQ(Layer::create()->className(), "Layer");
    // May be declared after the harness, since this node enters no scene and writes nothing.
    std::vector<std::string> j;
    // Engine classes are named without their namespace, while a class from elsewhere keeps its
    // own.
    EXPECT_EQ(Journal::create("x", &j)->className(), "(anonymous namespace)::Journal");
}

} // namespace
