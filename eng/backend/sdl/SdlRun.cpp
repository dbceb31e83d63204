#include "eng/backend/sdl/SdlRun.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>

#include "eng/audio/AudioEngine.h"
#include "eng/backend/sdl/FramePresenter.h"
#include "eng/backend/sdl/SdlAudioBackend.h"
#include "eng/backend/sdl/SdlGlContext.h"
#include "eng/backend/sdl/WindowFit.h"
#include "eng/base/Log.h"
#include "eng/core/Application.h"
#include "eng/core/Engine.h"
#include "eng/gl/Gl.h"
#include "eng/input/InputQueue.h"
#include "eng/platform/Device.h"
#include "eng/platform/FileUtils.h"
#include "eng/render/GraphicsReset.h"
#include "eng/render/MissingAssets.h"
#include "eng/render/SceneRenderer.h"

namespace eng::sdl {

namespace {

struct Session {
    RunConfig config;
    GlContext context;
    std::unique_ptr<SceneRenderer> scene;
    FramePresenter presenter;
    std::string error;
    bool minimised = false;
    bool mouseDown = false;
    int screenshots = 0;
    bool shotAsked = false;  // F12: taken once the next frame is drawn
    // A window draws at its own size unless a fixed-size capture was asked for (--screenshot):
    // the view's frame becomes the largest of the game's frame shape that the drawable holds, and
    // the device's dots per inch shrink with it, so the game still sees the screen it was given.
    bool ownSize = false;
    Size given;
    int givenDpi = 0;
    int drawableWidth = -1;
    int drawableHeight = -1;
};

// The usable area of the first display, in screen units; false when SDL cannot say.
bool usableArea(Rect* area) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return false;
    *area = Rect(float(usable.x), float(usable.y), float(usable.w), float(usable.h));
    return true;
}

// The window at the largest size of the frame's shape that fits the usable area with its
// decorations; these are only known once the window exists, so it is fitted again then.
bool openFittedWindow(Session& s, const Size& frame, const std::string& title) {
    Rect usable;
    const bool known = GlContext::initVideo(GlContext::Mode::Window, &s.error) && usableArea(&usable);
    WindowPlacement place{0, 0, int(frame.width), int(frame.height)};
    if (known) place = fitWindow(frame, usable, {});
    if (!s.context.create(GlContext::Mode::Window, place.width, place.height,
                          Application::getContextAttributes(), title, &s.error, known ? &place.x : nullptr,
                          known ? &place.y : nullptr))
        return false;
    WindowBorders borders;
    SDL_PumpEvents();
    if (known &&
        SDL_GetWindowBordersSize(s.context.window(), &borders.top, &borders.left, &borders.bottom,
                                 &borders.right) == 0 &&
        (borders.top || borders.left || borders.bottom || borders.right)) {
        place = fitWindow(frame, usable, borders);
        SDL_SetWindowSize(s.context.window(), place.width, place.height);
        SDL_SetWindowPosition(s.context.window(), place.x, place.y);
    }
    if (known)
        log("vellora: window %d x %d at (%d, %d) in a usable %d x %d at (%d, %d)", place.width, place.height,
            place.x, place.y, int(usable.size.width), int(usable.size.height), int(usable.origin.x),
            int(usable.origin.y));
    return true;
}

// The frame at the window's drawable, again whenever that changes. Drawn straight into the window
// when the frame fills it; otherwise into a frame buffer of the frame's size (the GL view of the
// game: where its pixels count from), shown unscaled between black bars.
void fitFrameToWindow(Session& s) {
    int dw = 0, dh = 0;
    s.context.drawableSize(&dw, &dh);
    if (dw <= 0 || dh <= 0 || (dw == s.drawableWidth && dh == s.drawableHeight)) return;
    s.drawableWidth = dw;
    s.drawableHeight = dh;
    const float scale = std::min(float(dw) / s.given.width, float(dh) / s.given.height);
    View& view = Engine::instance().getView();
    view.setFrameSize(s.given.width * scale, s.given.height * scale);
    Device::instance().setDPI(std::max(1, static_cast<int>(std::lround(float(s.givenDpi) * scale))));
    const Rect box = FramePresenter::letterbox(view.getFrameSize(), Size{float(dw), float(dh)});
    s.scene->setUseFrameBuffer(box.origin.x > 0.f || box.origin.y > 0.f);
}

bool openWindow(Session& s, View& view, const std::string& title) {
    if (s.context.isCreated()) return true;
    const Size frame = view.getFrameSize();
    // Whatever was cached under the null GL names nothing in the new context.
    resetGraphicsResources();
    const bool made = s.config.offscreen
                          ? s.context.create(GlContext::Mode::Offscreen, int(frame.width), int(frame.height),
                                             Application::getContextAttributes(), title, &s.error)
                          : openFittedWindow(s, frame, title);
    if (!made) return false;
    s.scene = std::make_unique<SceneRenderer>(true);
    s.scene->install();
    if (s.ownSize) {
        s.given = frame;
        s.givenDpi = Device::instance().getDPI();
        fitFrameToWindow(s);
    }
    return true;
}

// A window point to design points, through the letterbox.
Vec2 toDesign(Session& s, int windowX, int windowY) {
    const View& view = Engine::instance().getView();
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(s.context.window(), &ww, &wh);
    s.context.drawableSize(&dw, &dh);
    return view.frameToDesign(FramePresenter::windowToFrame(Vec2{float(windowX), float(windowY)},
                                                            Size{float(ww), float(wh)},
                                                            Size{float(dw), float(dh)}, view.getFrameSize()));
}

// The frame as the window shows it, at its size there.
void saveShot(Session& s) {
    const std::string path =
        FileUtils::instance().getWritablePath() + "screenshot_" + std::to_string(++s.screenshots) + ".png";
    const Size frame = Engine::instance().getView().getFrameSize();
    if (s.scene && s.scene->saveScreenshot(path))
        std::fprintf(stderr, "vellora: screenshot %s (%ld x %ld)\n", printable(path).c_str(),
                     std::lround(frame.width), std::lround(frame.height));
    else
        std::fprintf(stderr, "vellora: cannot write %s\n", printable(path).c_str());
}

// False when the window was closed.
bool pumpEvents(Session& s) {
    InputQueue& input = Engine::instance().getInputQueue();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                return false;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) {
                    s.mouseDown = true;
                    input.pushTouch(InputEvent::Kind::TouchBegan, 0, toDesign(s, e.button.x, e.button.y));
                }
                break;
            case SDL_MOUSEMOTION:
                if (s.mouseDown)
                    input.pushTouch(InputEvent::Kind::TouchMoved, 0, toDesign(s, e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && s.mouseDown) {
                    s.mouseDown = false;
                    input.pushTouch(InputEvent::Kind::TouchEnded, 0, toDesign(s, e.button.x, e.button.y));
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const bool pressed = e.type == SDL_KEYDOWN;
                const SDL_Keycode key = e.key.keysym.sym;
                if (key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK) {
                    if (!e.key.repeat) input.pushKey(KeyCode::BACK, pressed);
                } else if (key == SDLK_F12 && pressed && !e.key.repeat) {
                    s.shotAsked = true;
                }
                break;
            }
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !s.minimised) {
                    s.minimised = true;
                    input.pushLifecycle(true);
                } else if ((e.window.event == SDL_WINDOWEVENT_RESTORED ||
                            e.window.event == SDL_WINDOWEVENT_SHOWN ||
                            e.window.event == SDL_WINDOWEVENT_EXPOSED) &&
                           s.minimised) {
                    s.minimised = false;
                    input.pushLifecycle(false);
                }
                break;
            default:
                break;
        }
    }
    return true;
}

}  // namespace

