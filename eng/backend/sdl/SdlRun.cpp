#include "eng/backend/sdl/SdlRun.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "eng/audio/AudioEngine.h"
#include "eng/backend/sdl/FramePresenter.h"
#include "eng/backend/sdl/SdlAudioBackend.h"
#include "eng/backend/sdl/SdlGlContext.h"
#include "eng/core/Application.h"
#include "eng/core/Engine.h"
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
};

// The window's first size: the frame scaled down to fit the desktop.
void initialWindowSize(const Size& frame, int* width, int* height) {
    *width = static_cast<int>(frame.width);
    *height = static_cast<int>(frame.height);
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return;
    const float scale =
        std::min({1.f, 0.9f * float(usable.w) / frame.width, 0.9f * float(usable.h) / frame.height});
    *width = std::max(1, static_cast<int>(frame.width * scale));
    *height = std::max(1, static_cast<int>(frame.height * scale));
}

bool openWindow(Session& s, View& view, const std::string& title) {
    if (s.context.isCreated()) return true;
    const Size frame = view.getFrameSize();
    int width = static_cast<int>(frame.width), height = static_cast<int>(frame.height);
    if (!s.config.offscreen) initialWindowSize(frame, &width, &height);
    // Whatever was cached under the null GL names nothing in the new context.
    resetGraphicsResources();
    const GlContext::Mode mode = s.config.offscreen ? GlContext::Mode::Offscreen : GlContext::Mode::Window;
    if (!s.context.create(mode, width, height, Application::getContextAttributes(), title, &s.error))
        return false;
    s.scene = std::make_unique<SceneRenderer>(true);
    s.scene->install();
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

void saveShot(Session& s) {
    const std::string path =
        FileUtils::instance().getWritablePath() + "screenshot_" + std::to_string(++s.screenshots) + ".png";
    if (s.scene && s.scene->saveScreenshot(path))
        std::fprintf(stderr, "vellora: screenshot %s\n", path.c_str());
    else
        std::fprintf(stderr, "vellora: cannot write %s\n", path.c_str());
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
                    saveShot(s);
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

int run(const RunConfig& config, const std::function<void()>& start) {
    Session s;
    s.config = config;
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
            if (config.beforeFrame) config.beforeFrame();
            engine.tick();
            ++frames;
            if (window) {
                int dw = 0, dh = 0;
                s.context.drawableSize(&dw, &dh);
                FrameBuffer* target = s.scene->frameBuffer();
                s.presenter.present(target ? target->getColorTexture() : nullptr, dw, dh);
                s.context.swapBuffers();
                // Where vsync does not hold the frame (or the window is minimised), sleep it out.
                const uint64_t spent = SDL_GetTicks64() - frameStart;
                if (spent < intervalMs) SDL_Delay(static_cast<Uint32>(intervalMs - spent));
            }
        }
        if (!config.screenshotPath.empty() && !s.scene->saveScreenshot(config.screenshotPath)) {
            std::fprintf(stderr, "vellora: cannot write the screenshot %s\n", config.screenshotPath.c_str());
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
