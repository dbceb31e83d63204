#pragma once
#include <memory>
#include <vector>

#include "base/List.h"
#include "eng/base/Math.h"

// The outline search of the board border: connected-component labelling on
// the cell grid, a marching-squares walk around each component, bevelled
// corners and a band of quads along each walk.

// A growing triangle mesh: three coordinates and two texture coordinates per vertex.
class AWMesh {
public:
    void addMesh(const List<float>& vertices, const List<int>& indices, const List<float>& texcoords);

    List<float> m_Vertices;
    List<float> m_TexCoords;
    List<int> m_Indices;
    int m_VertexCount = 0;
};

// One square of the work grid.
struct AWMeshInfo {
    int x = 0;
    int y = 0;
    bool filled = false;
    int label = 0;
};

// The work grid: rows from the smallest to the largest row, each row from column 0 up.
class AWListMeshInfo {
public:
    AWListMeshInfo(int maxX, int minY, int maxY);

    // Null outside the grid.
    AWMeshInfo* At(int x, int y);
    const AWMeshInfo* At(int x, int y) const;
    std::vector<AWMeshInfo>& Entries() { return m_Entries; }
    const std::vector<AWMeshInfo>& Entries() const { return m_Entries; }
    int MaxX() const { return m_MaxX; }
    int MinY() const { return m_MinY; }
    int MaxY() const { return m_MaxY; }

private:
    int m_MaxX;
    int m_MinY;
    int m_MaxY;
    std::vector<AWMeshInfo> m_Entries;
};

// The texture rectangle sampled across the band.
struct AWBorderTexRect {
    float left = 0.f;
    float right = 1.f;
    float top = 0.f;
    float bottom = 1.f;
};

namespace AWBorderMesh {

constexpr float kCellSize = 70.0f;
constexpr float kBevel = 9.0f;
constexpr float kBandWidth = 20.0f;

// Labels the filled entries by region (8- or 4-connected); every region ends
// with its smallest first-pass label. Answers the highest label left.
int ConnectedComponentLabeling(AWListMeshInfo& grid, bool eightConnected);
// The union of the lists without repeats, ascending.
List<int> find_union(const std::vector<const List<int>*>& lists);
// The 4-bit code of the 2 x 2 square whose top-left entry is (x, y).
int CheckMarchingSquare(const AWListMeshInfo& grid, int x, int y, int label);
// The closed walk around a region as grid corners (first point repeated last),
// clockwise on the screen; empty when there is none.
List<eng::Vec2> DetectingMarchingSquares(const AWListMeshInfo& grid, int label);
// Cuts every right-angle corner of a closed path with three points.
List<eng::Vec2> MakeRound(const List<eng::Vec2>& points, float r);
// The band along a closed path; mode 0 centres it on the path.
std::unique_ptr<AWMesh> CreateLineMesh(const List<eng::Vec2>& points, float width, bool closed, int mode,
                                       const AWBorderTexRect& tex);
// Every outline of the floor cells (column, row): outer outlines first, then the enclosed holes.
std::unique_ptr<AWMesh> CreateBorderMesh(const List<eng::Vec2>& cells, float cellSize, float bevel,
                                         float width, const AWBorderTexRect& tex);

}  // namespace AWBorderMesh
