#pragma once

namespace eng {
class Scene;
}

namespace eng::examples {

// A small scene that exercises the drawing half of the engine: candy sprites
// from a sheet (the generated pack's play sheet when it is there, otherwise
// frames made in memory), a frame animation, a clipped sliding row, radial and
// bar progress timers, a nine-slice panel, outlined labels and a particle
// fountain. A touch moves the pointer and the back key is shown on screen.
// Sets the design resolution (640 x 1136, fixed width) when none is set.
Scene* createShowcaseScene();

}  // namespace eng::examples
