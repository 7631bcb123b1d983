#pragma once
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/particles/ParticleSystem.h"
#include "tools/ToolLayer.h"

// The bath's scrubbing tools: the soap ("S3_soap"), the shower head
// ("S3_showerheads") and the towel ("S3_towel"). The child keeps rubbing the
// tool over the baby; while it rests on a target rectangle the bar grows, the
// pictures on the baby fade out (dirt washed off) or in (a clean shine), the
// tool's particle effect runs, its sound repeats and the baby smiles. A full bar
// sends the tool back to the strip and completes it; lifting the finger before
// that cancels it, and the pictures keep what they reached.
class SpogeLayer : public ToolLayer {
public:
    // Tag of the soap's foam armature on the tool sprite (added once per scene).
    static constexpr int kSoapArmatureTag = 88;
    // The bar grows by 4 of its 100 steps on every 0.3 s tick of rubbing.
    static constexpr float kScrubStep = 4;
    static constexpr float kScrubInterval = 0.3f;
    static constexpr float kSoundInterval = 0.5f;
    static constexpr float kSmileInterval = 2.0f;
    static constexpr const char* kDoneSound = "Sound/particle/bigstars.mp3";

    static bool SetUp(Doctor* doctor);
    static Trigger* create(Doctor* doctor, kids::KSRectSprite* sprite, int index) {
        return createTool<SpogeLayer>(doctor, sprite, index);
    }

    SpogeLayer(Doctor* doctor, kids::KSRectSprite* sprite) : ToolLayer(doctor, sprite) {}
    ~SpogeLayer() override;

    // The tool's part layer (even without pictures) and its pictures.
    void setup(Doctor* doctor) override;
    bool init() override;

    void touchDown(Doctor* doctor, kids::KSSprite* sprite, engine::Touch* touch) override;
    void touchUp(Doctor* doctor, kids::KSSprite* sprite, engine::Touch* touch) override;
    void touchEndInRect(Doctor* doctor, kids::KSRectSprite* sprite, engine::Touch* touch, const engine::Rect& rect,
                        int index) override;
    void touchMove(Doctor* doctor, kids::KSSprite* sprite, engine::Touch* touch, int moveCount) override;
    void touchMoveInRect(Doctor* doctor, kids::KSRectSprite* sprite, engine::Touch* touch, const engine::Rect& rect,
                         int index) override;
    void backFromPopLayer(Doctor* doctor, int code, void* data, const engine::Vec2& where) override;

    // The bar is full: the tool flies back to the strip and the reward plays.
    void fixedUpdate() override;
    void progressEnd() override;

    // Every 0.3 s while rubbing: the bar grows and the pictures fade.
    void scheduleHair(float dt);
    // Every 0.5 s (and once at init): the tool's sound while it is on a rectangle.
    void tg(float dt);
    // Every 2 s: the baby smiles once the rubbing has begun.
    void RoleBabySimle(float dt);

    bool m_fadeOut = true;
    bool m_inRect = false;
    bool m_hasParticle = false;
    engine::RefPtr<engine::ParticleSystem> m_particle;
    bool m_isScrubbing = false;
    bool m_isSmiling = false;

private:
    // Takes the bar away (removed, or only hidden) and stops the particle effect.
    void dropBarAndParticle(bool removeBar);
    void stopParticle();
    // Where the current tool's strip icon stands on the screen, in the space of `space`
    // (the fly-back aims there, 70 to its right): the strip may have been scrolled.
    engine::Vec2 stripButtonPosition(const engine::Node* space) const;

    std::string m_sound;          // "sound", read once at init
    std::string m_particleFile;   // "particle", read once at init
};
