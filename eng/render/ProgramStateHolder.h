#pragma once
#include "eng/render/GLProgramCache.h"

namespace eng {

class GLProgram;
class GLProgramState;

// The program a drawing node uses: a state of its own (per-node uniforms),
// or by default the shared state of a built-in program. Clipping nodes give
// their stencil's drawing nodes an alpha-test program through this.
class ProgramStateHolder {
public:
    virtual ~ProgramStateHolder();

    // Retained; null returns to the default.
    void setGLProgramState(GLProgramState* state);
    // Draws with the program's shared state.
    void setGLProgram(GLProgram* program);
    // The explicit state, or the default one.
    GLProgramState* getGLProgramState() const;
    GLProgram* getGLProgram() const;

protected:
    explicit ProgramStateHolder(BuiltinProgram defaultProgram) : m_default(defaultProgram) {}

private:
    BuiltinProgram m_default;
    GLProgramState* m_state = nullptr;
};

}  // namespace eng
