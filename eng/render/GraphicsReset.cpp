/*
 * Keeps a list of callbacks and runs them in the order added, before the engine's caches are
 * emptied; they stay registered for later resets.
 */
#include "eng/render/GraphicsReset.h"

#include <vector>

#include "eng/render/GLProgramCache.h"
#include "eng/render/GLStateCache.h"
#include "eng/render/MissingAssets.h"
#include "eng/render/SpriteFrameCache.h"
#include "eng/render/TextureCache.h"

namespace eng {

namespace {
std::vector<std::function<void()>>& handlers() {
    // Built on first use, so static initialisers elsewhere can register in whatever order they
    // run.
    static std::vector<std::function<void()>> list;
    return list;
}
}  // namespace

void addGraphicsResetHandler(std::function<void()> handler) {
    // Calling an empty std::function would throw.
    if (handler) handlers().push_back(std::move(handler));
}

void resetGraphicsResources() {
    for (auto& handler : handlers())
        handler();
    SpriteFrameCache::instance().removeSpriteFrames();
    TextureCache::instance().removeAllTextures();
    GLProgramCache::instance().purge();
    MissingAssets::instance().reset();
    glstate::invalidate();
}

}  // namespace eng
