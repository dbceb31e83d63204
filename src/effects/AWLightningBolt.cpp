/*
 * Turns two end points into a jagged polyline and picks the texture cell shown on it. Start comes
 * first, because it makes the renderer that the later steps write into. One Trigger runs the whole
 * path: GenerateLightningBolt fills m_Segments, UpdateLineRenderer turns the last generation into
 * points, and the list is emptied for the next shape. The job scheduled by Update builds no shape
 * itself; it counts m_fTimer down and hands the bolt to the mesh.
 */
#include "effects/AWLightningBolt.h"

#include <algorithm>
#include <cmath>

#include "board/AWBoardUtil.h"
#include "effects/AWLineMesh.h"
#include "effects/AWLineRenderer.h"
#include "eng/core/Node.h"
#include "services/RandomSeed.h"

namespace {
constexpr int kMaxGenerations = 8;
constexpr const char* kJobPrefix = "sch_lightbolt_";
}  // namespace

AWLightningBolt::AWLightningBolt() {
    // Two generations make 7 segments; room for them once.
    m_Segments.reserve(16);
    m_strJobKey.reserve(24);
}

// Defaulted here because unique_ptr needs the full AWLineRenderer to delete it, and the header
// only declares its name.
AWLightningBolt::~AWLightningBolt() = default;

void AWLightningBolt::Start(eng::Node* node) {
    m_pNode = node;
    m_pRenderer = std::make_unique<AWLineRenderer>();
    m_pRenderer->m_Points.reserve(static_cast<size_t>(1 << m_nGenerations) + 1);
    m_pChain = &m_pRenderer->GetChain();
}

void AWLightningBolt::Prepare() {
    constexpr int kWidestColumns = 7;
    m_Offsets.reserve(static_cast<size_t>(m_nRows * std::max(m_nColumns, kWidestColumns)));
    if (m_pRenderer) m_pRenderer->GetChain().GenerateMesh((1 << m_nGenerations) + 1);
}

eng::Vec3 AWLightningBolt::RandomVector(const eng::Vec3& a, const eng::Vec3& b, float offset) {
    const eng::Vec3 d = b - a;
    const float length = d.length();
    // The draw is made either way, so a degenerate segment leaves the random sequence as it was.
    const float f = Effect_Float(0.f, 1000000.f) / 1000000.f * 2.f * offset - offset;
    // Written as a negated test so that a NaN length also ends here instead of reaching the
    // division.
    if (!(length > 1e-6f)) return {};
    const eng::Vec3 n = d * (1.f / length);
    return {-n.y * f, n.x * f, b.z * f};
}

void AWLightningBolt::GenerateLightningBolt(const eng::Vec3& start, const eng::Vec3& end, int generations,
                                            float offset) {
    if (generations < 0 || generations > kMaxGenerations) return;
    m_Segments.emplace_back(start, end);
    if (generations == 0) return;
    if (offset <= 0.f) offset = (end - start).length() * m_fChaosFactor;
    size_t first = static_cast<size_t>(m_nStartIndex);
    for (int g = 0; g < generations; ++g) {
        // The count is taken before appending, so the loop splits the previous generation and not
        // its own output. With two generations the seed is index 0, its halves are 1 and 2, and
        // theirs are 3 to 6, which leaves m_nStartIndex at 3.
        const size_t count = m_Segments.size();
        m_nStartIndex = static_cast<int>(count);
        for (size_t i = first; i < count; ++i) {
            // Copies: appending may move the list.
            const eng::Vec3 s = m_Segments[i].first;
            const eng::Vec3 e = m_Segments[i].second;
            const eng::Vec3 m = (s + e) * 0.5f + RandomVector(s, e, offset);
            m_Segments.emplace_back(s, m);
            m_Segments.emplace_back(m, e);
        }
        offset *= 0.5f;
        first = count;
    }
}

