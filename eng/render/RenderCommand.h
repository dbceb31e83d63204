#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "eng/base/Math.h"
#include "eng/render/Types.h"

namespace eng {

class GLProgram;
class GLProgramState;
class Texture2D;

// One unit of queued drawing. Commands are owned by the nodes that queue
// them and must stay alive until the frame has been rendered.
class RenderCommand {
public:
    enum class Type { Triangles, Quad, Custom, Group, Mesh };

    virtual ~RenderCommand() = default;
    Type getType() const { return m_type; }
    float getGlobalZOrder() const { return m_globalZOrder; }
    const Mat4& getModelView() const { return m_modelView; }
    uint32_t getFlags() const { return m_flags; }

    // The name shown in draw records (a sprite's frame name, a label's text);
    // the string must outlive the frame.
    void setDebugName(const std::string* name) { m_debugName = name; }
    const std::string* getDebugName() const { return m_debugName; }

protected:
    explicit RenderCommand(Type type) : m_type(type) {}
    void initBase(float globalZOrder, const Mat4& modelView, uint32_t flags) {
        m_globalZOrder = globalZOrder;
        m_modelView = modelView;
        m_flags = flags;
    }

private:
    friend class Renderer;
    Type m_type;
    float m_globalZOrder = 0.f;
    Mat4 m_modelView;
    uint32_t m_flags = 0;
    const std::string* m_debugName = nullptr;
    uint32_t m_sequence = 0;  // arrival in its queue, for the stable sort
};

// Indexed triangles in the node's space. Consecutive commands with the same
// texture, program state and blend pair are drawn in one call; the renderer
// moves their vertices into world space itself.
class TrianglesCommand : public RenderCommand {
public:
    struct Triangles {
        const V3F_C4B_T2F* verts = nullptr;
        const uint16_t* indices = nullptr;
        uint32_t vertCount = 0;
        uint32_t indexCount = 0;
    };

    TrianglesCommand() : RenderCommand(Type::Triangles) {}
    // A null texture draws with a plain white one.
    void init(float globalZOrder, Texture2D* texture, GLProgramState* state, const BlendFunc& blend,
              const Triangles& triangles, const Mat4& modelView, uint32_t flags);

    Texture2D* getTexture() const { return m_texture; }
    GLProgramState* getProgramState() const { return m_state; }
    const BlendFunc& getBlendFunc() const { return m_blend; }
    const Triangles& getTriangles() const { return m_triangles; }

protected:
    explicit TrianglesCommand(Type type) : RenderCommand(type) {}
    void initMaterial(Texture2D* texture, GLProgramState* state, const BlendFunc& blend) {
        m_texture = texture;
        m_state = state;
        m_blend = blend;
    }

private:
    Texture2D* m_texture = nullptr;
    GLProgramState* m_state = nullptr;
    BlendFunc m_blend;
    Triangles m_triangles;
};

// Quads (particles, glyph runs): the renderer makes their indices.
class QuadCommand : public TrianglesCommand {
public:
    QuadCommand() : TrianglesCommand(Type::Quad) {}
    void init(float globalZOrder, Texture2D* texture, GLProgramState* state, const BlendFunc& blend,
              const V3F_C4B_T2F_Quad* quads, size_t quadCount, const Mat4& modelView, uint32_t flags);

    const V3F_C4B_T2F_Quad* getQuads() const { return m_quads; }
    size_t getQuadCount() const { return m_quadCount; }

private:
    const V3F_C4B_T2F_Quad* m_quads = nullptr;
    size_t m_quadCount = 0;
};

// A callback that talks to GL itself, given the node's model-view transform.
// Set `func` once (not every frame: assigning a capturing lambda allocates).
// The renderer forgets its cached GL state after every custom command.
class CustomCommand : public RenderCommand {
public:
    CustomCommand() : RenderCommand(Type::Custom) {}
    void init(float globalZOrder, const Mat4& modelView, uint32_t flags) {
        initBase(globalZOrder, modelView, flags);
    }
    void init(float globalZOrder) { initBase(globalZOrder, Mat4::IDENTITY, 0); }

    std::function<void(const Mat4& modelView, uint32_t flags)> func;
};

// Indexed triangles of a node's own vertex layout, drawn with its own program
// from GL buffers the command keeps. Unlike a custom command it goes through
// the renderer's GL state cache, so nothing is forgotten after it, and it
// counts as one drawn batch. Its data is uploaded when it is drawn, and only
// after setGeometry said it changed: a mesh that changes ten times a second
// is not sent sixty times.
class MeshCommand : public RenderCommand {
public:
    // A float attribute: its location, its components (1 to 4) and its byte
    // offset in the vertex record.
    struct Attribute {
        GLuint location;
        GLint components;
        uint32_t offset;
    };

    MeshCommand() : RenderCommand(Type::Mesh) {}
    ~MeshCommand() override;
    MeshCommand(const MeshCommand&) = delete;
    MeshCommand& operator=(const MeshCommand&) = delete;

    // Once, before the first draw. Locations must be below kVertexAttribCount.
    void setLayout(std::span<const Attribute> attributes, uint32_t stride);
    // The data drawn from the next render on; both arrays must stay alive and
    // unchanged until then. Indices are 16-bit, triangles.
    void setGeometry(const void* vertices, uint32_t vertexCount, const uint16_t* indices,
                     uint32_t indexCount);
    // Every frame the command is queued. A null texture draws white.
    void init(float globalZOrder, GLProgram* program, Texture2D* texture, const BlendFunc& blend,
              const Mat4& modelView, uint32_t flags);

    // Sets the program's own uniforms; called with the program in use and its
    // built-in matrices set. Assign once (not every frame: a capturing lambda allocates).
    std::function<void(GLProgram& program)> uniforms;

    uint32_t getVertexCount() const { return m_vertexCount; }
    uint32_t getIndexCount() const { return m_indexCount; }
    Texture2D* getTexture() const { return m_texture; }

private:
    friend class Renderer;
    // Binds the buffers, first sending data that changed since the last draw.
    void bindBuffers();

    GLProgram* m_program = nullptr;
    Texture2D* m_texture = nullptr;
    BlendFunc m_blend;
    std::vector<Attribute> m_attributes;
    uint32_t m_stride = 0;
    uint32_t m_attribMask = 0;
    const void* m_vertices = nullptr;
    const uint16_t* m_indices = nullptr;
    uint32_t m_vertexCount = 0;
    uint32_t m_indexCount = 0;
    bool m_dirty = false;
    GLuint m_vbo = 0;
    GLuint m_ibo = 0;
    size_t m_vboBytes = 0;
    size_t m_iboBytes = 0;
};

// Opens a sub-queue: the commands added between Renderer::pushGroup(this)
// and popGroup() are sorted among themselves and drawn where the group sits.
class GroupCommand : public RenderCommand {
public:
    GroupCommand() : RenderCommand(Type::Group) {}
    void init(float globalZOrder) { initBase(globalZOrder, Mat4::IDENTITY, 0); }
    size_t getQueueIndex() const { return m_queue; }

private:
    friend class Renderer;
    size_t m_queue = 0;
};

}  // namespace eng
