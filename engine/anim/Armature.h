#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/ArmatureAnimation.h"
#include "engine/anim/ArmatureData.h"
#include "engine/anim/Bone.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

// A skeletal animation made from an armature in the data manager. The node's
// own space is armature space: its origin is the armature's anchor, the point
// setPosition places (the content size stays zero). Its bones draw their
// display pictures with the whole bone chain's transform, in the order of their
// z, between the node's children of negative z and the others; the node's
// colour and opacity multiply into every bone's. Its animation advances on the
// node's per-frame update while it is in the running scene.
class Armature : public Node {
public:
    // Null, with a log line, when the data manager has no armature of that name.
    static Armature* create(const std::string& name);
    Armature();
    ~Armature() override;
    bool initWithName(const std::string& name);

    const std::string& getName() const { return m_name; }
    ArmatureAnimation* getAnimation() const { return m_animation.get(); }

    // Null when the armature has no bone of that name.
    Bone* getBone(const std::string& name) const;
    // In the export's order (parents before children).
    std::vector<Bone*> getBones() const;
    // The same bones without a copy (parents before their children).
    const std::vector<RefPtr<Bone>>& bones() const { return m_bones; }

    // Box of the pictures shown now, in armature space (zero when none is shown).
    Rect boundingBoxInArmature() const;

    // Recomputes every bone's transform from its pose (the animation calls it).
    void updateBoneTransforms();

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    std::string m_name;
    std::shared_ptr<const ArmatureData> m_data;
    std::vector<RefPtr<Bone>> m_bones;
    std::map<std::string, Bone*> m_boneByName;
    std::unique_ptr<ArmatureAnimation> m_animation;
    std::vector<Bone*> m_drawOrder;
};

} // namespace engine
