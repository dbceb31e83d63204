#pragma once
#include "eng/core/Node.h"
#include "eng/render/RenderCommand.h"

namespace eng {

class GLProgramState;

// Draws its children only where its stencil node draws (or, inverted, only
// where it does not). With an alpha threshold below 1 a stencil pixel counts
// only where the stencil's texture alpha exceeds the threshold; at 1 the
// stencil's whole geometry counts. Clipping nodes nest, one stencil bit each
// (eight levels).
class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    ~ClippingNode() override;

    // Retained; it is not a child, but enters and leaves the scene with this node.
    void setStencil(Node* stencil);
    Node* getStencil() const { return m_stencil; }
    void setInverted(bool inverted) { m_inverted = inverted; }
    bool isInverted() const { return m_inverted; }
    void setAlphaThreshold(float threshold);
    float getAlphaThreshold() const { return m_alphaThreshold; }

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    const char* typeName() const override { return "ClippingNode"; }

private:
    ClippingNode();
    void beforeStencil();
    void afterStencil();
    void afterContent();
    // Gives the stencil's drawing nodes the alpha-test program.
    void applyAlphaTest(Node* node);

    Node* m_stencil = nullptr;
    bool m_inverted = false;
    float m_alphaThreshold = 1.f;
    GLProgramState* m_alphaTestState = nullptr;
    float m_alphaTestStateValue = -1.f;  // the threshold m_alphaTestState holds

    GroupCommand m_group;
    GroupCommand m_stencilGroup;
    GroupCommand m_contentGroup;
    CustomCommand m_beforeStencil;
    CustomCommand m_afterStencil;
    CustomCommand m_afterContent;
    int m_layer = -1;  // the stencil bit while this node renders
};

}  // namespace eng
