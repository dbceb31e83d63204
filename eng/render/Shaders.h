#pragma once

namespace eng::shaders {

// GLSL ES 1.00 sources of the built-in programs, for programs that pair a
// standard stage with one of their own.
extern const char* const kPositionTextureColorVert;       // u_MVPMatrix
extern const char* const kPositionTextureColorNoMvpVert;  // u_PMatrix
extern const char* const kPositionTextureColorFrag;
extern const char* const kPositionTextureA8ColorFrag;  // alpha-only textures tinted by the vertex colour
extern const char* const kPositionTextureColorAlphaTestFrag;  // discards alpha <= u_alphaThreshold
extern const char* const kPositionColorVert;                  // u_MVPMatrix
extern const char* const kPositionColorNoMvpVert;             // u_PMatrix
extern const char* const kPositionColorFrag;

}  // namespace eng::shaders
