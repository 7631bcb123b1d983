#pragma once
// The inspector for content authors: an overlay over the running scene with the bounds of every
// node, the response rectangles of the touch sprites and the target rectangles of the tools,
// the touch handlers in the order a touch is offered to them with their priorities, and the
// node under the pointer (class, tag, z, picture). It is drawn outside the scene: it takes no
// touches and changes nothing in it. F1 in the window, `inspect on|off` in a script.

#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {
class Node;
class Renderer;
}  // namespace engine

namespace devtools {

class Inspector {
public:
    static Inspector& instance();

    void setEnabled(bool on);
    bool isEnabled() const { return m_enabled; }
    void toggle() { setEnabled(!m_enabled); }

    // The lines of the handler list: "priority P [swallows] Class (tag T)", in dispatch order.
    static std::vector<std::string> handlerLines();
    // The node under `p` (world coordinates): the last one drawn there, null when none.
    static engine::Node* nodeAt(engine::Node* root, engine::Vec2 p);
    // "Class tag T z Z picture P" of a node.
    static std::string describe(engine::Node* node);

    // Draws the overlay for the running scene (installed as the director's overlay while on).
    void draw(engine::Renderer& renderer);

private:
    bool m_enabled = false;
};

}  // namespace devtools
