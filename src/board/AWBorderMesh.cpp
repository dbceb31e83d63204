#include "board/AWBorderMesh.h"

#include <algorithm>
#include <cmath>
#include <numeric>

void AWMesh::addMesh(const List<float>& vertices, const List<int>& indices, const List<float>& texcoords) {
    for (int index : indices)
        m_Indices.Add(index + m_VertexCount);
    m_Vertices.insert(m_Vertices.end(), vertices.begin(), vertices.end());
    m_TexCoords.insert(m_TexCoords.end(), texcoords.begin(), texcoords.end());
    m_VertexCount += static_cast<int>(vertices.size() / 3);
}

AWListMeshInfo::AWListMeshInfo(int maxX, int minY, int maxY) : m_MaxX(maxX), m_MinY(minY), m_MaxY(maxY) {
    for (int y = minY; y <= maxY; ++y)
        for (int x = 0; x <= maxX; ++x)
            m_Entries.push_back({x, y, false, 0});
}

AWMeshInfo* AWListMeshInfo::At(int x, int y) {
    if (x < 0 || x > m_MaxX || y < m_MinY || y > m_MaxY) return nullptr;
    return &m_Entries[static_cast<size_t>((y - m_MinY) * (m_MaxX + 1) + x)];
}

const AWMeshInfo* AWListMeshInfo::At(int x, int y) const {
    return const_cast<AWListMeshInfo*>(this)->At(x, y);
}

namespace AWBorderMesh {

List<int> find_union(const std::vector<const List<int>*>& lists) {
    List<int> out;
    for (const List<int>* list : lists)
        out.insert(out.end(), list->begin(), list->end());
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

int ConnectedComponentLabeling(AWListMeshInfo& grid, bool eightConnected) {
    // Equivalence sets per first-pass label (index 0 unused).
    std::vector<List<int>> sets(1);
    for (AWMeshInfo& entry : grid.Entries()) {
        entry.label = 0;
        if (!entry.filled) continue;
        List<int> near;
        auto gather = [&](int x, int y) {
            const AWMeshInfo* other = grid.At(x, y);
            if (other && other->label > 0) near.Add(other->label);
        };
        gather(entry.x, entry.y - 1);
        gather(entry.x - 1, entry.y);
        if (eightConnected) {
            gather(entry.x + 1, entry.y - 1);
            gather(entry.x - 1, entry.y - 1);
        }
        if (near.empty()) {
            entry.label = static_cast<int>(sets.size());
            sets.push_back({entry.label});
            continue;
        }
        entry.label = *std::min_element(near.begin(), near.end());
        for (int label : near)
            sets[static_cast<size_t>(label)] = find_union({&sets[static_cast<size_t>(label)], &near});
    }
    // Spread every set to its members until nothing changes, so each region
    // agrees on its smallest label however its labels were chained.
    for (bool changed = true; changed;) {
        changed = false;
        for (size_t label = 1; label < sets.size(); ++label) {
            for (int member : List<int>(sets[label])) {
                List<int>& other = sets[static_cast<size_t>(member)];
                List<int> merged = find_union({&other, &sets[label]});
                if (merged.size() != other.size()) {
                    other = std::move(merged);
                    changed = true;
                }
            }
        }
    }
    int highest = 0;
    for (AWMeshInfo& entry : grid.Entries()) {
        if (entry.label == 0) continue;
        entry.label = sets[static_cast<size_t>(entry.label)].front();
        highest = std::max(highest, entry.label);
    }
    return highest;
}

int CheckMarchingSquare(const AWListMeshInfo& grid, int x, int y, int label) {
    auto has = [&](int px, int py) {
        const AWMeshInfo* entry = grid.At(px, py);
        return entry && entry->label == label;
    };
    return (has(x, y) ? 1 : 0) | (has(x + 1, y) ? 2 : 0) | (has(x + 1, y + 1) ? 4 : 0) |
           (has(x, y + 1) ? 8 : 0);
}

List<eng::Vec2> DetectingMarchingSquares(const AWListMeshInfo& grid, int label) {
    List<eng::Vec2> walk;
    const auto& entries = grid.Entries();
    auto first = std::find_if(entries.begin(), entries.end(),
                              [label](const AWMeshInfo& e) { return e.label == label; });
    if (label <= 0 || first == entries.end()) return walk;
    const int x0 = first->x - 1, y0 = first->y - 1;
    const int startCode = CheckMarchingSquare(grid, x0, y0, label);
    if (startCode == 0 || startCode == 15) return walk;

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
            case 5:
                step = previous == Step::Down ? Step::Right : Step::Left;
                break;
            case 10:
                step = previous == Step::Left ? Step::Down : Step::Up;
                break;
            default:
                return {};
        }
        x += step == Step::Right ? 1 : step == Step::Left ? -1 : 0;
        y += step == Step::Down ? 1 : step == Step::Up ? -1 : 0;
        previous = step;
        walk.Add({static_cast<float>(x), static_cast<float>(y)});
        if (walk.size() > limit) return {};
    } while (x != x0 || y != y0);
    return walk;
}

