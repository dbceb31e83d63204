/*
 * Fills in the commands that nodes queue and looks after the GL buffers of a mesh. Vertex, index
 * and quad arrays are kept as pointers, not copied, so they must stay in place until they have
 * been read. For a mesh, setGeometry() marks the data as changed and bindBuffers() sends it at the
 * next draw.
 */
#include "eng/render/RenderCommand.h"

#include "eng/render/GLStateCache.h"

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
    // Without an array the count becomes 0, so a loop over the count never follows the null
    // pointer.
    m_quadCount = quads ? quadCount : 0;
}

}  // namespace eng

namespace eng {

MeshCommand::~MeshCommand() {
    for (GLuint* buffer : {&m_vbo, &m_ibo}) {
        if (!*buffer) continue;
        // GL may give a deleted buffer's number to a new one, so a stale cache entry could make a
        // later bind look redundant.
        glstate::forgetBuffer(*buffer);
        gl::deleteBuffers(1, buffer);
    }
}

void MeshCommand::setLayout(std::span<const Attribute> attributes, uint32_t stride) {
    m_attributes.assign(attributes.begin(), attributes.end());
    m_stride = stride;
    m_attribMask = 0;
    // One bit per location: 0 and 2 give a mask of 5.
    for (const Attribute& a : m_attributes)
        if (a.location < kVertexAttribCount) m_attribMask |= 1u << a.location;
}

void MeshCommand::setGeometry(const void* vertices, uint32_t vertexCount, const uint16_t* indices,
                              uint32_t indexCount) {
    m_vertices = vertices;
    m_indices = indices;
    m_vertexCount = vertices ? vertexCount : 0;
    m_indexCount = indices ? indexCount : 0;
    // Set even for unchanged pointers, so data rewritten in place is sent too.
    m_dirty = true;
}

void MeshCommand::init(float globalZOrder, GLProgram* program, Texture2D* texture, const BlendFunc& blend,
                       const Mat4& modelView, uint32_t flags) {
    initBase(globalZOrder, modelView, flags);
    m_program = program;
    m_texture = texture;
    m_blend = blend;
}

namespace {
// Grows the buffer's store only when the data outgrows it; otherwise rewrites in place.
void upload(GLenum target, size_t& capacity, const void* data, size_t bytes) {
    if (bytes > capacity) {
        gl::bufferData(target, static_cast<GLsizeiptr>(bytes), data, GL_DYNAMIC_DRAW);
        // Capacity never shrinks: 400 bytes after 1000 are written into the existing 1000.
        capacity = bytes;
    } else if (bytes > 0) {
        gl::bufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
    }
}
}  // namespace

void MeshCommand::bindBuffers() {
    if (!m_vbo) gl::genBuffers(1, &m_vbo);
    if (!m_ibo) gl::genBuffers(1, &m_ibo);
    // Binding precedes the dirty test because drawing needs both buffers even when nothing
    // changed, and upload() writes to whichever buffer is bound.
    glstate::bindArrayBuffer(m_vbo);
    glstate::bindElementBuffer(m_ibo);
    if (!m_dirty) return;
    upload(GL_ARRAY_BUFFER, m_vboBytes, m_vertices, size_t{m_stride} * m_vertexCount);
    upload(GL_ELEMENT_ARRAY_BUFFER, m_iboBytes, m_indices, sizeof(uint16_t) * m_indexCount);
    m_dirty = false;
}

}  // namespace eng
