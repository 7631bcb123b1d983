/*
 * Plays a timed scene once the dragged tool is dropped: a glide, an armature fading in, a message,
 * then the end that fills the bar. Each stage is reached through an action queued earlier, on the
 * tool sprite or on the armature attached to it. When one of these is missing the tool layer runs
 * the same delays, so the tool still completes.
 */
#include "tools/BrayLayer.h"

#include <string>

#include "engine/actions/Actions.h"
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureAnimation.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Label.h"
#include "kids/KSRectSprite.h"
#include "treatment/Doctor.h"

using namespace engine;

namespace {

// A call-back on a node of the scene (the scanner, the baby on it) that reaches
// the tool only while the tool is still in the scene.
template <class F>
CallFunc* whileInScene(BrayLayer* tool, F fn) {
    // The reference keeps the tool alive for as long as the action exists, which makes the parent
    // check valid even after the tool has left the scene.
    RefPtr<BrayLayer> self(tool);
    return CallFunc::create([self, fn] {
        if (self->getParent()) fn(self.get());
    });
}

} // namespace

void BrayLayer::touchDown(Doctor* doctor, kids::KSSprite* sprite, Touch* touch) {
    ToolLayer::touchDown(doctor, sprite, touch);
    startLoopSound(kHeldSound);
}

void BrayLayer::touchMove(Doctor*, kids::KSSprite* sprite, Touch*, int) {
    if (!m_toolSprite || sprite != m_toolSprite) return;
    const Vec2 p = m_toolSprite->getPosition();
    // Only the height is pinned, x still follows the finger: (200, 410) becomes (200, 360).
    if (p.y >= kMaxY) m_toolSprite->setPosition(p.x, kMaxY);
}

void BrayLayer::touchMoveInRect(Doctor* doctor, kids::KSRectSprite*, Touch*, const Rect& rect, int) {
    if (m_isUsed) return;
    if (doctor) m_doctor = doctor;
    m_isUsed = true;
    if (m_toolSprite) {
        m_toolSprite->interruptTouchEvent();
        m_toolSprite->runAction(Sequence::create({MoveTo::create(kGlide, Vec2(rect.midX(), rect.midY())),
                                                  whileInScene(this, [](BrayLayer* t) { t->backTouch(); })}));
    } else {
        log("%s: no tool sprite to glide", toolKey().c_str());
        // Waits as long as the glide would take. The action runs on the tool itself, so it needs
        // no check for the scene.
        runAction(Sequence::create({DelayTime::create(kGlide), CallFunc::create([this] { backTouch(); })}));
    }
    if (m_hasPartItems) showPartItems();
    if (m_doctor) m_doctor->dismissArrow();
}

void BrayLayer::backTouch() {
    Armature* baby = loadArmature(kExport, kArmature);
    if (baby) baby->getAnimation()->playByIndex(0);
    if (Armature* patient = patientArmature()) patient->getAnimation()->play("smile1");

    auto labelView = [this] { return whileInScene(this, [](BrayLayer* t) { t->LabelView(); }); };
    auto endAllCall = [this] { return whileInScene(this, [](BrayLayer* t) { t->endAll(); }); };
    if (baby && m_toolSprite) {
        const Size s = m_toolSprite->getContentSize();
        baby->setOpacity(0);
        // Relative to the scanner, as the baby becomes its child: a scanner of 200 x 100 puts it
        // at (250, 550).
        baby->setPosition(150 + s.width / 2, 500 + s.height / 2);
        m_toolSprite->addChild(baby, kOnScannerZ);
        // 1 s of fading and 1.5 s of waiting bring the message at 2.5 s, and 3 s more the end at
        // 5.5 s, equal to the other branch.
        baby->runAction(Sequence::create({FadeIn::create(1), DelayTime::create(1.5f), labelView(),
                                          DelayTime::create(3), endAllCall()}));
    } else {
        // No baby to show: the message and the end keep their times, on the tool layer.
        runAction(Sequence::create({DelayTime::create(2.5f), labelView(), DelayTime::create(3), endAllCall()}));
    }
    playSound("Sound/bbb.mp3");
    playSound("Sound/voiceover/vo_06.mp3");
}

void BrayLayer::LabelView() {
    if (m_toolSprite) {
        Label* label = Label::create(kMessage, kFont, 50);
        const Size s = m_toolSprite->getContentSize();
        label->setOpacity(0);
        label->setColor(Color3B(255, 199, 187));
        label->setPosition(100 + s.width / 2, 650 + s.height / 2);
        m_toolSprite->addChild(label, kOnScannerZ);
        label->runAction(FadeIn::create(1));
    }
    playSound("Sound/voiceover/po_03.mp3");
}

void BrayLayer::endAll() {
    // Hiding the sprite also hides the baby and the label, which are its children.
    if (m_toolSprite) m_toolSprite->setVisible(false);
    increaseProgress(100);
    unloadExport(kExport);
}

void BrayLayer::fixedUpdate() {
    ToolLayer::fixedUpdate();
    stopLoopSound();
}
