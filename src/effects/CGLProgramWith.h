#pragma once
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "eng/render/GLProgram.h"

// A GL program whose own uniforms are registered by name once and then set by
// that name. Every setter goes through the engine program's cached setters, so
// the program's cache of sent values stays right; the program must be in use.
// A name never registered, or a vector size outside a setter's range, sets nothing.
class CGLProgramWith : public eng::GLProgram {
public:
    struct stAttribute {
        const char* name;
        unsigned location;
    };
    // Built from source with its own attributes bound before the link; null
    // (with the compiler's or linker's log) when it does not build.
    static CGLProgramWith* create(const std::string& vertexSource, const std::string& fragmentSource,
                                  std::span<const stAttribute> attributes);

    // Keeps the uniform's location under its name; false when the program has no such uniform.
    bool AddUniform(const std::string& name);
    // The registered location, or -1.
    int GetUniform(std::string_view name) const;

    void passUnifoValue1i(std::string_view name, int v);
    void passUnifoValue1f(std::string_view name, float v);
    void passUnifoValue2f(std::string_view name, float v0, float v1);
    void passUnifoValue3f(std::string_view name, float v0, float v1, float v2);
    void passUnifoValue4f(std::string_view name, float v0, float v1, float v2, float v3);
    // n components (1 to 4), count 1.
    void passUnifoValueNfv(std::string_view name, const float* v, int n);
    void passUnifoValueNfv(std::string_view name, std::span<const float> v);
    // n components (1 to 4), an array of count.
    void passUnifoValueNfvN(std::string_view name, const float* v, int n, int count);
    void passUnifoValueNiv(std::string_view name, const int* v, int n);
    void passUnifoValueNiv(std::string_view name, std::span<const int> v);
    // n = 4, 9 or 16: a 2 x 2, 3 x 3 or 4 x 4 matrix, not transposed.
    void passUnifoValueMatrixNfv(std::string_view name, const float* v, int n);
    void passUnifoValueMatrixNfv(std::string_view name, std::span<const float> v);

private:
    CGLProgramWith() = default;
    // std::less<> finds a string_view key without building a string.
    std::map<std::string, int, std::less<>> m_mapUniform;
};
