/*
 * Runs a drop-and-wait tool as a chain of timed actions. touchMoveInRect starts it: the tool
 * sprite glides and rests while armature, sounds and patient movement run alongside, and backTouch
 * then fills the bar in one step. The tool key picks the variant, and the milk skips AddArmtion
 * with its three readings. Completion comes back through onToolCompleted.
 */
#include "tools/ThermometerLayer.h"

#include <cstdio>

#include "engine/actions/Actions.h"
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureAnimation.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "kids/KSRectSprite.h"
#include "kids/Singleton.h"
#include "kids/SoundPlayer.h"
#include "treatment/Doctor.h"
#include "treatment/Role.h"

using namespace engine;

namespace {

constexpr float kGlide = 0.6f;
constexpr float kRest = 3.5f;
constexpr float kSoundUpInterval = 1.1666666f;

// An action call-back on a node of the scene (the tool sprite, an armature on
// it) that reaches this tool only while the tool is still in the scene.
template <class F>
CallFunc* whileInScene(ThermometerLayer* tool, F fn) {
    // The captured RefPtr keeps the tool alive as long as the action exists, so asking for its
    // parent is valid even after removeTool; a missing parent then means the call is skipped.
    RefPtr<ThermometerLayer> self(tool);
    return CallFunc::create([self, fn] {
        if (self->getParent()) fn(self.get());
    });
}

} // namespace

void ThermometerLayer::touchMoveInRect(Doctor* doctor, kids::KSRectSprite*, Touch*, const Rect& rect, int) {
    if (m_isUsed) return;
    if (doctor) m_doctor = doctor;
    m_isUsed = true;
    const std::string key = toolKey();

    m_animation = configText("animation");
    m_armatureName = configText("armature");
    log("%s", m_animation.c_str());

    if (m_toolSprite) {
        m_toolSprite->interruptTouchEvent();
        const Vec2 offset = configPoint("animationTargetPoint");
        // The offset counts from the middle of the hit rectangle: a middle of (300, 200) and an
        // offset of (10, -20) rest the tool at (310, 180).
        const Vec2 rest(rect.midX() + offset.x, rect.midY() + offset.y);
        if (key == "S4_milk") {
            m_toolSprite->runAction(Sequence::create({MoveTo::create(kGlide, rest), DelayTime::create(kRest),
                                                      whileInScene(this, [](ThermometerLayer* t) { t->backTouch(); })}));
        } else {
            // AddArmtion takes no time in the sequence, so backTouch comes 4.1 s after the drop,
            // as it does for the milk.
            m_toolSprite->runAction(Sequence::create({MoveTo::create(kGlide, rest),
                                                      whileInScene(this, [](ThermometerLayer* t) { t->AddArmtion(); }),
                                                      DelayTime::create(kRest),
                                                      whileInScene(this, [](ThermometerLayer* t) { t->backTouch(); })}));
        }
    } else {
        log("%s: no tool sprite to glide", key.c_str());
    }

    Armature* patient = patientArmature();
    if (key != "S3_thermometer" && patient) patient->getAnimation()->playByIndex(2);
    if (key == "S4_milk" && m_doctor && m_doctor->m_role) {
        if (patient) patient->getAnimation()->playByIndex(2);
        // These call-backs capture nothing, so they can run on the role even when the tool has
        // gone.
        m_doctor->m_role->runAction(Sequence::create(
            {DelayTime::create(1), CallFunc::create([] { playSound("Sound/swallow_1.mp3"); }), DelayTime::create(1),
             CallFunc::create([] { playSound("Sound/swallow_2.mp3"); })}));
    }
    // The mother's thermometer gets its armature after the glide, from AddArmtion.
    if (key != "S1_thermometer") {
        if (Armature* armature = addEffectArmature()) m_toolArmature = armature;
    }
    if (m_hasPartItems) showPartItems();

    // Two repeats after the first call make three sounds, about 1.17, 2.33 and 3.5 s after the
    // drop, all before backTouch.
    schedule(&ThermometerLayer::SoundUp, kSoundUpInterval, 2, kSoundUpInterval);
    if (m_doctor) m_doctor->dismissArrow();
}

Armature* ThermometerLayer::addEffectArmature() {
    if (!m_toolSprite) return nullptr;
    Armature* armature = loadArmature(m_animation, m_armatureName);
    if (!armature) return nullptr;
    m_toolSprite->addChild(armature, 1);
    armature->getAnimation()->playByIndex(0);
    return armature;
}

void ThermometerLayer::AddArmtion() {
    Armature* armature = addEffectArmature();
    if (armature) m_toolArmature = armature;
    // Numbering restarts here, so the readings play tem01, tem02 and tem03.
    m_soundIndex = 1;
    // The readings ride on the armature; without one they still play, from the tool layer.
    Node* carrier = armature ? static_cast<Node*>(armature) : static_cast<Node*>(this);
    auto reading = [this] { return whileInScene(this, [](ThermometerLayer* t) { t->PlaySoundEffet(); }); };
    // The readings fall 0.1, 1.1 and 2.1 s after the glide, inside the 3.5 s rest.
    carrier->runAction(Sequence::create({DelayTime::create(0.1f), reading(), DelayTime::create(1), reading(),
                                         DelayTime::create(1), reading()}));
}

void ThermometerLayer::PlaySoundEffet() {
    char path[32];
    std::snprintf(path, sizeof path, "Sound/tem%02d.mp3", m_soundIndex);
    playSound(path);
    ++m_soundIndex;
}

void ThermometerLayer::backTouch() {
    // One step of 100 fills the bar, which starts the reward and completion.
    increaseProgress(100);
    if (m_toolSprite) m_toolSprite->setVisible(false);
    const std::string exportPath = m_animation + ".ExportJson";
    log("expt: %s", exportPath.c_str());
    unloadExport(m_animation);
}

void ThermometerLayer::SoundUp(float) { playSound(configText("sound")); }

void ThermometerLayer::onToolCompleted() {
    // This reads the entry at m_CurIndex, so it has to run before completeTool, as
    // ToolLayer::backFromPopLayer does.
    const std::string bone = configText("targetBone");
    if (bone.empty() || bone == "empty") return;
    if (!m_doctor || !m_doctor->m_role || !m_doctor->m_role->setBoneVisible(bone.c_str(), false))
        log("%s: the patient has no bone %s to hide", toolKey().c_str(), bone.c_str());
}
