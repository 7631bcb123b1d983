#pragma once
#include <string>

#include "engine/anim/ArmatureAnimation.h"
#include "tools/ToolLayer.h"

namespace engine {
class Armature;
}

// The stethoscope of the mother's check-up ("S1_stethoscope"). It cannot be
// raised above y = 400 while it is dragged. Dropped on the mother, the belly
// pictures appear; when the ultrasound scanner ends the strip the stethoscope
// glides down and a heart beats on screen with its sound. 4 s after the drop
// the bar fills; the patient's voice says all is well when the heart stops.
class HeartBeatLayer : public SpriteToolLayer {
public:
    static bool SetUp(Doctor* doctor) { return setUpTool<HeartBeatLayer>(doctor); }
    static Trigger* create(Doctor* doctor, kids::KSRectSprite* sprite, int index) {
        return createTool<HeartBeatLayer>(doctor, sprite, index);
    }

    static constexpr float kMaxY = 400;
    static constexpr float kGlide = 1.0f;
    static constexpr float kGlideDrop = 550;
    static constexpr float kProgressDelay = 4.0f;
    static constexpr const char* kHeartPicture = "Image/MainGame/bg03_1/stethoscope/heart_2.png";
    static constexpr const char* kHeartExport = "Image/MainGame/bg03_1/stethoscope/heart1/heart1";
    static constexpr const char* kHeartArmature = "heart1";
    static constexpr const char* kHeartSound = "Sound/heart_beat.mp3";
    static constexpr const char* kVoiceOver = "Sound/VoiceOver/%s_normal.mp3";

    HeartBeatLayer(Doctor* doctor, kids::KSRectSprite* sprite) : SpriteToolLayer(doctor, sprite) {}

    void setup(Doctor* doctor) override { setupPartItems(doctor); }
    bool init() override;
    void touchDown(Doctor* doctor, kids::KSSprite* sprite, engine::Touch* touch) override;
    void touchMove(Doctor* doctor, kids::KSSprite* sprite, engine::Touch* touch, int moveCount) override;
    void touchMoveInRect(Doctor* doctor, kids::KSRectSprite* sprite, engine::Touch* touch, const engine::Rect& rect,
                         int index) override;
    // The heart export goes with the tool.
    void onToolCompleted() override;

    // End of the glide: the heart picture and the beating heart.
    void backTouch();
    // 4 s after the drop: the bar fills.
    void initPerfume(float dt);
    void actionEnd(engine::Armature* armature, engine::MovementEventType type, const std::string& movement);

    std::string m_patientName;

private:
    // Keeps the scene's tool sprite at or below kMaxY.
    void limitHeight();
    bool m_heartLoaded = false;
};
