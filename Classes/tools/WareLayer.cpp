/*
 * Applies a baby-care item in one glide, either by switching a bone of the baby or by showing or
 * hiding pictures laid out on it beforehand. setup() runs on a throw-away instance while the scene
 * is built and leaves its result in the scene, so the instance made at pick-up reads the
 * configuration again in init(). After that touchDown sets the mood, touchMoveInRect starts the
 * glide once, and backTouch applies the item and fills the bar. The item animations that last
 * longer than the tool run on scene nodes and reach only the scene.
 */
#include "tools/WareLayer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/actions/Actions.h"
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureAnimation.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Parse.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Sprite.h"
#include "kids/KSRectSprite.h"
#include "kids/KSSprite.h"
#include "tools/TestEffectAction.h"
#include "treatment/Doctor.h"
#include "treatment/Role.h"

using namespace engine;

namespace {

// "No value" comes in two forms, a blank text and the word "empty"; both must skip the bone and
// give the default z-order.
bool isNone(const std::string& text) { return text.empty() || text == "empty"; }

// A call-back on a node of the scene that reaches this tool only while the tool
// is still in the scene (the glide may outlive a tool taken out early).
template <class F>
CallFunc* whileInScene(WareLayer* tool, F fn) {
    // The held reference keeps the tool's memory valid until the action is dropped; the parent
    // test then tells a tool still in play from one already taken out.
    RefPtr<WareLayer> self(tool);
    return CallFunc::create([self, fn] {
        if (self->getParent()) fn(self.get());
    });
}

} // namespace

// --- set-up and init -------------------------------------------------------------------------------

void WareLayer::readTakeOff(const Value& entry) {
    // "t" takes something off the baby, "k" puts pictures on and later sends them to the strip,
    // and other texts leave both flags false: put on, and stay.
    const std::string takeOff = entry["takeOff"].asString();
    m_itemsReturn = takeOff == "k";
    m_takeOff = takeOff == "t";
}

int WareLayer::partLayerZ(const std::string& zOrder) {
    if (isNone(zOrder)) return kDefaultPartZ;
    // Only x counts and its fraction is dropped, so "{12.7,0}" gives 12.
    return static_cast<int>(std::trunc(pointFromString(zOrder).x));
}

void WareLayer::setup(Doctor* doctor) {
    if (doctor) m_doctor = doctor;
    if (!m_doctor) return;
    const Value& entry = setupConfig();
    const std::string key = setupKey();
    const int z = partLayerZ(entry["zOrder"].asString());
    // Must come before the bone and the pictures, since m_takeOff decides whether they start
    // hidden.
    readTakeOff(entry);

    const std::string bone = entry["bone"].asString();
    if (!isNone(bone)) {
        // An item with a bone shows or hides that bone; it has no pictures.
        if (!m_takeOff && (!m_doctor->m_role || !m_doctor->m_role->setBoneVisible(bone.c_str(), false)))
            log("%s: the patient has no bone %s to hide", key.c_str(), bone.c_str());
        // A bone wins over pictures: an entry with both gets no part layer, and init() makes the
        // same test.
        return;
    }

    const ValueArray& items = entry["partItems"].asArray();
    if (items.empty()) return;
    const ValueArray& rects = entry["responseRects"].asArray();
    ColorLayer* layer = addPartLayer(key, z);
    const std::string armatureName = entry["amture"].asString();
    // An item needs a rectangle to stand in, so three items with two rectangles lay out only the
    // first two.
    const std::size_t n = std::min(items.size(), rects.size());
    for (std::size_t i = 0; i < n; ++i) {
        const std::string file = items[i].asString();
        Node* item = nullptr;
        if (file.find(".png") != std::string::npos) {
            item = Sprite::create(file);
        } else if (Armature* armature = loadArmature(file, armatureName)) {
            armature->getAnimation()->playByIndex(0);
            item = armature;
        }
        if (!item) {
            log("%s: cannot load the part item %s, it is left out", key.c_str(), file.c_str());
            continue;
        }
        // The tag is the index in the configured list, so skipped items leave gaps and do not
        // shift later tags.
        if (!placePartItem(layer, item, rects[i].asString(), static_cast<int>(i))) continue;
        if (!m_takeOff) item->setOpacity(0);   // waits to be put on
    }
}