bool displayAvailable() { return GlContext::displayAvailable(); }

bool windowBackend() { return true; }

int run(const RunConfig& config, const std::function<void()>& start) {
    Session s;
    s.config = config;
    s.ownSize = !config.offscreen && config.screenshotPath.empty();
    Engine& engine = Engine::instance();
    engine.setWindowFactory(
        [&s](View& view, const std::string& title) { return openWindow(s, view, title); });
    MissingAssets::instance().setPlaceholdersEnabled(true);
    const bool window = !config.offscreen;
    Device::instance().setWindowed(window && !config.fixedDt);
    engine.setClock(window && !config.fixedDt ? Engine::Clock::Real : Engine::Clock::Virtual);
    // Only a window is heard; offscreen runs keep the null backend so they stay reproducible.
    if (window) AudioEngine::instance().setBackend(std::make_unique<SdlAudioBackend>());

    if (start) start();
    if (!engine.getView().isWindowCreated()) engine.createWindow(config.title);
    int status = 0;
    if (!s.context.isCreated()) {
        std::fprintf(stderr, "vellora: cannot open %s: %s\n", window ? "a window" : "an offscreen GL context",
                     s.error.c_str());
        status = 1;
    } else {
        int64_t frames = 0;
        const uint64_t intervalMs =
            static_cast<uint64_t>(std::lround(engine.getAnimationInterval() * 1000.f));
        while (!engine.isEnded() && (!config.frames || frames < *config.frames)) {
            const uint64_t frameStart = SDL_GetTicks64();
            if (!pumpEvents(s) || (config.stopRequested && config.stopRequested())) break;
            if (s.ownSize) fitFrameToWindow(s);
            if (config.beforeFrame) config.beforeFrame();
            engine.tick();
            ++frames;
            if (std::exchange(s.shotAsked, false)) saveShot(s);
            if (window && s.scene->usesFrameBuffer()) {
                int dw = 0, dh = 0;
                s.context.drawableSize(&dw, &dh);
                FrameBuffer* target = s.scene->frameBuffer();
                s.presenter.present(target ? target->getColorTexture() : nullptr, dw, dh);
            }
            // Offscreen too: a frame that is never swapped leaves the driver queueing every
            // frame's commands (llvmpipe then grows by most of a MiB a frame).
            s.context.swapBuffers();
            if (!window) gl::flush();
            if (config.afterFrame) config.afterFrame();
            if (window) {
                // Where vsync does not hold the frame (or the window is minimised), sleep it out.
                const uint64_t spent = SDL_GetTicks64() - frameStart;
                if (spent < intervalMs) SDL_Delay(static_cast<Uint32>(intervalMs - spent));
            }
        }
        if (!config.screenshotPath.empty() && !s.scene->saveScreenshot(config.screenshotPath)) {
            std::fprintf(stderr, "vellora: cannot write the screenshot %s\n",
                         printable(config.screenshotPath).c_str());
            status = 1;
        }
    }
    engine.setWindowFactory(nullptr);
    if (s.scene) s.scene->uninstall();
    if (s.context.isCreated()) resetGraphicsResources();
    s.scene.reset();
    s.context.destroy();
    MissingAssets::instance().setPlaceholdersEnabled(false);
    return status;
}

}  // namespace eng::sdl
