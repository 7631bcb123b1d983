#pragma once

namespace engine {
class Touch;
}

namespace kids {

class KSSprite;

// Listener of a touch sprite: the sprite only reports what the finger does,
// the listener decides what it means.
class KSSpriteCallback {
public:
    virtual ~KSSpriteCallback() = default;
    // A touch began on the sprite.
    virtual void onSpriteClickDown(KSSprite* sprite, engine::Touch* touch) = 0;
    // The touch moved; `moveCount` counts these calls during the current touch, from 1.
    virtual void onSpriteMove(KSSprite* sprite, engine::Touch* touch, int moveCount) = 0;
    // The touch ended.
    virtual void onSpriteClickUp(KSSprite* sprite, engine::Touch* touch) = 0;
    // The system cancelled the touch.
    virtual void onSpriteTouchCancel(KSSprite* sprite, engine::Touch* touch) = 0;
    virtual const char* getName() { return "Empty"; }
};

} // namespace kids
