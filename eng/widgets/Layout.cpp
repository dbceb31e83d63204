/*
 * Clips a layout's children by queueing one command that sets a scissor box before them and one
 * that undoes it after them. visit() only records the bounds and builds the command groups;
 * beginScissor() and endScissor() do the GL work when the commands run. The boxes in force are
 * kept in a stack shared by all layouts, so begins and ends must pair up in strictly nested order.
 */
#include "eng/widgets/Layout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "eng/base/Log.h"
#include "eng/gl/Gl.h"
#include "eng/render/Renderer.h"

namespace eng {

namespace {

// Edges in window pixels, with x1 and y1 just outside the box. An intersection of boxes that do
// not meet can leave x1 below x0.
struct PixelBox {
    GLint x0, y0, x1, y1;
};

// Clipped layouts render strictly nested, so the boxes in force form a stack.
constexpr int kMaxDepth = 16;
PixelBox g_boxes[kMaxDepth];
int g_depth = 0;
// Counts the begins that found the stack full, so that as many ends leave the stack alone.
int g_overflow = 0;

const std::string kScissorOn = "scissor on";
const std::string kScissorOff = "scissor off";

// The on-screen bounds of the rectangle (0, 0, size) under `t`.
Rect worldBounds(const Mat4& t, const Size& size) {
    // All four corners are needed because a rotation can make any of them the extreme one: a
    // 100x100 square turned by 45 degrees gets bounds of about 141x141.
    const Vec2 corners[4] = {t.transformPoint(Vec2{0.f, 0.f}), t.transformPoint(Vec2{size.width, 0.f}),
                             t.transformPoint(Vec2{0.f, size.height}),
                             t.transformPoint(Vec2{size.width, size.height})};
    Vec2 low = corners[0], high = corners[0];
    for (const Vec2& c : corners) {
        low = {std::min(low.x, c.x), std::min(low.y, c.y)};
        high = {std::max(high.x, c.x), std::max(high.y, c.y)};
    }
    return Rect{low, Size{high.x - low.x, high.y - low.y}};
}

void applyBox(const PixelBox& b) {
    gl::enable(GL_SCISSOR_TEST);
    // Sizes are held at zero because GL rejects negative ones. A box from 50 to 30 thus becomes
    // empty and hides everything.
    gl::scissor(b.x0, b.y0, std::max(0, b.x1 - b.x0), std::max(0, b.y1 - b.y0));
}

}  // namespace

Layout* Layout::create() { return initAndAutorelease(new Layout()); }

Layout::Layout() {
    // The callbacks hold a bare this, so the layout must outlive the commands it has queued.
    m_before.func = [this](const Mat4&, uint32_t) { beginScissor(); };
    m_after.func = [this](const Mat4&, uint32_t) { endScissor(); };
    m_before.setDebugName(&kScissorOn);
    m_after.setDebugName(&kScissorOff);
}

void Layout::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!m_clipping || !renderer || !isVisible()) {
        Widget::visit(renderer, parentTransform, parentFlags);
        return;
    }
    m_clipBounds = worldBounds(parentTransform * getNodeToParentTransform(), getContentSize());
    m_designSize = renderer->getDesignSize();
    // The children sort by global z among themselves, all inside the scissor.
    const float z = getGlobalZOrder();
    // The outer group holds scissor on, the content group and scissor off, all with the layout's
    // z. The children go into the inner group, so even a child with a z of -5 cannot sort ahead of
    // the scissor command.
    m_group.init(z);
    renderer->addCommand(&m_group);
    renderer->pushGroup(&m_group);
    m_before.init(z);
    renderer->addCommand(&m_before);
    m_contentGroup.init(z);
    renderer->addCommand(&m_contentGroup);
    renderer->pushGroup(&m_contentGroup);
    Widget::visit(renderer, parentTransform, parentFlags);
    // The content group must be closed first, or scissor off would be queued among the children.
    renderer->popGroup();
    m_after.init(z);
    renderer->addCommand(&m_after);
    renderer->popGroup();
}

void Layout::beginScissor() {
    if (g_depth >= kMaxDepth) {
        static bool warned = false;
        if (!warned)
            logError("layout: more than %d nested clipped layouts; the deepest are not clipped", kMaxDepth);
        warned = true;
        ++g_overflow;
        return;
    }
    // Design points are scaled to the viewport: with a design width of 960 and a viewport of 1920,
    // an edge at 10.3 becomes 20.6 and rounds to pixel 21. Edges are rounded rather than sizes, so
    // layouts that share an edge meet without a gap.
    GLint vp[4] = {0, 0, 0, 0};
    gl::getIntegerv(GL_VIEWPORT, vp);
    const float sx = m_designSize.width > 0.f ? float(vp[2]) / m_designSize.width : 1.f;
    const float sy = m_designSize.height > 0.f ? float(vp[3]) / m_designSize.height : 1.f;
    PixelBox box{vp[0] + GLint(std::floor(m_clipBounds.getMinX() * sx + 0.5f)),
                 vp[1] + GLint(std::floor(m_clipBounds.getMinY() * sy + 0.5f)),
                 vp[0] + GLint(std::floor(m_clipBounds.getMaxX() * sx + 0.5f)),
                 vp[1] + GLint(std::floor(m_clipBounds.getMaxY() * sy + 0.5f))};
    // A nested layout can only narrow the box: 50 to 150 inside 0 to 100 leaves 50 to 100.
    if (g_depth > 0) {
        const PixelBox& outer = g_boxes[g_depth - 1];
        box = {std::max(box.x0, outer.x0), std::max(box.y0, outer.y0), std::min(box.x1, outer.x1),
               std::min(box.y1, outer.y1)};
    }
    g_boxes[g_depth++] = box;
    applyBox(box);
}

void Layout::endScissor() {
    // Begins beyond the limit are the innermost ones, so their ends arrive first and are used up
    // before the stack is popped.
    if (g_overflow > 0) {
        --g_overflow;
        return;
    }
    if (g_depth == 0) return;
    // The enclosing layout's box comes back into force; the test is switched off only after the
    // outermost one.
    if (--g_depth > 0)
        applyBox(g_boxes[g_depth - 1]);
    else
        gl::disable(GL_SCISSOR_TEST);
}

}  // namespace eng
