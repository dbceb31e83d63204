/*
 * Keeps a copy of GL bindings and switches in g_state and compares each request with it before
 * calling GL. There is one copy for the whole process, so it describes a single current context. A
 * value marked unknown makes the next request go through; the forget functions and invalidate()
 * only set such marks and call no GL.
 */
#include "eng/render/GLStateCache.h"

namespace eng::glstate {

namespace {

// Differs from 0 because 0 is a real binding (none), which must still be sent the first time.
constexpr GLuint kUnknown = 0xFFFFFFFFu;
constexpr int kUnits = 8;

struct State {
    GLuint program = kUnknown;
    GLuint activeUnit = kUnknown;
    // Needs kUnits entries: elements left out would start as 0 and pass for a known binding.
    GLuint textures[kUnits] = {kUnknown, kUnknown, kUnknown, kUnknown,
                               kUnknown, kUnknown, kUnknown, kUnknown};
    bool blendKnown = false;
    bool blendEnabled = false;
    bool pairKnown = false;
    BlendFunc blend;
    bool attribsKnown = false;
    uint32_t attribs = 0;
    GLuint arrayBuffer = kUnknown;
    GLuint elementBuffer = kUnknown;
};

State g_state;

}  // namespace

void useProgram(GLuint program) {
    if (g_state.program == program) return;
    g_state.program = program;
    gl::useProgram(program);
}

void bindTexture2D(GLuint unit, GLuint texture) {
    // A hit returns without making the unit active. Units from kUnits up are not remembered and
    // are bound each time.
    if (unit < kUnits && g_state.textures[unit] == texture) return;
    if (g_state.activeUnit != unit) {
        g_state.activeUnit = unit;
        gl::activeTexture(GL_TEXTURE0 + unit);
    }
    if (unit < kUnits) g_state.textures[unit] = texture;
    gl::bindTexture(GL_TEXTURE_2D, texture);
}

void blendFunc(const BlendFunc& blend) {
    const bool enable = blend != BlendFunc::DISABLE;
    if (!g_state.blendKnown || g_state.blendEnabled != enable) {
        if (enable)
            gl::enable(GL_BLEND);
        else
            gl::disable(GL_BLEND);
        g_state.blendEnabled = enable;
        g_state.blendKnown = true;
    }
    // The pair outlives a disable: for A, DISABLE, A the last call only enables blending again.
    if (enable && (!g_state.pairKnown || g_state.blend != blend)) {
        gl::blendFunc(blend.src, blend.dst);
        g_state.blend = blend;
        g_state.pairKnown = true;
    }
}

void enableVertexAttribs(uint32_t mask) {
    for (GLuint i = 0; i < kVertexAttribCount; ++i) {
        const uint32_t bit = 1u << i;
        const bool want = (mask & bit) != 0;
        // Going from mask 7 to mask 3 touches index 2 alone; after invalidate() each index is
        // sent.
        if (g_state.attribsKnown && ((g_state.attribs & bit) != 0) == want) continue;
        if (want)
            gl::enableVertexAttribArray(i);
        else
            gl::disableVertexAttribArray(i);
    }
    g_state.attribs = mask;
    g_state.attribsKnown = true;
}

void bindArrayBuffer(GLuint buffer) {
    if (g_state.arrayBuffer == buffer) return;
    g_state.arrayBuffer = buffer;
    gl::bindBuffer(GL_ARRAY_BUFFER, buffer);
}

void bindElementBuffer(GLuint buffer) {
    if (g_state.elementBuffer == buffer) return;
    g_state.elementBuffer = buffer;
    gl::bindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
}

void forgetTexture(GLuint texture) {
    // One texture may be bound to several units.
    for (auto& t : g_state.textures)
        if (t == texture) t = kUnknown;
}

void forgetProgram(GLuint program) {
    if (g_state.program == program) g_state.program = kUnknown;
}

void forgetBuffer(GLuint buffer) {
    if (g_state.arrayBuffer == buffer) g_state.arrayBuffer = kUnknown;
    if (g_state.elementBuffer == buffer) g_state.elementBuffer = kUnknown;
}

void invalidate() { g_state = State{}; }

}  // namespace eng::glstate
