#pragma once
#include <string>

#include "engine/anim/ArmatureAnimation.h"
#include "tools/ToolLayer.h"

namespace engine {
class Armature;
class Sprite;
} // namespace engine

// A tool with a press part: once the tool is placed, the player presses a touch
// sprite of the tool layer (the cuff's bulb, the scale's foot) that reaches
// its touches only through the layer's forwarding. The press part takes itself
// out of the forwarding as soon as it is pressed, so new touches are swallowed
// by the layer while it is held; the touch that pressed it keeps reaching it
// (its moves, its release) until that finger is lifted, even when other fingers
// come down on the layer meanwhile.
class PressToolLayer : public SpriteToolLayer {
public:
    using SpriteToolLayer::SpriteToolLayer;

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

    // Called from onSpriteClickDown of the press part: it lets go of the
    // forwarding (and of the touch in its own dispatch entry).
    void holdPressPart();
    // The press part takes touches through the layer again.
    void releasePressPart();

    kids::KSRectSprite* m_tapSprite = nullptr;    // the press part, a child of the tool layer
    engine::Armature* m_toolArmature = nullptr;   // null again once its movement has ended

protected:
    // The id of the finger holding the press part, -1 when none.
    int m_pressTouchId = -1;

private:
    bool m_pressStarting = false;
};

// The blood-pressure cuff of the mother's check-up ("S1_sphygmomanometer").
// Dropped on the mother, the dragged tool gives way to a body and a bulb that
// slide into place beside the device armature; every tap on the bulb runs the
// armature for 1.5 s with a sound. When its movement has played to its end the
// bar fills and the tool completes.
class BloodPressure : public PressToolLayer {
public:
    static bool SetUp(Doctor* doctor) { return setUpTool<BloodPressure>(doctor); }
    static Trigger* create(Doctor* doctor, kids::KSRectSprite* sprite, int index) {
        return createTool<BloodPressure>(doctor, sprite, index);
    }

    static constexpr const char* kBulbReleased = "Image/MainGame/bg03_1/sphygmomanometer/sphygmomanometer_2.png";
    static constexpr const char* kBulbPressed = "Image/MainGame/bg03_1/sphygmomanometer/sphygmomanometer_1.png";
    static constexpr const char* kBody = "Image/MainGame/bg03_1/sphygmomanometer/sphygmomanometer.png";
    static constexpr const char* kTapSound = "Sound/tono.mp3";
    // The device export, unloaded when the movement has ended (its ".ExportJson" description).
    static constexpr const char* kExportPrefix = "Image/MainGame/bg03_1/sphygmomanometer/sph/sph";
    // The armature plays this long after each tap, starting this late.
    static constexpr float kPlayDelay = 0.2f;
    static constexpr float kPlayTime = 1.5f;

    BloodPressure(Doctor* doctor, kids::KSRectSprite* sprite) : PressToolLayer(doctor, sprite) {}

    // The modal layer and the bar; this tool has no part items.
    bool init() override { return initSkeleton(false); }
    void touchMoveInRect(Doctor* doctor, kids::KSRectSprite* sprite, engine::Touch* touch, const engine::Rect& rect,
                         int index) override;

    // A tap on the bulb: pressed picture, the sound, 0.2 s later 1.5 s of the armature.
    void onSpriteClickDown(kids::KSSprite* sprite, engine::Touch* touch) override;
    // The bulb is let go: its released picture.
    void onSpriteClickUp(kids::KSSprite* sprite, engine::Touch* touch) override;
    // A press the system cancelled ends as a release.
    void onSpriteTouchCancel(kids::KSSprite* sprite, engine::Touch* touch) override { onSpriteClickUp(sprite, touch); }

    // Start of a play window: the armature runs.
    void initPerfume();
    // End of a play window: the bulb takes taps again, the armature pauses.
    void backTouch();
    void actionEnd(engine::Armature* armature, engine::MovementEventType type, const std::string& movement);

    engine::Sprite* m_bodySprite = nullptr;   // a child of the tool layer

private:
    std::string m_animation;        // the configured export prefix
    bool m_armatureMissing = false; // the export could not be loaded
};
