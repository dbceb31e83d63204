/*
 * Turns a list of floor cells into the triangles of a band along the floor's edges. Build marks
 * the cells on a grid, labels the connected regions, and for each region walks the outline, rounds
 * its corners and lays a strip along it. It then repeats this with the grid inverted to find the
 * holes. All strips are appended to one mesh, and the grid and point lists are reused from one
 * stage to the next.
 */
#include "board/AWBorderMesh.h"

#include <algorithm>
#include <cmath>

void AWMesh::Clear() {
    m_Vertices.clear();
    m_TexCoords.clear();
    m_Indices.clear();
    m_VertexCount = 0;
}

// Entries are stored row by row, with columns starting at 0 whatever the cells are. At computes
// its index from this order, and the labelling needs it to meet the squares above and to the left
// first.
void AWListMeshInfo::Reset(int maxX, int minY, int maxY) {
    m_MaxX = maxX;
    m_MinY = minY;
    m_MaxY = maxY;
    m_Entries.clear();
    for (int y = minY; y <= maxY; ++y)
        for (int x = 0; x <= maxX; ++x)
            m_Entries.push_back({x, y, false, 0});
}

// With m_MaxX 4 and m_MinY 2, square (3, 4) is entry (4 - 2) * 5 + 3 = 13. Outside the grid the
// answer is null, which callers treat as an empty square.
AWMeshInfo* AWListMeshInfo::At(int x, int y) {
    if (x < 0 || x > m_MaxX || y < m_MinY || y > m_MaxY) return nullptr;
    return &m_Entries[static_cast<size_t>((y - m_MinY) * (m_MaxX + 1) + x)];
}

const AWMeshInfo* AWListMeshInfo::At(int x, int y) const {
    return const_cast<AWListMeshInfo*>(this)->At(x, y);
}

