#pragma once
#include <string>
#include <vector>

#include "engine/anim/ArmatureData.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

class Renderer;

// What a movement sets on a bone at a moment: the key-frame offsets from the
// rest pose (positions and turns added, scales multiplied), the display shown
// (-1: none), the z added to the rest z and the display's colour and opacity.
struct BonePose {
    BoneTransform offset;
    int displayIndex = 0;
    int z = 0;
    Color4B color{255, 255, 255, 255};
};

// One bone of an armature. Its node opacity, colour and visibility are the
// game's own switches: they multiply into what the movement sets and reach the
// bone's child bones too. Bones are not children in the node tree; their
// armature draws them, in the order of their z.
class Bone : public Node {
public:
    // `parent` is the parent bone (null for a root bone); its displays come from
    // the sprite frame cache, pivoted by the data manager's texture data.
    static Bone* create(const BoneData& data, Bone* parent);

    const std::string& getName() const { return m_name; }
    Bone* getParentBone() const { return m_parentBone; }

    // --- pose --------------------------------------------------------------------------------
    const BonePose& pose() const { return m_pose; }
    void setPose(const BonePose& pose) { m_pose = pose; }
    const BoneTransform& restTransform() const { return m_rest; }
    // Display index shown now (-1 none).
    int displayIndex() const { return m_pose.displayIndex; }
    // Rest z plus the movement's z: the order bones are drawn in.
    int drawOrder() const { return m_restZ + m_pose.z; }
    // Bone space to armature space, as of the last pose (parents first).
    const AffineTransform& armatureTransform() const { return m_armatureTransform; }
    void updateArmatureTransform();

    // --- the game's switches, with those of the parent bones ---------------------------------
    bool isShown() const;           // this bone and every parent bone visible
    uint8_t chainOpacity() const;   // own opacity times the parent bones'
    Color3B chainColor() const;

    // --- displays ----------------------------------------------------------------------------
    int displayCount() const { return static_cast<int>(m_displays.size()); }
    // The sprite of a display (null for an index out of range or a picture that is missing).
    Sprite* displaySprite(int index) const;
    // The display's corners' box in armature space; false when nothing is shown.
    bool displayRectInArmature(Rect& out) const;
    // Draws the current display, if any is shown, under `armatureToWorld`.
    void drawDisplay(Renderer& renderer, const AffineTransform& armatureToWorld, const Color3B& armatureColor,
                     uint8_t armatureOpacity);

    // The transform a BoneTransform stands for (scale, then skew/turn, then move).
    static AffineTransform toAffine(const BoneTransform& t);

private:
    Bone() = default;
    bool initWithData(const BoneData& data, Bone* parent);
    AffineTransform displayTransform(int index) const;   // picture space to bone space

    struct Display {
        RefPtr<Sprite> sprite;
        BoneTransform skin;
    };
    std::string m_name;
    Bone* m_parentBone = nullptr;   // owned by the same armature
    BoneTransform m_rest;
    int m_restZ = 0;
    BonePose m_pose;
    AffineTransform m_armatureTransform;
    std::vector<Display> m_displays;
};

} // namespace engine
