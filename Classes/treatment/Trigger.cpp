/*
 * Default handlers for the calls a tool may leave out. Each logs one line and touches none of its
 * arguments, so a null touch or sprite does no harm here. getThisNode has no default: a tool
 * without a layer cannot be instantiated.
 */
#include "treatment/Trigger.h"

#include "engine/base/Log.h"

void Trigger::touchDown(Doctor*, kids::KSSprite*, engine::Touch*) {
    engine::log("Haven't define touchDown func in child class.");
}

void Trigger::touchUp(Doctor*, kids::KSSprite*, engine::Touch*) {
    engine::log("Haven't define touchUp func in child class.");
}

void Trigger::touchEndInRect(Doctor*, kids::KSRectSprite*, engine::Touch*, const engine::Rect&, int) {
    engine::log("Haven't define touchEndInRect func in child class.");
}

void Trigger::touchMove(Doctor*, kids::KSSprite*, engine::Touch*, int) {
    engine::log("Haven't define touchMove func in child class.");
}

void Trigger::touchMoveInRect(Doctor*, kids::KSRectSprite*, engine::Touch*, const engine::Rect&, int) {
    engine::log("Haven't define touchMoveInRect func in child class.");
}

void Trigger::backFromPopLayer(Doctor*, int, void*, const engine::Vec2&) {
    engine::log("Haven't define backFromPopLayer func in child class.");
}
