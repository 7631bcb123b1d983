/*
 * Turns rubbing into progress through timers instead of the touch events themselves. Touch calls
 * set flags: touchMoveInRect raises them, touchMove clears the rubbing ones, and scheduleHair, tg
 * and RoleBabySimle read them on their own ticks. Before that, setup builds the picture layer and
 * init picks the layer to work on, whose children scheduleHair fades by index. A full bar leads
 * through fixedUpdate and progressEnd to backFromPopLayer, which sets the final opacities; an
 * early lift ends in touchUp or touchEndInRect instead.
 */
#include "tools/SpogeLayer.h"

#include <algorithm>
#include <cstdlib>

#include "engine/actions/Actions.h"
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureAnimation.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Parse.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Sprite.h"
#include "kids/KSProgressBar.h"
#include "kids/KSRectSprite.h"
#include "kids/KSSprite.h"
#include "treatment/Doctor.h"

using namespace engine;

namespace {

constexpr int kFullOpacity = 255;

// Opacity moved by `delta` and kept within 0..255 (an item never wraps round).
uint8_t opacityPlus(uint8_t opacity, int delta) {
    // The sum is made in int and clamped before the cast: 250 + 8 gives 255 and 10 - 15 gives 0,
    // where plain uint8_t arithmetic would wrap.
    return static_cast<uint8_t>(std::clamp(static_cast<int>(opacity) + delta, 0, kFullOpacity));
}

bool isShowerHead(const std::string& key) { return key == "S3_showerheads"; }

} // namespace

bool SpogeLayer::SetUp(Doctor* doctor) {
    return setUpTool<SpogeLayer>(doctor, doctor ? doctor->m_setupSprite : nullptr);
}

SpogeLayer::~SpogeLayer() = default;

// --- set-up and init -------------------------------------------------------------------------------

void SpogeLayer::setup(Doctor* doctor) {
    if (doctor) m_doctor = doctor;
    if (!m_doctor) return;
    srand48(Clock::nowSeconds());

    const Value& entry = setupConfig();
    // Every bath tool has its own part layer, pictures or not: another tool may
    // name it as the layer it works on.
    ColorLayer* layer = addPartLayer(setupKey());
    // This reads the entry at m_setupIndex; init reads OutIn again from the entry at m_CurIndex.
    m_fadeOut = entry["OutIn"].asString() == "o";

    const ValueArray& items = entry["partItems"].asArray();
    const ValueArray& rects = entry["responseRects"].asArray();
    // Pictures and rectangles pair up by index, so three pictures with two rectangles place two.
    const std::size_t n = std::min(items.size(), rects.size());
    for (std::size_t i = 0; i < n; ++i) {
        const std::string file = items[i].asString();
        Sprite* item = Sprite::create(file);
        if (!item) {
            log("%s: cannot load the part item %s, it is left out", setupKey().c_str(), file.c_str());
            continue;
        }
        if (!placePartItem(layer, item, rects[i].asString(), static_cast<int>(i))) continue;
        // Fade-in pictures start hidden, and so does the second one (the soap's foam) in either mode.
        if (!m_fadeOut || i == 1) item->setOpacity(0);
    }
}

bool SpogeLayer::init() {
    // ToolLayer::init is bypassed because it would look up the tool's own layer, while this tool
    // works on the one named by brushTarget.
    if (!kids::KSPopLayer::init()) return false;
    m_fadeOut = configText("OutIn") == "o";
    m_particleFile = configText("particle");
    m_hasParticle = !m_particleFile.empty() && m_particleFile != "empty";
    m_sound = configText("sound");
    // findPartLayer returns null without a doctor, so m_doctor is set whenever it is dereferenced
    // here. With no match, m_curPartItem stays as it was.
    if (ColorLayer* target = findPartLayer(configText("brushTarget"))) m_doctor->m_curPartItem = target;
    addProgressBar();

    tg(0);
    schedule(&SpogeLayer::tg, kSoundInterval);
    schedule(&SpogeLayer::scheduleHair, kScrubInterval);
    schedule(&SpogeLayer::RoleBabySimle, kSmileInterval);
    return true;
}

// --- the scene's calls -----------------------------------------------------------------------------

