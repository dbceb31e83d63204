#pragma once
#include <vector>

#include "base/List.h"
#include "eng/base/Math.h"

// The outline search of the board border: connected-component labelling on
// the cell grid, a marching-squares walk around each component, bevelled
// corners and a band of quads along each walk.

// A growing triangle mesh: three coordinates and two texture coordinates per vertex.
class AWMesh {
public:
    // Empty, keeping its storage.
    void Clear();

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
    AWListMeshInfo() = default;
    AWListMeshInfo(int maxX, int minY, int maxY) { Reset(maxX, minY, maxY); }

    // Every entry empty, for the rows and columns given; the storage is kept.
    void Reset(int maxX, int minY, int maxY);
    // Null outside the grid.
    AWMeshInfo* At(int x, int y);
    const AWMeshInfo* At(int x, int y) const;
    std::vector<AWMeshInfo>& Entries() { return m_Entries; }
    const std::vector<AWMeshInfo>& Entries() const { return m_Entries; }
    // The labelling's equivalences, by first-pass label.
    std::vector<int>& Parents() { return m_Parents; }
    int MaxX() const { return m_MaxX; }
    int MinY() const { return m_MinY; }
    int MaxY() const { return m_MaxY; }

private:
    int m_MaxX = 0;
    int m_MinY = 0;
    int m_MaxY = 0;
    std::vector<AWMeshInfo> m_Entries;
    std::vector<int> m_Parents;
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
// The 4-bit code of the 2 x 2 square whose top-left entry is (x, y).
int CheckMarchingSquare(const AWListMeshInfo& grid, int x, int y, int label);
// The closed walk around a region as grid corners (first point repeated last),
// clockwise on the screen, into walk; false (walk empty) when there is none.
bool DetectingMarchingSquares(const AWListMeshInfo& grid, int label, List<eng::Vec2>& walk);
// Cuts every right-angle corner of a closed path with three points, into out.
void MakeRound(const List<eng::Vec2>& points, float r, List<eng::Vec2>& out);
// Adds the band along a closed path to mesh; mode 0 centres it on the path.
void AddLineMesh(AWMesh& mesh, const List<eng::Vec2>& points, float width, bool closed, int mode,
                 const AWBorderTexRect& tex);

// Every outline of the floor cells (column, row): outer outlines first, then the enclosed holes.
// It keeps its work storage from one board to the next, so that a board no larger than one
// before it is outlined without allocating.
class Builder {
public:
    // The outlines into mesh (emptied first); false, with mesh empty, without cells.
    bool Build(const List<eng::Vec2>& cells, float cellSize, float bevel, float width,
               const AWBorderTexRect& tex, AWMesh& mesh);

private:
    void AddOutline(AWMesh& mesh, int label, float cellSize, float bevel, float width,
                    const AWBorderTexRect& tex);

    AWListMeshInfo m_Grid;
    std::vector<bool> m_Open;
    List<eng::Vec2> m_Walk;
    List<eng::Vec2> m_Points;
    List<eng::Vec2> m_Round;
};

}  // namespace AWBorderMesh
