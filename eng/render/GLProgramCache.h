#pragma once
#include <map>
#include <string>

namespace eng {

class GLProgram;
class GLProgramState;

enum class BuiltinProgram {
    PositionTextureColor,
    PositionTextureColorNoMvp,
    PositionTextureA8Color,
    PositionTextureAlphaTestNoMvp,
    PositionColor,
    PositionColorNoMvp,
    Count
};

// The built-in programs by name, made on first use, plus programs the game
// registers. Programs belong to one GL context: purge() drops them all when
// the context changes.
class GLProgramCache {
public:
    static constexpr const char* SHADER_POSITION_TEXTURE_COLOR = "ShaderPositionTextureColor";
    static constexpr const char* SHADER_POSITION_TEXTURE_COLOR_NO_MVP = "ShaderPositionTextureColor_noMVP";
    static constexpr const char* SHADER_POSITION_TEXTURE_A8_COLOR = "ShaderPositionTextureA8Color";
    static constexpr const char* SHADER_POSITION_TEXTURE_ALPHA_TEST_NO_MVP =
        "ShaderPositionTextureColorAlphaTest_noMVP";
    static constexpr const char* SHADER_POSITION_COLOR = "ShaderPositionColor";
    static constexpr const char* SHADER_POSITION_COLOR_NO_MVP = "ShaderPositionColor_noMVP";

    static GLProgramCache& instance();

    // Null for a name that is neither built in nor registered.
    GLProgram* getGLProgram(const std::string& key);
    void addGLProgram(GLProgram* program, const std::string& key);

    // The state shared by every node that draws with `program` and sets no
    // uniforms of its own; shared states let those nodes batch together.
    GLProgramState* sharedState(GLProgram* program);
    GLProgramState* sharedState(const std::string& key);
    // The same for a built-in program, without a lookup by name (nodes ask every frame).
    GLProgramState* sharedState(BuiltinProgram program);
    static const char* keyOf(BuiltinProgram program);

    void purge();

private:
    GLProgramCache() = default;
    ~GLProgramCache();

    std::map<std::string, GLProgram*> m_programs;
    std::map<GLProgram*, GLProgramState*> m_sharedStates;
    GLProgramState* m_builtinStates[static_cast<int>(BuiltinProgram::Count)] = {};
};

}  // namespace eng
