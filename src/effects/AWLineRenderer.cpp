/*
 * Turns a polyline into a strip of quads, one element per point, the first of them empty.
 * Initialize sizes the chain and rewrites its elements in point order; that order matters, because
 * SetElementPipe reads the positions already stored for the element before. The finished arrays
 * stay in the chain until Update has the mesh copy them into its shared ones.
 */
#include "effects/AWLineRenderer.h"

#include <cmath>

#include "effects/AWLineMesh.h"

namespace {
constexpr float kJointReach = 10.f;

// Zero for coincident points: their direction is undefined, and a NaN here
// would reach the vertices.
eng::Vec3 Direction(const eng::Vec3& v) {
    const float length = v.length();
    // The negated comparison also catches NaN, which fails every comparison; isfinite catches an
    // infinite length.
    if (!(length > 1e-6f) || !std::isfinite(length)) return {};
    return v * (1.f / length);
}
}  // namespace

void AWMeshChain::GenerateMesh(int n) {
    Clear();
    if (n <= 0) return;
    m_ElementCount = n;
    const auto vertices = static_cast<size_t>(n) * 4;
    m_Positions.assign(vertices, eng::Vec3{});
    m_Neighbours.assign(vertices, eng::Vec3{});
    m_TexTransforms.assign(vertices, stLineVec4{});
    m_CornerWidths.resize(vertices);
    m_TexCoords.resize(vertices);
    m_Indices.resize(static_cast<size_t>(n) * 6);
    static constexpr float kCorner[4][2] = {{0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}};
    static constexpr uint16_t kQuad[6] = {0, 1, 2, 0, 2, 3};
    for (int e = 0; e < n; ++e) {
        const auto first = static_cast<size_t>(e) * 4;
        for (size_t k = 0; k < 4; ++k) {
            m_CornerWidths[first + k] = {kCorner[k][0], kCorner[k][1], 1.f, 1.f};
            m_TexCoords[first + k] = {kCorner[k][0], kCorner[k][1]};
        }
        for (size_t k = 0; k < 6; ++k)
            m_Indices[static_cast<size_t>(e) * 6 + k] = static_cast<uint16_t>(first + kQuad[k]);
    }
}

void AWMeshChain::SetElementPipe(int i, const eng::Vec3& from, const eng::Vec3& to) {
    if (!Valid(i)) return;
    const auto v = static_cast<size_t>(i) * 4;
    m_Positions[v] = m_Positions[v + 1] = from;
    m_Positions[v + 2] = m_Positions[v + 3] = to;
    eng::Vec3 ahead = to;
    // Element 0 has no length and so no direction, which is why element 1 still aims at its own
    // end. For points (0,0), (10,0), (10,10), element 2 starts at (10,0) and follows direction
    // (1,0), so its near neighbour is (20,0) and not (10,10).
    if (i >= 2) {
        // Along the element before: the joint edge is square to it, and both quads share it.
        const eng::Vec3 previous = Direction(m_Positions[v - 2] - m_Positions[v - 4]);
        // Behind a degenerate element there is no direction to follow: this one's own serves.
        if (!(previous == eng::Vec3{})) ahead = from + previous * kJointReach;
    }
    m_Neighbours[v] = m_Neighbours[v + 1] = ahead;
    m_Neighbours[v + 2] = m_Neighbours[v + 3] = from;
}

void AWMeshChain::SetElementSize(int i, float w) { SetElementSize(i, w, w); }

void AWMeshChain::SetElementSize(int i, float w0, float w1) {
    if (!Valid(i)) return;
    const auto v = static_cast<size_t>(i) * 4;
    // Each vertex stores the width of its own end first and that of the other end second: widths 1
    // and 3 give 1,3 at the near pair and 3,1 at the far pair.
    m_CornerWidths[v] = {0.f, 0.f, w0, w1};
    m_CornerWidths[v + 1] = {1.f, 0.f, w0, w1};
    m_CornerWidths[v + 2] = {1.f, 1.f, w1, w0};
    m_CornerWidths[v + 3] = {0.f, 1.f, w1, w0};
}

void AWMeshChain::SetElementTexture(int i, const stLineVec4& transform, float v0, float v1) {
    if (!Valid(i)) return;
    const auto v = static_cast<size_t>(i) * 4;
    for (size_t k = 0; k < 4; ++k)
        m_TexTransforms[v + k] = transform;
    m_TexCoords[v] = {0.f, v0};
    m_TexCoords[v + 1] = {1.f, v0};
    m_TexCoords[v + 2] = {1.f, v1};
    m_TexCoords[v + 3] = {0.f, v1};
}

bool AWMeshChain::Update(AWLineMesh& mesh) const { return mesh.Append(*this); }

void AWMeshChain::Clear() {
    m_Positions.clear();
    m_CornerWidths.clear();
    m_Neighbours.clear();
    m_TexTransforms.clear();
    m_TexCoords.clear();
    m_Indices.clear();
    m_ElementCount = 0;
}

void AWLineRenderer::Initialize() {
    const int n = static_cast<int>(m_Points.size());
    // With an unchanged point count the arrays are reused, so the calls below have to overwrite
    // whatever depends on points, width or texture. No points leaves an empty chain, which adds
    // nothing to the mesh.
    if (m_Chain.GetElementCount() != n) m_Chain.GenerateMesh(n);
    if (n == 0) return;
    // Five points give steps of 0.2: the empty element takes v from 0 to 0.2 and the four segments
    // share 0.2 to 1.
    const float step = 1.f / static_cast<float>(n);
    // The first element sits on the first point and covers nothing; v starts along the strip with it.
    m_Chain.SetElementSize(0, m_fWidth);
    m_Chain.SetElementPipe(0, m_Points[0], m_Points[0]);
    m_Chain.SetElementTexture(0, m_TextureTiltOffset, 0.f, step);
    for (int i = 1; i < n; ++i) {
        m_Chain.SetElementSize(i, m_fWidth, m_fWidth);
        m_Chain.SetElementPipe(i, m_Points[static_cast<size_t>(i - 1)], m_Points[static_cast<size_t>(i)]);
        m_Chain.SetElementTexture(i, m_TextureTiltOffset, static_cast<float>(i) * step,
                                  static_cast<float>(i + 1) * step);
    }
}
