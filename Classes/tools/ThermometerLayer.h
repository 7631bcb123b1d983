#pragma once
#include <string>

#include "tools/ToolLayer.h"

namespace engine {
class Armature;
}

// The thermometers ("S1_thermometer" for the mother, "S3_thermometer" in the
// bath) and the milk bottle ("S4_milk"): dropped on the patient, the tool glides
// to its resting place, its armature plays (with the temperature read out, or
// the baby swallowing), it stays 3.5 s, the bar fills and the tool completes.
class ThermometerLayer : public SpriteToolLayer {
public:
    static bool SetUp(Doctor* doctor) { return setUpTool<ThermometerLayer>(doctor); }
    static Trigger* create(Doctor* doctor, kids::KSRectSprite* sprite, int index) {
        return createTool<ThermometerLayer>(doctor, sprite, index);
    }

    ThermometerLayer(Doctor* doctor, kids::KSRectSprite* sprite) : SpriteToolLayer(doctor, sprite) {}

    void setup(Doctor* doctor) override { setupPartItems(doctor); }
    void touchMoveInRect(Doctor* doctor, kids::KSRectSprite* sprite, engine::Touch* touch, const engine::Rect& rect,
                         int index) override;
    // Hides the configured "targetBone" of the patient.
    void onToolCompleted() override;

    // The thermometers, when the glide ends: the (second) effect armature and the three readings.
    void AddArmtion();
    // "Sound/tem%02d.mp3" with m_soundIndex, then the next number.
    void PlaySoundEffet();
    // 3.5 s after the glide: the bar fills, the tool sprite goes, the export is unloaded.
    void backTouch();
    // The configured "sound" (three times, 1.17 s apart).
    void SoundUp(float dt);

    engine::Armature* m_toolArmature = nullptr;   // the last effect armature, a child of the tool sprite
    int m_soundIndex = 0;

private:
    // Loads the configured export and puts its armature on the tool sprite, playing movement 0.
    engine::Armature* addEffectArmature();

    std::string m_animation;   // export prefix, read when the tool reaches its target
    std::string m_armatureName;
};
