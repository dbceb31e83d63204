#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "eng/gl/Gl.h"

namespace eng::gl {

// A GL ES 2.0 stand-in that keeps what a driver would keep (buffers, textures,
// programs, bound attributes, uniform values) and records draw calls, so that
// GL-using code is testable without a GPU. Pixels are never produced.
class NullGl {
public:
    enum class Fn {
#define ENG_GL_ENUM(ret, name, glname, params, args) glname,
        ENG_GL_FUNCTIONS(ENG_GL_ENUM)
#undef ENG_GL_ENUM
            Count
    };

    struct Buffer {
        std::vector<uint8_t> data;
        GLenum usage = 0;
    };
    struct Texture {
        GLsizei width = 0;
        GLsizei height = 0;
        GLenum format = 0;
        int uploads = 0;
        std::map<GLenum, GLint> params;
    };
    struct Shader {
        GLenum type = 0;
        std::string source;
        bool compiled = false;
    };
    struct Program {
        std::vector<GLuint> shaders;
        bool linked = false;
        std::map<std::string, GLuint> boundAttribs;  // from bindAttribLocation before the link
        std::map<std::string, GLint> attribs;        // locations after the link
        std::map<std::string, GLint> uniforms;
        std::map<GLint, std::vector<float>> uniformValues;
    };
    struct Draw {
        GLenum mode = 0;
        GLsizei count = 0;
        GLuint program = 0;
        GLuint texture = 0;  // bound to unit 0
        bool blend = false;
        GLenum blendSrc = 0;
        GLenum blendDst = 0;
        bool stencilTest = false;
        GLuint framebuffer = 0;
        GLuint arrayBuffer = 0;
        GLuint elementBuffer = 0;
        uint32_t attribs = 0;  // bit i: attribute array i enabled
    };

    static NullGl& instance();

    // Forgets every object and record; names start again at 1.
    void reset();

    int calls(Fn fn) const { return m_calls[static_cast<size_t>(fn)]; }
    void resetCallCounts() { m_calls.fill(0); }

    // The uniform's last value in a program, empty when never set.
    std::vector<float> uniformValue(GLuint program, const std::string& name) const;

    std::map<GLuint, Buffer> buffers;
    std::map<GLuint, Texture> textures;
    std::map<GLuint, Shader> shaders;
    std::map<GLuint, Program> programs;
    std::set<GLuint> framebuffers;
    std::set<GLuint> renderbuffers;

    GLuint currentProgram = 0;
    GLuint arrayBuffer = 0;
    GLuint elementBuffer = 0;
    GLuint framebuffer = 0;
    GLuint renderbuffer = 0;
    GLenum activeUnit = 0;  // 0-based
    std::array<GLuint, 8> boundTextures{};
    std::set<GLenum> enabledCaps;
    std::set<GLuint> enabledAttribs;
    GLenum blendSrc = GL_ONE;
    GLenum blendDst = GL_ZERO;
    GLint viewport[4] = {0, 0, 0, 0};

    // Draw calls since the last reset; the list keeps the first kMaxDraws.
    static constexpr size_t kMaxDraws = 1 << 16;
    std::vector<Draw> draws;
    int drawCalls = 0;

    // Bookkeeping used by the entry points.
    void count(Fn fn) { ++m_calls[static_cast<size_t>(fn)]; }
    GLuint nextName() { return m_nextName++; }
    void recordDraw(GLenum mode, GLsizei count);
    void link(GLuint program);

private:
    NullGl() { reset(); }
    std::array<int, static_cast<size_t>(Fn::Count)> m_calls{};
    GLuint m_nextName = 1;
};

}  // namespace eng::gl
