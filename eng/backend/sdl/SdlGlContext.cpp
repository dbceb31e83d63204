/*
 * Owns one SDL window and its GL ES 2.0 context, and keeps the engine's GL calls pointed at
 * whichever is live. create() clears any earlier pair, starts video, sets the attributes, opens
 * the window and context, then hands over to activate(), which makes the context current and fills
 * the dispatch table. A failure after video has started ends in destroy(), so a half-built pair is
 * not kept. destroy() can be called repeatedly, and the destructor relies on it.
 */
#include "eng/backend/sdl/SdlGlContext.h"

#include <SDL2/SDL.h>

#include <cstdlib>

#include "eng/gl/Gl.h"

namespace eng::sdl {

namespace {

void* loadProc(const char* name) { return SDL_GL_GetProcAddress(name); }

}  // namespace

GlContext::~GlContext() { destroy(); }

bool GlContext::displayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as absent; only the environment is read, no
    // connection is tried.
    return (x && *x) || (wayland && *wayland);
}

bool GlContext::initVideo(Mode mode, std::string* error) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        // The driver is chosen when video starts; a different mode needs a restart.
        const char* current = SDL_GetCurrentVideoDriver();
        const bool offscreenNow = current && SDL_strcmp(current, "offscreen") == 0;
        // With "offscreen" running and Window asked for, true != false, so video stops and the
        // check below falls through to a fresh start.
        if (offscreenNow != (mode == Mode::Offscreen)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, mode == Mode::Offscreen ? "offscreen" : "");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    if (error) *error = std::string("SDL video: ") + SDL_GetError();
    return false;
}

bool GlContext::create(Mode mode, int width, int height, const ContextAttributes& bits,
                       const std::string& title, std::string* error, const int* x, const int* y) {
    // The message is built before destroy(), whose SDL calls could replace the error text.
    auto fail = [&](const std::string& what) {
        if (error) *error = what + ": " + SDL_GetError();
        destroy();
        return false;
    };
    destroy();
    m_mode = mode;
    if (!initVideo(mode, error)) return false;
    // Hold the GL library for the whole process: SDL unloads it with the last GL
    // window, and Mesa's driver then leaves its allocations behind unreachable.
    static const bool libraryHeld = SDL_GL_LoadLibrary(nullptr) == 0;
    if (!libraryHeld) return fail("GL library");
    // Attributes must be in place before the window is created, since its pixel format is chosen
    // from them; the reset drops values from an earlier create().
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, bits.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, bits.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, bits.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, bits.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, bits.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, bits.stencilBits);
    // A count of 4 asks for one multisample buffer with 4 samples; 0 turns both off.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, bits.multisamplingCount > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, bits.multisamplingCount);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    Uint32 flags = SDL_WINDOW_OPENGL;
    flags |= mode == Mode::Offscreen ? SDL_WINDOW_HIDDEN : (SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    m_window = SDL_CreateWindow(title.c_str(), x ? *x : int(SDL_WINDOWPOS_CENTERED),
                                y ? *y : int(SDL_WINDOWPOS_CENTERED), width, height, flags);
    if (!m_window) return fail("SDL window");
    m_context = SDL_GL_CreateContext(m_window);
    if (!m_context) return fail("GL ES 2.0 context");
    // Vsync where there is a screen; offscreen frames should run as fast as they can.
    SDL_GL_SetSwapInterval(mode == Mode::Window ? 1 : 0);

    // activate() has already written its reason, which fail() would overwrite.
    if (!activate(error)) {
        destroy();
        return false;
    }
    const auto* name = reinterpret_cast<const char*>(gl::getString(GL_RENDERER));
    // glGetString may return null, which a std::string cannot be assigned from.
    m_rendererName = name ? name : "";
    return true;
}

bool GlContext::activate(std::string* error) {
    if (!m_context) return false;
    if (SDL_GL_MakeCurrent(m_window, static_cast<SDL_GLContext>(m_context)) != 0) {
        if (error) *error = std::string("make current: ") + SDL_GetError();
        return false;
    }
    std::string missing;
    gl::loadDispatch(&loadProc, &missing);
    if (!missing.empty()) {
        if (error) *error = "GL entry points missing: " + missing;
        return false;
    }
    return true;
}

void GlContext::destroy() {
    if (m_context) {
        // The table is emptied first, so later GL calls cannot reach a deleted context.
        gl::installNullDispatch();
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
        m_context = nullptr;
    }
    if (m_window) {
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
    }
    m_rendererName.clear();
}

void GlContext::swapBuffers() {
    if (m_window && m_context) SDL_GL_SwapWindow(m_window);
}

void GlContext::drawableSize(int* width, int* height) const {
    *width = *height = 0;
    // Without a window the caller gets 0 x 0; both pointers must be non-null.
    if (m_window) SDL_GL_GetDrawableSize(m_window, width, height);
}

}  // namespace eng::sdl
