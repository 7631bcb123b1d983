#pragma once
#include "engine/base/Geometry.h"

class Doctor;
namespace engine {
class Node;
class Touch;
} // namespace engine
namespace kids {
class KSSprite;
class KSRectSprite;
} // namespace kids

// Tags that mark the state of a strip icon.
enum ToolsTag {
    ToolIcon = 104,       // its tool can be picked up
    ToolIconImage = 105,  // the tool picture laid on an icon
    ToolDone = 112,       // its tool has been completed
};

// What the treatment scene knows of a tool. A tool overrides the calls it
// needs; the others only write a line to the log.
class Trigger {
public:
    // The tool has just been created for a touch on its strip icon (`sprite`).
    virtual void touchDown(Doctor* doctor, kids::KSSprite* sprite, engine::Touch* touch);
    // The finger was lifted away from every target rectangle; `touch` may be null
    // (the game came back from the background while the tool was dragged).
    virtual void touchUp(Doctor* doctor, kids::KSSprite* sprite, engine::Touch* touch);
    // The finger was lifted with the tool's respond point inside rectangle `index`.
    virtual void touchEndInRect(Doctor* doctor, kids::KSRectSprite* sprite, engine::Touch* touch,
                                const engine::Rect& rect, int index);
    // The dragged tool moved outside all its rectangles.
    virtual void touchMove(Doctor* doctor, kids::KSSprite* sprite, engine::Touch* touch, int moveCount);
    // The dragged tool's respond point moved inside rectangle `index`.
    virtual void touchMoveInRect(Doctor* doctor, kids::KSRectSprite* sprite, engine::Touch* touch,
                                 const engine::Rect& rect, int index);
    // Forwarded by the scene's own backFromPopLayer while this tool is active.
    virtual void backFromPopLayer(Doctor* doctor, int code, void* data, const engine::Vec2& where);
    // The tool's layer, which the scene adds to itself.
    virtual engine::Node* getThisNode() = 0;

protected:
    // Tools are owned through their layer's reference count, never deleted as a Trigger.
    ~Trigger() = default;
};
