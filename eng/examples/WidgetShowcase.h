#pragma once

namespace eng {
class Scene;
}

namespace eng::examples {

// The widget corner of the showcase, beside the clipped window: a scroll view
// of nine-slice buttons on the left, the hammer skeleton striking again and
// again on the right with a button that swings it at once. The hammer is the
// generated "pack/hammer.json" when the asset tree holds it, otherwise a
// plain stand-in rig made in memory.
void addWidgetShowcase(Scene* scene);

}  // namespace eng::examples
