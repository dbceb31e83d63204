#include "eng/render/RenderCommand.h"

namespace eng {

void TrianglesCommand::init(float globalZOrder, Texture2D* texture, GLProgramState* state,
                            const BlendFunc& blend, const Triangles& triangles, const Mat4& modelView,
                            uint32_t flags) {
    initBase(globalZOrder, modelView, flags);
    initMaterial(texture, state, blend);
    m_triangles = triangles;
}

void QuadCommand::init(float globalZOrder, Texture2D* texture, GLProgramState* state, const BlendFunc& blend,
                       const V3F_C4B_T2F_Quad* quads, size_t quadCount, const Mat4& modelView,
                       uint32_t flags) {
    initBase(globalZOrder, modelView, flags);
    initMaterial(texture, state, blend);
    m_quads = quads;
    m_quadCount = quads ? quadCount : 0;
}

}  // namespace eng
