#pragma once
#include <cstdint>
#include <vector>

#include "eng/base/Math.h"

class AWLineMesh;

// Four floats: a corner and the element's widths, or a texture transform
// (scale x, scale y, offset x, offset y).
struct stLineVec4 {
    float x = 0.f;
    float y = 0.f;
    float z = 0.f;
    float w = 0.f;
    bool operator==(const stLineVec4&) const = default;
};

// One bolt's quad strip: four vertices and six indices per element, rewritten
// in place. The shader widens each quad towards the neighbour points stored
// beside its corners, so positions alone fix the strip's shape.
class AWMeshChain {
public:
    // Frees the old arrays and makes n zeroed elements.
    void GenerateMesh(int n);
    // Element i runs from `from` to `to`. Its first two vertices take their
    // direction from the element before it (from the second segment on), so
    // that joints are shared edges.
    void SetElementPipe(int i, const eng::Vec3& from, const eng::Vec3& to);
    void SetElementSize(int i, float w);
    void SetElementSize(int i, float w0, float w1);
    // Every vertex of element i gets the texture transform; v runs from v0 to v1 along it.
    void SetElementTexture(int i, const stLineVec4& transform, float v0, float v1);
    // Appends the chain to the mesh; false when the mesh refused it.
    bool Update(AWLineMesh& mesh) const;
    void Clear();

    int GetElementCount() const { return m_ElementCount; }
    const std::vector<eng::Vec3>& GetPositions() const { return m_Positions; }
    const std::vector<stLineVec4>& GetCornerWidths() const { return m_CornerWidths; }
    const std::vector<eng::Vec3>& GetNeighbours() const { return m_Neighbours; }
    const std::vector<stLineVec4>& GetTexTransforms() const { return m_TexTransforms; }
    const std::vector<eng::Vec2>& GetTexCoords() const { return m_TexCoords; }
    const std::vector<uint16_t>& GetIndices() const { return m_Indices; }

private:
    bool Valid(int i) const { return i >= 0 && i < m_ElementCount; }

    std::vector<eng::Vec3> m_Positions;
    std::vector<stLineVec4> m_CornerWidths;
    std::vector<eng::Vec3> m_Neighbours;
    std::vector<stLineVec4> m_TexTransforms;
    std::vector<eng::Vec2> m_TexCoords;
    std::vector<uint16_t> m_Indices;
    int m_ElementCount = 0;
};

// A bolt's polyline: its points, the width and the texture cell, written into
// its chain as one empty element at the first point and one segment per
// following point.
class AWLineRenderer {
public:
    void Initialize();

    std::vector<eng::Vec3> m_Points;
    float m_fWidth = 1.f;
    stLineVec4 m_TextureTiltOffset;

    AWMeshChain& GetChain() { return m_Chain; }
    const AWMeshChain& GetChain() const { return m_Chain; }

private:
    AWMeshChain m_Chain;
};
