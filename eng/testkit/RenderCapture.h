#pragma once
#include <memory>
#include <string>
#include <vector>

#include "eng/base/Math.h"
#include "eng/render/Image.h"
#include "eng/render/Renderer.h"

namespace eng {
class SceneRenderer;
}

namespace eng::testkit {

class Harness;

// Drawing for a Harness. NullGl records what every frame drew without a GPU;
// Offscreen draws real pixels with SDL's offscreen driver (one GL context per
// process, made on first use). Create it after the Harness and keep it no
// longer: it empties the texture, frame and program caches on both ends, so
// that no GL object outlives its context.
class RenderCapture {
public:
    enum class Mode { NullGl, Offscreen };

    explicit RenderCapture(Harness& harness, Mode mode = Mode::NullGl);
    ~RenderCapture();
    RenderCapture(const RenderCapture&) = delete;
    RenderCapture& operator=(const RenderCapture&) = delete;

    // False when the offscreen context could not be made; error() says why.
    bool ok() const { return m_ok; }
    const std::string& error() const { return m_error; }
    // The GL renderer's name ("llvmpipe ..." offscreen, "null GL" otherwise).
    const std::string& glRenderer() const { return m_glRenderer; }

    Renderer& renderer();
    // What the last frame drew, one record per command in drawing order.
    const std::vector<DrawRecord>& lastFrameDraws() const;
    // Frame and image names asked for but not found since the capture began.
    const std::vector<std::string>& missingAssets() const;

    // The last frame at the frame size, top row first (offscreen only).
    Image screenshot() const;
    bool screenshot(const std::string& pngPath) const;
    // The last frame's pixel at a design point (offscreen only).
    Color4B pixelAt(const Vec2& designPoint) const;

private:
    Harness& m_harness;
    Mode m_mode;
    bool m_ok = false;
    std::string m_error;
    std::string m_glRenderer;
    std::unique_ptr<SceneRenderer> m_scene;
};

}  // namespace eng::testkit
