#pragma once

namespace eng {
class GLProgram;
}

// The vignette's fragment stage: black from the screen's edges inward as
// "radius" falls from 0.8 (all clear) to -4; exactly -10 is solid black.
extern const char* const kVignetteFragmentShader;

// The vignette program over the engine's position-and-colour vertex stage,
// shared through the program cache; null when it does not build.
eng::GLProgram* AWVignetteProgram();
