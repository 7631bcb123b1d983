#pragma once
#include "tools/ToolLayer.h"

// The ultrasound scanner of the mother's check-up ("S1_b"). While it is held a
// scanner sound loops and it cannot be raised above y = 360. Dropped on its
// target it glides there, the mother smiles, the baby fades in on the scanner
// with a message and a voice-over, then the scanner goes and the bar fills.
class BrayLayer : public SpriteToolLayer {
public:
    static constexpr float kMaxY = 360;
    static constexpr float kGlide = 0.8f;
    static constexpr const char* kExport = "Image/MainGame/bg03_1/b/b/b";
    static constexpr const char* kArmature = "b";
    static constexpr const char* kHeldSound = "Sound/add_/bbb.mp3";
    static constexpr const char* kMessage = "Congratulations! It's a baby boy!";
    static constexpr const char* kFont = "Brady Bunch Remastered";
    static constexpr int kOnScannerZ = 30;

    static bool SetUp(Doctor* doctor) { return setUpTool<BrayLayer>(doctor); }
    static Trigger* create(Doctor* doctor, kids::KSRectSprite* sprite, int index) {
        return createTool<BrayLayer>(doctor, sprite, index);
    }

    BrayLayer(Doctor* doctor, kids::KSRectSprite* sprite) : SpriteToolLayer(doctor, sprite) {}

    void setup(Doctor* doctor) override { setupPartItems(doctor); }
    // The guide arrow, then the scanner sound starts looping.
    void touchDown(Doctor* doctor, kids::KSSprite* sprite, engine::Touch* touch) override;
    // Keeps the scanner at or below y = 360.
    void touchMove(Doctor* doctor, kids::KSSprite* sprite, engine::Touch* touch, int moveCount) override;
    void touchMoveInRect(Doctor* doctor, kids::KSRectSprite* sprite, engine::Touch* touch, const engine::Rect& rect,
                         int index) override;
    // The reward, and the scanner sound ends with it.
    void fixedUpdate() override;

    // End of the glide: the baby's armature fades in on the scanner, the mother smiles.
    void backTouch();
    // 2.5 s later: the message fades in beside the baby.
    void LabelView();
    // 5.5 s after the glide: the scanner goes (baby and message with it) and the bar fills.
    void endAll();
};
