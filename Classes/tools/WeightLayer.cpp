/*
 * Runs a weighing that advances only while the player holds a foot picture. Moving the tool onto
 * the target hides it and adds the scale armature, paused at its start, and for "S1_weight" the
 * foot too. Pressing the foot resumes the animation and letting go pauses it, until its end
 * reaches finishWeighing(), which fills the bar. A missing picture or armature leads to the same
 * finish by a shorter way.
 */
#include "tools/WeightLayer.h"

#include "engine/anim/Armature.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "kids/KSRectSprite.h"
#include "kids/KSVisibleRect.h"
#include "treatment/Doctor.h"

using namespace engine;

void WeightLayer::touchMoveInRect(Doctor* doctor, kids::KSRectSprite*, Touch*, const Rect&, int) {
    if (m_isUsed) return;
    if (doctor) m_doctor = doctor;
    const Vec2 T = configPoint("TargetPoint");
    // From here on, lifting the finger no longer cancels the tool.
    m_isUsed = true;
    if (m_toolSprite) {
        m_toolSprite->interruptTouchEvent();
        m_toolSprite->setVisible(false);
    }
    if (m_doctor) m_doctor->dismissArrow();

    m_animation = configText("animation");
    m_toolArmature = loadArmature(m_animation, configText("armature"));
    if (m_toolArmature) {
        addChild(m_toolArmature, 2);
        // The animation has to be started before it can be paused and later resumed by a press.
        m_toolArmature->getAnimation()->playByIndex(0);
        m_toolArmature->getAnimation()->pause();
    }

    if (toolKey() != "S1_weight") return;
    const Vec2 offset = kids::KSVisibleRect::getDesignOffset();
    m_tapSprite = kids::KSRectSprite::create(kFootReleased, false);
    if (m_tapSprite) {
        m_tapSprite->setCallback(this);
        registerTouch(m_tapSprite);
        m_tapSprite->setAnchorPoint(Vec2(0.5f, 0.5f));
        addChild(m_tapSprite, 4);
        // Foot and scale share the same offset and target point, so they move together, the foot
        // 173 right of and 173 above the scale. With a zero offset and T (10, 20) they stand at
        // (291, 340) and (118, 167).
        m_tapSprite->setPosition(offset.x + 281 + T.x, offset.y + 320 + T.y);
    } else {
        log("S1_weight: cannot load the foot %s, the weighing is skipped", kFootReleased);
    }
    if (m_toolArmature) m_toolArmature->setPosition(offset.x + 108 + T.x, offset.y + 147 + T.y);
    showLeadHand(300, 310);
    // Without a foot there is nothing to hold: the tool finishes instead of staying modal for ever.
    if (!m_tapSprite) finishWeighing();
}

void WeightLayer::onSpriteClickDown(kids::KSSprite* sprite, Touch*) {
    // The null test matters when there is no foot: a null sprite would equal the null m_tapSprite
    // and pass.
    if (!sprite || sprite != m_tapSprite) return;
    holdPressPart();
    initPerfume();
    m_tapSprite->setTexture(std::string(kFootPressed));
    playSound(kPressSound);
}

void WeightLayer::onSpriteMove(kids::KSSprite* sprite, Touch*, int) {
    if (!sprite || sprite != m_tapSprite) return;
    initPerfume();
}

void WeightLayer::onSpriteClickUp(kids::KSSprite* sprite, Touch*) { endHold(sprite); }

void WeightLayer::onSpriteTouchCancel(kids::KSSprite* sprite, Touch*) { endHold(sprite); }

// A lifted finger and a cancelled touch both end here, so the scale cannot run on without a press.
void WeightLayer::endHold(kids::KSSprite* sprite) {
    if (!sprite || sprite != m_tapSprite) return;
    backTouch();
    m_tapSprite->setTexture(std::string(kFootReleased));
}

void WeightLayer::initPerfume() {
    if (!m_toolArmature) {
        // No scale armature to run to its end (it could not be loaded): one press
        // is the whole weighing. Once the weighing is over this does nothing.
        finishWeighing();
        return;
    }
    m_toolArmature->getAnimation()->resume();
    m_toolArmature->getAnimation()->setMovementEventListener(this, &WeightLayer::actionEnd);
}

void WeightLayer::backTouch() {
    releasePressPart();
    // Pausing keeps the place reached, so holds add up: a 2 s animation ends after holds of 0.5 s
    // and 1.5 s.
    if (m_toolArmature) m_toolArmature->getAnimation()->pause();
}

void WeightLayer::actionEnd(Armature* armature, MovementEventType type, const std::string&) {
    if (type != kMovementComplete) return;
    if (armature) armature->removeFromParentAndCleanup(true);
    // Cleared because the removal may have freed the armature; later presses then take the branch
    // without one.
    if (armature == m_toolArmature) m_toolArmature = nullptr;
    finishWeighing();
}

void WeightLayer::finishWeighing() {
    // A missing foot, a missing armature and the animation's end all lead here, and presses may
    // repeat the call; the flag lets the bar be filled once.
    if (m_finished) return;
    m_finished = true;
    if (m_tapSprite) m_tapSprite->setVisible(false);
    unloadExport(m_animation);
    m_toolArmature = nullptr;
    increaseProgress(100);
    setPatientMood(1, true, true);
}
