#pragma once
#include <functional>

namespace eng {

// GL objects belong to one context. When the context changes (a test moves
// from the null GL to an offscreen context, or back), everything that caches
// textures or programs must let them go: the engine's texture, frame and
// program caches, plus whatever other modules register here.
void addGraphicsResetHandler(std::function<void()> handler);
// Runs the registered handlers, then empties the engine's own caches and the
// missing-asset list. Call it while the old context is still current.
void resetGraphicsResources();

}  // namespace eng
