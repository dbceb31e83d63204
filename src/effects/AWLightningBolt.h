#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "eng/base/Math.h"

namespace eng {
class Node;
}

class AWLineMesh;
class AWLineRenderer;
class AWMeshChain;

// The jagged shape of one ray between two points, made by midpoint
// displacement and handed to its renderer as a polyline; its texture steps
// through a grid of cells. About ten times a second its refresh job asks the
// shared mesh for a rebuild, which reshapes every active bolt.
class AWLightningBolt {
public:
    enum class eAnimation : int { None = 0, Random = 1, Loop = 2, PingPong = 3 };

    AWLightningBolt();
    ~AWLightningBolt();
    AWLightningBolt(const AWLightningBolt&) = delete;
    AWLightningBolt& operator=(const AWLightningBolt&) = delete;

    // Makes the renderer (no points, width 1) and remembers the node the refresh job runs on.
    void Start(eng::Node* node);
    // Fills the segment list: one segment, split generations times (0 to 8; others do nothing).
    // An offset of 0 or less stands for the length times the chaos factor.
    void GenerateLightningBolt(const eng::Vec3& start, const eng::Vec3& end, int generations, float offset);
    // A displacement of up to offset, square to a..b; none when a and b coincide.
    static eng::Vec3 RandomVector(const eng::Vec3& a, const eng::Vec3& b, float offset);
    // The last generation's segments become the renderer's points; the texture cell steps on.
    void UpdateLineRenderer();
    void SelectOffsetFromAnimationMode();
    // The texture grid's cell origins for the current rows and columns.
    void UpdateFromMaterialChange();
    // A new shape now; the refresh timer starts again.
    void Trigger();
    // New texture grid, then the refresh job on the node, which asks mesh for rebuilds.
    void Update(AWLineMesh* mesh);
    // The animation starts again at cell 0, and the refresh clock from nothing: a pooled
    // bolt's next ray must not inherit how far into an interval the last one ended.
    void Reset() {
        m_nFrame = 0;
        m_fTimer = 0.f;
    }
    // Makes, before play, the room a bolt's first shape needs: its mesh strip and the
    // texture cells of the widest ray.
    void Prepare();

    void SetEnds(const eng::Vec3& start, const eng::Vec3& end) {
        m_Start = start;
        m_End = end;
    }
    const eng::Vec3& GetStart() const { return m_Start; }
    const eng::Vec3& GetEnd() const { return m_End; }
    void SetColumns(int columns) { m_nColumns = columns; }
    int GetColumns() const { return m_nColumns; }
    int GetFrame() const { return m_nFrame; }
    int GetDirection() const { return m_nDirection; }
    bool HasRenderer() const { return m_pRenderer != nullptr; }
    const AWMeshChain* GetChain() const { return m_pChain; }
    const AWLineRenderer* GetRenderer() const { return m_pRenderer.get(); }
    const std::vector<eng::Vec2>& GetOffsets() const { return m_Offsets; }
    const std::vector<std::pair<eng::Vec3, eng::Vec3>>& GetSegments() const { return m_Segments; }

private:
    friend struct AWLightningBoltTestAccess;

    eng::Node* m_pNode = nullptr;
    const AWMeshChain* m_pChain = nullptr;
    eng::Vec3 m_Start;
    eng::Vec3 m_End;
    int m_nGenerations = 2;
    float m_fRefreshInterval = 0.1f;
    float m_fTimer = 0.f;
    float m_fChaosFactor = 0.05f;
    int m_nRows = 4;
    int m_nColumns = 4;
    eAnimation m_eAnimationMode = eAnimation::PingPong;
    std::unique_ptr<AWLineRenderer> m_pRenderer;
    std::vector<std::pair<eng::Vec3, eng::Vec3>> m_Segments;
    std::vector<eng::Vec2> m_Offsets;
    int m_nStartIndex = 0;
    int m_nFrame = 0;
    int m_nDirection = 1;
    // The refresh job's name, kept so that naming the next one allocates nothing.
    std::string m_strJobKey;
};
