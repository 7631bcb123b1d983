// Armature exports: what this reader takes from a ".ExportJson" file.
//
// An export with prefix P is three files: P + ".ExportJson" (this JSON), P + "0.png" (the atlas
// picture) and P + "0.plist" (its sprite sheet, read by SpriteFrameCache). Unknown keys are
// ignored; a key that is missing or of the wrong type takes the default shown in brackets.
// Coordinates are armature space: y up, origin at the armature's anchor (the point the game
// places with setPosition). Angles are radians; kX == kY == a turns the bone by a clockwise
// (the engine's rotation sense), different kX / kY is a skew (kX turns the y axis, kY the x axis).
//
// {
//   "content_scale": 1.0,                                 read, not applied
//   "armature_data": [ {                                   required, an array
//       "name": "mommy1",                                  required
//       "bone_data": [ {
//           "name": "head",                                required; a repeated name is dropped
//           "parent": "body",                              "" or absent: a root bone; an unknown
//                                                          parent (or a loop of parents) makes it a root
//           "x": 0, "y": 120,                              rest position in the parent [0]
//           "z": 2,                                        draw order, higher in front [0]
//           "cX": 1, "cY": 1, "kX": 0, "kY": 0,            rest scale [1] and turn [0]
//           "display_data": [ {                            display index 0, 1, ...
//               "name": "mommy1_head.png",                 a frame of P0.plist
//               "displayType": 0,                          0 = picture [0]
//               "skin_data": [ { "x": 0, "y": 0, "cX": 1, "cY": 1, "kX": 0, "kY": 0 } ]
//                                                          the display's place in the bone (first entry)
//           } ]
//       } ]
//   } ],
//   "animation_data": [ {                                  optional
//       "name": "mommy1",                                  the armature it animates
//       "mov_data": [ {                                    movement index = position in this array
//           "name": "smile",
//           "dr": 60,                                      length in frames, 60 a second [0]
//           "lp": true,                                    loops [false] (true/false or 1/0)
//           "to": 6,                                       blend-in frames from the previous pose [0]
//           "drTW": 60,                                    tween duration in frames [0] (kept; the
//                                                          movement's own length is "dr")
//           "twE": 0,                                      easing over a pass: 0 linear, 1 sine in,
//                                                          2 sine out, 3 sine in-out [0]
//           "sc": 1.0,                                     speed scale [1]
//           "mov_bone_data": [ {
//               "name": "head",
//               "dl": 0,                                   delay, a fraction of the movement [0]
//               "frame_data": [ {                          key frames (sorted here by "fi")
//                   "fi": 0,                               frame index [0]
//                   "dI": 0,                               display index, -1 hides it [0]
//                   "x": 0, "y": 0, "kX": 0, "kY": 0,      added to the rest pose [0]
//                   "cX": 1, "cY": 1,                      multiply the rest scale [1]
//                   "z": 0,                                added to the rest z [0]
//                   "twE": 0,                              easing towards the next key frame [0]
//                   "tweenFrame": true,                    false holds this frame [true]
//                   "color": { "a": 255, "r": 255, "g": 255, "b": 255 }   display colour [255s]
//               } ]
//           } ]
//       } ]
//   } ],
//   "texture_data": [ { "name": "mommy1_head", "width": 120, "height": 110, "pX": 0.5, "pY": 0.5 } ],
//                                                          pivot of each picture, by frame name
//                                                          without ".png" [0.5, 0.5]
//   "config_file_path": [ "mommy10.plist" ],               not used: the game names the sheet
//   "config_png_path":  [ "mommy10.png" ]                  not used: the game names the picture
// }
#include "engine/anim/ExportReader.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "engine/base/Log.h"
#include "engine/base/Parse.h"
#include "engine/data/FileUtils.h"

