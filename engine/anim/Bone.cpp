/*
 * Builds a bone with one sprite per picture display, turns its rest values and current pose into a
 * transform to armature space, and draws the display the pose selects. A new pose takes effect on
 * the transform only after updateArmatureTransform, which reads the parent's stored result, so
 * parents must be updated before their children. Visibility, opacity and colour are instead
 * gathered up the parent chain each time they are asked for.
 */
#include "engine/anim/Bone.h"

#include <cmath>

#include "engine/anim/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/render/SpriteFrameCache.h"

namespace engine {

Bone* Bone::create(const BoneData& data, Bone* parent) {
    Bone* bone = new Bone();
    if (!bone->initWithData(data, parent)) {
        bone->release();
        return nullptr;
    }
    bone->autorelease();
    return bone;
}

bool Bone::initWithData(const BoneData& data, Bone* parent) {
    if (!init()) return false;
    m_name = data.name;
    m_parentBone = parent;
    m_rest = data.rest;
    m_restZ = data.z;
    // A bone without displays starts at -1, for which displaySprite gives null, so nothing is
    // drawn.
    m_pose.displayIndex = data.displays.empty() ? -1 : 0;
    const ArmatureDataManager& store = ArmatureDataManager::instance();
    for (const auto& d : data.displays) {
        Display display;
        display.skin = d.skin;
        if (d.displayType == 0 && !d.name.empty()) {
            if (SpriteFrameCache::instance().hasSpriteFrame(d.name)) {
                display.sprite = Sprite::createWithSpriteFrameName(d.name);
            } else {
                log("Armature bone %s: no sprite frame %s; that display shows nothing", m_name.c_str(), d.name.c_str());
            }
            if (display.sprite) {
                std::string textureName = d.name;
                const std::string png = ".png";
                // Pivots are stored without the extension: "head.png" is looked up as "head". A
                // name that is just ".png" is left whole.
                if (textureName.size() > png.size() &&
                    textureName.compare(textureName.size() - png.size(), png.size(), png) == 0)
                    textureName.resize(textureName.size() - png.size());
                const TextureData* pivot = store.textureData(textureName);
                display.sprite->setAnchorPoint(pivot ? Vec2(pivot->pivotX, pivot->pivotY) : Vec2(0.5f, 0.5f));
                // The sprite stays at the bone's origin; the skin's placement is applied in
                // displayTransform.
                display.sprite->setPosition(0, 0);
            }
        }
        // Added even without a sprite, so that positions here keep matching the display indexes of
        // the key frames.
        m_displays.push_back(std::move(display));
    }
    updateArmatureTransform();
    return true;
}

// With unit scales and kX == kY == a quarter turn, a = 0, b = -1, c = 1 and d = 0: the x axis ends
// up pointing down, which is clockwise with y up.
AffineTransform Bone::toAffine(const BoneTransform& t) {
    AffineTransform m;
    m.a = t.cX * std::cos(t.kY);
    m.b = -t.cX * std::sin(t.kY);
    m.c = t.cY * std::sin(t.kX);
    m.d = t.cY * std::cos(t.kX);
    m.tx = t.x;
    m.ty = t.y;
    return m;
}

// Positions and turns add while scales multiply: rest x 10 with offset 5 gives 15, rest scale 2
// with factor 0.5 gives 1.
void Bone::updateArmatureTransform() {
    BoneTransform local;
    local.x = m_rest.x + m_pose.offset.x;
    local.y = m_rest.y + m_pose.offset.y;
    local.cX = m_rest.cX * m_pose.offset.cX;
    local.cY = m_rest.cY * m_pose.offset.cY;
    local.kX = m_rest.kX + m_pose.offset.kX;
    local.kY = m_rest.kY + m_pose.offset.kY;
    AffineTransform t = toAffine(local);
    m_armatureTransform = m_parentBone ? t.concat(m_parentBone->m_armatureTransform) : t;
}

bool Bone::isShown() const {
    for (const Bone* b = this; b; b = b->m_parentBone)
        if (!b->isVisible()) return false;
    return true;
}

uint8_t Bone::chainOpacity() const {
    unsigned value = 255;
    // Each step divides by 255 and rounds down: two bones at 128 give 128, then 128 * 128 / 255 =
    // 64.
    for (const Bone* b = this; b; b = b->m_parentBone) value = value * b->getOpacity() / 255;
    return static_cast<uint8_t>(value);
}

Color3B Bone::chainColor() const {
    unsigned r = 255, g = 255, bl = 255;
    for (const Bone* b = this; b; b = b->m_parentBone) {
        r = r * b->getColor().r / 255;
        g = g * b->getColor().g / 255;
        bl = bl * b->getColor().b / 255;
    }
    return Color3B(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(bl));
}

Sprite* Bone::displaySprite(int index) const {
    if (index < 0 || index >= displayCount()) return nullptr;
    return m_displays[static_cast<std::size_t>(index)].sprite.get();
}

// The index must be in range and its sprite present; both callers check that through displaySprite
// first.
AffineTransform Bone::displayTransform(int index) const {
    const Display& d = m_displays[static_cast<std::size_t>(index)];
    return d.sprite->nodeToParentTransform().concat(toAffine(d.skin));
}

bool Bone::displayRectInArmature(Rect& out) const {
    Sprite* sprite = displaySprite(m_pose.displayIndex);
    if (!sprite || !isShown()) return false;
    const Size& size = sprite->getContentSize();
    // Transforms apply left to right: picture to bone, then bone to armature. `out` is left alone
    // when false is returned.
    out = displayTransform(m_pose.displayIndex).concat(m_armatureTransform).apply(Rect(0, 0, size.width, size.height));
    return true;
}

void Bone::drawDisplay(Renderer& renderer, const AffineTransform& armatureToWorld, const Color3B& armatureColor,
                       uint8_t armatureOpacity) {
    Sprite* sprite = displaySprite(m_pose.displayIndex);
    if (!sprite || !isShown()) return;
    const Color3B chain = chainColor();
    const Color4B& key = m_pose.color;
    // Multiplies key frame, bone chain and armature values in unsigned, as the products exceed a
    // byte: 200, 128, 128 gives 100, then 50.
    auto mul = [](unsigned a, unsigned b, unsigned c) { return static_cast<uint8_t>(a * b / 255 * c / 255); };
    // Set anew at each draw, so a colour or opacity put on the sprite from elsewhere does not
    // last.
    sprite->setColor(Color3B(mul(key.r, chain.r, armatureColor.r), mul(key.g, chain.g, armatureColor.g),
                             mul(key.b, chain.b, armatureColor.b)));
    sprite->setOpacity(mul(key.a, chainOpacity(), armatureOpacity));
    sprite->draw(renderer, displayTransform(m_pose.displayIndex).concat(m_armatureTransform).concat(armatureToWorld));
}

} // namespace engine
