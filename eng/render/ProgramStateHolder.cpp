/*
 * Resolves which program state a node draws with: an explicit one, held by reference, or else the
 * shared state of the built-in default, looked up in the cache on each call so that nothing has to
 * be stored for it.
 */
#include "eng/render/ProgramStateHolder.h"

#include "eng/base/Ref.h"
#include "eng/render/GLProgramState.h"

namespace eng {

ProgramStateHolder::~ProgramStateHolder() {
    if (m_state) m_state->release();
}

void ProgramStateHolder::setGLProgramState(GLProgramState* state) { setRetained(m_state, state); }

void ProgramStateHolder::setGLProgram(GLProgram* program) {
    setGLProgramState(program ? GLProgramCache::instance().sharedState(program) : nullptr);
}

GLProgramState* ProgramStateHolder::getGLProgramState() const {
    return m_state ? m_state : GLProgramCache::instance().sharedState(m_default);
}

GLProgram* ProgramStateHolder::getGLProgram() const {
    GLProgramState* state = getGLProgramState();
    return state ? state->getGLProgram() : nullptr;
}

}  // namespace eng