namespace AWBorderMesh {

namespace {
// The root of a label's set: always the set's smallest label, since a union hangs the larger
// root under the smaller.
int Root(std::vector<int>& parents, int label) {
    // Each step also links the label to its grandparent, which shortens the chain for later
    // searches.
    while (parents[static_cast<size_t>(label)] != label) {
        int& up = parents[static_cast<size_t>(label)];
        up = parents[static_cast<size_t>(up)];
        label = up;
    }
    return label;
}
}  // namespace

// Labels connected squares in two passes and returns the highest label left, or 0 when nothing is
// filled. Merging can leave gaps: if 2 joins 1, the labels in use may be 1 and 3, so callers must
// expect numbers without squares.
int ConnectedComponentLabeling(AWListMeshInfo& grid, bool eightConnected) {
    std::vector<int>& parents = grid.Parents();
    parents.assign(1, 0);  // index 0 unused
    for (AWMeshInfo& entry : grid.Entries()) {
        entry.label = 0;
        if (!entry.filled) continue;
        int near[4];
        int count = 0;
        auto gather = [&](int x, int y) {
            const AWMeshInfo* other = grid.At(x, y);
            if (other && other->label > 0) near[count++] = other->label;
        };
        // Only squares earlier in the order are asked, so their labels already belong to this
        // pass, and at most four can answer.
        gather(entry.x, entry.y - 1);
        gather(entry.x - 1, entry.y);
        if (eightConnected) {
            gather(entry.x + 1, entry.y - 1);
            gather(entry.x - 1, entry.y - 1);
        }
        if (count == 0) {
            entry.label = static_cast<int>(parents.size());
            parents.push_back(entry.label);
            continue;
        }
        entry.label = *std::min_element(near, near + count);
        // All labels that meet here become one set. In a U shape the arms start as 1 and 2, and
        // the square that joins them hangs 2 under 1.
        for (int i = 0; i < count; ++i) {
            const int a = Root(parents, near[i]), b = Root(parents, entry.label);
            parents[static_cast<size_t>(std::max(a, b))] = std::min(a, b);
        }
    }
    int highest = 0;
    for (AWMeshInfo& entry : grid.Entries()) {
        if (entry.label == 0) continue;
        entry.label = Root(parents, entry.label);
        highest = std::max(highest, entry.label);
    }
    return highest;
}

// Describes the four squares around a grid corner as bits: 1 upper left, 2 upper right, 4 lower
// right, 8 lower left, with y growing downwards. A corner with only its lower right square in the
// region gives 4.
int CheckMarchingSquare(const AWListMeshInfo& grid, int x, int y, int label) {
    auto has = [&](int px, int py) {
        const AWMeshInfo* entry = grid.At(px, py);
        return entry && entry->label == label;
    };
    return (has(x, y) ? 1 : 0) | (has(x + 1, y) ? 2 : 0) | (has(x + 1, y + 1) ? 4 : 0) |
           (has(x, y + 1) ? 8 : 0);
}

// Follows the region's edge from corner to corner, keeping the region on the right hand, until it
// is back at the start. A single square at (0, 0) gives (-1, -1), (0, -1), (0, 0), (-1, 0), (-1,
// -1), so the last point repeats the first.
bool DetectingMarchingSquares(const AWListMeshInfo& grid, int label, List<eng::Vec2>& walk) {
    walk.clear();
    const auto& entries = grid.Entries();
    auto first = std::find_if(entries.begin(), entries.end(),
                              [label](const AWMeshInfo& e) { return e.label == label; });
    if (label <= 0 || first == entries.end()) return false;
    const int x0 = first->x - 1, y0 = first->y - 1;
    const int startCode = CheckMarchingSquare(grid, x0, y0, label);
    if (startCode == 0 || startCode == 15) return false;

    enum class Step { None, Up, Down, Left, Right };
    Step previous = Step::None;
    int x = x0, y = y0;
    walk.Add({static_cast<float>(x), static_cast<float>(y)});
    // A closed walk visits each corner of the grid at most twice.
    const size_t limit = 2 * (entries.size() + 2 * static_cast<size_t>(grid.MaxX() + grid.MaxY() + 4)) + 8;
    do {
        Step step = Step::None;
        switch (CheckMarchingSquare(grid, x, y, label)) {
            case 1:
            case 3:
            case 7:
                step = Step::Left;
                break;
            case 2:
            case 6:
            case 14:
                step = Step::Up;
                break;
            case 4:
            case 12:
            case 13:
                step = Step::Right;
                break;
            case 8:
            case 9:
            case 11:
                step = Step::Down;
                break;
            // Two squares of the region touch only at this corner. The turn depends on the
            // direction of arrival and crosses from one square to the other, so both stay on one
            // outline.
            case 5:
                step = previous == Step::Down ? Step::Right : Step::Left;
                break;
            case 10:
                step = previous == Step::Left ? Step::Down : Step::Up;
                break;
            // Codes 0 and 15 have no edge to follow, so the partial walk is dropped.
            default:
                walk.clear();
                return false;
        }
        x += step == Step::Right ? 1 : step == Step::Left ? -1 : 0;
        y += step == Step::Down ? 1 : step == Step::Up ? -1 : 0;
        previous = step;
        walk.Add({static_cast<float>(x), static_cast<float>(y)});
        if (walk.size() > limit) {
            walk.clear();
            return false;
        }
    } while (x != x0 || y != y0);
    return true;
}

// Expects a closed list whose last point repeats the first, and returns one of the same form. Each
// right angle becomes three points, while points on a straight run are kept. A corner at (0, 0)
// with neighbours below and to the right and r 10 becomes (0, 10), (3, 3), (10, 0).
void MakeRound(const List<eng::Vec2>& points, float r, List<eng::Vec2>& out) {
    out.clear();
    const size_t n = points.size();
    if (n < 3) {
        out.insert(out.end(), points.begin(), points.end());
        return;
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        const eng::Vec2& p = points[i];
        // The point before the first is the last but one, since the last is the first again.
        const eng::Vec2& prev = i == 0 ? points[n - 2] : points[i - 1];
        const eng::Vec2& next = points[i + 1];
        const eng::Vec2 u = (prev - p).getNormalized();
        const eng::Vec2 v = (next - p).getNormalized();
        if (std::fabs(u.dot(v)) < 0.1f) {
            out.Add(p + u * r);
            out.Add(p + (u + v) * (0.3f * r));
            out.Add(p + v * r);
        } else {
            out.Add(p);
        }
    }
    out.Add(out.front());
}

namespace {
eng::Vec2 UnitNormal(const eng::Vec2& s) { return eng::Vec2{-s.y, s.x}.getNormalized(); }
}  // namespace

// Lays two vertices at each point and two triangles along each segment: 5 points give 10 vertices
// and 8 triangles. Mode 1 or 2 puts the whole width on one side of the path, and other modes
// centre it.
void AddLineMesh(AWMesh& mesh, const List<eng::Vec2>& points, float width, bool closed, int mode,
                 const AWBorderTexRect& tex) {
    const size_t e = points.size();
    if (e < 2) return;
    // Indices start after the vertices already present, which lets several outlines share the
    // mesh.
    const int base = mesh.m_VertexCount;
    for (int k = 0; k + 1 < static_cast<int>(e); ++k) {
        const int v = base + 2 * k;
        mesh.m_Indices.insert(mesh.m_Indices.end(), {v, v + 1, v + 2});
        mesh.m_Indices.insert(mesh.m_Indices.end(), {v + 1, v + 3, v + 2});
    }
    // A closed line begins with the normal of its last segment, so its first and last points get
    // the same mitre and the seam closes.
    eng::Vec2 g = closed ? UnitNormal(points[e - 1] - points[e - 2]) : eng::Vec2{};
    for (size_t i = 0; i < e; ++i) {
        const eng::Vec2& p = points[i];
        const eng::Vec2& next = i + 1 < e ? points[i + 1] : points[1];
        const eng::Vec2 s = next - p;
        const eng::Vec2 n = UnitNormal(s);
        eng::Vec2 m = (g + n).getNormalized();
        // Opposite normals cancel out when the path turns straight back, and the current one is
        // used alone.
        if (m == eng::Vec2{}) m = n;
        eng::Vec2 left, right;
        if (mode == 1) {
            left = p - m * width;
            right = p;
        } else if (mode == 2) {
            left = p;
            right = p + m * width;
        } else {
            // The mitre keeps the band's edges parallel to the path at each corner.
            const float sine = std::fabs(s.getNormalized().cross(m));
            // At a right angle the sine is about 0.707, so a band of width 10 reaches 7.07 from
            // the corner instead of 5.
            const eng::Vec2 d = m * (width / 2.f / (sine > 1e-4f ? sine : 1.f));
            left = p - d;
            right = p + d;
        }
        for (const eng::Vec2& v : {left, right})
            mesh.m_Vertices.insert(mesh.m_Vertices.end(), {v.x, -v.y, 0.f});
        // Every point carries the same pair of coordinates, so the image runs across the band and
        // does not change along it.
        mesh.m_TexCoords.insert(mesh.m_TexCoords.end(), {tex.left, tex.top, tex.right, tex.bottom});
        g = n;
    }
    mesh.m_VertexCount += static_cast<int>(2 * e);
}

void Builder::AddOutline(AWMesh& mesh, int label, float cellSize, float bevel, float width,
                         const AWBorderTexRect& tex) {
    if (!DetectingMarchingSquares(m_Grid, label, m_Walk)) return;
    m_Points.clear();
    // A corner lies half a cell beyond the centre of its upper left square. With cellSize 100,
    // corner -1 lands at -50, the near edge of a cell centred on 0.
    for (const eng::Vec2& corner : m_Walk)
        m_Points.Add({cellSize * corner.x + cellSize / 2.f, cellSize * corner.y + cellSize / 2.f});
    MakeRound(m_Points, bevel, m_Round);
    AddLineMesh(mesh, m_Round, width, true, 0, tex);
}

bool Builder::Build(const List<eng::Vec2>& cells, float cellSize, float bevel, float width,
                    const AWBorderTexRect& tex, AWMesh& mesh) {
    mesh.Clear();
    if (cells.empty()) return false;
    int maxX = 0, minY = static_cast<int>(cells.front().y), maxY = minY;
    for (const eng::Vec2& cell : cells) {
        maxX = std::max(maxX, static_cast<int>(cell.x));
        minY = std::min(minY, static_cast<int>(cell.y));
        maxY = std::max(maxY, static_cast<int>(cell.y));
    }
    m_Grid.Reset(maxX, minY, maxY);
    auto mark = [&](bool floorFilled) {
        for (AWMeshInfo& entry : m_Grid.Entries())
            entry = {entry.x, entry.y, !floorFilled, 0};
        for (const eng::Vec2& cell : cells)
            if (AWMeshInfo* entry = m_Grid.At(static_cast<int>(cell.x), static_cast<int>(cell.y)))
                entry->filled = floorFilled;
    };

    mark(true);
    // Floor squares that touch only diagonally count as one region, while the empty squares below
    // need a shared side. A diagonal floor link therefore separates the holes on either side of
    // it.
    const int outer = ConnectedComponentLabeling(m_Grid, true);
    for (int label = 1; label <= outer; ++label)
        AddOutline(mesh, label, cellSize, bevel, width, tex);

    // Non-floor squares that do not reach the grid's edge are holes in the floor.
    mark(false);
    const int highest = ConnectedComponentLabeling(m_Grid, false);
    // Indexed by label, with entry 0 unused. One square on the grid's border opens its whole
    // region. In a 3 by 3 floor without its centre, the centre stays closed and gets an outline of
    // its own.
    m_Open.assign(static_cast<size_t>(highest) + 1, false);
    for (const AWMeshInfo& entry : m_Grid.Entries()) {
        const bool edge = entry.x == 0 || entry.x == maxX || entry.y == minY || entry.y == maxY;
        if (edge && entry.label > 0) m_Open[static_cast<size_t>(entry.label)] = true;
    }
    for (int label = 1; label <= highest; ++label)
        if (!m_Open[static_cast<size_t>(label)]) AddOutline(mesh, label, cellSize, bevel, width, tex);
    return true;
}

}  // namespace AWBorderMesh
