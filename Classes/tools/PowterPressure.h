#pragma once

#include "tools/ToolLayer.h"

namespace engine {
class TouchDelegate;
}

// The talcum powder of the baby's care ("S4_powder"). Dropped on its target, the
// dragged tool gives way to a shaker that slides to its spot while a hand blinks
// there; every tap on the shaker puffs powder with a sound and fills a third of
// the bar. The baby smiles from the first puff; the third fills the bar and the
// tool completes, without the other tools' reward particle and sound.
class PowterPressure : public SpriteToolLayer {
public:
    static constexpr const char* kPressed = "Image/MainGame/bg03_4/talcum_powder/talcum_powder1.png";
    static constexpr const char* kReleased = "Image/MainGame/bg03_4/talcum_powder/talcum_powder.png";
    static constexpr const char* kPuffParticle = "Particle/S3_Perfume.plist";
    static constexpr const char* kPuffSound = "Sound/penwu.mp3";
    static constexpr float kSpotX = 638;
    static constexpr float kSpotY = 563;
    static constexpr float kSlide = 0.5f;
    static constexpr float kPuffAmount = 34;
    static constexpr int kShakerZ = 4;
    static constexpr int kPuffZ = 140;

    static bool SetUp(Doctor* doctor) { return setUpTool<PowterPressure>(doctor); }
    static Trigger* create(Doctor* doctor, kids::KSRectSprite* sprite, int index) {
        return createTool<PowterPressure>(doctor, sprite, index);
    }

    PowterPressure(Doctor* doctor, kids::KSRectSprite* sprite) : SpriteToolLayer(doctor, sprite) {}

    bool init() override { return initSkeleton(false); }
    // The powder reached its target: the shaker takes its place.
    void touchMoveInRect(Doctor* doctor, kids::KSRectSprite* sprite, engine::Touch* touch, const engine::Rect& rect,
                         int index) override;
    // The bar is full: it jumps and the tool completes; no particle, no sound.
    void fixedUpdate() override;

    // A tap on the shaker: a puff, a third of the bar, the baby's mood.
    void onSpriteClickDown(kids::KSSprite* sprite, engine::Touch* touch) override;
    // The shaker is let go: its released picture again.
    void onSpriteClickUp(kids::KSSprite* sprite, engine::Touch* touch) override;
    // A press the system cancelled ends as a release.
    void onSpriteTouchCancel(kids::KSSprite* sprite, engine::Touch* touch) override { onSpriteClickUp(sprite, touch); }

    kids::KSRectSprite* m_tapSprite = nullptr;   // the shaker, a child of the tool layer
    int m_puffCount = 0;                         // taps on the shaker so far
};
