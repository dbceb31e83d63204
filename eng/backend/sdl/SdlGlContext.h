#pragma once
#include <string>

#include "eng/core/Application.h"

struct SDL_Window;

namespace eng::sdl {

// An SDL window with a GL ES 2.0 context whose entry points fill the engine's
// GL dispatch table. Offscreen, SDL's "offscreen" video driver (EGL on Mesa)
// gives the same context without any display; the window then stays hidden.
class GlContext {
public:
    enum class Mode { Window, Offscreen };

    GlContext() = default;
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    // Starts SDL's video for the mode (restarting it for the other mode); false with the reason.
    static bool initVideo(Mode mode, std::string* error);
    // False with the reason in `error`; the dispatch table is left as it was. A window opens
    // at (x, y) in screen units, or centred when they are not given.
    bool create(Mode mode, int width, int height, const ContextAttributes& bits, const std::string& title,
                std::string* error, const int* x = nullptr, const int* y = nullptr);
    // Puts the null GL back into the dispatch table.
    void destroy();
    // Makes the context current again and points the dispatch table at it.
    bool activate(std::string* error);

    bool isCreated() const { return m_context != nullptr; }
    Mode mode() const { return m_mode; }
    SDL_Window* window() const { return m_window; }
    // The GL renderer string ("llvmpipe ..."), for logs.
    const std::string& rendererName() const { return m_rendererName; }
    void swapBuffers();
    // The window's drawable size in pixels.
    void drawableSize(int* width, int* height) const;

    // True when a display can be reached (an X or Wayland session).
    static bool displayAvailable();

private:
    Mode m_mode = Mode::Offscreen;
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    std::string m_rendererName;
};

}  // namespace eng::sdl
