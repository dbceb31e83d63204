#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace eng::sdl {

struct RunConfig {
    // SDL's offscreen driver: real GL into a frame buffer, no display needed.
    bool offscreen = false;
    // Stop after this many frames; otherwise when the window closes or the engine ends.
    std::optional<int64_t> frames;
    // Written after the last frame, at the frame size; in a window it keeps the frame the size
    // it was given (a fixed-size capture) instead of the window's.
    std::string screenshotPath;
    // A window on the virtual clock (every frame advances exactly the frame interval).
    bool fixedDt = false;
    // The window's title when the application does not make the window itself.
    std::string title = "Vellora";
    // Asked once per frame; true ends the run (a signal handler's flag, say).
    std::function<bool()> stopRequested;
    // Called before each frame's tick, after the window's own events (scripted input, say).
    std::function<void()> beforeFrame;
    // Called after each frame is drawn, shown and swapped, before the wait for the next (a
    // benchmark times the frame there).
    std::function<void()> afterFrame;
};

// True when a window can be opened here (a display is reachable).
bool displayAvailable();
// False in a build without the window backend (eng_nowindow), which runs headless only.
bool windowBackend();

// Runs the engine with real GL: in a resizable window that draws the frame at its own size
// (the view's frame follows the window; letterboxed when its shape differs), or, when a
// screenshot is asked for, at the frame size and scaled into the window (left mouse = touch 0;
// Escape and Backspace = back key;
// minimise and restore = background and foreground; F12 = screenshot into the
// writable folder), or offscreen. `start` launches the game (or runs a scene);
// the window and its GL context are made by the engine's createWindow, as a
// launch handler calls it (so before any texture is made), or, if `start`
// made none, right after it. Missing frames and images draw as labelled placeholders and
// are listed in the writable folder's "missing_assets.txt". Returns 0, or 1
// (with a message on stderr) when no GL context can be made or the
// screenshot cannot be written.
int run(const RunConfig& config, const std::function<void()>& start);

}  // namespace eng::sdl
