#pragma once
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

// Draws its children only where its stencil is drawn: a pixel of the content
// shows where the stencil's alpha is above the alpha threshold (inverted: where
// it is not). The mask follows the stencil's pixels, not its bounding box, so a
// round stencil gives a round window.
//
// The stencil is kept, not made a child: it is drawn (into the mask only) with
// this node's transform and its own position, and it enters and leaves the
// running scene with this node unless it already has a parent of its own.
// Without a visible stencil nothing shows, or everything when inverted.
class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    bool init() override;
    bool initWithStencil(Node* stencil);
    ~ClippingNode() override;

    Node* getStencil() const { return m_stencil.get(); }
    void setStencil(Node* stencil);

    // 0..1. At 1 (the default) any visible stencil pixel lets the content through.
    void setAlphaThreshold(float threshold);
    float getAlphaThreshold() const { return m_alphaThreshold; }

    void setInverted(bool inverted) { m_inverted = inverted; }
    bool isInverted() const { return m_inverted; }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

private:
    // The stencil's life cycle follows ours only when nothing else owns it in the tree.
    bool ownsStencilLifecycle() const { return m_stencil && !m_stencil->getParent(); }
    void visitContent(Renderer& renderer, const AffineTransform& world);

    RefPtr<Node> m_stencil;
    float m_alphaThreshold = 1;
    bool m_inverted = false;
};

} // namespace engine