void AWLightningBolt::UpdateLineRenderer() {
    // After a hand-over the list is empty while m_nStartIndex is still 3, so a second call without
    // new segments returns here and the renderer keeps its points.
    if (!m_pRenderer || m_Segments.size() < static_cast<size_t>(m_nStartIndex)) return;
    std::vector<eng::Vec3>& points = m_pRenderer->m_Points;
    points.clear();
    if (static_cast<size_t>(m_nStartIndex) < m_Segments.size()) {
        points.push_back(m_Segments[static_cast<size_t>(m_nStartIndex)].first);
        for (size_t i = static_cast<size_t>(m_nStartIndex); i < m_Segments.size(); ++i)
            points.push_back(m_Segments[i].second);
    }
    SelectOffsetFromAnimationMode();
    m_pRenderer->Initialize();
    m_Segments.clear();
}

void AWLightningBolt::SelectOffsetFromAnimationMode() {
    const int n = static_cast<int>(m_Offsets.size());
    int cell = 0;
    switch (m_eAnimationMode) {
        case eAnimation::None:
            return;
        case eAnimation::Loop:
            cell = m_nFrame;
            m_nFrame = m_nFrame + 1 >= n ? 0 : m_nFrame + 1;
            break;
        case eAnimation::PingPong:
            cell = m_nFrame;
            m_nFrame += m_nDirection;
            // With 16 cells the frame after 15 is 14, so an end cell is not shown twice running.
            // Reset leaves m_nDirection alone: a bolt that was stepping down shows cell 0, reaches
            // -1 and turns round to 1 below.
            if (m_nFrame >= n) {
                m_nFrame = n - 2;
                m_nDirection = -1;
            } else if (m_nFrame < 0) {
                m_nFrame = 1;
                m_nDirection = 1;
            }
            break;
        case eAnimation::Random:
            cell = Effect_Int(0, n);
            break;
    }
    // Catches a frame outside the grid, as when PingPong over a single cell steps to -1 and then
    // to 1.
    if (cell < 0 || cell >= n) cell = 0;
    const eng::Vec2 origin = n > 0 ? m_Offsets[static_cast<size_t>(cell)] : eng::Vec2{};
    if (m_pRenderer)
        m_pRenderer->m_TextureTiltOffset = {1.f / static_cast<float>(m_nRows),
                                            1.f / static_cast<float>(m_nColumns), origin.y, origin.x};
}

void AWLightningBolt::UpdateFromMaterialChange() {
    m_Offsets.clear();
    for (int i = 0; i < m_nRows; ++i)
        for (int j = 0; j < m_nColumns; ++j)
            m_Offsets.push_back({static_cast<float>(j) / static_cast<float>(m_nColumns),
                                 static_cast<float>(i) / static_cast<float>(m_nRows)});
}

void AWLightningBolt::Trigger() {
    if (!m_pRenderer) return;
    // An overshoot below zero is carried into the next interval.
    m_fTimer = m_fRefreshInterval + std::min(m_fTimer, 0.f);
    m_nStartIndex = 0;
    GenerateLightningBolt(m_Start, m_End, m_nGenerations, 0.f);
    UpdateLineRenderer();
}

void AWLightningBolt::Update(AWLineMesh* mesh) {
    UpdateFromMaterialChange();
    if (!m_pNode || !mesh) return;
    AWScheduleKey(kJobPrefix, m_strJobKey);
    // The job holds this and mesh as plain pointers, so both must live as long as it is scheduled.
    m_pNode->schedule(
        [this, mesh](float dt) {
            if (m_fTimer > 0.f) {
                m_fTimer -= dt;
                return;
            }
            mesh->AddLightBolt(this);
            // Counts the current frame as part of the interval. With dt 0.03 the timer starts at
            // 0.07, falls to 0.04, 0.01 and -0.02, and the fourth frame asks again, unless a
            // Trigger has set it meanwhile.
            m_fTimer = m_fRefreshInterval - dt;
        },
        m_strJobKey);
}
