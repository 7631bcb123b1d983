#pragma once
#include <utility>

#include "engine/scene/Scene.h"

namespace kids {

// Two-phase construction: `new T(args...)` sets the fields, init() builds the
// children. The node comes back autoreleased, or null (and gone) when init fails.
template <class T, class... Args>
T* createAndInit(Args&&... args) {
    T* node = new T(std::forward<Args>(args)...);
    if (node->init()) {
        node->autorelease();
        return node;
    }
    node->release();
    return nullptr;
}

// A new scene holding `layer`; null when there is no layer (it could not be made).
inline engine::Scene* sceneWith(engine::Node* layer) {
    if (!layer) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(layer);
    return scene;
}

} // namespace kids
