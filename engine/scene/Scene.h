#pragma once
#include "engine/scene/Node.h"

namespace engine {

// The root of what is on screen. Its size is the visible size, anchored at its centre
// but placed by its lower-left corner.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

} // namespace engine
