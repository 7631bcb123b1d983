/*
 * Runs a tool that is worked by repeated taps. The base class ties one finger to a press part that
 * has left the layer's forwarding; the cuff builds its pieces on the first drop and plays its
 * armature in short windows, one for each accepted tap. Between windows the armature is paused,
 * not rewound, so taps add up until the movement completes and fills the bar. A missing armature
 * or bulb leads to the same full bar by a shorter way.
 */
#include "tools/BloodPressure.h"

#include "engine/actions/Actions.h"
#include "engine/anim/Armature.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Sprite.h"
#include "kids/KSRectSprite.h"
#include "kids/KSVisibleRect.h"
#include "treatment/Doctor.h"

using namespace engine;

// --- the press part's touches --------------------------------------------------------------------

bool PressToolLayer::onTouchBegan(Touch* touch) {
    // Handling the touch can run callbacks that take this layer away; the reference keeps the
    // members read afterwards valid.
    RefPtr<PressToolLayer> keep(this);
    // Cleared before the dispatch so that only a holdPressPart() made during this very touch ties
    // the finger to the press part.
    m_pressStarting = false;
    const bool claimed = kids::KSPopLayer::onTouchBegan(touch);
    // The press part claimed this touch and left the forwarding while doing so:
    // the rest of this touch is still its own.
    if (m_pressStarting && m_tapSprite && touch) m_pressTouchId = touch->getID();
    m_pressStarting = false;
    return claimed;
}

void PressToolLayer::onTouchMoved(Touch* touch) {
    // Matched by finger id: the press part is no longer registered, so its moves must be handed
    // over directly, while other fingers take the normal way.
    if (touch && touch->getID() == m_pressTouchId && m_tapSprite) {
        RefPtr<PressToolLayer> keep(this);
        m_tapSprite->onTouchMoved(touch);
        return;
    }
    kids::KSPopLayer::onTouchMoved(touch);
}

void PressToolLayer::onTouchEnded(Touch* touch) {
    if (touch && touch->getID() == m_pressTouchId && m_tapSprite) {
        RefPtr<PressToolLayer> keep(this);
        // Cleared before the call, so code run by the release already finds no finger holding the
        // press part.
        m_pressTouchId = -1;
        m_tapSprite->onTouchEnded(touch);
        return;
    }
    kids::KSPopLayer::onTouchEnded(touch);
}

void PressToolLayer::onTouchCancelled(Touch* touch) {
    if (touch && touch->getID() == m_pressTouchId && m_tapSprite) {
        RefPtr<PressToolLayer> keep(this);
        m_pressTouchId = -1;
        m_tapSprite->onTouchCancelled(touch);
        return;
    }
    kids::KSPopLayer::onTouchCancelled(touch);
}

void PressToolLayer::holdPressPart() {
    if (!m_tapSprite) return;
    m_tapSprite->interruptTouchEvent();
    unRegisterTouch(m_tapSprite);
    // Read by onTouchBegan once the dispatch returns; the touch itself is not known here, so the
    // id is stored there.
    m_pressStarting = true;
}

void PressToolLayer::releasePressPart() {
    if (m_tapSprite) registerTouch(m_tapSprite);
}

// --- the cuff ------------------------------------------------------------------------------------

