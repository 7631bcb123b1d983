/*
 * Builds a node's bones from loaded armature data, then poses and draws them. Each frame update()
 * passes the time to the animation, which sets the bones' poses and calls back
 * updateBoneTransforms(); draw() then paints the bones in their draw order. m_bones keeps the
 * data's order, which transforms rely on, while m_drawOrder is a scratch list refilled on each
 * draw.
 */
#include "engine/anim/Armature.h"

#include <algorithm>

#include "engine/anim/ArmatureDataManager.h"
#include "engine/base/Log.h"

namespace engine {

Armature* Armature::create(const std::string& name) {
    Armature* armature = new Armature();
    if (!armature->initWithName(name)) {
        armature->release();
        return nullptr;
    }
    armature->autorelease();
    return armature;
}

Armature::Armature() : m_animation(std::make_unique<ArmatureAnimation>(this)) {}

Armature::~Armature() = default;

bool Armature::initWithName(const std::string& name) {
    if (!init()) return false;
    ArmatureDataManager& store = ArmatureDataManager::instance();
    m_data = store.armatureData(name);
    if (!m_data) {
        log("Armature %s: no armature of that name is loaded (was its export added?)", name.c_str());
        return false;
    }
    m_name = name;
    store.reloadPurgedSheet(name);
    for (const auto& data : m_data->bones) {
        // Only bones already made are found here, so a parent has to come before its children in
        // the data. A bone whose parent is not found is created without one.
        auto parent = m_boneByName.find(data.parent);
        Bone* bone = Bone::create(data, parent == m_boneByName.end() ? nullptr : parent->second);
        if (!bone) continue;
        // m_bones holds the reference; the map's raw pointer is good for as long as the bone stays
        // in this list.
        m_bones.emplace_back(bone);
        m_boneByName[data.name] = bone;
    }
    m_animation->setAnimationData(store.animationData(name));
    // Gives the bones transforms before any movement has been played.
    updateBoneTransforms();
    return true;
}

Bone* Armature::getBone(const std::string& name) const {
    auto it = m_boneByName.find(name);
    return it == m_boneByName.end() ? nullptr : it->second;
}

std::vector<Bone*> Armature::getBones() const {
    std::vector<Bone*> out;
    out.reserve(m_bones.size());
    for (const auto& b : m_bones) out.push_back(b.get());
    return out;
}

void Armature::updateBoneTransforms() {
    // Parents come first in m_bones, so each bone finds its parent's transform ready.
    for (auto& bone : m_bones) bone->updateArmatureTransform();
}

Rect Armature::boundingBoxInArmature() const {
    Rect box;
    bool any = false;
    for (const auto& bone : m_bones) {
        Rect r;
        if (!bone->displayRectInArmature(r)) continue;
        // The first box is taken as it is: joining it with the empty starting box could pull the
        // armature's origin into the result.
        box = any ? box.unionWith(r) : r;
        any = true;
    }
    return box;
}

void Armature::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void Armature::update(float dt) {
    // A listener may remove this armature; it lives until the frame's work here is done.
    RefPtr<Armature> keep(this);
    m_animation->update(dt);
}

void Armature::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    m_drawOrder.clear();
    for (const auto& bone : m_bones) m_drawOrder.push_back(bone.get());
    // A stable insertion sort: the order rarely changes between frames, and it needs no buffer.
    for (std::size_t i = 1; i < m_drawOrder.size(); ++i) {
        Bone* bone = m_drawOrder[i];
        std::size_t j = i;
        // The strict comparison leaves bones of equal order as they were: orders 2, 0, 2, 1 become
        // 0, 1, 2, 2, with the two 2s still in data order.
        for (; j > 0 && bone->drawOrder() < m_drawOrder[j - 1]->drawOrder(); --j) m_drawOrder[j] = m_drawOrder[j - 1];
        m_drawOrder[j] = bone;
    }
    const Color3B color = getDisplayedColor();
    const uint8_t opacity = getDisplayedOpacity();
    for (Bone* bone : m_drawOrder) bone->drawDisplay(renderer, nodeToWorld, color, opacity);
}

} // namespace engine
