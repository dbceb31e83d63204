#pragma once
#include <cstdint>

#include "eng/gl/Gl.h"
#include "eng/render/Types.h"

namespace eng::glstate {

// Skips GL calls that would set what is already set. Code that talks to GL
// directly (a custom draw command) leaves the cache stale, so the renderer
// calls invalidate() after every such command.
void useProgram(GLuint program);
void bindTexture2D(GLuint unit, GLuint texture);
// Enables blending with the pair, or disables it for (GL_ONE, GL_ZERO).
void blendFunc(const BlendFunc& blend);
// Exactly the attribute arrays whose bit is set are enabled afterwards.
void enableVertexAttribs(uint32_t mask);
void bindArrayBuffer(GLuint buffer);
void bindElementBuffer(GLuint buffer);

// A deleted object's name may be handed out again; forget it if cached.
void forgetTexture(GLuint texture);
void forgetProgram(GLuint program);
void forgetBuffer(GLuint buffer);

void invalidate();

constexpr uint32_t kAttribMaskPosColorTex =
    (1u << kVertexAttribPosition) | (1u << kVertexAttribColor) | (1u << kVertexAttribTexCoord);

}  // namespace eng::glstate
