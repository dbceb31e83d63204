#pragma once
#include <memory>
#include <string>

#include "eng/render/FrameBuffer.h"
#include "eng/render/Image.h"
#include "eng/render/Renderer.h"

namespace eng {

// Draws the engine's running scene every frame: installs a Renderer and the
// engine's frame hooks, and keeps viewport and projection in step with the
// engine's view. With a frame buffer the scene is drawn into a target of the
// frame size (the window shows it letterboxed; screenshots read it back);
// without one, straight into the default frame buffer.
class SceneRenderer {
public:
    explicit SceneRenderer(bool useFrameBuffer);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Into Engine::instance(); uninstall (or destruction) takes the hooks out again.
    void install();
    void uninstall();

    Renderer& renderer() { return m_renderer; }
    FrameBuffer* frameBuffer() { return m_frameBuffer.get(); }
    // From the next frame on; switched off, the frame buffer is let go.
    void setUseFrameBuffer(bool use);
    bool usesFrameBuffer() const { return m_wantsFrameBuffer; }

    // The last frame at the frame size, top row first: the frame buffer's, or without one the
    // default frame buffer's pixels under the frame (read before they are swapped out).
    Image capture() const;
    // The last frame as an opaque PNG.
    bool saveScreenshot(const std::string& path) const;

private:
    void beginFrame();
    void endFrame();

    Renderer m_renderer;
    std::unique_ptr<FrameBuffer> m_frameBuffer;
    bool m_wantsFrameBuffer;
    bool m_installed = false;
};

}  // namespace eng
