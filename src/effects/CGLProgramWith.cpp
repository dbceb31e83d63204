/*
 * Builds an OpenGL shader program from two source strings and sends uniform values to it by name.
 * After create(), each uniform must be registered once with AddUniform, which stores its location
 * in m_mapUniform. The pass methods look the name up there and choose the setter by the number of
 * values. An unregistered name gives location -1, which OpenGL ignores, so a misspelt name shows
 * up as a value that never arrives rather than as an error.
 */
#include "effects/CGLProgramWith.h"

#include <new>

// Returns null if compiling or linking fails, after releasing the half-built program. On success
// the program is autoreleased, so a caller that keeps it must retain it.
CGLProgramWith* CGLProgramWith::create(const std::string& vertexSource, const std::string& fragmentSource,
                                       std::span<const stAttribute> attributes) {
    auto* program = new (std::nothrow) CGLProgramWith();
    if (!program) return nullptr;
    if (!program->initWithSources(vertexSource, fragmentSource)) {
        program->release();
        return nullptr;
    }
    // Attribute locations take effect only at link time, so they must be bound before link().
    for (const stAttribute& a : attributes)
        program->bindAttribLocation(a.name, a.location);
    if (!program->link()) {
        program->release();
        return nullptr;
    }
    // Uniform locations exist only once the program is linked.
    program->updateUniforms();
    program->autorelease();
    return program;
}

// False when the linked program has no active uniform of that name, which includes one declared in
// the source but never used. Nothing is stored then.
bool CGLProgramWith::AddUniform(const std::string& name) {
    const int location = getUniformLocation(name);
    if (location < 0) return false;
    m_mapUniform[name] = location;
    return true;
}

int CGLProgramWith::GetUniform(std::string_view name) const {
    auto it = m_mapUniform.find(name);
    return it == m_mapUniform.end() ? -1 : it->second;
}

void CGLProgramWith::passUnifoValue1i(std::string_view name, int v) {
    setUniformLocationWith1i(GetUniform(name), v);
}

void CGLProgramWith::passUnifoValue1f(std::string_view name, float v) {
    setUniformLocationWith1f(GetUniform(name), v);
}

void CGLProgramWith::passUnifoValue2f(std::string_view name, float v0, float v1) {
    setUniformLocationWith2f(GetUniform(name), v0, v1);
}

void CGLProgramWith::passUnifoValue3f(std::string_view name, float v0, float v1, float v2) {
    setUniformLocationWith3f(GetUniform(name), v0, v1, v2);
}

void CGLProgramWith::passUnifoValue4f(std::string_view name, float v0, float v1, float v2, float v3) {
    setUniformLocationWith4f(GetUniform(name), v0, v1, v2, v3);
}

void CGLProgramWith::passUnifoValueNfv(std::string_view name, const float* v, int n) {
    passUnifoValueNfvN(name, v, n, 1);
}

void CGLProgramWith::passUnifoValueNfv(std::string_view name, std::span<const float> v) {
    passUnifoValueNfv(name, v.data(), static_cast<int>(v.size()));
}

// n is the number of components and count the number of array elements, so v must hold n * count
// floats: a vec3 array of 4 needs 12. An n outside 1 to 4 sends nothing.
void CGLProgramWith::passUnifoValueNfvN(std::string_view name, const float* v, int n, int count) {
    const int location = GetUniform(name);
    if (!v || count < 1) return;
    switch (n) {
        case 1:
            setUniformLocationWith1fv(location, v, count);
            break;
        case 2:
            setUniformLocationWith2fv(location, v, count);
            break;
        case 3:
            setUniformLocationWith3fv(location, v, count);
            break;
        case 4:
            setUniformLocationWith4fv(location, v, count);
            break;
        default:
            break;
    }
}

// Sends a single vector; unlike the float version there is no array form.
void CGLProgramWith::passUnifoValueNiv(std::string_view name, const int* v, int n) {
    const int location = GetUniform(name);
    if (!v) return;
    switch (n) {
        case 1:
            setUniformLocationWith1iv(location, v, 1);
            break;
        case 2:
            setUniformLocationWith2iv(location, v, 1);
            break;
        case 3:
            setUniformLocationWith3iv(location, v, 1);
            break;
        case 4:
            setUniformLocationWith4iv(location, v, 1);
            break;
        default:
            break;
    }
}

void CGLProgramWith::passUnifoValueNiv(std::string_view name, std::span<const int> v) {
    passUnifoValueNiv(name, v.data(), static_cast<int>(v.size()));
}

// n is the number of floats, not the matrix size: 4 means 2x2, 9 means 3x3 and 16 means 4x4. Other
// sizes send nothing.
void CGLProgramWith::passUnifoValueMatrixNfv(std::string_view name, const float* v, int n) {
    const int location = GetUniform(name);
    if (!v) return;
    switch (n) {
        case 4:
            setUniformLocationWithMatrix2fv(location, v, 1);
            break;
        case 9:
            setUniformLocationWithMatrix3fv(location, v, 1);
            break;
        case 16:
            setUniformLocationWithMatrix4fv(location, v, 1);
            break;
        default:
            break;
    }
}

// The span's length picks the matrix, so 4 floats become a 2x2 matrix here but a vec4 in
// passUnifoValueNfv.
void CGLProgramWith::passUnifoValueMatrixNfv(std::string_view name, std::span<const float> v) {
    passUnifoValueMatrixNfv(name, v.data(), static_cast<int>(v.size()));
}