void SpogeLayer::touchDown(Doctor* doctor, kids::KSSprite*, Touch*) {
    if (m_isUsed) return;
    if (doctor) m_doctor = doctor;
    if (!m_doctor) return;
    if (kids::KSRectSprite* using_ = m_doctor->m_usingSprite; using_ && !using_->m_rects.empty()) {
        const Rect& first = using_->m_rects.front();
        m_doctor->showArrow(Vec2(first.midX(), first.midY() - 60));
    }
    const std::string key = toolKey();
    log("doctor->m_toolNames[doctor->m_CurIndex]->getCString() : %s", key.c_str());

    if (key != "S3_soap" || !m_toolSprite || m_toolSprite->getChildByTag(kSoapArmatureTag)) return;
    // The soap shows its foaming armature instead of its picture, from the first
    // pick on; the sprite belongs to the scene, so the armature stays on it.
    const std::string animation = configText("animation");
    log("%s", animation.c_str());
    Armature* foam = loadArmature(animation, configText("armature"));
    if (!foam) return;   // logged; the plain soap picture stays
    // The armature hangs on this sprite, so the picture is made transparent and the sprite itself
    // stays visible.
    m_toolSprite->setOpacity(0);
    m_toolSprite->addChild(foam, 2, kSoapArmatureTag);
    foam->getAnimation()->playByIndex(0);
}

void SpogeLayer::touchMove(Doctor*, kids::KSSprite*, Touch*, int) {
    // Both flags stay down until touchMoveInRect raises them again, which pauses the bar and the
    // sound off target. A finger resting still on the target sends no move, so its rubbing goes
    // on. m_isSmiling is left alone, so the smile lasts between strokes.
    m_inRect = false;
    m_isScrubbing = false;
}

void SpogeLayer::touchMoveInRect(Doctor* doctor, kids::KSRectSprite* sprite, Touch*, const Rect&, int) {
    if (doctor) m_doctor = doctor;
    if (!m_isUsed) {
        m_isScrubbing = true;
        m_isSmiling = true;
        kids::KSRectSprite* holder = m_toolSprite ? m_toolSprite : sprite;
        // The effect is made once and hangs on the tool sprite, so it follows the finger.
        // m_particle is a RefPtr, which keeps the pointer valid even after the effect has removed
        // itself.
        if (m_hasParticle && !m_particle && holder) {
            if (ParticleSystem* effect = ParticleSystem::create(m_particleFile)) {
                holder->addChild(effect, 1);
                effect->setAutoRemoveOnFinish(true);
                effect->setPosition(configPoint("particleLocation"));
                m_particle = effect;
            } else {
                // Logged by the particle reader; do not try again on every move.
                m_hasParticle = false;
            }
        }
    }
    if (m_doctor) m_doctor->dismissArrow();
    m_inRect = true;
}

void SpogeLayer::touchUp(Doctor*, kids::KSSprite*, Touch*) {
    if (m_isUsed) return;
    // removeTool may drop the last reference held by the scene; this one keeps the object alive
    // until the method returns.
    RefPtr<Node> keep(this);
    if (m_doctor) m_doctor->restoreMenuBntState(m_doctor->m_CurIndex);
    dropBarAndParticle(true);
    removeTool();
}

void SpogeLayer::touchEndInRect(Doctor*, kids::KSRectSprite*, Touch*, const Rect&, int) {
    RefPtr<Node> keep(this);
    // The button is restored even for a used tool, unlike in touchUp; just the removal is held
    // back, so that the reward can run to its end.
    if (m_doctor) m_doctor->restoreMenuBntState(m_doctor->m_CurIndex);
    if (m_isUsed) return;
    dropBarAndParticle(false);
    removeTool();
}

void SpogeLayer::dropBarAndParticle(bool removeBar) {
    if (m_progressBar) {
        if (removeBar) m_progressBar->removeFromParentAndCleanup(true);
        else m_progressBar->setVisible(false);
        // Cleared so that a later backFromPopLayer does not remove the same bar twice.
        m_progressBar = nullptr;
    }
    stopParticle();
    m_particle = nullptr;
}

void SpogeLayer::stopParticle() {
    if (m_particle) m_particle->stopSystem();
}

// --- rubbing ---------------------------------------------------------------------------------------

