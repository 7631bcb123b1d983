#pragma once
#include <string>

#include "tools/ToolLayer.h"

// The baby-care items: the diaper ("S4_diapers"), the nipple ("S4_nipple") and
// the toy ("S4_toy"). The item dragged onto the baby glides onto its place; a
// bone of the baby is shown or hidden, or pictures on the baby appear or go
// (a toy's pictures then fly back to the strip), the baby's mood changes, sounds
// and a voice-over play and the bar fills at once. Picking the diaper makes the
// baby cry until it is put on; the toy makes the baby smile, then play and laugh.
class WareLayer : public SpriteToolLayer {
public:
    static constexpr int kDefaultPartZ = 9;
    static constexpr float kGlide = 0.8f;
    static constexpr int kCleanDiaperTag = 2;
    static constexpr int kCleanDiaperZ = 10;
    static constexpr const char* kCleanDiaper = "Image/MainGame/bg03_4/diapers/diapers.png";
    static constexpr const char* kCry = "Sound/baby_cry.mp3";
    static constexpr const char* kLaugh = "Sound/baby_laugh.mp3";
    static constexpr const char* kSuck = "Sound/sucking.mp3";
    static constexpr int kVoiceOvers = 18;

    static bool SetUp(Doctor* doctor) { return setUpTool<WareLayer>(doctor); }
    static Trigger* create(Doctor* doctor, kids::KSRectSprite* sprite, int index) {
        return createTool<WareLayer>(doctor, sprite, index);
    }

    WareLayer(Doctor* doctor, kids::KSRectSprite* sprite) : SpriteToolLayer(doctor, sprite) {}

    // Hides the bone of an item still to be put on, or lays out the part pictures.
    void setup(Doctor* doctor) override;
    bool init() override;

    void touchDown(Doctor* doctor, kids::KSSprite* sprite, engine::Touch* touch) override;
    void touchUp(Doctor* doctor, kids::KSSprite* sprite, engine::Touch* touch) override;
    void touchMoveInRect(Doctor* doctor, kids::KSRectSprite* sprite, engine::Touch* touch, const engine::Rect& rect,
                         int index) override;

    // The end of the glide: the item is applied.
    void backTouch();
    // A returning toy's sucking sound.
    static void SoundSuck();
    // A returning toy has reached the strip: the baby's mood is cleared.
    static void MoveEndOf(Doctor* doctor);

    // "Sound/Voice Over/zy%d.mp3" for a number in 1..18.
    static std::string voiceOverPath(long number);
    // Scene z-order of the part layer from a "zOrder" text ({z,y}, or "empty" for 9).
    static int partLayerZ(const std::string& zOrder);

    bool m_takeOff = true;       // "takeOff" is "t"
    bool m_itemsReturn = false;  // "takeOff" is "k"

private:
    void readTakeOff(const engine::Value& entry);
    // Where the current tool's strip icon stands on the screen, in the space of `space`
    // (a returning toy aims there, 70 to its right): the strip may have been scrolled.
    engine::Vec2 stripButtonPosition(const engine::Node* space) const;
};
