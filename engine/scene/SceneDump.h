#pragma once
#include <string>

namespace engine {

class Node;

// The node tree as JSON: one object per node with class, tag, z, position,
// world (the anchor point in engine coordinates), size, scale, rotation,
// visible, opacity, color, texture and text (when the node has them), children.
std::string dumpSceneJson(Node* root);
bool writeSceneDump(Node* root, const std::string& path);

} // namespace engine
