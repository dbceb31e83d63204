/*
 * Connects a Renderer to the engine's frame loop. install() registers two hooks: the first sizes
 * the frame buffer, takes viewport and design size from the engine's view and starts the frame,
 * and the second renders what was queued in between. capture() reads the finished frame back, and
 * saveScreenshot() writes it as a PNG.
 */
#include "eng/render/SceneRenderer.h"

#include <cmath>

#include "eng/base/Log.h"
#include "eng/core/Engine.h"
#include "eng/core/Layer.h"
#include "eng/gl/Gl.h"
#include "eng/render/ColorLayerDrawing.h"

namespace eng {

SceneRenderer::SceneRenderer(bool useFrameBuffer) : m_wantsFrameBuffer(useFrameBuffer) {}

SceneRenderer::~SceneRenderer() { uninstall(); }

void SceneRenderer::install() {
    ColorLayer::setDrawHook(&drawColorLayer);
    Engine& engine = Engine::instance();
    engine.setRenderer(&m_renderer);
    // The hooks hold `this`, so the object must stay alive until uninstall(), which the destructor
    // calls.
    engine.setFrameHooks([this] { beginFrame(); }, [this] { endFrame(); });
    m_installed = true;
}

void SceneRenderer::uninstall() {
    if (!m_installed) return;
    m_installed = false;
    Engine* engine = Engine::current();
    // Another renderer may have been installed since; its hooks are then left in place.
    if (engine && engine->getRenderer() == &m_renderer) {
        engine->setRenderer(nullptr);
        engine->setFrameHooks(nullptr, nullptr);
    }
}

void SceneRenderer::setUseFrameBuffer(bool use) {
    m_wantsFrameBuffer = use;
    if (!use) m_frameBuffer.reset();
}

void SceneRenderer::beginFrame() {
    const View& view = Engine::instance().getView();
    const int width = static_cast<int>(std::lround(view.getFrameSize().width));
    const int height = static_cast<int>(std::lround(view.getFrameSize().height));
    // Rebuilt when the frame size changes. If init() fails, the frame goes to the default
    // framebuffer and the next frame tries again.
    if (m_wantsFrameBuffer &&
        (!m_frameBuffer || m_frameBuffer->getWidth() != width || m_frameBuffer->getHeight() != height)) {
        m_frameBuffer = std::make_unique<FrameBuffer>();
        if (!m_frameBuffer->init(width, height)) {
            logError("renderer: no %dx%d frame buffer (%s)", width, height, m_frameBuffer->error());
            m_frameBuffer.reset();
        }
    }
    m_renderer.setTarget(m_frameBuffer.get());
    const Rect viewport = view.getViewportRect();
    m_renderer.setViewport(static_cast<int>(std::lround(viewport.origin.x)),
                           static_cast<int>(std::lround(viewport.origin.y)),
                           static_cast<int>(std::lround(viewport.size.width)),
                           static_cast<int>(std::lround(viewport.size.height)));
    if (m_renderer.getDesignSize() != view.getDesignResolutionSize())
        m_renderer.setDesignSize(view.getDesignResolutionSize());
    m_renderer.beginFrame();
}

void SceneRenderer::endFrame() { m_renderer.render(); }

Image SceneRenderer::capture() const {
    if (m_frameBuffer) return m_frameBuffer->readPixels();
    // A frame buffer was asked for but none exists, so the result is an empty image.
    if (m_wantsFrameBuffer) return {};
    const Size frame = Engine::instance().getView().getFrameSize();
    const int width = static_cast<int>(std::lround(frame.width));
    const int height = static_cast<int>(std::lround(frame.height));
    Image image;
    if (width <= 0 || height <= 0) return image;
    image.initFilled(width, height, Color4B::TRANSPARENT_BLACK);
    gl::bindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::pixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::readPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.getData());
    // glReadPixels delivers the bottom row first.
    image.flipVertically();
    return image;
}

bool SceneRenderer::saveScreenshot(const std::string& path) const {
    Image image = capture();
    if (image.isEmpty()) return false;
    for (int y = 0; y < image.getHeight(); ++y) {
        for (int x = 0; x < image.getWidth(); ++x) {
            Color4B c = image.pixelAt(x, y);
            // Blending can leave any alpha in the target. Only alpha is replaced, so (10, 20, 30,
            // 0) is saved as (10, 20, 30, 255).
            c.a = 255;
            image.setPixel(x, y, c);
        }
    }
    return image.saveToPng(path);
}

}  // namespace eng
