/*
 * Holds the life that the tools share, from reading the configuration to leaving the scene. Set-up
 * works on the entry at m_setupIndex and may build a layer of pictures; a running tool works on
 * the entry at m_CurIndex. Progress leads to fixedUpdate, which starts the reward and the bar's
 * jump; the jump ends in progressEnd, which reports to the doctor, and backFromPopLayer completes
 * and removes the tool. A release before m_isUsed is set removes it without completing. Pictures
 * and armatures that fail to load are logged and left out.
 */
#include "tools/ToolLayer.h"

#include "engine/actions/Actions.h"
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/base/Parse.h"
#include "engine/director/Director.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Sprite.h"
#include "kids/KSProgressBar.h"
#include "kids/KSRectSprite.h"
#include "kids/KSSprite.h"
#include "kids/Singleton.h"
#include "kids/SoundPlayer.h"
#include "treatment/Doctor.h"
#include "treatment/Role.h"
#include "treatment/ToolKey.h"

using namespace engine;

namespace {

SoundPlayer* sound() { return Singleton<SoundPlayer>::getInstance(); }

const Value& entryOf(const Doctor* doctor, int index) {
    // A missing doctor or an index outside the names gives the null value, so callers can read
    // fields without checking first. Otherwise the result refers into the doctor's configuration
    // and is not a copy.
    if (!doctor || index < 0 || index >= static_cast<int>(doctor->m_toolNames.size())) return Value::null();
    return doctor->m_config[doctor->m_toolNames[static_cast<std::size_t>(index)]];
}

std::string keyOf(const Doctor* doctor, int index) {
    if (!doctor || index < 0 || index >= static_cast<int>(doctor->m_toolNames.size())) return "";
    return doctor->m_toolNames[static_cast<std::size_t>(index)];
}

} // namespace

ToolLayer::ToolLayer(Doctor* doctor, kids::KSRectSprite* toolSprite)
    : kids::KSPopLayer(true), m_toolSprite(toolSprite), m_doctor(doctor) {}

ToolLayer::~ToolLayer() = default;

// --- configuration -------------------------------------------------------------------------------

std::string ToolLayer::toolKey() const { return m_doctor ? keyOf(m_doctor, m_doctor->m_CurIndex) : ""; }
std::string ToolLayer::setupKey() const { return m_doctor ? keyOf(m_doctor, m_doctor->m_setupIndex) : ""; }
const Value& ToolLayer::toolConfig() const {
    return m_doctor ? entryOf(m_doctor, m_doctor->m_CurIndex) : Value::null();
}
const Value& ToolLayer::setupConfig() const {
    return m_doctor ? entryOf(m_doctor, m_doctor->m_setupIndex) : Value::null();
}

std::string ToolLayer::configText(const char* key) const {
    const Value& entry = toolConfig();
    // The test exists for the log line: callers get the same empty string for a missing key as for
    // an empty text.
    if (!entry.has(key)) {
        log("%s: the configuration has no \"%s\"", toolKey().c_str(), key);
        return "";
    }
    return entry[key].asString();
}

Vec2 ToolLayer::configPoint(const char* key) const {
    const std::string text = configText(key);
    // A missing or empty text skips the parser and gives a default point.
    return text.empty() ? Vec2() : pointFromString(text, m_doctor ? m_doctor->m_configFile : "", toolKey() + "/" + key);
}

// --- set-up and part items -----------------------------------------------------------------------

void ToolLayer::setup(Doctor*) {}

ColorLayer* ToolLayer::addPartLayer(const std::string& key, int z) {
    if (!m_doctor) return nullptr;
    ColorLayer* layer = ColorLayer::create();
    layer->ignoreAnchorPointForPosition(true);
    layer->setPosition(0, 0);
    // The key stored here is what findPartLayer searches for; a layer without it could not be
    // found by another tool.
    layer->setUserObject(ToolKey::create(key));
    // The new layer becomes the current one at once and is also listed in m_partItems, so that
    // later tools can return to it.
    m_doctor->m_curPartItem = layer;
    m_doctor->addChild(layer, z);
    m_doctor->m_partItems.push_back(layer);
    return layer;
}

