#pragma once
#include "eng/render/RenderCommand.h"
#include "eng/widgets/Widget.h"

namespace eng {

// A plain widget container. With clipping on, its children show only inside
// its content rectangle (a scissor box around its on-screen bounds, so meant
// for unrotated layouts) and can be hit only there. Clipped layouts nest.
// The children of a clipped layout sort by global z among themselves and are
// all drawn where the layout's own global z places it.
class Layout : public Widget {
public:
    static Layout* create();

    void setClippingEnabled(bool enabled) { m_clipping = enabled; }
    bool isClippingEnabled() const { return m_clipping; }
    bool clipsChildren() const override { return m_clipping; }

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    const char* typeName() const override { return "Layout"; }

protected:
    Layout();

private:
    void beginScissor();
    void endScissor();

    bool m_clipping = false;
    Rect m_clipBounds;  // world bounds in design points, taken at the visit
    Size m_designSize;
    GroupCommand m_group;
    GroupCommand m_contentGroup;
    CustomCommand m_before;
    CustomCommand m_after;
};

}  // namespace eng