List<eng::Vec2> MakeRound(const List<eng::Vec2>& points, float r) {
    List<eng::Vec2> out;
    const size_t n = points.size();
    if (n < 3) return points;
    for (size_t i = 0; i + 1 < n; ++i) {
        const eng::Vec2& p = points[i];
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
    return out;
}

namespace {
eng::Vec2 UnitNormal(const eng::Vec2& s) { return eng::Vec2{-s.y, s.x}.getNormalized(); }
}  // namespace

std::unique_ptr<AWMesh> CreateLineMesh(const List<eng::Vec2>& points, float width, bool closed, int mode,
                                       const AWBorderTexRect& tex) {
    auto mesh = std::make_unique<AWMesh>();
    const size_t e = points.size();
    if (e < 2) return mesh;
    List<float> vertices, texcoords;
    List<int> indices;
    for (int k = 0; k + 1 < static_cast<int>(e); ++k) {
        indices.insert(indices.end(), {2 * k, 2 * k + 1, 2 * k + 2});
        indices.insert(indices.end(), {2 * k + 1, 2 * k + 3, 2 * k + 2});
    }
    eng::Vec2 g = closed ? UnitNormal(points[e - 1] - points[e - 2]) : eng::Vec2{};
    for (size_t i = 0; i < e; ++i) {
        const eng::Vec2& p = points[i];
        const eng::Vec2& next = i + 1 < e ? points[i + 1] : points[1];
        const eng::Vec2 s = next - p;
        const eng::Vec2 n = UnitNormal(s);
        eng::Vec2 m = (g + n).getNormalized();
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
            const eng::Vec2 d = m * (width / 2.f / (sine > 1e-4f ? sine : 1.f));
            left = p - d;
            right = p + d;
        }
        for (const eng::Vec2& v : {left, right})
            vertices.insert(vertices.end(), {v.x, -v.y, 0.f});
        texcoords.insert(texcoords.end(), {tex.left, tex.top, tex.right, tex.bottom});
        g = n;
    }
    mesh->addMesh(vertices, indices, texcoords);
    return mesh;
}

namespace {
void AddOutline(std::vector<std::unique_ptr<AWMesh>>& meshes, const AWListMeshInfo& grid, int label,
                float cellSize, float bevel, float width, const AWBorderTexRect& tex) {
    const List<eng::Vec2> walk = DetectingMarchingSquares(grid, label);
    if (walk.empty()) return;
    List<eng::Vec2> points;
    for (const eng::Vec2& corner : walk)
        points.Add({cellSize * corner.x + cellSize / 2.f, cellSize * corner.y + cellSize / 2.f});
    meshes.push_back(CreateLineMesh(MakeRound(points, bevel), width, true, 0, tex));
}
}  // namespace

std::unique_ptr<AWMesh> CreateBorderMesh(const List<eng::Vec2>& cells, float cellSize, float bevel,
                                         float width, const AWBorderTexRect& tex) {
    if (cells.empty()) return nullptr;
    int maxX = 0, minY = static_cast<int>(cells.front().y), maxY = minY;
    for (const eng::Vec2& cell : cells) {
        maxX = std::max(maxX, static_cast<int>(cell.x));
        minY = std::min(minY, static_cast<int>(cell.y));
        maxY = std::max(maxY, static_cast<int>(cell.y));
    }
    AWListMeshInfo grid(maxX, minY, maxY);
    auto mark = [&](bool floorFilled) {
        for (AWMeshInfo& entry : grid.Entries())
            entry = {entry.x, entry.y, !floorFilled, 0};
        for (const eng::Vec2& cell : cells)
            if (AWMeshInfo* entry = grid.At(static_cast<int>(cell.x), static_cast<int>(cell.y)))
                entry->filled = floorFilled;
    };

    std::vector<std::unique_ptr<AWMesh>> meshes;
    mark(true);
    const int outer = ConnectedComponentLabeling(grid, true);
    for (int label = 1; label <= outer; ++label)
        AddOutline(meshes, grid, label, cellSize, bevel, width, tex);

    // Non-floor squares that do not reach the grid's edge are holes in the floor.
    mark(false);
    const int highest = ConnectedComponentLabeling(grid, false);
    std::vector<bool> open(static_cast<size_t>(highest) + 1, false);
    for (const AWMeshInfo& entry : grid.Entries()) {
        const bool edge = entry.x == 0 || entry.x == maxX || entry.y == minY || entry.y == maxY;
        if (edge && entry.label > 0) open[static_cast<size_t>(entry.label)] = true;
    }
    for (int label = 1; label <= highest; ++label)
        if (!open[static_cast<size_t>(label)]) AddOutline(meshes, grid, label, cellSize, bevel, width, tex);

    auto merged = std::make_unique<AWMesh>();
    for (const auto& mesh : meshes)
        merged->addMesh(mesh->m_Vertices, mesh->m_Indices, mesh->m_TexCoords);
    return merged;
}

}  // namespace AWBorderMesh
