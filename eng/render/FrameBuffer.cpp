/*
 * Owns a GL framebuffer object with a colour texture and a stencil renderbuffer, packed with depth
 * where available. init() builds everything and can be called again, since it first drops what it
 * had; on failure it leaves no GL objects behind and sets the error text. bind() directs drawing
 * here, and readPixels() copies the result out.
 */
#include "eng/render/FrameBuffer.h"

#include <cstring>

#include "eng/render/Texture2D.h"

namespace eng {

FrameBuffer::~FrameBuffer() { destroy(); }

void FrameBuffer::destroy() {
    if (m_fbo) gl::deleteFramebuffers(1, &m_fbo);
    if (m_depthStencil) gl::deleteRenderbuffers(1, &m_depthStencil);
    if (m_stencil) gl::deleteRenderbuffers(1, &m_stencil);
    if (m_color) m_color->release();
    // Zeroed names turn a second call into a no-op, as happens when the destructor runs after a
    // failed init().
    m_fbo = m_depthStencil = m_stencil = 0;
    m_color = nullptr;
}

bool FrameBuffer::init(int width, int height) {
    destroy();
    if (width <= 0 || height <= 0) {
        m_error = "empty size";
        return false;
    }
    m_width = width;
    m_height = height;
    m_color = Texture2D::create();
    // This reference is the one destroy() releases.
    m_color->retain();
    // Null data: the texture only needs storage, which rendering fills.
    m_color->initWithData(nullptr, Texture2D::PixelFormat::RGBA8888, width, height);
    m_color->setPremultipliedAlpha(true);
    m_color->setPath("<frame buffer>");

    gl::genFramebuffers(1, &m_fbo);
    // The attachment calls below act on the bound framebuffer, so this has to come first.
    gl::bindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    gl::framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_color->getName(), 0);

    // Packed depth and stencil where the driver has it (Mesa does); stencil alone otherwise,
    // since clipping needs only the stencil.
    const auto* ext = reinterpret_cast<const char*>(gl::getString(GL_EXTENSIONS));
    const bool packed = ext && std::strstr(ext, "GL_OES_packed_depth_stencil");
    if (packed) {
        gl::genRenderbuffers(1, &m_depthStencil);
        gl::bindRenderbuffer(GL_RENDERBUFFER, m_depthStencil);
        gl::renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
        // One renderbuffer serves both attachment points, so m_stencil stays 0 in this branch.
        gl::framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depthStencil);
        gl::framebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depthStencil);
    } else {
        gl::genRenderbuffers(1, &m_stencil);
        gl::bindRenderbuffer(GL_RENDERBUFFER, m_stencil);
        gl::renderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width, height);
        gl::framebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_stencil);
    }
    gl::bindRenderbuffer(GL_RENDERBUFFER, 0);
    const GLenum status = gl::checkFramebufferStatus(GL_FRAMEBUFFER);
    // Unbind before looking at the status, so that success and failure both leave the default
    // framebuffer bound.
    gl::bindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        m_error = "incomplete frame buffer";
        destroy();
        return false;
    }
    return true;
}

void FrameBuffer::bind() const { gl::bindFramebuffer(GL_FRAMEBUFFER, m_fbo); }

Image FrameBuffer::readPixels() const {
    Image image;
    // Without a framebuffer the caller gets an empty image.
    if (!m_fbo) return image;
    image.initFilled(m_width, m_height, Color4B::TRANSPARENT_BLACK);
    GLint previous = 0;
    // Remember the current target, so that a read in the middle of a frame does not redirect later
    // drawing.
    gl::getIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    bind();
    gl::pixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::readPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, image.getData());
    gl::bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    // GL returns the bottom row first, while images keep the top row first.
    image.flipVertically();
    return image;
}

}  // namespace eng