bool WareLayer::init() {
    // Starts the plain modal layer instead of calling initSkeleton, so that the part layer is
    // looked up only for an entry without a bone. For a bone item m_hasPartItems stays false and
    // backTouch skips the pictures.
    if (!kids::KSPopLayer::init()) return false;
    // Seeds lrand48, which picks the voice-over in backTouch.
    srand48(Clock::nowSeconds());
    const Value& entry = toolConfig();
    readTakeOff(entry);
    if (isNone(entry["bone"].asString()) && !entry["partItems"].asArray().empty()) {
        m_hasPartItems = true;
        if (ColorLayer* layer = findPartLayer(toolKey())) m_doctor->m_curPartItem = layer;
    }
    addProgressBar();
    return true;
}

// --- the scene's calls -----------------------------------------------------------------------------

void WareLayer::touchDown(Doctor* doctor, kids::KSSprite* sprite, Touch* touch) {
    if (doctor) m_doctor = doctor;
    ToolLayer::touchDown(doctor, sprite, touch);
    const std::string key = toolKey();
    if (key == "S4_diapers") {
        setPatientMood(3, true, true);   // cries until the clean diaper is on
        startLoopSound(kCry);
    } else if (key == "S4_toy") {
        setPatientMood(2, true, true);
    }
}

void WareLayer::touchMoveInRect(Doctor* doctor, kids::KSRectSprite*, Touch*, const Rect& rect, int) {
    // Only the first move inside a rectangle starts the glide. The same flag keeps touchUp from
    // cancelling the tool while the glide runs.
    if (m_isUsed) return;
    if (doctor) m_doctor = doctor;
    m_isUsed = true;
    const std::string key = toolKey();
    if (m_toolSprite) {
        m_toolSprite->interruptTouchEvent();
        m_toolSprite->runAction(Sequence::create({MoveTo::create(kGlide, Vec2(rect.midX(), rect.midY())),
                                                  whileInScene(this, [](WareLayer* t) { t->backTouch(); })}));
    } else {
        log("%s: no tool sprite to glide", key.c_str());
        backTouch();
    }
    if (key == "S4_nipple") {
        if (Armature* patient = patientArmature()) patient->getAnimation()->play("open");
    } else if (key == "S4_diapers") {
        setPatientMood(5, false, false);
        stopLoopSound();
    }
    if (m_doctor) m_doctor->dismissArrow();
}

void WareLayer::touchUp(Doctor* doctor, kids::KSSprite* sprite, Touch* touch) {
    // The base call may take the layer out of the scene, and the scene's reference may be the last
    // one; this one keeps the tool alive for the key look-up and mood reset below.
    RefPtr<Node> keep(this);
    if (!m_isUsed) ToolLayer::touchUp(doctor, sprite, touch);
    const std::string key = toolKey();
    if (key == "S4_diapers") {
        setPatientMood(5, false, false);
        stopLoopSound();
    } else if (key == "S4_toy") {
        setPatientMood(5, false, false);
    }
}

// --- applied ---------------------------------------------------------------------------------------

Vec2 WareLayer::stripButtonPosition(const Node* space) const {
    // Without a valid current icon the answer is (0, 0); with five icons, index 5 already counts
    // as out of range.
    if (!m_doctor || m_doctor->m_CurIndex < 0 ||
        m_doctor->m_CurIndex >= static_cast<int>(m_doctor->m_iconSprites.size()))
        return Vec2();
    kids::KSSprite* icon = m_doctor->m_iconSprites[static_cast<std::size_t>(m_doctor->m_CurIndex)];
    if (!icon->getParent() || !space) return icon->getPosition();
    // The icon's position is relative to its own parent, so it goes through world space to include
    // that parent's scroll offset.
    return space->convertToNodeSpace(icon->getParent()->convertToWorldSpace(icon->getPosition()));
}

