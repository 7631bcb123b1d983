/*
 * Swaps the dropped tool for a tappable shaker and turns presses on it into progress. The drop
 * builds the shaker once and registers it for touches; after that a press puffs particles, feeds
 * the bar and sets the patient's mood, while a release just restores the picture. When the bar is
 * full, fixedUpdate makes it jump, and progressEnd follows from there.
 */
#include "tools/PowterPressure.h"

#include <string>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "kids/KSProgressBar.h"
#include "kids/KSRectSprite.h"
#include "kids/KSVisibleRect.h"
#include "treatment/Doctor.h"

using namespace engine;

namespace {

// The shaker from the tool's picture; when the picture is missing a plain box of
// the shaker's size stands in, so the powder can still be used.
kids::KSRectSprite* makeShaker(const std::string& file, const std::string& key) {
    if (kids::KSRectSprite* shaker = kids::KSRectSprite::create(file.c_str(), false)) return shaker;
    log("%s: cannot load the shaker picture %s, an empty box stands in", key.c_str(), file.c_str());
    auto* shaker = new kids::KSRectSprite(false);
    shaker->init();
    shaker->setContentSize(Size(110, 170));
    shaker->autorelease();
    return shaker;
}

void setPicture(kids::KSSprite* sprite, const char* file) {
    if (!sprite->setTexture(std::string(file))) log("S4_powder: cannot load the shaker picture %s", file);
}

} // namespace

void PowterPressure::touchMoveInRect(Doctor* doctor, kids::KSRectSprite*, Touch*, const Rect&, int) {
    // Further moves over the target must not build a second shaker. ToolLayer's touchUp and
    // touchEndInRect also return early on this flag.
    if (m_isUsed) return;
    if (doctor) m_doctor = doctor;
    const Vec2 target = configPoint("TargetPoint");
    m_isUsed = true;
    Vec2 start;
    if (m_toolSprite) {
        m_toolSprite->interruptTouchEvent();
        m_toolSprite->setVisible(false);
        start = m_toolSprite->getPosition();
    }
    if (m_doctor) m_doctor->dismissArrow();

    kids::KSRectSprite* shaker = makeShaker(configText("img"), toolKey());
    m_tapSprite = shaker;
    shaker->setCallback(this);
    registerTouch(shaker);
    addChild(shaker, kShakerZ);
    shaker->setAnchorPoint(Vec2(0.5f, 0.5f));
    shaker->setPosition(start);

    const Vec2 offset = kids::KSVisibleRect::getDesignOffset();
    // The configured point is an offset from the fixed spot: (10, 20) ends the slide at (648, 583)
    // plus the design offset.
    shaker->runAction(MoveTo::create(kSlide, Vec2(offset.x + kSpotX + target.x, offset.y + kSpotY + target.y)));
    showLeadHand(kSpotX + offset.x, kSpotY + offset.y, kids::BorderAbsoluteX, kids::BorderBottom);
}

void PowterPressure::onSpriteClickDown(kids::KSSprite* sprite, Touch*) {
    if (!m_tapSprite || sprite != m_tapSprite) return;
    m_tapSprite->interruptTouchEvent();
    // A press during the slide stops the shaker where it is, so the puff below starts from a
    // settled position.
    m_tapSprite->stopAllActions();
    setPicture(m_tapSprite, kPressed);

    if (ParticleSystem* puff = ParticleSystem::create(kPuffParticle)) {
        puff->setAutoRemoveOnFinish(true);
        const Vec2 p = m_tapSprite->getPosition();
        kids::KSVisibleRect::setPosition(puff, p.x - 60, p.y - 100, kids::BorderAbsoluteX, kids::BorderAbsoluteY);
        addChild(puff, kPuffZ);
    } else {
        log("%s: cannot load %s, no puff", toolKey().c_str(), kPuffParticle);
    }
    // Three puffs of 34 make 102 and pass the 100 the bar needs; steps of 33 would stop at 99.
    increaseProgress(kPuffAmount);
    playSound(kPuffSound);

    ++m_puffCount;
    // The first puff shows its mood at once; the third just stores one, with nothing pending.
    if (m_puffCount == 1) setPatientMood(2, true, true);    // the baby smiles
    else if (m_puffCount == 3) setPatientMood(5, false, false);
}

void PowterPressure::onSpriteClickUp(kids::KSSprite* sprite, Touch*) {
    if (!m_tapSprite || sprite != m_tapSprite) return;
    if (holdsTouch(m_tapSprite)) return;   // another finger still holds the shaker
    setPicture(m_tapSprite, kReleased);
}

void PowterPressure::fixedUpdate() {
    jumpProgressBar();
    if (m_doctor) m_doctor->restoreMenuBntState(0);
}

