#pragma once
#include <string>
#include <vector>

#include "eng/base/Math.h"
#include "eng/base/Ref.h"
#include "eng/gl/Gl.h"

namespace eng {

class GLProgram;
class Texture2D;

// A program plus the values of its own uniforms, set by name, so that one
// node can draw with a uniform value that another node using the same
// program does not share.
class GLProgramState : public Ref {
public:
    static GLProgramState* create(GLProgram* program);
    ~GLProgramState() override;

    GLProgram* getGLProgram() const { return m_program; }

    // A name the program does not have is remembered but never sent.
    void setUniformInt(const std::string& name, int value);
    void setUniformFloat(const std::string& name, float value);
    void setUniformVec2(const std::string& name, const Vec2& value);
    void setUniformVec3(const std::string& name, const Vec3& value);
    void setUniformVec4(const std::string& name, const Color4F& value);
    void setUniformMat4(const std::string& name, const Mat4& value);
    // Bound to texture units 1, 2, ... in the order the names first appear.
    void setUniformTexture(const std::string& name, Texture2D* texture);

    size_t uniformCount() const { return m_uniforms.size(); }

    // Uses the program, sets the built-in matrices and then every uniform.
    void apply(const Mat4& modelView);
    void applyUniforms();

private:
    explicit GLProgramState(GLProgram* program);

    enum class Kind { Int, Float, Vec2, Vec3, Vec4, Mat4, Texture };
    struct Uniform {
        std::string name;
        GLint location = -1;
        Kind kind = Kind::Float;
        float values[16] = {};
        int intValue = 0;
        Texture2D* texture = nullptr;
        GLuint unit = 0;
    };
    Uniform& slot(const std::string& name, Kind kind);

    GLProgram* m_program = nullptr;
    std::vector<Uniform> m_uniforms;
    GLuint m_nextUnit = 1;
};

}  // namespace eng
