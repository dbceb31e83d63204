/*
 * Draws a finished frame texture into the window, scaled to fit with its proportions kept and
 * black bars around it, and maps window points back to frame pixels. Drawing and mapping share
 * letterbox(), so a click matches the picture under it. The shader program is made on the first
 * present() and kept until destruction, so present() needs a current GL context.
 */
#include "eng/backend/sdl/FramePresenter.h"

#include <algorithm>
#include <cmath>

#include "eng/render/GLProgram.h"
#include "eng/render/GLStateCache.h"
#include "eng/render/Texture2D.h"

namespace eng::sdl {

namespace {

const char* const kVert = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
varying mediump vec2 v_texCoord;
void main() {
    gl_Position = vec4(a_position, 0.0, 1.0);
    v_texCoord = a_texCoord;
}
)";

// Alpha is forced to 1, so transparency left in the frame texture does not reach the window.
const char* const kFrag = R"(
precision mediump float;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = vec4(texture2D(u_texture, v_texCoord).rgb, 1.0);
}
)";

}  // namespace

FramePresenter::~FramePresenter() {
    if (m_program) m_program->release();
}

Rect FramePresenter::letterbox(const Size& frame, const Size& drawable) {
    // An empty frame has no proportions to keep and would divide by zero, so it gets the whole
    // drawable.
    if (frame.width <= 0.f || frame.height <= 0.f) return Rect{Vec2::ZERO, drawable};
    // The smaller ratio makes both sides fit: a 400x300 frame in 1000x600 has ratios 2.5 and 2, so
    // it becomes 800x600 at x = 100, y = 0.
    const float scale = std::min(drawable.width / frame.width, drawable.height / frame.height);
    const float w = std::floor(frame.width * scale), h = std::floor(frame.height * scale);
    return {std::floor((drawable.width - w) / 2.f), std::floor((drawable.height - h) / 2.f), w, h};
}

Vec2 FramePresenter::windowToFrame(const Vec2& windowPoint, const Size& window, const Size& drawable,
                                   const Size& frame) {
    // Window units may be coarser than drawable pixels, so the point is scaled first: x = 250 in a
    // 500 wide window is pixel 500 of 1000.
    const float px = window.width > 0.f ? windowPoint.x * drawable.width / window.width : 0.f;
    const float py = window.height > 0.f ? windowPoint.y * drawable.height / window.height : 0.f;
    const Rect box = letterbox(frame, drawable);
    const float scale = box.size.width > 0.f ? frame.width / box.size.width : 1.f;
    const float top = drawable.height - box.getMaxY();  // window rows run downwards
    // Points on the bars are not clamped. With a box at x = 100 and scale 0.5, pixel 500 maps to
    // 200 and pixel 0 to -50.
    return {(px - box.origin.x) * scale, (py - top) * scale};
}

void FramePresenter::present(const Texture2D* frame, int drawableWidth, int drawableHeight) {
    if (!m_program) {
        m_program = GLProgram::createWithSources(kVert, kFrag);
        if (m_program) m_program->retain();
    }
    gl::bindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::viewport(0, 0, drawableWidth, drawableHeight);
    gl::disable(GL_STENCIL_TEST);
    gl::clearColor(0.f, 0.f, 0.f, 1.f);
    // Paints the bars, and leaves the window black when there is no frame or program to draw.
    gl::clear(GL_COLOR_BUFFER_BIT);
    if (!frame || !m_program) return;
    const Rect r = letterbox(Size{float(frame->getPixelsWide()), float(frame->getPixelsHigh())},
                             Size{float(drawableWidth), float(drawableHeight)});
    // The quad covers all of clip space, so narrowing the viewport is what places it in the
    // letterbox.
    gl::viewport(static_cast<GLint>(r.origin.x), static_cast<GLint>(r.origin.y),
                 static_cast<GLsizei>(r.size.width), static_cast<GLsizei>(r.size.height));
    // GL keeps the frame buffer's bottom row first, so v = 0 is the bottom here.
    static const GLfloat positions[] = {-1.f, -1.f, 1.f, -1.f, -1.f, 1.f, 1.f, 1.f};
    static const GLfloat texCoords[] = {0.f, 0.f, 1.f, 0.f, 0.f, 1.f, 1.f, 1.f};
    m_program->use();
    // With no buffer bound, the attribute pointers below are read as addresses in client memory
    // rather than as offsets into a buffer.
    glstate::bindArrayBuffer(0);
    glstate::enableVertexAttribs((1u << kVertexAttribPosition) | (1u << kVertexAttribTexCoord));
    gl::vertexAttribPointer(kVertexAttribPosition, 2, GL_FLOAT, GL_FALSE, 0, positions);
    gl::vertexAttribPointer(kVertexAttribTexCoord, 2, GL_FLOAT, GL_FALSE, 0, texCoords);
    glstate::bindTexture2D(0, frame->getName());
    glstate::blendFunc(BlendFunc::DISABLE);
    gl::drawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glstate::invalidate();
}

}  // namespace eng::sdl
