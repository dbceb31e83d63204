#pragma once
#include "eng/base/Math.h"
#include "eng/gl/Gl.h"

namespace eng {
class GLProgram;
class Texture2D;
}  // namespace eng

namespace eng::sdl {

// Shows the frame-size picture in the window's default framebuffer, scaled
// to fit and centred (black bars on the sides that do not fit).
class FramePresenter {
public:
    FramePresenter() = default;
    ~FramePresenter();
    FramePresenter(const FramePresenter&) = delete;
    FramePresenter& operator=(const FramePresenter&) = delete;

    void present(const Texture2D* frame, int drawableWidth, int drawableHeight);

    // Where a frame of `frame` pixels lands in a drawable of `drawable` pixels
    // (GL's origin: bottom left).
    static Rect letterbox(const Size& frame, const Size& drawable);
    // A window point (origin top left, in window units, which high-density
    // screens scale to drawable pixels) to a frame pixel (origin top left).
    static Vec2 windowToFrame(const Vec2& windowPoint, const Size& window, const Size& drawable,
                              const Size& frame);

private:
    GLProgram* m_program = nullptr;
};

}  // namespace eng::sdl
