#pragma once
#include "eng/gl/Gl.h"
#include "eng/render/Image.h"

namespace eng {

class Texture2D;

// An offscreen target of a fixed pixel size: an RGBA colour texture plus
// depth and stencil. The scene is drawn into one of the frame size, which is
// then shown in the window or read back for screenshots.
class FrameBuffer {
public:
    FrameBuffer() = default;
    ~FrameBuffer();
    FrameBuffer(const FrameBuffer&) = delete;
    FrameBuffer& operator=(const FrameBuffer&) = delete;

    // False (and the reason in error()) when the driver refuses the attachments.
    bool init(int width, int height);
    void bind() const;
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    Texture2D* getColorTexture() const { return m_color; }
    const char* error() const { return m_error; }

    // The pixels, top row first.
    Image readPixels() const;

private:
    void destroy();

    int m_width = 0;
    int m_height = 0;
    GLuint m_fbo = 0;
    GLuint m_depthStencil = 0;
    GLuint m_stencil = 0;
    Texture2D* m_color = nullptr;
    const char* m_error = "";
};

}  // namespace eng
