// The window interface without SDL, for an executable that only ever runs
// headless: loading SDL, its mixer and the sixty libraries behind them was a
// fifth of a bot worker's start-up.
#include <cstdio>

#include "eng/backend/sdl/SdlRun.h"

namespace eng::sdl {

bool displayAvailable() { return false; }

bool windowBackend() { return false; }

int run(const RunConfig&, const std::function<void()>&) {
    std::fprintf(stderr, "vellora: this build runs headless only; --offscreen and a window need vellora\n");
    return 1;
}

}  // namespace eng::sdl
