/*
 * Builds a throwaway tree of colour layers and labels from the running scene and renders it
 * directly, without attaching it to that scene. Inspector::draw drives the work: it walks the
 * scene in drawing order with world transforms, adds outlines, fills and text panels to the tree,
 * visits the tree and lets it go. The pick under the pointer uses the same walk, so the last hit
 * is the one drawn on top. The state kept between calls is the enabled flag and the director's
 * overlay callback, and setEnabled changes the two together.
 */
#include "devtools/Inspector.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/input/TouchInput.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "kids/KSRectSprite.h"
#include "kids/KSSprite.h"

namespace devtools {

namespace {

using engine::Color4B;
using engine::Node;
using engine::Rect;
using engine::Vec2;

const Color4B kNodeColor(0, 220, 255, 150);
const Color4B kTouchColor(255, 220, 0, 230);
const Color4B kTargetColor(255, 0, 200, 230);
const Color4B kTargetFill(255, 0, 200, 50);
const Color4B kPointerColor(0, 255, 80, 255);
const Color4B kPanelColor(0, 0, 0, 170);
constexpr float kFontSize = 15;
constexpr float kLineHeight = 19;

// Children in the order they are drawn: by z, equal z in the order they were added.
std::vector<Node*> drawOrder(const Node* node) {
    // A copy, so that sorting here leaves the node's own child list in its order.
    std::vector<Node*> children = node->getChildren();
    std::stable_sort(children.begin(), children.end(), [](Node* a, Node* b) { return a->getZOrder() < b->getZOrder(); });
    return children;
}

// Every visible node with its world transform, in drawing order (a parent before its children
// with z >= 0, after those with z < 0).
void walkDrawn(Node* node, const engine::AffineTransform& parentToWorld, const std::function<void(Node*, const engine::AffineTransform&)>& fn) {
    // A hidden node ends the walk for its whole subtree, so visible children of a hidden parent
    // are not reported either.
    if (!node->isVisible()) return;
    // The node's own transform comes first and the parent's after it, which carries local points
    // up to the world.
    const engine::AffineTransform world = node->nodeToParentTransform().concat(parentToWorld);
    const std::vector<Node*> children = drawOrder(node);
    size_t i = 0;
    // Both loops share `i`: this one stops at the first child with z >= 0, and the later one goes
    // on from there once the node itself has been reported.
    for (; i < children.size() && children[i]->getZOrder() < 0; ++i) walkDrawn(children[i], world, fn);
    fn(node, world);
    for (; i < children.size(); ++i) walkDrawn(children[i], world, fn);
}

// Every node, drawn or hidden (the tools' sprites wait hidden until a tool is picked).
void walkAll(Node* node, const std::function<void(Node*)>& fn) {
    fn(node);
    for (Node* child : node->getChildren()) walkAll(child, fn);
}

Rect worldBounds(Node* node, const engine::AffineTransform& world) {
    const engine::Size& size = node->getContentSize();
    return world.apply(Rect(0, 0, size.width, size.height));
}

// The bars lie inside the rectangle, so the outline does not reach past the bounds it shows. For a
// 100 by 50 rectangle at (10, 20) and width 2 the top bar starts at y 68 and ends at 70. Empty
// bounds, such as those of plain grouping nodes, draw nothing.
void outline(Node* overlay, const Rect& r, const Color4B& color, float width) {
    if (r.size.width <= 0 || r.size.height <= 0) return;
    const Rect sides[4] = {Rect(r.minX(), r.minY(), r.size.width, width), Rect(r.minX(), r.maxY() - width, r.size.width, width),
                           Rect(r.minX(), r.minY(), width, r.size.height), Rect(r.maxX() - width, r.minY(), width, r.size.height)};
    for (const Rect& s : sides) {
        auto* bar = engine::ColorLayer::create(color, s.size.width, s.size.height);
        bar->setPosition(s.origin);
        overlay->addChild(bar);
    }
}

void fill(Node* overlay, const Rect& r, const Color4B& color) {
    auto* box = engine::ColorLayer::create(color, r.size.width, r.size.height);
    box->setPosition(r.origin);
    overlay->addChild(box);
}

// A panel of text lines whose top left corner is at `topLeft`.
void panel(Node* overlay, const std::vector<std::string>& lines, Vec2 topLeft, const engine::Color3B& color) {
    if (lines.empty()) return;
    std::vector<engine::Label*> labels;
    float width = 0;
    for (const auto& line : lines) {
        engine::Label* label = engine::Label::create(line, "Arial", kFontSize);
        // A line without a label is left out, and the height below counts the labels made, so no
        // gap remains for it.
        if (!label) continue;
        label->setAnchorPoint(Vec2(0, 1));
        label->setColor(color);
        width = std::max(width, label->getContentSize().width);
        labels.push_back(label);
    }
    // Eight units of margin are shared between top and bottom: three lines give 3 * 19 + 8 = 65.
    const float height = kLineHeight * static_cast<float>(labels.size()) + 8;
    // The background is added before the labels because children of equal z are drawn in the order
    // they were added; added later it would cover the text.
    fill(overlay, Rect(topLeft.x, topLeft.y - height, width + 12, height), kPanelColor);
    float y = topLeft.y - 4;
    for (engine::Label* label : labels) {
        label->setPosition(topLeft.x + 6, y);
        overlay->addChild(label);
        y -= kLineHeight;
    }
}

// A delegate need not be a node, so the cast goes across from the touch interface to Node and
// yields null for other handlers, which get the plain word.
std::string handlerName(engine::TouchDelegate* delegate) {
    if (auto* node = dynamic_cast<Node*>(delegate)) {
        char tag[32];
        std::snprintf(tag, sizeof tag, " (tag %d)", node->getTag());
        return node->className() + tag;
    }
    return "handler";
}

}  // namespace

Inspector& Inspector::instance() {
    static Inspector inspector;
    return inspector;
}

void Inspector::setEnabled(bool on) {
    m_enabled = on;
    // The callback holds `this`, so the inspector must outlive its installation; instance()
    // returns a function static that lives until the program ends.
    if (on) engine::Director::instance().setOverlay([this](engine::Renderer& r) { draw(r); });
    else engine::Director::instance().setOverlay(nullptr);
    engine::log("inspector: %s", on ? "on" : "off");
}

std::vector<std::string> Inspector::handlerLines() {
    std::vector<std::string> lines;
    int index = 0;
    for (const engine::TouchHandler* h : engine::Director::instance().touchDispatcher().handlers()) {
        char head[64];
        std::snprintf(head, sizeof head, "%d. priority %d%s ", ++index, h->priority(), h->swallows() ? " swallows" : "");
        lines.push_back(head + handlerName(h->delegate()));
    }
    return lines;
}

Node* Inspector::nodeAt(Node* root, Vec2 p) {
    // The last node drawn there that shows a picture or a text; else the last node of any kind
    // (layers and menus cover the whole screen).
    Node* shown = nullptr;
    // Both pointers are overwritten on each hit, so after the walk they hold the topmost match.
    // With a picture under a full-screen layer, `any` ends as the layer and `shown` stays the
    // picture, which wins. The root is passed over because it is the scene and not something in
    // it.
    Node* any = nullptr;
    if (!root) return nullptr;
    walkDrawn(root, engine::AffineTransform::identity(), [&](Node* node, const engine::AffineTransform& world) {
        if (node == root || !worldBounds(node, world).containsPoint(p)) return;
        any = node;
        if (!node->texturePath().empty() || !node->displayedText().empty()) shown = node;
    });
    return shown ? shown : any;
}

std::string Inspector::describe(Node* node) {
    // draw passes on what nodeAt returned without testing it, so null has to give a text here.
    if (!node) return "no node";
    char buf[64];
    std::snprintf(buf, sizeof buf, " tag %d z %d", node->getTag(), node->getZOrder());
    std::string text = node->className() + buf;
    const std::string picture = node->texturePath();
    if (!picture.empty()) text += " picture " + picture;
    return text;
}

void Inspector::draw(engine::Renderer& renderer) {
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    if (!scene) return;
    // The reference keeps the overlay tree alive until it has been visited at the end of this
    // method.
    engine::RefPtr<Node> overlay(Node::create());
    // Bounds of every drawn node, and the rectangles touches land on.
    walkDrawn(scene, engine::AffineTransform::identity(), [&](Node* node, const engine::AffineTransform& world) {
        if (node == scene) return;
        const Rect bounds = worldBounds(node, world);
        if (dynamic_cast<kids::KSSprite*>(node)) outline(overlay.get(), bounds, kTouchColor, 2);
        else outline(overlay.get(), bounds, kNodeColor, 1);
    });
    // The tools' target rectangles, as their configuration gave them (the tools wait hidden).
    std::vector<Rect> targets;
    // Hidden nodes are included here, unlike in the walk above. The rectangles are used as they
    // are, with no node transform, so they count as world coordinates. Equal ones are kept once,
    // since stacked translucent fills would grow darker with each tool that shares a target.
    walkAll(scene, [&](Node* node) {
        if (auto* tool = dynamic_cast<kids::KSRectSprite*>(node))
            for (const Rect& r : tool->m_rects)
                if (std::find(targets.begin(), targets.end(), r) == targets.end()) targets.push_back(r);
    });
    for (const Rect& r : targets) {
        fill(overlay.get(), r, kTargetFill);
        outline(overlay.get(), r, kTargetColor, 3);
    }
    const Vec2 origin = engine::Director::instance().getVisibleOrigin();
    const engine::Size visible = engine::Director::instance().getVisibleSize();
    std::vector<std::string> handlers = handlerLines();
    handlers.insert(handlers.begin(), "touch handlers, in the order a touch is offered:");
    panel(overlay.get(), handlers, Vec2(origin.x + 4, origin.y + visible.height - 4), engine::Color3B(255, 255, 255));
    Vec2 pointer;
    if (engine::TouchInput::instance().lastLocation(pointer)) {
        Node* under = nodeAt(scene, pointer);
        // A bounding box is in the parent's space, so the parent's transform takes it to the
        // world; a node without a parent needs no conversion.
        if (under) outline(overlay.get(), under->getParent() ? under->getParent()->nodeToWorldTransform().apply(under->getBoundingBox())
                                                             : under->getBoundingBox(),
                           kPointerColor, 3);
        fill(overlay.get(), Rect(pointer.x - 5, pointer.y - 1, 11, 3), kPointerColor);
        fill(overlay.get(), Rect(pointer.x - 1, pointer.y - 5, 3, 11), kPointerColor);
        char at[48];
        std::snprintf(at, sizeof at, "at (%.0f, %.0f): ", pointer.x, pointer.y);
        // A one-line panel is 19 + 8 = 27 high, so a top edge at 4 + 27 above the visible origin
        // leaves a margin of 4 below it.
        panel(overlay.get(), {at + describe(under)}, Vec2(origin.x + 4, origin.y + 4 + kLineHeight + 8), engine::Color3B(120, 255, 140));
    }
    // The identity transform fits because everything added above is already in world coordinates.
    overlay->visit(renderer, engine::AffineTransform::identity());
}

}  // namespace devtools
