#pragma once
#include <cstdint>

#include "eng/base/Math.h"
#include "eng/gl/Gl.h"

namespace eng {

struct Tex2F {
    float u = 0.f;
    float v = 0.f;
};

// The one vertex layout of batched drawing: position, colour, texture coordinate.
struct V3F_C4B_T2F {
    Vec3 vertices;
    Color4B colors;
    Tex2F texCoords;
};
static_assert(sizeof(V3F_C4B_T2F) == 24);

// A quad as four vertices; drawn as the triangles (bl, br, tl) and (tl, br, tr).
struct V3F_C4B_T2F_Quad {
    V3F_C4B_T2F bl;
    V3F_C4B_T2F br;
    V3F_C4B_T2F tl;
    V3F_C4B_T2F tr;
};

struct BlendFunc {
    GLenum src = GL_ONE;
    GLenum dst = GL_ONE_MINUS_SRC_ALPHA;

    constexpr bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    constexpr bool operator!=(const BlendFunc& o) const { return !(*this == o); }

    static const BlendFunc DISABLE;
    static const BlendFunc ALPHA_PREMULTIPLIED;
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;
    static const BlendFunc ADDITIVE;
};

inline constexpr BlendFunc BlendFunc::DISABLE{GL_ONE, GL_ZERO};
inline constexpr BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
inline constexpr BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
inline constexpr BlendFunc BlendFunc::ADDITIVE{GL_SRC_ALPHA, GL_ONE};

// On a premultiplied texture the straight-alpha pair (src alpha, 1 - src alpha)
// would darken edges twice; it is drawn as (1, 1 - src alpha) instead.
constexpr BlendFunc blendForTexture(BlendFunc requested, bool premultipliedTexture) {
    if (premultipliedTexture && requested == BlendFunc::ALPHA_NON_PREMULTIPLIED)
        return BlendFunc::ALPHA_PREMULTIPLIED;
    return requested;
}

// Vertex attribute locations shared by every built-in program.
enum VertexAttrib : GLuint {
    kVertexAttribPosition = 0,
    kVertexAttribColor = 1,
    kVertexAttribTexCoord = 2,
    kVertexAttribTexCoord1 = 3,
    kVertexAttribTexCoord2 = 4,
    kVertexAttribTexCoord3 = 5,
    kVertexAttribCount = 8,
};

}  // namespace eng
