/*
 * Builds the patient's picture once, then keeps it moving through two drivers: the movement
 * listener, which restarts the idle whenever a movement completes, and a 10 s timer, which breaks
 * in with the extra movement. Both read the indices stored by playNormalAnimation, so neither runs
 * until that call is made. The armature data registered in init is given back when the layer
 * leaves the scene, and the stored names tell what to give back.
 */
#include "treatment/Role.h"

#include <cstdio>
#include <cstdlib>

#include "engine/anim/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "kids/KSVisibleRect.h"

namespace {
// The pattern must hold exactly one %s. A result longer than 1023 characters is cut, since the
// buffer also holds the closing zero.
std::string format(const char* pattern, const char* path) {
    char buf[1024];
    std::snprintf(buf, sizeof buf, pattern, path);
    return buf;
}
} // namespace

Role* Role::create(const char* path, const engine::Vec2& centre, const char* name) {
    auto* role = new Role();
    if (role->init(path, centre, name)) {
        role->autorelease();
        return role;
    }
    role->release();
    return nullptr;
}

Role::~Role() = default;

// Fails only when the base layer does. A missing armature or picture is logged and leaves an empty
// role, so m_armature must be tested before use.
bool Role::init(const char* path, const engine::Vec2& centre, const char* name) {
    if (!engine::Layer::init()) return false;
    if (!path) path = "";
    if (name) {
        m_roleName = name;
        m_texturePath = format("%s0.png", path);
        const std::string plist = format("%s0.plist", path);
        m_exportJsonPath = format("%s.ExportJson", path);
        engine::ArmatureDataManager::instance().addExport(m_texturePath, plist, m_exportJsonPath);
        m_armature = engine::Armature::create(m_roleName);
        if (m_armature) {
            addChild(m_armature, 1);
            kids::KSVisibleRect::setPosition(m_armature, centre.x, centre.y, kids::BorderNone, kids::BorderNone);
        } else {
            engine::log("Role: no armature %s in %s", m_roleName.c_str(), m_exportJsonPath.c_str());
        }
    } else {
        const std::string picture = format("%s.png", path);
        if (engine::Sprite* sprite = engine::Sprite::create(picture)) {
            addChild(sprite, 1);
            kids::KSVisibleRect::setPosition(sprite, centre.x, centre.y, kids::BorderNone, kids::BorderNone);
        } else {
            engine::log("Role: cannot load %s", picture.c_str());
        }
    }
    return true;
}

// Needs an armature; both callers test for one first.
void Role::playIdle() {
    m_armature->getAnimation()->playByIndex(m_normalIndex, -1, -1, -1, engine::ArmatureAnimation::kOwnEasing);
}

void Role::playNormalAnimation(int normal, int second, int third) {
    if (!m_armature) return;
    // Stored before playIdle, which reads m_normalIndex.
    m_normalIndex = normal;
    m_secondIndex = second;
    m_thirdIndex = third;
    playIdle();
    m_armature->getAnimation()->setMovementEventListener(this, &Role::onMovementEvent);
    schedule(&Role::playSecondAnimation, 10.0f);
}

void Role::onMovementEvent(engine::Armature*, engine::MovementEventType type, const std::string&) {
    if (type == engine::kMovementComplete && m_armature) playIdle();
}

void Role::playSecondAnimation(float) {
    // A second index of -1 turns the extra movement off even when a third is given.
    if (!m_armature || m_secondIndex == -1) return;
    engine::ArmatureAnimation* animation = m_armature->getAnimation();
    if (m_thirdIndex == -1) {
        animation->playByIndex(m_secondIndex);
        return;
    }
    double r = static_cast<double>(lrand48()) / 2147483648.0;
    animation->playByIndex(r != 0 ? m_secondIndex : m_thirdIndex);
}

bool Role::setBoneVisible(const char* bone, bool visible) {
    if (!m_armature || !bone) return false;
    engine::Bone* b = m_armature->getBone(bone);
    if (!b) return false;
    b->setOpacity(visible ? 255 : 0);
    return true;
}

void Role::onExit() {
    engine::Layer::onExit();
    releaseData();
}

void Role::releaseData() {
    engine::ArmatureDataManager& manager = engine::ArmatureDataManager::instance();
    if (!m_exportJsonPath.empty()) manager.removeExport(m_exportJsonPath);
    if (!m_roleName.empty()) manager.removeArmatureData(m_roleName);
    if (!m_texturePath.empty()) manager.removeTextureData(m_texturePath);
    // Emptied so that a second exit removes nothing.
    m_exportJsonPath.clear();
    m_roleName.clear();
    m_texturePath.clear();
}
