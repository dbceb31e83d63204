#pragma once
#include <string>
#include <unordered_map>

#include "eng/base/Math.h"
#include "eng/base/Ref.h"
#include "eng/gl/Gl.h"

namespace eng {

// A GL program built from GLSL ES 1.00 source text. The usual sequence is
// initWithSources → bindAttribLocation (optional) → link → updateUniforms;
// createWithSources does all four for programs that use the standard
// attributes. Subclasses may add their own uniform bookkeeping.
class GLProgram : public Ref {
public:
    static constexpr const char* ATTRIBUTE_NAME_POSITION = "a_position";
    static constexpr const char* ATTRIBUTE_NAME_COLOR = "a_color";
    static constexpr const char* ATTRIBUTE_NAME_TEX_COORD = "a_texCoord";
    static constexpr const char* UNIFORM_NAME_P_MATRIX = "u_PMatrix";
    static constexpr const char* UNIFORM_NAME_MV_MATRIX = "u_MVMatrix";
    static constexpr const char* UNIFORM_NAME_MVP_MATRIX = "u_MVPMatrix";
    static constexpr const char* UNIFORM_NAME_SAMPLER0 = "u_texture";
    static constexpr const char* UNIFORM_NAME_ALPHA_THRESHOLD = "u_alphaThreshold";

    // Ready to use, or null (with the compiler's or linker's log) on failure.
    static GLProgram* createWithSources(const std::string& vertexSource, const std::string& fragmentSource);

    GLProgram();
    ~GLProgram() override;

    // Compiles both stages and binds the standard attributes to their usual
    // locations (position 0, colour 1, texture coordinate 2).
    bool initWithSources(const std::string& vertexSource, const std::string& fragmentSource);
    // Before link(); overrides the standard binding of the same name.
    void bindAttribLocation(const std::string& name, GLuint index);
    bool link();
    // Looks up the standard uniforms and points the sampler at texture unit 0.
    void updateUniforms();

    void use();
    GLuint getProgram() const { return m_program; }
    GLint getUniformLocation(const std::string& name) const;
    GLint getAttribLocation(const std::string& name) const;
    const std::string& getLog() const { return m_log; }

    // Setters that upload only a value that differs from the last one sent
    // for that location. The program must be in use.
    void setUniformLocationWith1i(GLint location, GLint v);
    void setUniformLocationWith1f(GLint location, GLfloat v);
    void setUniformLocationWith2f(GLint location, GLfloat v0, GLfloat v1);
    void setUniformLocationWith3f(GLint location, GLfloat v0, GLfloat v1, GLfloat v2);
    void setUniformLocationWith4f(GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3);
    void setUniformLocationWith1fv(GLint location, const GLfloat* v, GLsizei count);
    void setUniformLocationWith2fv(GLint location, const GLfloat* v, GLsizei count);
    void setUniformLocationWith3fv(GLint location, const GLfloat* v, GLsizei count);
    void setUniformLocationWith4fv(GLint location, const GLfloat* v, GLsizei count);
    void setUniformLocationWith1iv(GLint location, const GLint* v, GLsizei count);
    void setUniformLocationWith2iv(GLint location, const GLint* v, GLsizei count);
    void setUniformLocationWith3iv(GLint location, const GLint* v, GLsizei count);
    void setUniformLocationWith4iv(GLint location, const GLint* v, GLsizei count);
    void setUniformLocationWithMatrix2fv(GLint location, const GLfloat* m, GLsizei count);
    void setUniformLocationWithMatrix3fv(GLint location, const GLfloat* m, GLsizei count);
    void setUniformLocationWithMatrix4fv(GLint location, const GLfloat* m, GLsizei count);

    // The projection, model-view and their product from the current projection.
    void setUniformsForBuiltins(const Mat4& modelView);
    void setUniformsForBuiltins() { setUniformsForBuiltins(Mat4::IDENTITY); }

    // The projection every program's built-in uniforms use; the renderer sets
    // it at the start of each frame.
    static void setProjection(const Mat4& projection);
    static const Mat4& getProjection();

    struct BuiltinLocations {
        GLint pMatrix = -1;
        GLint mvMatrix = -1;
        GLint mvpMatrix = -1;
        GLint sampler0 = -1;
        GLint alphaThreshold = -1;
    };
    const BuiltinLocations& builtins() const { return m_builtins; }

private:
    bool compile(GLuint* shader, GLenum type, const std::string& source);
    // True when the bytes differ from the cached ones (and caches them).
    bool updateCache(GLint location, const void* data, size_t bytes);
    void deleteShaders();

    GLuint m_program = 0;
    GLuint m_vertShader = 0;
    GLuint m_fragShader = 0;
    BuiltinLocations m_builtins;
    std::string m_log;
    mutable std::unordered_map<std::string, GLint> m_uniformLocations;

    struct CachedValue {
        size_t bytes = 0;
        alignas(float) unsigned char data[64];
    };
    std::unordered_map<GLint, CachedValue> m_cache;
};

}  // namespace eng
