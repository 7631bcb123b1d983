/*
 * Uses up a dropped tool: its sprite glides to the target, shrinks and fades there, and then the
 * bar fills. The patient's animation and the sound start at the drop, not at the end of the glide.
 */
#include "tools/MoveLayer.h"

#include <string>

#include "engine/actions/Actions.h"
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureAnimation.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "kids/KSRectSprite.h"
#include "kids/UnLockUtil.h"
#include "treatment/Doctor.h"

using namespace engine;

void MoveLayer::setup(Doctor*) {
    const std::string patient = UnLockUtil::shareUnlockUtil()->getCurAnimal();
    (void)patient;
}

void MoveLayer::touchMoveInRect(Doctor* doctor, kids::KSRectSprite*, Touch*, const Rect& rect, int) {
    if (m_isUsed) return;
    if (doctor) m_doctor = doctor;
    m_isUsed = true;
    if (m_toolSprite) {
        m_toolSprite->interruptTouchEvent();
        // The sprite is the scene's: its call-back reaches the tool only while the tool is still there.
        RefPtr<MoveLayer> self(this);
        // Runs side by side with the fade below. The fade waits out the glide, so shrinking and
        // fading cover the same kShrink seconds and backTouch() comes as both end.
        m_toolSprite->runAction(Sequence::create({MoveTo::create(kGlide, Vec2(rect.midX(), rect.midY())),
                                                  ScaleTo::create(kShrink, kShrunkScale), CallFunc::create([self] {
                                                      if (self->getParent()) self->backTouch();
                                                  })}));
        m_toolSprite->runAction(Sequence::create({DelayTime::create(kGlide), FadeOut::create(kShrink)}));
    } else {
        log("%s: no tool sprite to glide", toolKey().c_str());
        // The same total time as glide plus shrink, so the bar fills at the same moment without a
        // sprite.
        runAction(Sequence::create({DelayTime::create(kGlide + kShrink), CallFunc::create([this] { backTouch(); })}));
    }
    if (m_doctor) m_doctor->dismissArrow();
    if (Armature* patient = patientArmature()) patient->getAnimation()->play("open");
    playSound("Sound/Take_pills.mp3");
}

void MoveLayer::backTouch() {
    if (m_toolSprite) m_toolSprite->setVisible(false);
    increaseProgress(100);
}