void WareLayer::SoundSuck() { playSound(kSuck); }

void WareLayer::MoveEndOf(Doctor* doctor) {
    if (!doctor) return;
    doctor->m_roleState = 5;
    doctor->m_rolePending = false;
}

std::string WareLayer::voiceOverPath(long number) {
    // 48 is enough for any 64-bit number: 19 characters before it, at most 20 for it, 4 after it
    // and the closing zero make 44.
    char path[48];
    std::snprintf(path, sizeof path, "Sound/Voice Over/zy%ld.mp3", number);
    return path;
}

void WareLayer::backTouch() {
    if (!m_doctor) return;
    Doctor* doctor = m_doctor;
    const std::string key = toolKey();
    const Value& entry = toolConfig();
    if (m_toolSprite) m_toolSprite->setVisible(false);

    if (key == "S4_nipple") {
        setPatientMood(2, true, false);   // the scene's next mood tick makes the baby smile
    } else if (key == "S4_toy") {
        setPatientMood(4, true, true);
        // Run by the scene, not by the tool, so the three laughs follow one another even after the
        // tool is gone.
        doctor->runAction(Sequence::create(
            {TestEffectAction::create(kLaugh), TestEffectAction::create(kLaugh), TestEffectAction::create(kLaugh)}));
    }
    playSound(configText("sound"));

    const std::string bone = entry["bone"].asString();
    if (!isNone(bone)) {
        // The reverse of the state left by setup(): "t" hides a bone that was visible, other
        // values show the one hidden there.
        if (!doctor->m_role || !doctor->m_role->setBoneVisible(bone.c_str(), !m_takeOff))
            log("%s: the patient has no bone %s", key.c_str(), bone.c_str());
    }

    if (m_hasPartItems && doctor->m_curPartItem) {
        // Worked out in the part layer's space, because the items are its children and MoveTo uses
        // their parent's coordinates.
        const Vec2 strip = stripButtonPosition(doctor->m_curPartItem);
        // The items' own actions run on the scene's part layer and outlive this
        // tool, so their call-backs reach only the scene.
        auto endOfReturn = [doctor] { MoveEndOf(doctor); };
        for (Node* item : doctor->m_curPartItem->getChildren()) {
            item->setOpacity(m_takeOff ? 0 : 255);
            if (key == "S4_diapers") {
                if (Sprite* clean = Sprite::create(kCleanDiaper)) {
                    kids::KSVisibleRect::setPosition(clean, 402, 402, kids::BorderNone, kids::BorderNone);
                    doctor->addChild(clean, kCleanDiaperZ, kCleanDiaperTag);
                } else {
                    log("%s: cannot load %s, no clean diaper shown", key.c_str(), kCleanDiaper);
                }
            }
            if (m_itemsReturn) {
                auto suck = [] { SoundSuck(); };
                // The sucking sound plays at 1 s and 3 s, the item shrinks and flies from 5 s to
                // 5.5 s, fades until 5.7 s, and then the mood is cleared. With the icon at (200,
                // 60) it lands at (270, 60).
                item->runAction(Sequence::create(
                    {DelayTime::create(1), CallFunc::create(suck), DelayTime::create(2), CallFunc::create(suck),
                     DelayTime::create(2),
                     Spawn::create({MoveTo::create(0.5f, Vec2(strip.x + 70, strip.y)), ScaleTo::create(0.5f, 0.3f)}),
                     FadeOut::create(0.2f), CallFunc::create(endOfReturn)}));
            }
        }
    }

    // The remainder is 0 to 17 and the files count from 1, so 35 leaves 17 and plays number 18.
    playSound(voiceOverPath(lrand48() % kVoiceOvers + 1));
    // Equals the bar's threshold of 100, so one application fills it and starts the reward.
    increaseProgress(100);
}
