#pragma once
#include "engine/base/RefPtr.h"
#include "kids/KSPopLayer.h"

namespace engine {
class Ref;
class Sprite;
} // namespace engine
class EditBoxTest;

// The pop-up that greets the player in the baby's bath: a banner that jumps in
// with a field for the baby's name and a confirm button. While it is open it
// swallows every touch, so the scene below waits.
class BabyNameEditLayer : public kids::KSPopLayer {
public:
    enum Code { kConfirm = 0, kCloseSilently = 1 };

    BabyNameEditLayer();
    ~BabyNameEditLayer() override;
    static BabyNameEditLayer* create();
    bool init() override;

    // Removes the pop-up from its parent.
    void close();
    void btnCallback(engine::Ref* sender);

    engine::Sprite* banner() const { return m_banner.get(); }
    EditBoxTest* editBox() const { return m_editBox; }

private:
    engine::RefPtr<engine::Sprite> m_banner;
    EditBoxTest* m_editBox = nullptr;   // a child of this layer
};