bool ToolLayer::placePartItem(ColorLayer* layer, Node* item, const std::string& rectText, int tag) {
    if (!layer || !item) return false;
    const Rect rect = rectFromString(rectText);
    // A rectangle equal to the default one counts as no place, and the item is not added.
    // Otherwise the item sits at the middle: x 100, y 200, width 40 and height 60 give (120, 230).
    if (rect == Rect()) return false;
    kids::KSVisibleRect::setPosition(item, rect.midX(), rect.midY(), kids::BorderNone, kids::BorderNone);
    layer->addChild(item, 1, tag);
    return true;
}

void ToolLayer::setupPartItems(Doctor* doctor) {
    if (doctor) m_doctor = doctor;
    const Value& entry = setupConfig();
    const ValueArray& items = entry["partItems"].asArray();
    // No pictures means no layer, and m_curPartItem keeps its earlier value. SpogeLayer::setup
    // differs here and adds a layer regardless.
    if (items.empty()) return;
    const ValueArray& rects = entry["responseRects"].asArray();
    ColorLayer* layer = addPartLayer(setupKey());
    const std::size_t n = std::min(items.size(), rects.size());
    for (std::size_t i = 0; i < n; ++i) {
        const std::string file = items[i].asString();
        Sprite* item = Sprite::create(file);
        if (!item) {
            log("%s: cannot load the part item %s, it is left out", setupKey().c_str(), file.c_str());
            continue;
        }
        // Hidden until showPartItems brings it to full opacity.
        item->setOpacity(0);
        placePartItem(layer, item, rects[i].asString(), static_cast<int>(i));
    }
}

ColorLayer* ToolLayer::findPartLayer(const std::string& key) const {
    if (!m_doctor) return nullptr;
    for (ColorLayer* layer : m_doctor->m_partItems) {
        // The user object may be absent or of another type; the cast then gives null and the layer
        // is passed over. When two layers share a key, the first one added wins.
        auto* tag = layer ? dynamic_cast<ToolKey*>(layer->getUserObject()) : nullptr;
        if (tag && tag->getString() == key) return layer;
    }
    return nullptr;
}

bool ToolLayer::lookUpPartLayer(const std::string& key) {
    // The answer and m_hasPartItems follow the configuration, not the search: with pictures
    // configured but no layer found, the result is still true and m_curPartItem is unchanged.
    if (toolConfig()["partItems"].asArray().empty()) return false;
    m_hasPartItems = true;
    if (ColorLayer* layer = findPartLayer(key.empty() ? toolKey() : key)) m_doctor->m_curPartItem = layer;
    return true;
}

void ToolLayer::showPartItems() {
    if (!m_doctor || !m_doctor->m_curPartItem) return;
    // Just the fully hidden items are raised; a partly faded one keeps its opacity.
    for (Node* item : m_doctor->m_curPartItem->getChildren())
        if (item->getOpacity() == 0) item->setOpacity(255);
}

// --- init and the progress bar -------------------------------------------------------------------

bool ToolLayer::init() { return initSkeleton(true); }

bool ToolLayer::initSkeleton(bool withPartItems) {
    if (!kids::KSPopLayer::init()) return false;
    if (withPartItems) lookUpPartLayer();
    addProgressBar();
    return true;
}

void ToolLayer::addProgressBar() {
    kids::KSProgressBar* bar = kids::KSProgressBar::create(kBarImage);
    if (!bar) {
        log("%s: cannot load the progress bar %s, the tool completes without a bar", toolKey().c_str(), kBarImage);
        return;
    }
    bar->setAnchorPoint(Vec2(0.5f, 0.5f));
    kids::KSVisibleRect::setPosition(bar, 512, 136, kids::BorderNone, kids::BorderBottom);
    // The 100 here is the same full value that increaseProgress counts to when there is no bar.
    bar->setProgressCallback(this, 100);
    addChild(bar, kBarZ);
    // The empty bar is the same picture as the fill, drawn darker behind it, so the fill reads.
    if (Sprite* background = Sprite::create(kBarImage)) {
        background->setColor(Color3B(150, 150, 160));
        bar->setBackground(background);
    }
    m_progressBar = bar;
}

