#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Color.h"

namespace engine {

// The data model of an armature export, as ExportReader reads it. Plain values;
// armatures share them through shared_ptr, so removing an export from the data
// manager never pulls the data out from under an armature that is still playing.

// Position, scale and turn of a bone (or of a display inside its bone), in the
// parent's space: y up, angles in radians clockwise. kX turns the y axis, kY the
// x axis; kX == kY is a plain turn.
struct BoneTransform {
    float x = 0, y = 0;
    float cX = 1, cY = 1;
    float kX = 0, kY = 0;
};

// One picture a bone can show: a sprite frame of the export's sheet, placed by
// `skin` inside the bone.
struct DisplayData {
    std::string name;          // sprite frame name, with ".png"
    int displayType = 0;       // 0: a picture; other kinds are shown as nothing
    BoneTransform skin;
};

struct BoneData {
    std::string name;
    std::string parent;        // "" for a root bone
    int z = 0;                 // draw order, higher in front
    BoneTransform rest;
    std::vector<DisplayData> displays;
};

struct ArmatureData {
    std::string name;
    // In the export's order; a parent always comes before its children here.
    std::vector<BoneData> bones;
    int boneIndex(const std::string& name) const {
        for (std::size_t i = 0; i < bones.size(); ++i)
            if (bones[i].name == name) return static_cast<int>(i);
        return -1;
    }
};

// A key frame of one bone: offsets added to the rest pose (scales multiply).
struct FrameData {
    int frameIndex = 0;        // "fi"
    int displayIndex = 0;      // "dI"; -1 hides the display
    BoneTransform offset;      // cX/cY are factors, the rest are added
    int z = 0;                 // added to the bone's rest z
    int tweenEasing = 0;       // easing towards the next key frame
    bool tween = true;         // false: hold this frame until the next one
    Color4B color{255, 255, 255, 255};
};

struct MovementBoneData {
    std::string name;
    float delay = 0;           // "dl": fraction of the movement
    std::vector<FrameData> frames;   // sorted by frameIndex
};

struct MovementData {
    std::string name;
    int duration = 0;          // "dr": frames
    bool loop = false;         // "lp"
    int durationTo = 0;        // "to": blend-in frames
    int durationTween = 0;     // "drTW"
    int tweenEasing = 0;       // "twE"
    float scale = 1;           // "sc": speed
    std::vector<MovementBoneData> bones;
    const MovementBoneData* bone(const std::string& boneName) const {
        for (const auto& b : bones)
            if (b.name == boneName) return &b;
        return nullptr;
    }
};

struct AnimationData {
    std::string name;
    std::vector<MovementData> movements;   // index = position in the export
    int movementIndex(const std::string& name) const {
        for (std::size_t i = 0; i < movements.size(); ++i)
            if (movements[i].name == name) return static_cast<int>(i);
        return -1;
    }
};

// The pivot of a display picture (0.5, 0.5 = its centre).
struct TextureData {
    std::string name;          // the frame name without ".png"
    float width = 0, height = 0;
    float pivotX = 0.5f, pivotY = 0.5f;
};

// Everything one export file holds.
struct ExportData {
    float contentScale = 1;
    std::vector<std::shared_ptr<const ArmatureData>> armatures;
    std::vector<std::shared_ptr<const AnimationData>> animations;
    std::vector<TextureData> textures;
};

} // namespace engine
