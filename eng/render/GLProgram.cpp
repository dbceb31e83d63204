/*
 * Compiles and links a vertex and a fragment shader, then sets uniforms while skipping uploads of
 * values already sent. The order is initWithSources(), extra attribute bindings if needed, link()
 * and updateUniforms(); createWithSources() runs the whole sequence. The uniform setters do not
 * select the program, so use() must come before them. The projection matrix is shared by all
 * programs and reaches each through setUniformsForBuiltins().
 */
#include "eng/render/GLProgram.h"

#include <cstring>
#include <vector>

#include "eng/base/Log.h"
#include "eng/render/GLStateCache.h"
#include "eng/render/Types.h"

namespace eng {

namespace {
Mat4 g_projection;
}

// Stores the matrix without touching GL; a program picks it up at its next
// setUniformsForBuiltins().
void GLProgram::setProjection(const Mat4& projection) { g_projection = projection; }
const Mat4& GLProgram::getProjection() { return g_projection; }

GLProgram* GLProgram::createWithSources(const std::string& vertexSource, const std::string& fragmentSource) {
    auto* program = new GLProgram();
    if (!program->initWithSources(vertexSource, fragmentSource) || !program->link()) {
        program->release();
        return nullptr;
    }
    // Needs a linked program, because uniform locations do not exist before linking.
    program->updateUniforms();
    program->autorelease();
    return program;
}

GLProgram::GLProgram() = default;

GLProgram::~GLProgram() {
    deleteShaders();
    if (m_program) {
        // GL may give a deleted program's number to a new one, so the state cache must not go on
        // treating that number as current.
        glstate::forgetProgram(m_program);
        gl::deleteProgram(m_program);
    }
}

void GLProgram::deleteShaders() {
    if (m_vertShader) gl::deleteShader(m_vertShader);
    if (m_fragShader) gl::deleteShader(m_fragShader);
    m_vertShader = m_fragShader = 0;
}

// Stores the shader name through the pointer even when compilation fails, so the caller can delete
// it. On failure the driver's message goes to m_log with the shader stage in front.
bool GLProgram::compile(GLuint* shader, GLenum type, const std::string& source) {
    *shader = gl::createShader(type);
    const GLchar* text = source.c_str();
    gl::shaderSource(*shader, 1, &text, nullptr);
    gl::compileShader(*shader);
    GLint ok = 0;
    gl::getShaderiv(*shader, GL_COMPILE_STATUS, &ok);
    if (ok) return true;
    GLint length = 0;
    gl::getShaderiv(*shader, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed character, so that the text is terminated even when the driver reports
    // an empty log.
    std::vector<GLchar> log(static_cast<size_t>(length > 0 ? length : 1), '\0');
    gl::getShaderInfoLog(*shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    m_log = std::string(type == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
    logError("GL program: %s", m_log.c_str());
    return false;
}

bool GLProgram::initWithSources(const std::string& vertexSource, const std::string& fragmentSource) {
    // An object is initialised once; m_program stays set even when a shader then fails to compile.
    if (m_program) return false;
    m_program = gl::createProgram();
    // If the vertex shader fails, the fragment shader is not compiled, its name stays 0 and
    // deleteShaders() skips it.
    if (!compile(&m_vertShader, GL_VERTEX_SHADER, vertexSource) ||
        !compile(&m_fragShader, GL_FRAGMENT_SHADER, fragmentSource)) {
        deleteShaders();
        return false;
    }
    gl::attachShader(m_program, m_vertShader);
    gl::attachShader(m_program, m_fragShader);
    // Fixed attribute indices let the same vertex layout serve different programs. They take
    // effect at link time, so they are set before it.
    gl::bindAttribLocation(m_program, kVertexAttribPosition, ATTRIBUTE_NAME_POSITION);
    gl::bindAttribLocation(m_program, kVertexAttribColor, ATTRIBUTE_NAME_COLOR);
    gl::bindAttribLocation(m_program, kVertexAttribTexCoord, ATTRIBUTE_NAME_TEX_COORD);
    return true;
}

// Has an effect only if called between initWithSources() and link().
void GLProgram::bindAttribLocation(const std::string& name, GLuint index) {
    gl::bindAttribLocation(m_program, index, name.c_str());
}

bool GLProgram::link() {
    if (!m_program || !m_vertShader || !m_fragShader) return false;
    gl::linkProgram(m_program);
    // GL keeps attached shaders alive until the program lets go of them, so their names can be
    // given up now. With both names at 0, a second link() returns false.
    deleteShaders();
    GLint ok = 0;
    gl::getProgramiv(m_program, GL_LINK_STATUS, &ok);
    if (ok) return true;
    GLint length = 0;
    gl::getProgramiv(m_program, GL_INFO_LOG_LENGTH, &length);
    std::vector<GLchar> log(static_cast<size_t>(length > 0 ? length : 1), '\0');
    gl::getProgramInfoLog(m_program, static_cast<GLsizei>(log.size()), nullptr, log.data());
    m_log = std::string("link: ") + log.data();
    logError("GL program: %s", m_log.c_str());
    return false;
}

void GLProgram::updateUniforms() {
    m_builtins.pMatrix = getUniformLocation(UNIFORM_NAME_P_MATRIX);
    m_builtins.mvMatrix = getUniformLocation(UNIFORM_NAME_MV_MATRIX);
    m_builtins.mvpMatrix = getUniformLocation(UNIFORM_NAME_MVP_MATRIX);
    m_builtins.sampler0 = getUniformLocation(UNIFORM_NAME_SAMPLER0);
    m_builtins.alphaThreshold = getUniformLocation(UNIFORM_NAME_ALPHA_THRESHOLD);
    // Uniform calls act on the program in use, so select it before setting the sampler to texture
    // unit 0.
    use();
    setUniformLocationWith1i(m_builtins.sampler0, 0);
}

void GLProgram::use() { glstate::useProgram(m_program); }

GLint GLProgram::getUniformLocation(const std::string& name) const {
    auto it = m_uniformLocations.find(name);
    if (it != m_uniformLocations.end()) return it->second;
    GLint location = m_program ? gl::getUniformLocation(m_program, name.c_str()) : -1;
    // A missing uniform is stored too, as -1, so repeated lookups of an absent name do not go back
    // to the driver. Look names up after link(), or -1 is what gets remembered.
    m_uniformLocations.emplace(name, location);
    return location;
}

GLint GLProgram::getAttribLocation(const std::string& name) const {
    return m_program ? gl::getAttribLocation(m_program, name.c_str()) : -1;
}

// Returns true when the value has to be uploaded, and records it as sent. Callers must therefore
// follow a true result with the GL call, with this program in use, or the record no longer matches
// GL.
bool GLProgram::updateCache(GLint location, const void* data, size_t bytes) {
    if (bytes > sizeof(CachedValue::data)) {
        // Too large to remember: drop the older entry as well, or a later small value equal to it
        // would be skipped although GL now holds something else.
        m_cache.erase(location);
        return true;
    }
    auto [it, inserted] = m_cache.try_emplace(location);
    CachedValue& c = it->second;
    // A new entry has no earlier value to compare with, so it always uploads. The comparison is by
    // bytes, so 0.0 and -0.0 count as different.
    if (!inserted && c.bytes == bytes && std::memcmp(c.data, data, bytes) == 0) return false;
    c.bytes = bytes;
    std::memcpy(c.data, data, bytes);
    return true;
}

void GLProgram::setUniformLocationWith1i(GLint location, GLint v) {
    // GL reports -1 for a uniform the linked program does not use. Testing it first keeps such
    // locations out of the cache.
    if (location >= 0 && updateCache(location, &v, sizeof v)) gl::uniform1i(location, v);
}

void GLProgram::setUniformLocationWith1f(GLint location, GLfloat v) {
    if (location >= 0 && updateCache(location, &v, sizeof v)) gl::uniform1f(location, v);
}

void GLProgram::setUniformLocationWith2f(GLint location, GLfloat v0, GLfloat v1) {
    // Packed into an array so that the components are compared and stored as one value, here 8
    // bytes.
    const GLfloat v[] = {v0, v1};
    if (location >= 0 && updateCache(location, v, sizeof v)) gl::uniform2f(location, v0, v1);
}

void GLProgram::setUniformLocationWith3f(GLint location, GLfloat v0, GLfloat v1, GLfloat v2) {
    const GLfloat v[] = {v0, v1, v2};
    if (location >= 0 && updateCache(location, v, sizeof v)) gl::uniform3f(location, v0, v1, v2);
}

void GLProgram::setUniformLocationWith4f(GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3) {
    const GLfloat v[] = {v0, v1, v2, v3};
    if (location >= 0 && updateCache(location, v, sizeof v)) gl::uniform4f(location, v0, v1, v2, v3);
}

// Array setters share this body. Here n is the number of components per element, and count is the
// number of elements; an empty array is ignored.
#define ENG_CACHED_VECTOR_SETTER(method, glcall, type, n)                              \
    void GLProgram::method(GLint location, const type* v, GLsizei count) {             \
        if (location < 0 || count <= 0) return;                                        \
        if (updateCache(location, v, sizeof(type) * (n) * static_cast<size_t>(count))) \
            gl::glcall(location, count, v);                                            \
    }
// With n = 3 and a count of 2, the cache compares 4 * 3 * 2 = 24 bytes. The matrix setters below
// work the same way with n as floats per matrix, so one 4x4 matrix is 64 bytes.
ENG_CACHED_VECTOR_SETTER(setUniformLocationWith1fv, uniform1fv, GLfloat, 1)
ENG_CACHED_VECTOR_SETTER(setUniformLocationWith2fv, uniform2fv, GLfloat, 2)
ENG_CACHED_VECTOR_SETTER(setUniformLocationWith3fv, uniform3fv, GLfloat, 3)
ENG_CACHED_VECTOR_SETTER(setUniformLocationWith4fv, uniform4fv, GLfloat, 4)
ENG_CACHED_VECTOR_SETTER(setUniformLocationWith1iv, uniform1iv, GLint, 1)
ENG_CACHED_VECTOR_SETTER(setUniformLocationWith2iv, uniform2iv, GLint, 2)
ENG_CACHED_VECTOR_SETTER(setUniformLocationWith3iv, uniform3iv, GLint, 3)
ENG_CACHED_VECTOR_SETTER(setUniformLocationWith4iv, uniform4iv, GLint, 4)
#undef ENG_CACHED_VECTOR_SETTER

#define ENG_CACHED_MATRIX_SETTER(method, glcall, n)                                       \
    void GLProgram::method(GLint location, const GLfloat* m, GLsizei count) {             \
        if (location < 0 || count <= 0) return;                                           \
        if (updateCache(location, m, sizeof(GLfloat) * (n) * static_cast<size_t>(count))) \
            gl::glcall(location, count, GL_FALSE, m);                                     \
    }
ENG_CACHED_MATRIX_SETTER(setUniformLocationWithMatrix2fv, uniformMatrix2fv, 4)
ENG_CACHED_MATRIX_SETTER(setUniformLocationWithMatrix3fv, uniformMatrix3fv, 9)
ENG_CACHED_MATRIX_SETTER(setUniformLocationWithMatrix4fv, uniformMatrix4fv, 16)
#undef ENG_CACHED_MATRIX_SETTER

void GLProgram::setUniformsForBuiltins(const Mat4& modelView) {
    // A program may declare any mix of the three matrices; those it lacks have location -1 and are
    // passed over.
    if (m_builtins.pMatrix >= 0) setUniformLocationWithMatrix4fv(m_builtins.pMatrix, g_projection.m, 1);
    if (m_builtins.mvMatrix >= 0) setUniformLocationWithMatrix4fv(m_builtins.mvMatrix, modelView.m, 1);
    if (m_builtins.mvpMatrix >= 0) {
        // The model-view matrix stands on the right, so it applies to a vertex before the
        // projection. The product is computed only for programs that use it.
        const Mat4 mvp = g_projection * modelView;
        setUniformLocationWithMatrix4fv(m_builtins.mvpMatrix, mvp.m, 1);
    }
}

}  // namespace eng