void ToolLayer::increaseProgress(float amount) {
    if (m_progressBar) {
        m_progressBar->increase(amount);
        return;
    }
    // No bar to fill: count the steps here and finish as the bar would.
    if (m_valueWithoutBar >= 100) return;
    // The amount loses its fraction and is held to 0..100: 33.4 counts as 33 and -5 as 0.
    int steps = static_cast<int>(amount);
    steps = steps < 0 ? 0 : (steps > 100 ? 100 : steps);
    m_valueWithoutBar = std::min(100.0f, m_valueWithoutBar + static_cast<float>(steps));
    // Steps of 34 give 34, 68 and then 100, capped from 102. The early return above keeps later
    // steps from scheduling a second completion.
    if (m_valueWithoutBar >= 100) scheduleOnce(&ToolLayer::completeWithoutBar, 0.5f);
}

void ToolLayer::completeWithoutBar(float) { fixedUpdate(); }

// --- reward and completion -----------------------------------------------------------------------

void ToolLayer::playRewardParticle() {
    ParticleSystem* burst = ParticleSystem::create(kRewardParticle);
    if (!burst) {
        log("%s: cannot load %s, no reward particle", toolKey().c_str(), kRewardParticle);
        return;
    }
    burst->setAutoRemoveOnFinish(true);
    const Size window = Director::instance().getWinSize();
    burst->setPosition(window.width / 2, window.height / 2);
    addChild(burst, kRewardParticleZ);
}

void ToolLayer::jumpProgressBar() {
    if (!m_progressBar) {
        // With no bar to jump, the same 0.7 s passes, so the reward is seen before the tool goes.
        runAction(Sequence::create({DelayTime::create(0.7f), CallFunc::create([this] { progressEnd(); })}));
        return;
    }
    // The jump lands on the bar's own position, so it hops twice in place, 20 high. The bar is a
    // child of this layer, which ties the captured pointer to the layer's life.
    m_progressBar->runAction(Sequence::create({JumpTo::create(0.7f, m_progressBar->getPosition(), 20, 2),
                                               CallFunc::create([this] { progressEnd(); })}));
}

void ToolLayer::fixedUpdate() {
    // Nothing is completed here: the tool has to stay in the scene until the jump has called
    // progressEnd.
    playRewardParticle();
    jumpProgressBar();
    if (m_doctor) m_doctor->restoreMenuBntState(0);
    playSound(kRewardSound);
}

void ToolLayer::progressEnd() {
    if (m_toolSprite) m_toolSprite->setVisible(false);
    // Keep this last, since the doctor's answer may remove the tool.
    if (m_doctor) m_doctor->backFromPopLayer(m_doctor->m_CurIndex, nullptr, Vec2(0, 0));
}

void ToolLayer::backFromPopLayer(Doctor* doctor, int code, void*, const Vec2&) {
    if (code == kKeepCode) return;
    if (doctor) m_doctor = doctor;
    // Runs before completeTool so that overrides still find their own entry through m_CurIndex.
    onToolCompleted();
    if (m_doctor) m_doctor->completeTool(m_doctor->m_CurIndex, ToolDone);
    removeTool();
}

void ToolLayer::removeTool() {
    // The parent test makes a second call harmless. The removal may free the tool, so callers that
    // go on afterwards need their own reference.
    if (getParent()) removeFromParentAndCleanup(true);
}

// --- the scene's calls ---------------------------------------------------------------------------

void ToolLayer::touchDown(Doctor* doctor, kids::KSSprite*, Touch*) {
    stopLoopSound();
    Doctor* d = doctor ? doctor : m_doctor;
    if (d && d->m_usingSprite && !d->m_usingSprite->m_rects.empty()) {
        const Rect& first = d->m_usingSprite->m_rects.front();
        // For a rectangle centred at (300, 400) the arrow is shown at (300, 340).
        d->showArrow(Vec2(first.midX(), first.midY() - 60));
    }
}

