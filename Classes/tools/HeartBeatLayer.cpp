/*
 * Starts two separate tracks on a drop: a timer that fills the bar, and, if the strip ends with
 * the scanner, a glide that leads to the heart picture, its armature and a closing voice. The
 * timer does not depend on the glide, so the tool completes even when no heart is shown. The
 * patient's name, read beforehand, picks the voice clip.
 */
#include "tools/HeartBeatLayer.h"

#include <cstdio>

#include "engine/actions/Actions.h"
#include "engine/anim/Armature.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Sprite.h"
#include "kids/KSRectSprite.h"
#include "kids/KSVisibleRect.h"
#include "kids/UnLockUtil.h"
#include "treatment/Doctor.h"

using namespace engine;

bool HeartBeatLayer::init() {
    if (!initSkeleton(true)) return false;
    m_patientName = UnLockUtil::shareUnlockUtil()->getCurAnimal();
    return true;
}

void HeartBeatLayer::limitHeight() {
    // The sprite comes from the doctor, so the touch handlers store m_doctor before they call
    // this.
    kids::KSRectSprite* sprite = m_doctor ? m_doctor->m_usingSprite : nullptr;
    // The limit stands in the centred design area, where the patient and the target are:
    // on a tall screen both are higher up by the design offset.
    const float maxY = kMaxY + kids::KSVisibleRect::getDesignOffset().y;
    // With a design offset of 50 the limit is 450: a sprite at y = 480 is set back to 450 and
    // keeps its x.
    if (sprite && sprite->getPositionY() >= maxY) sprite->setPosition(sprite->getPositionX(), maxY);
}

void HeartBeatLayer::touchDown(Doctor* doctor, kids::KSSprite* sprite, Touch* touch) {
    if (doctor) m_doctor = doctor;
    // Read again at each grab, so the voice clip follows the patient who is current then.
    m_patientName = UnLockUtil::shareUnlockUtil()->getCurAnimal();
    ToolLayer::touchDown(doctor, sprite, touch);
    limitHeight();
}

void HeartBeatLayer::touchMove(Doctor* doctor, kids::KSSprite* sprite, Touch*, int) {
    if (doctor) m_doctor = doctor;
    if (sprite && sprite == m_toolSprite) limitHeight();
}

void HeartBeatLayer::touchMoveInRect(Doctor* doctor, kids::KSRectSprite*, Touch*, const Rect& rect, int) {
    if (m_isUsed) return;
    if (doctor) m_doctor = doctor;
    m_isUsed = true;
    if (m_toolSprite) m_toolSprite->interruptTouchEvent();

    // The heart shows when the scanner is the strip's last tool (the entry set up last).
    if (setupKey() == "S1_b" && m_toolSprite) {
        RefPtr<HeartBeatLayer> self(this);
        // Stops 550 below the centre of the target: a centre at y = 700 gives 150.
        m_toolSprite->runAction(Sequence::create(
            {MoveTo::create(kGlide, Vec2(rect.midX(), rect.midY() - kGlideDrop)), CallFunc::create([self] {
                 // The glide runs on the scene's sprite: the tool may have gone meanwhile.
                 if (self->getParent()) self->backTouch();
             })}));
    }
    // Counted from the drop and outside the branch above. With the 1 s glide, the heart has about
    // 3 s before the bar fills.
    scheduleOnce(&HeartBeatLayer::initPerfume, kProgressDelay);
    if (m_hasPartItems) showPartItems();
    if (m_doctor) m_doctor->dismissArrow();
}

void HeartBeatLayer::backTouch() {
    if (Sprite* picture = Sprite::create(kHeartPicture)) {
        addChild(picture, 1);
        kids::KSVisibleRect::setPosition(picture, 595, 616, kids::BorderNone, kids::BorderNone);
    } else {
        log("S1_stethoscope: cannot load %s, it is left out", kHeartPicture);
    }
    Armature* heart = loadArmature(kHeartExport, kHeartArmature);
    // Remembered apart from the armature, which actionEnd() removes while the export stays loaded
    // until the tool completes.
    m_heartLoaded = heart != nullptr;
    playSound(kHeartSound);
    if (!heart) return;
    addChild(heart, 2);
    kids::KSVisibleRect::setPosition(heart, 490, 516, kids::BorderNone, kids::BorderNone);
    heart->getAnimation()->playByIndex(0);
    heart->getAnimation()->setMovementEventListener(this, &HeartBeatLayer::actionEnd);
}

void HeartBeatLayer::initPerfume(float) {
    increaseProgress(100);
    stopLoopSound();
}

void HeartBeatLayer::actionEnd(Armature* armature, MovementEventType type, const std::string&) {
    if (type != kMovementComplete) return;
    if (armature) armature->removeFromParentAndCleanup(true);
    char voice[128];
    // A name of "cat" gives "Sound/VoiceOver/cat_normal.mp3"; a longer result is cut to fit the
    // buffer.
    std::snprintf(voice, sizeof voice, kVoiceOver, m_patientName.c_str());
    playSound(voice);
    // A heart movement shorter than about 3 s gets here before the timer and fills the bar early.
    increaseProgress(100);
}

void HeartBeatLayer::onToolCompleted() {
    if (m_heartLoaded) unloadExport(kHeartExport);
}
