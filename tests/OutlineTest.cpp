/*
 * Turns small floor maps written as text into outline meshes and checks their shape, then checks
 * the outline that a built board draws. The mesh tests read back just the vertex and index arrays,
 * counting separate bands and measuring their extent. Corner rounding and the walk along the cell
 * edges are called directly and compared with exact points. The last test runs frames on a real
 * board and compares the captured draw bounds with values worked out from the 70-point cell.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "board/AWBoard.h"
#include "board/AWBorder.h"
#include "board/AWBorderMesh.h"
#include "eng/render/Renderer.h"
#include "eng/testkit/RenderCapture.h"
#include "fixtures/board/BoardWorld.h"

namespace {

// Floor cells from rows of '#' (floor) and '.' (none), row 0 first.
List<eng::Vec2> Cells(const std::vector<std::string>& rows) {
    List<eng::Vec2> cells;
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            if (rows[y][x] == '#') cells.Add({static_cast<float>(x), static_cast<float>(y)});
    return cells;
}

// Null without floor.
std::unique_ptr<AWMesh> Band(const std::vector<std::string>& rows) {
    auto mesh = std::make_unique<AWMesh>();
    AWBorderMesh::Builder builder;
    // 70 is the cell spacing, 9 the same corner cut that Round passes, and 20 the band's width;
    // the bounds expected below follow from 70 and 20.
    if (!builder.Build(Cells(rows), 70.f, 9.f, 20.f, {}, *mesh)) return nullptr;
    return mesh;
}

List<eng::Vec2> Round(const List<eng::Vec2>& points) {
    List<eng::Vec2> out;
    AWBorderMesh::MakeRound(points, 9.f, out);
    return out;
}

// Separate bands: groups of vertices joined by triangles.
int Bands(const AWMesh& mesh) {
    // Union-find over vertex numbers: each vertex starts as its own root, triangles merge roots,
    // and the roots left at the end are the bands. A vertex that no triangle uses would count as a
    // band of its own.
    std::vector<int> root(static_cast<size_t>(mesh.m_VertexCount));
    std::iota(root.begin(), root.end(), 0);
    auto find = [&](int v) {
        // Each step also points v at its grandparent, which shortens the chains for later lookups.
        while (root[static_cast<size_t>(v)] != v)
            v = root[static_cast<size_t>(v)] = root[static_cast<size_t>(root[static_cast<size_t>(v)])];
        return v;
    };
    // Hanging the second and third vertex under the first one's root is enough to join the whole
    // triangle.
    for (size_t i = 0; i + 2 < mesh.m_Indices.size(); i += 3)
        for (size_t k = 1; k < 3; ++k)
            root[static_cast<size_t>(find(mesh.m_Indices[i + k]))] = find(mesh.m_Indices[i]);
    int bands = 0;
    for (int v = 0; v < mesh.m_VertexCount; ++v)
        bands += find(v) == v;
    return bands;
}

struct Box {
    float minX, maxX, minY, maxY;
};

Box Bounds(const AWMesh& mesh) {
    // The box starts inside out, so the first vertex replaces all four limits. A mesh without
    // vertices would give this inverted box back.
    Box box{1e9f, -1e9f, 1e9f, -1e9f};
    // Vertices are stored as three floats each; the third is skipped.
    for (size_t i = 0; i + 2 < mesh.m_Vertices.size(); i += 3) {
        box.minX = std::min(box.minX, mesh.m_Vertices[i]);
        box.maxX = std::max(box.maxX, mesh.m_Vertices[i]);
        box.minY = std::min(box.minY, mesh.m_Vertices[i + 1]);
        box.maxY = std::max(box.maxY, mesh.m_Vertices[i + 1]);
    }
    return box;
}

TEST(OutlineTest, RegionsJoinAtCornersWhileHolesDoNot) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        int bands;
    };
    // An outer edge and each enclosed hole have a band of their own: one hole gives 1 + 1 = 2, and
    // two holes meeting at a corner give 1 + 2 = 3. Floor groups that meet at a corner share a
    // single band instead.
    const Case cases[] = {
        {"full board", std::vector<std::string>(9, "#########"), 1},
        {"groups touching at a corner", {"##..", "##..", "..##", "..##"}, 1},
        {"holes touching at a corner", {"####", "#.##", "##.#", "####"}, 3},
        {"an enclosed square", {"###", "#.#", "###"}, 2},
        {"a gap open to the edge", {"#.#", "###", "###"}, 1},
        {"arms first seen apart, joined further down", {"#.#.#", "#.#.#", "#####"}, 1},
        {"floor from column 3", {"...###", "...###", "...###"}, 1},
        {"two separate groups", {"##...##", "##...##"}, 2},
    };
    for (const Case& c : cases) {
        const auto mesh = Band(c.rows);
        ASSERT_NE(mesh, nullptr) << c.name;
        EXPECT_EQ(Bands(*mesh), c.bands) << c.name;
    }
    EXPECT_EQ(Band({}), nullptr) << "no floor, no outline";
}

TEST(OutlineTest, TheBandIsTwentyPointsWideAndCentredOnTheCellEdges) {
    // Cells are centred at (70 x, -70 y): the board's outer edges lie at -35 and 595.
    const Box full = Bounds(*Band(std::vector<std::string>(9, "#########")));
    // Half of the 20-point band lies outside the edge: -35 - 10 = -45 on the left and 595 + 10 =
    // 605 on the right. Y is the same, negated.
    EXPECT_NEAR(full.minX, -45.f, 1e-3f);
    EXPECT_NEAR(full.maxX, 605.f, 1e-3f);
    EXPECT_NEAR(full.minY, -605.f, 1e-3f);
    EXPECT_NEAR(full.maxY, 45.f, 1e-3f);
    // Empty columns on the left are outside the floor, not part of it.
    const Box right = Bounds(*Band({"...###", "...###"}));
    // Column 3 is centred at 210, so its band starts at 210 - 35 - 10 = 165.
    EXPECT_NEAR(right.minX, 3 * 70.f - 45.f, 1e-3f);
}

TEST(OutlineTest, RightAngleCornersAreCutWithThreePoints) {
    const List<eng::Vec2> square = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
    const List<eng::Vec2> round = Round(square);
    // Four corners of three points make 12, and the repeated first point closes the path.
    ASSERT_EQ(round.size(), 13u);
    EXPECT_EQ(round.front(), round.back());
    // The corner at (100, 0) between the edge from (0, 0) and the edge to (100, 100).
    EXPECT_NEAR(round[3].x, 91.f, 1e-4f);
    EXPECT_NEAR(round[3].y, 0.f, 1e-4f);
    // The middle point lies 0.3 of the cut from the corner on both axes: 0.3 x 9 = 2.7, hence x =
    // 100 - 2.7.
    EXPECT_NEAR(round[4].x, 97.3f, 1e-4f);
    EXPECT_NEAR(round[4].y, 2.7f, 1e-4f);
    EXPECT_NEAR(round[5].x, 100.f, 1e-4f);
    EXPECT_NEAR(round[5].y, 9.f, 1e-4f);
    // Straight runs keep their points.
    const List<eng::Vec2> line = {{0, 0}, {10, 0}, {20, 0}, {20, 10}, {0, 10}, {0, 0}};
    // The corner at (0, 0) fills indices 0 to 2, so the untouched straight point comes next.
    EXPECT_EQ(Round(line)[3], (eng::Vec2{10, 0}));
}

TEST(OutlineTest, TheWalkGoesClockwiseFromTheTopLeftCorner) {
    AWListMeshInfo grid(1, 0, 0);
    for (AWMeshInfo& entry : grid.Entries())
        entry.filled = true;
    // The walk is asked for by label, so the grid has to be labelled first.
    ASSERT_EQ(AWBorderMesh::ConnectedComponentLabeling(grid, true), 1);
    List<eng::Vec2> walk;
    ASSERT_TRUE(AWBorderMesh::DetectingMarchingSquares(grid, 1, walk));
    // Y grows downwards here. The points on the edge shared by the two cells stay in the path
    // although they lie on straight runs.
    const List<eng::Vec2> expected = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {0, 0}, {-1, 0}, {-1, -1}};
    EXPECT_EQ(walk, expected);
    // No region has label 2: the walk fails and also empties the list, which still held the seven
    // points from before.
    EXPECT_FALSE(AWBorderMesh::DetectingMarchingSquares(grid, 2, walk));
    EXPECT_TRUE(walk.empty());
}

class OutlineDrawTest : public ::testing::Test {
protected:
    BoardWorld world{true};
    void SetUp() override { ASSERT_TRUE(world.Ready()) << world.harness.lastFailure(); }
};

TEST_F(OutlineDrawTest, TheOutlineSitsOnTheBoardEdgesAndMovesWithTheShake) {
    AWBoard* board = world.Build(
        "cells\n"
        "o o o o o o o o o\no o o o o o o o o\no o o o o o o o o\n"
        "o o o o o o o o o\no o o o o o o o o\no o o o o o o o o\n"
        "o o o o o o o o o\no o o o o o o o o\no o o o o o o o o\n");
    auto outline = [&]() -> eng::Rect {
        // A frame has to run before the bounds are read, otherwise a shake set just before would
        // not be in the capture yet.
        world.harness.runFrames(1);
        for (const eng::DrawRecord& record : world.capture->lastFrameDraws())
            if (record.name == AWBorder::kFrame) return record.bounds;
        ADD_FAILURE() << "no outline drawn";
        return {};
    };
    // The board stands at (40, 780): its outer cell edges run from x 5 to 635 and y 815 to 185.
    const eng::Rect rest = outline();
    // The mesh bounds moved by the board's position: 40 - 45 = -5 and 40 + 605 = 645; 780 - 605 =
    // 175 and 780 + 45 = 825.
    EXPECT_NEAR(rest.getMinX(), -5.f, 1e-3f);
    EXPECT_NEAR(rest.getMaxX(), 645.f, 1e-3f);
    EXPECT_NEAR(rest.getMinY(), 175.f, 1e-3f);
    EXPECT_NEAR(rest.getMaxY(), 825.f, 1e-3f);
    board->m_Border->Shake(6.f, -4.f);
    const eng::Rect shaken = outline();
    EXPECT_NEAR(shaken.getMinX(), rest.getMinX() + 6.f, 1e-3f);
    EXPECT_NEAR(shaken.getMinY(), rest.getMinY() - 4.f, 1e-3f);
    // Shake sets the offset and does not add to it, so zero brings the outline back to rest.
    board->m_Border->Shake(0.f, 0.f);
    EXPECT_NEAR(outline().getMinX(), rest.getMinX(), 1e-3f);
}

}  // namespace
