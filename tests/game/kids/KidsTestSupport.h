#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/input/Touch.h"
#include "kids/KSRectSprite.h"
#include "kids/KSSprite.h"
#include "kids/KSSpriteCallback.h"
#include "kids/MoveInRectCallback.h"
#include "support/Harness.h"

namespace kidstest {

// A 64 x 64 picture, anchored at its centre.
inline std::string disc() { return mbtest::fixture("render/disc.png"); }

// Writes down every report of the sprites it listens to, as "name:event".
// Hooks let a test act from inside a callback, as scenes and tools do.
struct Journal : kids::KSSpriteCallback, kids::MoveInRectCallback {
    std::vector<std::string> events;
    std::function<void(kids::KSSprite*, engine::Touch*)> onDown;
    std::function<void(kids::KSSprite*, engine::Touch*, int)> onMove;
    std::function<void(kids::KSSprite*, engine::Touch*)> onUp;

    static std::string nameOf(kids::KSSprite* s) { return s->getTag() >= 0 ? std::to_string(s->getTag()) : "?"; }

    void onSpriteClickDown(kids::KSSprite* s, engine::Touch* t) override {
        events.push_back(nameOf(s) + ":down");
        if (onDown) onDown(s, t);
    }
    void onSpriteMove(kids::KSSprite* s, engine::Touch* t, int moveCount) override {
        events.push_back(nameOf(s) + ":move " + std::to_string(moveCount));
        if (onMove) onMove(s, t, moveCount);
    }
    void onSpriteClickUp(kids::KSSprite* s, engine::Touch* t) override {
        events.push_back(nameOf(s) + ":up");
        if (onUp) onUp(s, t);
    }
    void onSpriteTouchCancel(kids::KSSprite* s, engine::Touch*) override { events.push_back(nameOf(s) + ":cancel"); }
    void moveInRect(kids::KSRectSprite* s, engine::Touch*, const engine::Rect&, int index) override {
        events.push_back(nameOf(s) + ":inrect " + std::to_string(index));
    }
    void touchEndInRect(kids::KSRectSprite* s, engine::Touch*, const engine::Rect&, int index) override {
        events.push_back(nameOf(s) + ":endinrect " + std::to_string(index));
    }
};

// A plain delegate under everything: records the touches that get past the sprites.
struct Floor : engine::TouchDelegate {
    std::vector<std::string>* events = nullptr;
    bool onTouchBegan(engine::Touch*) override {
        events->push_back("floor:began");
        return true;
    }
    void onTouchMoved(engine::Touch*) override { events->push_back("floor:moved"); }
    void onTouchEnded(engine::Touch*) override { events->push_back("floor:ended"); }
};

} // namespace kidstest