void BloodPressure::touchMoveInRect(Doctor* doctor, kids::KSRectSprite*, Touch*, const Rect&, int) {
    // One drop builds everything; a second one would add another armature, body and bulb.
    if (m_isUsed) return;
    if (doctor) m_doctor = doctor;
    const Vec2 T = configPoint("TargetPoint");
    m_isUsed = true;
    if (m_toolSprite) {
        m_toolSprite->interruptTouchEvent();
        // Hidden but kept, because its position is still needed below as the start of the slide.
        m_toolSprite->setVisible(false);
    }
    if (m_doctor) m_doctor->dismissArrow();

    const Vec2 offset = kids::KSVisibleRect::getDesignOffset();
    m_animation = configText("animation");
    m_toolArmature = loadArmature(m_animation, configText("armature"));
    if (m_toolArmature) {
        addChild(m_toolArmature, 200);
        m_toolArmature->setPosition(offset.x + 50, offset.y + 400);
        m_toolArmature->getAnimation()->playByIndex(0);
        // Played and paused at once: the armature shows its start and has a movement that
        // initPerfume() can resume.
        m_toolArmature->getAnimation()->pause();
    } else {
        // A flag of its own, since m_toolArmature also turns null when the movement has ended and
        // backTouch() must tell the two cases apart.
        m_armatureMissing = true;
    }

    if (toolKey() != "S1_sphygmomanometer") return;
    const Vec2 start = m_toolSprite ? m_toolSprite->getPosition() : Vec2(offset.x + 384, offset.y + 512);
    m_tapSprite = kids::KSRectSprite::create(kBulbReleased, false);
    if (m_tapSprite) {
        m_tapSprite->setCallback(this);
        registerTouch(m_tapSprite);
        m_tapSprite->setAnchorPoint(Vec2(0.5f, 0.5f));
        m_tapSprite->setPosition(start);
        addChild(m_tapSprite, 5);
        // The target point shifts bulb and body alike, so the bulb ends 25.5 right of the body and
        // 102 lower. With T = (10, -20) the bulb stops at offset + (636.5, 241) and the body at
        // offset + (611, 343).
        m_tapSprite->runAction(MoveTo::create(0.5f, Vec2(offset.x + 626.5f + T.x, offset.y + 261 + T.y)));
    } else {
        log("S1_sphygmomanometer: cannot load the bulb %s, the measurement is skipped", kBulbReleased);
    }
    m_bodySprite = Sprite::create(kBody);
    if (m_bodySprite) {
        m_bodySprite->setAnchorPoint(Vec2(0.5f, 0.5f));
        m_bodySprite->setPosition(start);
        addChild(m_bodySprite, 4);
        m_bodySprite->runAction(MoveTo::create(0.5f, Vec2(offset.x + 601 + T.x, offset.y + 363 + T.y)));
    } else {
        log("S1_sphygmomanometer: cannot load the body %s, it is left out", kBody);
    }
    showLeadHand(680, 250);
    // Without a bulb nothing could be tapped: the tool finishes instead of staying modal for ever.
    if (!m_tapSprite) {
        // Without taps the armature is never resumed, so actionEnd() will not come to unload the
        // export.
        if (m_toolArmature) unloadExport(m_animation);
        increaseProgress(100);
    }
}

void BloodPressure::onSpriteClickDown(kids::KSSprite* sprite, Touch*) {
    if (!sprite || sprite != m_tapSprite) return;
    // Taken out of the forwarding until backTouch(), so that play windows cannot overlap. A
    // movement of 4 s needs three taps: 1.5 s, 3 s, and the end within the third window.
    holdPressPart();
    m_tapSprite->setTexture(std::string(kBulbPressed));
    playSound(kTapSound);
    m_tapSprite->runAction(Sequence::create({DelayTime::create(kPlayDelay), CallFunc::create([this] { initPerfume(); }),
                                             DelayTime::create(kPlayTime), CallFunc::create([this] { backTouch(); })}));
}

void BloodPressure::onSpriteClickUp(kids::KSSprite* sprite, Touch*) {
    if (!sprite || sprite != m_tapSprite) return;
    m_tapSprite->setTexture(std::string(kBulbReleased));
}

void BloodPressure::initPerfume() {
    // Null after a failed load or once the movement has ended; the window then passes without
    // playing.
    if (!m_toolArmature) return;
    m_toolArmature->getAnimation()->resume();
    m_toolArmature->getAnimation()->setMovementEventListener(this, &BloodPressure::actionEnd);
}

void BloodPressure::backTouch() {
    releasePressPart();
    if (m_toolArmature) m_toolArmature->getAnimation()->pause();
    // No device armature to play to its end: one tap is the whole measurement.
    if (m_armatureMissing) increaseProgress(100);
}

void BloodPressure::actionEnd(Armature* armature, MovementEventType type, const std::string&) {
    if (type != kMovementComplete) return;
    if (armature) armature->removeFromParentAndCleanup(true);
    // The movement can end inside a play window whose backTouch() is still to come; the null keeps
    // that call from pausing an armature already removed.
    if (armature == m_toolArmature) m_toolArmature = nullptr;
    unloadExport(kExportPrefix);
    // A differently named export is the one this tool loaded: it goes as well.
    if (!m_animation.empty() && m_animation != kExportPrefix) unloadExport(m_animation);
    increaseProgress(100);
}