void SpogeLayer::scheduleHair(float) {
    // Without a part layer the bar does not grow either, since the step below comes after this
    // test.
    if (!m_isScrubbing || !m_doctor || !m_doctor->m_curPartItem) return;
    // At 4 per tick a full bar takes 25 ticks, or 7.5 s of rubbing.
    increaseProgress(kScrubStep);
    const bool shower = isShowerHead(toolKey());
    const auto& items = m_doctor->m_curPartItem->getChildren();
    for (std::size_t i = 0; i < items.size(); ++i) {
        Node* item = items[i];
        const uint8_t o = item->getOpacity();
        // The 25 ticks that fill the bar raise a hidden picture from 0 to 200; backFromPopLayer
        // lifts it to 255.
        if (!m_fadeOut) {
            if (o < kFullOpacity) item->setOpacity(opacityPlus(o, 8));
        } else if (i == 0) {
            // From 255 the first picture reaches 0 in 17 ticks, well before the bar is full.
            // Pictures from the third on are not changed here in this mode.
            if (o > 10) item->setOpacity(opacityPlus(o, -15));
        } else if (i == 1) {
            // Under the shower, full foam goes from 255 to 235 and then loses 12 a tick. Near the
            // bottom it swings: 24 becomes 32, which is over 30 and drops to 12.
            uint8_t next = opacityPlus(o, 8);
            // Under the shower the foam rinses away as it builds: it stays faint.
            if (shower && next > 30) next = opacityPlus(next, -20);
            item->setOpacity(next);
        }
    }
}

void SpogeLayer::tg(float) {
    if (!m_inRect) return;
    // A configured sound of "empty" passes this test and is dropped by playSound.
    if (!m_sound.empty()) playSound(m_sound);
}

void SpogeLayer::RoleBabySimle(float) {
    if (!m_isSmiling) return;
    if (Armature* patient = patientArmature()) patient->getAnimation()->play("smile");
}

// --- reward and completion -------------------------------------------------------------------------

Vec2 SpogeLayer::stripButtonPosition(const Node* space) const {
    // With no icon for the index, the tool's own position is used, so the fly-back just shifts it
    // 70 to the right.
    if (!m_doctor || m_doctor->m_CurIndex < 0 ||
        m_doctor->m_CurIndex >= static_cast<int>(m_doctor->m_iconSprites.size()))
        return m_toolSprite ? m_toolSprite->getPosition() : Vec2();
    kids::KSSprite* icon = m_doctor->m_iconSprites[static_cast<std::size_t>(m_doctor->m_CurIndex)];
    if (!icon->getParent() || !space) return icon->getPosition();
    // The icon's position is in its parent's space, so it goes through world space; that carries
    // the strip's scroll into the result.
    return space->convertToNodeSpace(icon->getParent()->convertToWorldSpace(icon->getPosition()));
}

void SpogeLayer::fixedUpdate() {
    // Raised before the touch is interrupted, so a release from here on cannot cancel the finished
    // tool.
    m_isUsed = true;
    kids::KSRectSprite* flying = m_toolSprite;
    if (m_doctor && m_doctor->m_usingSprite) m_doctor->m_usingSprite->interruptTouchEvent();
    else if (flying) flying->interruptTouchEvent();
    if (flying) {
        const Vec2 strip = stripButtonPosition(flying->getParent());
        // The flight takes 0.5 s and so ends before the 0.7 s bar jump, after which progressEnd
        // hides the sprite.
        flying->runAction(
            Spawn::create({ScaleTo::create(0.5f, 0.35f), MoveTo::create(0.5f, Vec2(strip.x + 70, strip.y))}));
    }
    playRewardParticle();
    jumpProgressBar();
    stopParticle();
    playSound(kDoneSound);
}

void SpogeLayer::progressEnd() {
    m_isSmiling = false;
    ToolLayer::progressEnd();
}

void SpogeLayer::backFromPopLayer(Doctor* doctor, int code, void*, const Vec2&) {
    if (code == kKeepCode) return;
    if (doctor) m_doctor = doctor;
    if (!m_doctor) return;
    RefPtr<Node> keep(this);

    // The pictures take their final look: washed off (the soap's foam stays
    // until the shower rinses it), or fully shown.
    const bool shower = isShowerHead(toolKey());
    if (ColorLayer* layer = m_doctor->m_curPartItem) {
        const auto& items = layer->getChildren();
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (!m_fadeOut) items[i]->setOpacity(kFullOpacity);
            else items[i]->setOpacity(i == 1 && !shower ? kFullOpacity : 0);
        }
    }
    m_doctor->completeTool(code, ToolDone);

    if (m_progressBar) {
        m_progressBar->removeFromParentAndCleanup(true);
        m_progressBar = nullptr;
    }
    // The key is tested first because configText logs a missing one, and an entry may do without
    // an animation.
    const bool hasAnimation = toolConfig().has("animation");
    const std::string animation = hasAnimation ? configText("animation") : std::string();
    removeTool();
    if (hasAnimation) unloadExport(animation);
}
