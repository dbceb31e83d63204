/*
 * Attaches a scene renderer to a Harness and reads back what it drew, as draw records or as
 * pixels. The constructor first selects the GL functions, real or null, and only then builds and
 * installs the renderer that calls them. If the offscreen context fails, it returns early without
 * a renderer, and the draw list and screenshots come back empty.
 */
#include "eng/testkit/RenderCapture.h"

#include <cmath>

#include "eng/backend/sdl/SdlGlContext.h"
#include "eng/core/Engine.h"
#include "eng/gl/Gl.h"
#include "eng/gl/NullGl.h"
#include "eng/render/GraphicsReset.h"
#include "eng/render/MissingAssets.h"
#include "eng/render/SceneRenderer.h"
#include "eng/testkit/Harness.h"

namespace eng::testkit {

namespace {

// Kept for the whole process: making a context per test is slow, and tearing
// one down while static destructors run is not worth the risk.
sdl::GlContext* sharedOffscreenContext(std::string* error) {
    // Only success is remembered: after a failure the pointer stays null and the next capture
    // tries again.
    static sdl::GlContext* context = nullptr;
    static std::string failure;
    if (!context) {
        auto* made = new sdl::GlContext();
        if (made->create(sdl::GlContext::Mode::Offscreen, 64, 64, ContextAttributes{}, "tests", &failure)) {
            context = made;
        } else {
            delete made;
        }
    }
    if (!context && error) *error = failure;
    return context;
}

}  // namespace

RenderCapture::RenderCapture(Harness& harness, Mode mode) : m_harness(harness), m_mode(mode) {
    // Runs before the GL functions may change below, so that cached objects made under the
    // previous ones are not carried over.
    resetGraphicsResources();
    if (mode == Mode::Offscreen) {
        sdl::GlContext* context = sharedOffscreenContext(&m_error);
        if (!context) {
            m_error = "no offscreen GL context: " + m_error;
            return;
        }
        // A null-GL capture in between may have taken the table over.
        if (!context->activate(&m_error)) {
            m_error = "offscreen GL context lost: " + m_error;
            return;
        }
        m_glRenderer = context->rendererName();
    } else {
        gl::installNullDispatch();
        gl::NullGl::instance().reset();
        m_glRenderer = "null GL";
    }
    MissingAssets::instance().reset();
    m_scene = std::make_unique<SceneRenderer>(mode == Mode::Offscreen);
    m_scene->renderer().setRecordingEnabled(true);
    m_scene->install();
    m_ok = true;
}

// The renderer is uninstalled and destroyed before the caches are emptied. After a failed set-up
// there is none, hence the test.
RenderCapture::~RenderCapture() {
    if (m_scene) m_scene->uninstall();
    m_scene.reset();
    resetGraphicsResources();
}

// Needs ok(): after a failed set-up there is no renderer to refer to.
Renderer& RenderCapture::renderer() { return m_scene->renderer(); }

const std::vector<DrawRecord>& RenderCapture::lastFrameDraws() const {
    static const std::vector<DrawRecord> kNone;
    return m_scene ? m_scene->renderer().getDrawRecords() : kNone;
}

const std::vector<std::string>& RenderCapture::missingAssets() const {
    return MissingAssets::instance().names();
}

Image RenderCapture::screenshot() const { return m_scene ? m_scene->capture() : Image{}; }

bool RenderCapture::screenshot(const std::string& pngPath) const {
    return m_scene && m_scene->saveScreenshot(pngPath);
}

Color4B RenderCapture::pixelAt(const Vec2& designPoint) const {
    const Image image = screenshot();
    const View& view = m_harness.engine().getView();
    const Rect viewport = view.getViewportRect();
    const float px = viewport.origin.x + designPoint.x * view.getScaleX();
    const float py = viewport.origin.y + designPoint.y * view.getScaleY();
    const int x = static_cast<int>(std::floor(px));
    // Design y counts up from the bottom and image rows count down from the top. In an image 1920
    // high, py 0.5 is row 1919 and py 1919.5 is row 0. Using floor keeps a py of -0.5 from being
    // cut to 0 and read as an edge pixel.
    const int y = image.getHeight() - 1 - static_cast<int>(std::floor(py));
    return image.pixelAt(x, y);
}

}  // namespace eng::testkit
