#pragma once
#include <string>

#include "engine/anim/Armature.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

// The patient — the mother or the baby — as an armature: an idle loop, an
// extra movement every 10 s, and the named movements scenes and tools play on
// `m_armature` directly.
class Role : public engine::Layer {
public:
    // `path` is the export's prefix ("Character/mommy1/mommy1"); without a name
    // the plain picture path + ".png" is shown instead of an armature.
    static Role* create(const char* path, const engine::Vec2& centre, const char* name);

    Role() = default;
    ~Role() override;
    using engine::Layer::init;
    bool init(const char* path, const engine::Vec2& centre, const char* name);

    Role* getlayer() { return this; }
    // Plays `normal` as the idle loop and every 10 s `second` (or, by chance, `third`); -1 = none.
    void playNormalAnimation(int normal, int second, int third);
    // Shows (opacity 255) or hides (0) a bone; false when there is no such bone.
    bool setBoneVisible(const char* bone, bool visible);

    void onExit() override;

    engine::Armature* m_armature = nullptr;
    std::string m_exportJsonPath;
    std::string m_roleName;
    std::string m_texturePath;
    int m_normalIndex = -1;
    int m_secondIndex = -2;
    int m_thirdIndex = -3;

private:
    void onMovementEvent(engine::Armature* armature, engine::MovementEventType type, const std::string& movement);
    void playSecondAnimation(float dt);
    void playIdle();
    void releaseData();
};
