#pragma once
#include <memory>

#include "eng/base/Math.h"
#include "eng/core/Node.h"

class AWBoard;
class AWLightningBolt;
class AWLineMesh;

// The pooled effect EffectKind::Rainbow: a ray from a rainbow (or the colour
// thunder) to a target for 1.2 s, drawn by the shared line mesh, and the
// rainbow point sparkle at its end. The node goes back to the pool 1.2 s after
// each play, whatever it showed; a node given back early (a board's clear)
// takes its ray out of the mesh as it goes.
class AWRainbowEffect : public eng::Node {
public:
    static constexpr float kLife = 1.2f;

    // mesh draws the rays (kept alive by the node); null shows points only.
    static AWRainbowEffect* create(AWLineMesh* mesh);
    // A node of this kind from the object pool under parent; null when the pool has none of this class.
    static AWRainbowEffect* Take(eng::Node* parent, AWBoard* board);
    ~AWRainbowEffect() override;
    bool init() override;
    void cleanup() override;

    // A ray from `from` to `to` and/or the point (at `to` with the ray, at `from` without), in
    // the parent's coordinates; the point goes on board's field node (the parent without a board).
    void Play(AWBoard* board, const eng::Vec3& from, const eng::Vec3& to, bool withRay, bool withPoint);

    const AWLightningBolt& GetBolt() const { return *m_pBolt; }
    bool HasRay() const { return m_bRay; }

    const char* typeName() const override { return "AWRainbowEffect"; }

private:
    explicit AWRainbowEffect(AWLineMesh* mesh);
    // Takes the ray out of the mesh; the animation starts again next time.
    void EndRay();
    void GiveBack();

    AWLineMesh* m_pMesh = nullptr;
    std::unique_ptr<AWLightningBolt> m_pBolt;
    bool m_bRay = false;
};
