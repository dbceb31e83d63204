#pragma once
#include <cstdint>
#include <vector>

#include "eng/core/Node.h"
#include "eng/render/RenderCommand.h"

namespace eng {
class Texture2D;
}

class AWLightningBolt;
class AWMeshChain;
class CGLProgramWith;

// The one node that draws every lightning bolt on screen: the bolts' quad
// strips appended into shared arrays and drawn in one call with the line
// shader. It hangs under the playing board's field node, so bolt points are
// in field coordinates. The arrays grow when more bolts are active than they
// hold and never shrink, so a steady frame allocates nothing.
class AWLineMesh : public eng::Node {
public:
    // One vertex record: position, neighbour, corner and widths, texture
    // transform, texture coordinate (each four floats), at attribute
    // locations 0, 2, 3, 4 and 5.
    struct stVertex {
        float position[4];
        float neighbour[4];
        float cornerWidth[4];
        float texTransform[4];
        float texCoord[4];
    };
    static_assert(sizeof(stVertex) == 80);

    // The vertex records made room for at start-up: 200 bolts of 5 points.
    static constexpr int kStartCapacity = 4000;
    // 16-bit indices reach no further; a bolt beyond this is left out.
    static constexpr int kMaxCapacity = 65536;
    static constexpr float kGlobalZ = 3.f;
    static constexpr const char* kTexture = "pack/LightningBolt.png";

    // Draws with program (may be null headless: nothing is drawn then).
    static AWLineMesh* create(CGLProgramWith* program);
    ~AWLineMesh() override;
    bool init() override;

    // Room for n vertex records; the indices follow the vertex capacity.
    void ensureCapacity(int n);
    // Room for this many bolts active at once, their lists included.
    void Reserve(int bolts, int verticesPerBolt);
    // Rebuilds every active bolt (a new shape each) when some bolt asked since the last rebuild.
    void update(float dt) override;
    // Asks for a rebuild and makes the bolt active (once).
    void AddLightBolt(AWLightningBolt* bolt);
    // Makes the bolt inactive and packs the others again with their current shapes.
    void PopLightBolt(AWLightningBolt* bolt);
    // Hands the arrays to the draw command, which sends them at its next draw.
    void setVBO();
    void draw(eng::Renderer* renderer, const eng::Mat4& transform, uint32_t flags) override;

    // Writes the chain's vertices and indices behind those already written,
    // growing the arrays when needed; false (and nothing written) when even
    // the largest arrays cannot take it.
    bool Append(const AWMeshChain& chain);

    int GetCapacity() const { return m_Capacity; }
    int GetVertexCount() const { return m_VertexCount; }
    int GetIndexCount() const { return m_IndexCount; }
    const std::vector<uint16_t>& GetIndices() const { return m_Indices; }
    const std::vector<AWLightningBolt*>& GetActive() const { return m_ActiveList; }
    bool WantsRebuild() const { return !m_RebuildList.empty(); }

    const char* typeName() const override { return "AWLineMesh"; }

private:
    explicit AWLineMesh(CGLProgramWith* program);
    // Packs every active bolt's chain again; with reshape each gets a new shape first.
    void Pack(bool reshape);

    std::vector<AWLightningBolt*> m_RebuildList;
    std::vector<AWLightningBolt*> m_ActiveList;
    int m_Capacity = 0;
    std::vector<stVertex> m_Vertices;
    std::vector<uint16_t> m_Indices;
    int m_VertexCount = 0;
    int m_IndexCount = 0;
    int m_IndexCapacity = 0;
    // Bolts the last packing had to leave out; reported once per packing.
    int m_Refused = 0;
    eng::MeshCommand m_Command;
    eng::Texture2D* m_pTexture = nullptr;
    CGLProgramWith* m_pProgram = nullptr;
};
