#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "eng/base/Math.h"
#include "eng/render/RenderCommand.h"
#include "eng/render/Types.h"

namespace eng {

class FrameBuffer;
class GLProgramState;
class Texture2D;

// What one command drew in the last frame, for headless assertions.
struct DrawRecord {
    RenderCommand::Type kind = RenderCommand::Type::Triangles;
    std::string texture;  // the texture's cache key or file; "" for custom commands
    std::string name;     // the command's debug name: a sprite's frame, a label's text
    float globalZOrder = 0.f;
    Rect bounds;    // world-space bounds of the vertices, in design points
    Color4B color;  // the first vertex's colour
};

// Collects the commands of one frame, sorts each queue by global z (arrival
// order among equals) and draws them, batching consecutive triangle and quad
// commands that share texture, program state and blend pair. The steady
// frame allocates nothing: queues, vertex arrays and records are reused.
class Renderer {
public:
    static constexpr uint32_t kMaxBatchVertices = 65536;
    static constexpr uint32_t kMaxBatchIndices = kMaxBatchVertices * 6 / 4;

    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The size in design points that the projection maps onto the viewport,
    // and the viewport in pixels of the target.
    void setDesignSize(const Size& size);
    const Size& getDesignSize() const { return m_designSize; }
    void setViewport(int x, int y, int width, int height);
    void setClearColor(const Color4F& color) { m_clearColor = color; }
    // Null draws into the default framebuffer.
    void setTarget(FrameBuffer* target) { m_target = target; }
    FrameBuffer* getTarget() const { return m_target; }

    // The 60° perspective camera whose z = 0 plane maps like an orthographic
    // view of `size`: the eye sits (height / 2) / tan 30° in front of it.
    static Mat4 defaultProjection(const Size& size);
    static float eyeDistance(const Size& size);
    const Mat4& getProjection() const { return m_projection; }

    // Starts a frame: empties the queues, binds the target, sets viewport and
    // projection, clears colour, depth and stencil.
    void beginFrame();
    void addCommand(RenderCommand* command);
    // Commands added until popGroup() go into the group's own queue. The
    // group must have been added (addCommand) first.
    void pushGroup(GroupCommand* group);
    void popGroup();
    // Sorts and draws everything queued since beginFrame().
    void render();

    // Draw calls and vertices of the last render().
    uint32_t getDrawnBatches() const { return m_drawnBatches; }
    uint32_t getDrawnVertices() const { return m_drawnVertices; }

    void setRecordingEnabled(bool enabled) { m_recording = enabled; }
    bool isRecordingEnabled() const { return m_recording; }
    const std::vector<DrawRecord>& getDrawRecords() const { return m_records; }

    // A quad that lives for this frame only, for nodes that keep no command
    // of their own (coloured layers). A null texture draws white.
    void addTransientQuad(float globalZOrder, Texture2D* texture, GLProgramState* state,
                          const BlendFunc& blend, const V3F_C4B_T2F_Quad& quad, const Mat4& modelView,
                          uint32_t flags);

    // A small opaque white texture for untextured drawing.
    Texture2D* whiteTexture();

private:
    struct Batch {
        Texture2D* texture;
        GLProgramState* state;
        BlendFunc blend;
        uint32_t indexStart;
        uint32_t indexCount;
    };

    void sortQueue(std::vector<RenderCommand*>& queue);
    void visitQueue(size_t index);
    void processTriangles(TrianglesCommand* command);
    void processQuads(QuadCommand* command);
    void processCustom(CustomCommand* command);
    void processMesh(MeshCommand* command);
    // Appends to the current batch, opening a new one when the material changes.
    void appendVertices(TrianglesCommand* command, const V3F_C4B_T2F* verts, uint32_t vertCount,
                        const uint16_t* indices, uint32_t indexCount, bool quadIndices, DrawRecord* record,
                        bool firstAppend);
    void flush();
    void ensureBuffers();
    DrawRecord* beginRecord(RenderCommand* command);

    Size m_designSize{640.f, 1136.f};
    int m_viewport[4] = {0, 0, 640, 1136};
    Color4F m_clearColor{0.f, 0.f, 0.f, 1.f};
    Mat4 m_projection;
    FrameBuffer* m_target = nullptr;

    std::vector<std::vector<RenderCommand*>> m_queues;
    size_t m_usedQueues = 1;
    std::vector<size_t> m_queueStack;

    std::vector<V3F_C4B_T2F> m_vertices;
    std::vector<uint16_t> m_indices;
    uint32_t m_vertexCount = 0;
    uint32_t m_indexCount = 0;
    std::vector<Batch> m_batches;
    GLuint m_vbo = 0;
    GLuint m_ibo = 0;

    uint32_t m_drawnBatches = 0;
    uint32_t m_drawnVertices = 0;

    bool m_recording = false;
    std::vector<DrawRecord> m_records;
    size_t m_recordCount = 0;

    struct TransientQuad {
        TrianglesCommand command;
        V3F_C4B_T2F_Quad quad;
    };
    // Reused from frame to frame; pointers stay put while a frame is queued.
    std::vector<std::unique_ptr<TransientQuad>> m_transient;
    size_t m_transientUsed = 0;

    Texture2D* m_white = nullptr;
};

}  // namespace eng
