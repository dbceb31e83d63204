/*
 * Finds GL programs by key, building a built-in one from its kBuiltins row on the first request,
 * and hands out one uniform state per program. A lookup runs from enum value or key to the
 * program, then to its state. Both maps own a reference to each value they hold, while
 * m_builtinStates only borrows pointers from m_sharedStates, so those two must be emptied
 * together.
 */
#include "eng/render/GLProgramCache.h"

#include <iterator>

#include "eng/render/GLProgram.h"
#include "eng/render/GLProgramState.h"
#include "eng/render/Shaders.h"

namespace eng {

namespace {

struct Builtin {
    const char* key;
    const char* const* vert;
    const char* const* frag;
};

// BuiltinProgram indexes this table, so the rows must keep its order: PositionColor is 4 and takes
// the fifth row. The assertion below compares the counts, not the order.
const Builtin kBuiltins[] = {
    {GLProgramCache::SHADER_POSITION_TEXTURE_COLOR, &shaders::kPositionTextureColorVert,
     &shaders::kPositionTextureColorFrag},
    {GLProgramCache::SHADER_POSITION_TEXTURE_COLOR_NO_MVP, &shaders::kPositionTextureColorNoMvpVert,
     &shaders::kPositionTextureColorFrag},
    {GLProgramCache::SHADER_POSITION_TEXTURE_A8_COLOR, &shaders::kPositionTextureColorNoMvpVert,
     &shaders::kPositionTextureA8ColorFrag},
    {GLProgramCache::SHADER_POSITION_TEXTURE_ALPHA_TEST_NO_MVP, &shaders::kPositionTextureColorNoMvpVert,
     &shaders::kPositionTextureColorAlphaTestFrag},
    {GLProgramCache::SHADER_POSITION_COLOR, &shaders::kPositionColorVert, &shaders::kPositionColorFrag},
    {GLProgramCache::SHADER_POSITION_COLOR_NO_MVP, &shaders::kPositionColorNoMvpVert,
     &shaders::kPositionColorFrag},
};

static_assert(std::size(kBuiltins) == static_cast<size_t>(BuiltinProgram::Count));

}  // namespace

GLProgramCache& GLProgramCache::instance() {
    static GLProgramCache cache;
    return cache;
}

GLProgramCache::~GLProgramCache() { purge(); }

GLProgram* GLProgramCache::getGLProgram(const std::string& key) {
    auto it = m_programs.find(key);
    if (it != m_programs.end()) return it->second;
    for (const Builtin& b : kBuiltins) {
        if (key != b.key) continue;
        GLProgram* program = GLProgram::createWithSources(*b.vert, *b.frag);
        // A failed build is not stored, so the next request for this key compiles again.
        if (program) addGLProgram(program, key);
        return program;
    }
    return nullptr;
}

void GLProgramCache::addGLProgram(GLProgram* program, const std::string& key) {
    if (!program) return;
    // Retaining before the release below keeps the program alive when it is registered again under
    // the key that already holds it.
    program->retain();
    auto [it, inserted] = m_programs.try_emplace(key, program);
    if (!inserted) {
        it->second->release();
        it->second = program;
    }
}

GLProgramState* GLProgramCache::sharedState(GLProgram* program) {
    if (!program) return nullptr;
    // The pointer can serve as key because the state retains its program, so the address is not
    // reused while the entry exists.
    auto it = m_sharedStates.find(program);
    if (it != m_sharedStates.end()) return it->second;
    auto* state = GLProgramState::create(program);
    state->retain();
    m_sharedStates.emplace(program, state);
    return state;
}

GLProgramState* GLProgramCache::sharedState(const std::string& key) { return sharedState(getGLProgram(key)); }

const char* GLProgramCache::keyOf(BuiltinProgram program) {
    const auto i = static_cast<size_t>(program);
    return i < std::size(kBuiltins) ? kBuiltins[i].key : "";
}

GLProgramState* GLProgramCache::sharedState(BuiltinProgram program) {
    const auto i = static_cast<size_t>(program);
    if (i >= std::size(m_builtinStates)) return nullptr;
    if (!m_builtinStates[i]) m_builtinStates[i] = sharedState(std::string(keyOf(program)));
    return m_builtinStates[i];
}

void GLProgramCache::purge() {
    for (auto& [program, state] : m_sharedStates)
        state->release();
    m_sharedStates.clear();
    // These pointers carry no reference of their own and could dangle once the states are
    // released.
    for (auto& state : m_builtinStates)
        state = nullptr;
    for (auto& [key, program] : m_programs)
        program->release();
    m_programs.clear();
}

}  // namespace eng
