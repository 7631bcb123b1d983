#pragma once
#include <string>

#include "engine/anim/ArmatureAnimation.h"
#include "tools/BloodPressure.h"

namespace engine {
class Armature;
}

// The scale of the mother's check-up ("S1_weight"). Dropped on its place, the
// dragged tool gives way to the scale armature and a foot; the scale runs only
// while the player holds the foot down and pauses when it is let go. When its
// movement has played to its end the mother reacts, the bar fills and the tool
// completes.
class WeightLayer : public PressToolLayer {
public:
    static bool SetUp(Doctor* doctor) { return setUpTool<WeightLayer>(doctor); }
    static Trigger* create(Doctor* doctor, kids::KSRectSprite* sprite, int index) {
        return createTool<WeightLayer>(doctor, sprite, index);
    }

    static constexpr const char* kFootReleased = "Image/MainGame/bg03_1/weight/foot1.png";
    static constexpr const char* kFootPressed = "Image/MainGame/bg03_1/weight/foot2.png";
    static constexpr const char* kPressSound = "Sound/weight_max.mp3";

    WeightLayer(Doctor* doctor, kids::KSRectSprite* sprite) : PressToolLayer(doctor, sprite) {}

    // The modal layer and the bar; this tool has no part items.
    bool init() override { return initSkeleton(false); }
    void touchMoveInRect(Doctor* doctor, kids::KSRectSprite* sprite, engine::Touch* touch, const engine::Rect& rect,
                         int index) override;

    // The foot is pressed: the scale runs, pressed picture, the sound.
    void onSpriteClickDown(kids::KSSprite* sprite, engine::Touch* touch) override;
    // The foot's finger moves: the scale keeps running.
    void onSpriteMove(kids::KSSprite* sprite, engine::Touch* touch, int moveCount) override;
    // The foot is let go: the scale pauses.
    void onSpriteClickUp(kids::KSSprite* sprite, engine::Touch* touch) override;
    // A cancelled hold ends as a release does.
    void onSpriteTouchCancel(kids::KSSprite* sprite, engine::Touch* touch) override;

    // The scale runs (and reports the end of its movement).
    void initPerfume();
    // The foot takes touches again and the scale pauses.
    void backTouch();
    void actionEnd(engine::Armature* armature, engine::MovementEventType type, const std::string& movement);

private:
    // The movement is over: foot hidden, export unloaded, bar, the mother's "no".
    void finishWeighing();
    void endHold(kids::KSSprite* sprite);

    std::string m_animation;   // the configured export prefix
    bool m_finished = false;
};