namespace engine {

namespace {

using JsonValue = rapidjson::Value;

const JsonValue* member(const JsonValue& obj, const char* key) {
    if (!obj.IsObject()) return nullptr;
    auto it = obj.FindMember(key);
    return it == obj.MemberEnd() ? nullptr : &it->value;
}

// The export being read, for the log line of a refused number (one line per key and export).
struct Reading {
    const std::string* path = nullptr;
    std::set<std::string> refused;
};
thread_local Reading g_reading;

// A number of the export: beyond kMaxConfigNumber it is refused with a log line and
// `fallback` is used.
bool usable(const char* key, double d, double fallback) {
    if (isUsableNumber(d)) return true;
    if (g_reading.path && g_reading.refused.insert(key).second)
        log("Armature export %s: \"%s\" is %g, not a usable number; %g is used", g_reading.path->c_str(), key, d,
            fallback);
    return false;
}

float number(const JsonValue& obj, const char* key, float fallback) {
    const JsonValue* v = member(obj, key);
    if (!v || !v->IsNumber()) return fallback;
    const double d = v->GetDouble();
    return usable(key, d, fallback) ? static_cast<float>(d) : fallback;
}

int integer(const JsonValue& obj, const char* key, int fallback) {
    const JsonValue* v = member(obj, key);
    if (!v || !v->IsNumber()) return fallback;
    const double d = v->GetDouble();
    return usable(key, d, fallback) ? static_cast<int>(std::lround(d)) : fallback;
}

bool boolean(const JsonValue& obj, const char* key, bool fallback) {
    const JsonValue* v = member(obj, key);
    if (!v) return fallback;
    if (v->IsBool()) return v->GetBool();
    if (v->IsNumber()) return v->GetDouble() != 0;
    return fallback;
}

std::string text(const JsonValue& obj, const char* key) {
    const JsonValue* v = member(obj, key);
    return v && v->IsString() ? std::string(v->GetString(), v->GetStringLength()) : std::string();
}

// The array under `key`, or an empty one.
const JsonValue& array(const JsonValue& obj, const char* key) {
    static const JsonValue empty(rapidjson::kArrayType);
    const JsonValue* v = member(obj, key);
    return v && v->IsArray() ? *v : empty;
}

uint8_t channel(const JsonValue& obj, const char* key) {
    return static_cast<uint8_t>(std::max(0, std::min(255, integer(obj, key, 255))));
}

BoneTransform readTransform(const JsonValue& obj) {
    BoneTransform t;
    t.x = number(obj, "x", 0);
    t.y = number(obj, "y", 0);
    t.cX = number(obj, "cX", 1);
    t.cY = number(obj, "cY", 1);
    t.kX = number(obj, "kX", 0);
    t.kY = number(obj, "kY", 0);
    return t;
}

DisplayData readDisplay(const JsonValue& obj) {
    DisplayData d;
    d.name = text(obj, "name");
    d.displayType = integer(obj, "displayType", 0);
    const JsonValue& skins = array(obj, "skin_data");
    if (!skins.Empty() && skins[0].IsObject()) d.skin = readTransform(skins[0]);
    return d;
}

// Puts every parent before its children. Unknown parents and loops of parents become roots.
void orderBones(ArmatureData& armature, const std::string& path) {
    std::vector<BoneData>& bones = armature.bones;
    std::map<std::string, std::size_t> byName;
    for (std::size_t i = 0; i < bones.size(); ++i) byName[bones[i].name] = i;
    for (auto& bone : bones) {
        if (!bone.parent.empty() && !byName.count(bone.parent)) {
            log("Armature export %s: bone %s of %s has no parent bone %s; it is drawn as a root bone",
                path.c_str(), bone.name.c_str(), armature.name.c_str(), bone.parent.c_str());
            bone.parent.clear();
        }
    }
    // Break loops: walk up from each bone; meeting itself again means a loop.
    for (auto& bone : bones) {
        std::set<std::string> seen{bone.name};
        std::string up = bone.parent;
        while (!up.empty()) {
            if (seen.count(up)) {
                log("Armature export %s: the parents of bone %s of %s go round in a loop; it is drawn as a root bone",
                    path.c_str(), bone.name.c_str(), armature.name.c_str());
                bone.parent.clear();
                break;
            }
            seen.insert(up);
            up = bones[byName[up]].parent;
        }
    }
    std::vector<BoneData> ordered;
    std::set<std::string> placed;
    ordered.reserve(bones.size());
    while (ordered.size() < bones.size()) {
        for (auto& bone : bones) {
            if (placed.count(bone.name)) continue;
            if (bone.parent.empty() || placed.count(bone.parent)) {
                placed.insert(bone.name);
                ordered.push_back(bone);
            }
        }
    }
    bones.swap(ordered);
}

std::shared_ptr<ArmatureData> readArmature(const JsonValue& obj, const std::string& path) {
    auto armature = std::make_shared<ArmatureData>();
    armature->name = text(obj, "name");
    if (armature->name.empty()) {
        log("Armature export %s: an armature without a name is skipped", path.c_str());
        return nullptr;
    }
    std::set<std::string> names;
    for (const auto& b : array(obj, "bone_data").GetArray()) {
        BoneData bone;
        bone.name = text(b, "name");
        if (bone.name.empty() || names.count(bone.name)) {
            log("Armature export %s: armature %s has a bone without a name or with a repeated name (%s); it is skipped",
                path.c_str(), armature->name.c_str(), bone.name.c_str());
            continue;
        }
        names.insert(bone.name);
        bone.parent = text(b, "parent");
        bone.z = integer(b, "z", 0);
        bone.rest = readTransform(b);
        for (const auto& d : array(b, "display_data").GetArray())
            if (d.IsObject()) bone.displays.push_back(readDisplay(d));
        armature->bones.push_back(std::move(bone));
    }
    orderBones(*armature, path);
    return armature;
}

FrameData readFrame(const JsonValue& obj) {
    FrameData f;
    f.frameIndex = std::max(0, integer(obj, "fi", 0));
    f.displayIndex = integer(obj, "dI", 0);
    f.offset = readTransform(obj);
    f.z = integer(obj, "z", 0);
    f.tweenEasing = integer(obj, "twE", 0);
    f.tween = boolean(obj, "tweenFrame", true);
    const JsonValue* c = member(obj, "color");
    if (c && c->IsObject()) f.color = Color4B(channel(*c, "r"), channel(*c, "g"), channel(*c, "b"), channel(*c, "a"));
    return f;
}

MovementData readMovement(const JsonValue& obj) {
    MovementData m;
    m.name = text(obj, "name");
    m.duration = std::max(0, integer(obj, "dr", 0));
    m.loop = boolean(obj, "lp", false);
    m.durationTo = std::max(0, integer(obj, "to", 0));
    m.durationTween = std::max(0, integer(obj, "drTW", 0));
    m.tweenEasing = integer(obj, "twE", 0);
    m.scale = number(obj, "sc", 1);
    if (!(m.scale > 0)) m.scale = 1;
    for (const auto& b : array(obj, "mov_bone_data").GetArray()) {
        if (!b.IsObject()) continue;
        MovementBoneData bone;
        bone.name = text(b, "name");
        bone.delay = number(b, "dl", 0);
        for (const auto& f : array(b, "frame_data").GetArray())
            if (f.IsObject()) bone.frames.push_back(readFrame(f));
        std::stable_sort(bone.frames.begin(), bone.frames.end(),
                         [](const FrameData& a, const FrameData& b) { return a.frameIndex < b.frameIndex; });
        m.bones.push_back(std::move(bone));
    }
    return m;
}

} // namespace

std::shared_ptr<ExportData> ExportReader::parse(const std::string& json, const std::string& path) {
    // Some tools write a UTF-8 byte order mark first.
    const std::size_t skip = json.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    rapidjson::Document doc;
    doc.Parse(json.c_str() + skip, json.size() - skip);
    if (doc.HasParseError()) {
        log("Armature export %s is not valid JSON (%s at offset %u)", path.c_str(),
            rapidjson::GetParseError_En(doc.GetParseError()), static_cast<unsigned>(doc.GetErrorOffset()));
        return nullptr;
    }
    const JsonValue* armatures = member(doc, "armature_data");
    if (!armatures || !armatures->IsArray()) {
        log("Armature export %s has no \"armature_data\" array", path.c_str());
        return nullptr;
    }
    g_reading.path = &path;
    g_reading.refused.clear();
    struct Done {
        ~Done() { g_reading.path = nullptr; }
    } done;
    auto out = std::make_shared<ExportData>();
    out->contentScale = number(doc, "content_scale", 1);
    for (const auto& a : armatures->GetArray()) {
        if (!a.IsObject()) continue;
        if (auto armature = readArmature(a, path)) out->armatures.push_back(std::move(armature));
    }
    if (out->armatures.empty()) {
        log("Armature export %s defines no armature", path.c_str());
        return nullptr;
    }
    for (const auto& a : array(doc, "animation_data").GetArray()) {
        if (!a.IsObject()) continue;
        auto animation = std::make_shared<AnimationData>();
        animation->name = text(a, "name");
        for (const auto& m : array(a, "mov_data").GetArray())
            if (m.IsObject()) animation->movements.push_back(readMovement(m));
        out->animations.push_back(std::move(animation));
    }
    for (const auto& t : array(doc, "texture_data").GetArray()) {
        if (!t.IsObject()) continue;
        TextureData data;
        data.name = text(t, "name");
        data.width = number(t, "width", 0);
        data.height = number(t, "height", 0);
        data.pivotX = number(t, "pX", 0.5f);
        data.pivotY = number(t, "pY", 0.5f);
        if (!data.name.empty()) out->textures.push_back(data);
    }
    return out;
}

std::shared_ptr<ExportData> ExportReader::readFile(const std::string& path) {
    std::string json;
    if (!FileUtils::instance().readText(path, json)) {
        log("Armature export %s cannot be read", path.c_str());
        return nullptr;
    }
    return parse(json, path);
}

} // namespace engine
