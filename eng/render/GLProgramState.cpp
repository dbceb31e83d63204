/*
 * Stores uniform values by name and passes them to the program when something is drawn. The
 * setters only fill slots in m_uniforms; apply() then puts the program in use, sets the built-in
 * matrices and sends the slots in the order they were added. The state retains its program and its
 * textures. Other states may share the program and change its uniforms, so all values are passed
 * on each time, and GLProgram drops those that have not changed.
 */
#include "eng/render/GLProgramState.h"

#include <algorithm>

#include "eng/render/GLProgram.h"
#include "eng/render/GLStateCache.h"
#include "eng/render/Texture2D.h"

namespace eng {

GLProgramState* GLProgramState::create(GLProgram* program) {
    if (!program) return nullptr;
    auto* state = new GLProgramState(program);
    // A caller that keeps the state must retain it, as GLProgramCache::sharedState does.
    state->autorelease();
    return state;
}

GLProgramState::GLProgramState(GLProgram* program) : m_program(program) { m_program->retain(); }

GLProgramState::~GLProgramState() {
    // Tests the pointer and not the kind: a slot that went from texture to another kind still
    // holds its reference.
    for (auto& u : m_uniforms)
        if (u.texture) u.texture->release();
    m_program->release();
}

// Searches the slots in turn or adds one. The location is looked up just once, so the program must
// be linked by then. The returned reference is good until the next slot is added, which may move
// the vector's storage.
GLProgramState::Uniform& GLProgramState::slot(const std::string& name, Kind kind) {
    auto it =
        std::find_if(m_uniforms.begin(), m_uniforms.end(), [&](const Uniform& u) { return u.name == name; });
    if (it == m_uniforms.end()) {
        Uniform u;
        u.name = name;
        u.location = m_program->getUniformLocation(name);
        u.kind = kind;
        if (kind == Kind::Texture) u.unit = m_nextUnit++;
        m_uniforms.push_back(std::move(u));
        return m_uniforms.back();
    }
    // A texture that is set again keeps its unit; a slot of another kind that becomes a texture
    // takes the next one.
    if (kind == Kind::Texture && it->kind != Kind::Texture) it->unit = m_nextUnit++;
    it->kind = kind;
    return *it;
}

void GLProgramState::setUniformInt(const std::string& name, int value) {
    slot(name, Kind::Int).intValue = value;
}

void GLProgramState::setUniformFloat(const std::string& name, float value) {
    slot(name, Kind::Float).values[0] = value;
}

void GLProgramState::setUniformVec2(const std::string& name, const Vec2& value) {
    Uniform& u = slot(name, Kind::Vec2);
    u.values[0] = value.x;
    u.values[1] = value.y;
}

void GLProgramState::setUniformVec3(const std::string& name, const Vec3& value) {
    Uniform& u = slot(name, Kind::Vec3);
    u.values[0] = value.x;
    u.values[1] = value.y;
    u.values[2] = value.z;
}

void GLProgramState::setUniformVec4(const std::string& name, const Color4F& value) {
    Uniform& u = slot(name, Kind::Vec4);
    u.values[0] = value.r;
    u.values[1] = value.g;
    u.values[2] = value.b;
    u.values[3] = value.a;
}

void GLProgramState::setUniformMat4(const std::string& name, const Mat4& value) {
    Uniform& u = slot(name, Kind::Mat4);
    std::copy(std::begin(value.m), std::end(value.m), u.values);
}

void GLProgramState::setUniformTexture(const std::string& name, Texture2D* texture) {
    Uniform& u = slot(name, Kind::Texture);
    setRetained(u.texture, texture);
}

void GLProgramState::apply(const Mat4& modelView) {
    m_program->use();
    // The state's own values follow, so one named like a built-in matrix wins.
    m_program->setUniformsForBuiltins(modelView);
    applyUniforms();
}

void GLProgramState::applyUniforms() {
    for (Uniform& u : m_uniforms) {
        if (u.location < 0) continue;
        const float* v = u.values;
        switch (u.kind) {
            case Kind::Int:
                m_program->setUniformLocationWith1i(u.location, u.intValue);
                break;
            case Kind::Float:
                m_program->setUniformLocationWith1f(u.location, v[0]);
                break;
            case Kind::Vec2:
                m_program->setUniformLocationWith2f(u.location, v[0], v[1]);
                break;
            case Kind::Vec3:
                m_program->setUniformLocationWith3f(u.location, v[0], v[1], v[2]);
                break;
            case Kind::Vec4:
                m_program->setUniformLocationWith4f(u.location, v[0], v[1], v[2], v[3]);
                break;
            case Kind::Mat4:
                m_program->setUniformLocationWithMatrix4fv(u.location, v, 1);
                break;
            case Kind::Texture:
                // Without a texture, 0 is bound to the unit. The sampler uniform receives the
                // unit's number, not the texture's name.
                glstate::bindTexture2D(u.unit, u.texture ? u.texture->getName() : 0);
                m_program->setUniformLocationWith1i(u.location, static_cast<GLint>(u.unit));
                break;
        }
    }
}

}  // namespace eng