void ToolLayer::touchUp(Doctor*, kids::KSSprite* sprite, Touch*) {
    // A used tool has to outlive the finger, because its actions and reward are still running.
    if (m_isUsed) return;
    // A different sprite skips the hint and the loop sound, yet the tool is removed all the same.
    // touchEndInRect ignores such a sprite altogether.
    if (sprite == m_toolSprite) {
        if (m_hintNode) m_hintNode->setVisible(false);
        stopLoopSound();
    }
    removeTool();
}

void ToolLayer::touchEndInRect(Doctor*, kids::KSRectSprite* sprite, Touch*, const Rect&, int) {
    if (sprite != m_toolSprite || m_isUsed) return;
    stopLoopSound();
    removeTool();
}

// --- armatures, patient, sounds, hand ------------------------------------------------------------

Armature* ToolLayer::loadArmature(const std::string& prefix, const std::string& name) const {
    if (prefix.empty() || name.empty()) {
        log("%s: no armature export or name configured", toolKey().c_str());
        return nullptr;
    }
    // The prefix yields three names: "a/b" stands for a/b0.png, a/b0.plist and a/b.ExportJson.
    // unloadExport needs the same prefix to name the same export.
    if (!ArmatureDataManager::instance().addExport(prefix + "0.png", prefix + "0.plist", prefix + ".ExportJson")) {
        log("%s: cannot load the armature export %s, the effect is left out", toolKey().c_str(), prefix.c_str());
        return nullptr;
    }
    Armature* armature = Armature::create(name);
    if (!armature) log("%s: the export %s has no armature %s", toolKey().c_str(), prefix.c_str(), name.c_str());
    return armature;
}

void ToolLayer::unloadExport(const std::string& prefix) {
    ArmatureDataManager::instance().removeExport(prefix + ".ExportJson");
}

Armature* ToolLayer::patientArmature() const {
    // Null without a doctor or a role, so callers test the result before playing a movement.
    return m_doctor && m_doctor->m_role ? m_doctor->m_role->m_armature : nullptr;
}

void ToolLayer::setPatientMood(int state, bool pending, bool now) {
    if (!m_doctor) return;
    // Both fields are stored before the play call, so it finds the new mood in place.
    m_doctor->m_roleState = state;
    m_doctor->m_rolePending = pending;
    if (now) m_doctor->DocRolePlayAmture(0);
}

void ToolLayer::playSound(const std::string& path) {
    // The configuration writes "empty" for no sound, and that word must not be taken as a file
    // name.
    if (path.empty() || path == "empty") return;
    sound()->playEffectWithName(path.c_str());
}

void ToolLayer::startLoopSound(const std::string& path) {
    if (path.empty() || path == "empty") return;
    sound()->playLoopEffectWithEffectName(path.c_str());
}

// The call names no sound, so it is not tied to the tool that started the loop.
void ToolLayer::stopLoopSound() { sound()->stopLoopEffect(); }

Node* ToolLayer::showLeadHand(float x, float y, kids::BorderType h, kids::BorderType v) {
    Sprite* hand = Sprite::create(kLeadHand);
    if (!hand) {
        log("%s: cannot load %s, no pointing hand", toolKey().c_str(), kLeadHand);
        return nullptr;
    }
    kids::KSVisibleRect::setPosition(hand, x, y, h, v);
    hand->setOpacity(0);
    addChild(hand, 20);
    // Two blinks of 0.9 s each, then the hand removes itself. The returned pointer should not be
    // used after those 1.8 s unless the caller holds a reference.
    hand->runAction(Sequence::create({FadeIn::create(0.3f), DelayTime::create(0.3f), FadeOut::create(0.3f),
                                      FadeIn::create(0.3f), DelayTime::create(0.3f), FadeOut::create(0.3f),
                                      RemoveSelf::create()}));
    return hand;
}
