#pragma once
#include "tools/ToolLayer.h"

// The vitamin of the mother's check-up ("S1_vitamin"). Dropped on its target it
// glides there, then shrinks and fades away while the mother opens her mouth
// with a pill-taking sound, and the bar fills.
class MoveLayer : public SpriteToolLayer {
public:
    static constexpr float kGlide = 0.8f;
    static constexpr float kShrink = 0.5f;
    static constexpr float kShrunkScale = 0.3f;

    static bool SetUp(Doctor* doctor) { return setUpTool<MoveLayer>(doctor); }
    static Trigger* create(Doctor* doctor, kids::KSRectSprite* sprite, int index) {
        return createTool<MoveLayer>(doctor, sprite, index);
    }

    MoveLayer(Doctor* doctor, kids::KSRectSprite* sprite) : SpriteToolLayer(doctor, sprite) {}

    // Looks at the current patient only; the vitamin is the same for everyone.
    void setup(Doctor* doctor) override;
    bool init() override { return initSkeleton(false); }
    void touchMoveInRect(Doctor* doctor, kids::KSRectSprite* sprite, engine::Touch* touch, const engine::Rect& rect,
                         int index) override;

    // 1.3 s after the drop: the vitamin is gone and the bar fills.
    void backTouch();
};
