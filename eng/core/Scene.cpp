/*
 * Sizes the root node to the design resolution the engine's view holds at the moment init runs.
 */
#include "eng/core/Scene.h"

#include "eng/core/Engine.h"

namespace eng {

Scene* Scene::create() { return initAndAutorelease(new Scene()); }

bool Scene::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(Engine::instance().getView().getDesignResolutionSize());
    return true;
}

}  // namespace eng
