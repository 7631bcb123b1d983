#pragma once
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {

class Action;
class ActionManager;
class Scheduler;
class Renderer;
class Touch;

// Key of a scheduled call. Game code usually schedules member functions; their
// key is made from the member pointer so that `unschedule(&Layer::tick)` finds it.
using ScheduleKey = std::string;

template <class T>
ScheduleKey scheduleKeyOf(void (T::*method)(float)) {
    std::string key(sizeof method, '\0');
    std::memcpy(&key[0], &method, sizeof method);
    return "m:" + key;
}

constexpr unsigned kRepeatForever = 0xfffffffeu;

// The base of everything in the scene graph.
class Node : public Ref {
public:
    static Node* create();
    Node();
    ~Node() override;
    virtual bool init() { return true; }

    // Most derived class name without the engine's namespace ("Sprite", "kids::KSSprite", "HomeScene").
    std::string className() const;

    // --- tree --------------------------------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int zOrder);
    Node* getChildByTag(int tag) const;
    const std::vector<Node*>& getChildren() const { return m_children; }
    int getChildrenCount() const { return static_cast<int>(m_children.size()); }
    Node* getParent() const { return m_parent; }
    // Children in drawing order: z ascending, equal z in the order they were added.
    void sortAllChildren();

    // --- properties --------------------------------------------------------------------------
    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }
    void setZOrder(int z);
    int getZOrder() const { return m_zOrder; }

    // User data: a raw pointer, a small integer code, or a retained object.
    void setUserData(void* data) { m_userData = data; }
    void* getUserData() const { return m_userData; }
    void setUserCode(int code) { m_userData = reinterpret_cast<void*>(static_cast<intptr_t>(code)); }
    int getUserCode() const { return static_cast<int>(reinterpret_cast<intptr_t>(m_userData)); }
    void setUserObject(Ref* object) { m_userObject = object; }
    Ref* getUserObject() const { return m_userObject.get(); }

    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return m_position; }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }
    void setPositionX(float x) { setPosition(Vec2(x, m_position.y)); }
    void setPositionY(float y) { setPosition(Vec2(m_position.x, y)); }

    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return m_anchorPoint; }
    Vec2 getAnchorPointInPoints() const;
    void ignoreAnchorPointForPosition(bool ignore) { m_ignoreAnchor = ignore; }
    bool isIgnoreAnchorPointForPosition() const { return m_ignoreAnchor; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return m_contentSize; }

    virtual void setScale(float scale) { m_scaleX = m_scaleY = scale; }
    void setScale(float sx, float sy) { m_scaleX = sx; m_scaleY = sy; }
    virtual void setScaleX(float sx) { m_scaleX = sx; }
    virtual void setScaleY(float sy) { m_scaleY = sy; }
    float getScale() const { return m_scaleX; }
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }

    // Degrees, clockwise.
    virtual void setRotation(float degrees) { m_rotation = degrees; }
    float getRotation() const { return m_rotation; }

    virtual void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }

    // Colour and opacity. With cascading on, children multiply in this node's
    // displayed colour/opacity.
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return m_color; }
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return m_opacity; }
    uint8_t getDisplayedOpacity() const;
    Color3B getDisplayedColor() const;
    void setCascadeOpacityEnabled(bool on) { m_cascadeOpacity = on; }
    bool isCascadeOpacityEnabled() const { return m_cascadeOpacity; }
    void setCascadeColorEnabled(bool on) { m_cascadeColor = on; }
    bool isCascadeColorEnabled() const { return m_cascadeColor; }

    // --- geometry ----------------------------------------------------------------------------
    AffineTransform nodeToParentTransform() const;
    AffineTransform parentToNodeTransform() const { return nodeToParentTransform().inverse(); }
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;   // relative to the anchor point
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    // The node's box (0, 0, content size) in the parent's space.
    Rect getBoundingBox() const;

    // --- life cycle --------------------------------------------------------------------------
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops this node's actions and scheduled calls, and those of its descendants.
    virtual void cleanup();
    bool isRunning() const { return m_running; }

    // --- actions -----------------------------------------------------------------------------
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    int numberOfRunningActions() const;

    // --- scheduled calls ---------------------------------------------------------------------
    // `update(dt)` every frame.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt) { (void)dt; }
    // fn(dt) every `interval` seconds (0 = every frame), `repeat + 1` times, first after `delay`
    // (or after `interval` when delay is 0). Scheduling the same key again updates its interval.
    void schedule(std::function<void(float)> fn, const ScheduleKey& key, float interval = 0,
                  unsigned repeat = kRepeatForever, float delay = 0);
    void scheduleOnce(std::function<void(float)> fn, const ScheduleKey& key, float delay);
    void unschedule(const ScheduleKey& key);
    bool isScheduled(const ScheduleKey& key) const;
    void unscheduleAllSelectors();

    template <class T>
    void schedule(void (T::*method)(float), float interval = 0, unsigned repeat = kRepeatForever, float delay = 0) {
        T* self = static_cast<T*>(this);
        schedule([self, method](float dt) { (self->*method)(dt); }, scheduleKeyOf(method), interval, repeat, delay);
    }
    template <class T>
    void scheduleOnce(void (T::*method)(float), float delay) {
        T* self = static_cast<T*>(this);
        scheduleOnce([self, method](float dt) { (self->*method)(dt); }, scheduleKeyOf(method), delay);
    }
    template <class T>
    void unschedule(void (T::*method)(float)) { unschedule(scheduleKeyOf(method)); }
    template <class T>
    bool isScheduled(void (T::*method)(float)) const { return isScheduled(scheduleKeyOf(method)); }

    // Pauses / resumes this node's actions and scheduled calls (not its children's).
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    Scheduler& scheduler() const;
    ActionManager& actionManager() const;

    // --- drawing -----------------------------------------------------------------------------
    // Visits children with z < 0, draws itself, then the other children.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld);
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld) { (void)renderer; (void)nodeToWorld; }

    // What a scene dump shows for this node: the picture path and the text, when it has them.
    virtual std::string texturePath() const { return ""; }
    virtual std::string displayedText() const { return ""; }

protected:
    virtual void setParent(Node* parent) { m_parent = parent; }
    void detachChild(Node* child, bool cleanup);
    // Hook for subclasses that want to react to a change of displayed colour/opacity.
    virtual void updateDisplayedColor() {}

    std::vector<Node*> m_children;
    Node* m_parent = nullptr;
    int m_tag = -1;
    int m_zOrder = 0;
    unsigned m_orderOfArrival = 0;
    bool m_reorderDirty = false;
    void* m_userData = nullptr;
    RefPtr<Ref> m_userObject;

    Vec2 m_position;
    Vec2 m_anchorPoint;
    bool m_ignoreAnchor = false;
    Size m_contentSize;
    float m_scaleX = 1, m_scaleY = 1;
    float m_rotation = 0;
    bool m_visible = true;
    Color3B m_color;
    uint8_t m_opacity = 255;
    bool m_cascadeOpacity = false;
    bool m_cascadeColor = false;
    bool m_running = false;
};

} // namespace engine
