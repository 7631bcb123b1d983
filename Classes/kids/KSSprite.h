#pragma once
#include "engine/input/Touch.h"
#include "engine/scene/Sprite.h"

namespace kids {

class KSSpriteCallback;

// A picture that takes the touches landing on it by itself and reports them to
// one listener. It registers with the touch dispatch (priority 0, swallowing)
// while it is in the running scene, so one finger drives one sprite from
// touch-down to touch-up.
class KSSprite : public engine::Sprite, public engine::TouchDelegate {
public:
    // Null when the picture cannot be loaded.
    static KSSprite* create(const char* file, bool followTouch);

    explicit KSSprite(bool followTouch);
    ~KSSprite() override;

    void setCallback(KSSpriteCallback* cb) { m_spriteCallback = cb; }
    KSSpriteCallback* getCallback() const { return m_spriteCallback; }

    // Lets go of the touch being followed at its next move event.
    void interruptTouchEvent();
    // The check made at each move event; true when the touch was dropped.
    bool interruptTouchEvent(engine::Touch* touch);
    // Hands the running touch to `target` (added to the touches its dispatch
    // entry has claimed); with `interruptSelf` this sprite lets go at the next move.
    void handleTouchEvent(engine::TouchDelegate* target, engine::Touch* touch, bool interruptSelf);
    // Counts a move event; true on every m_frequency-th one.
    bool frequencyCount();

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

    KSSpriteCallback* m_spriteCallback = nullptr;
    bool m_followTouch;
    int m_frequency = 1;
    int m_frequencyCounter = 0;
    int m_moveCount = 0;
    bool m_interrupt = false;
    bool m_touchEnabled = true;

protected:
    // Clears the interrupt and the counters for a touch that begins on this sprite.
    void startTouch();

private:
    bool m_registered = false;
};

} // namespace kids
