#include "effects/AWRainbowEffect.h"

#include <new>

#include "board/AWBoard.h"
#include "board/AWMatchDefine.h"
#include "effects/AWLightningBolt.h"
#include "effects/AWLineMesh.h"
#include "effects/AWParticle.h"
#include "effects/AWParticleNormal.h"
#include "eng/actions/Actions.h"
#include "services/AWObjectPool.h"

namespace {
constexpr int kLocalZ = 200;
}  // namespace

AWRainbowEffect* AWRainbowEffect::create(AWLineMesh* mesh) {
    auto* node = new (std::nothrow) AWRainbowEffect(mesh);
    return node ? eng::initAndAutorelease(node) : nullptr;
}

AWRainbowEffect* AWRainbowEffect::Take(eng::Node* parent, AWBoard* board) {
    AWObjectPool* pool = AWObjectPool::Instance();
    eng::Node* node = pool->GetObjectHandle(EffectKind::Rainbow, parent, board);
    auto* effect = dynamic_cast<AWRainbowEffect*>(node);
    if (!effect && node) pool->Restore(EffectKind::Rainbow, node);
    return effect;
}

AWRainbowEffect::AWRainbowEffect(AWLineMesh* mesh)
    : m_pMesh(mesh), m_pBolt(std::make_unique<AWLightningBolt>()) {
    // The mesh must outlive the rays that point into it.
    if (m_pMesh) m_pMesh->retain();
}

AWRainbowEffect::~AWRainbowEffect() {
    EndRay();
    if (m_pMesh) m_pMesh->release();
}

bool AWRainbowEffect::init() {
    if (!eng::Node::init()) return false;
    // The board's clear finds effect nodes by their tag.
    setTag(AWParticle::kTag);
    setLocalZOrder(kLocalZ);
    m_pBolt->Start(this);
    m_pBolt->Prepare();
    return true;
}

void AWRainbowEffect::cleanup() {
    EndRay();
    eng::Node::cleanup();
}

void AWRainbowEffect::EndRay() {
    if (!m_bRay) return;
    m_bRay = false;
    if (m_pMesh) m_pMesh->PopLightBolt(m_pBolt.get());
    m_pBolt->Reset();
}

void AWRainbowEffect::GiveBack() {
    EndRay();
    AWObjectPool::Instance()->Restore(EffectKind::Rainbow, this);
}

void AWRainbowEffect::Play(AWBoard* board, const eng::Vec3& from, const eng::Vec3& to, bool withRay,
                           bool withPoint) {
    AWParticle::TracePlay(EffectKind::Rainbow);
    EndRay();
    if (withRay && m_pMesh) {
        const float cell = AWMatchDefine::Instance()->m_fCellWidth;
        const float distance = (to - from).length();
        // Shorter rays stretch fewer texture bands along them. From 8 cells on the count stays as it was.
        if (distance < 2.f * cell)
            m_pBolt->SetColumns(7);
        else if (distance < 4.f * cell)
            m_pBolt->SetColumns(5);
        else if (distance < 6.f * cell)
            m_pBolt->SetColumns(3);
        else if (distance < 8.f * cell)
            m_pBolt->SetColumns(1);
        m_pBolt->SetEnds(from, to);
        m_pMesh->AddLightBolt(m_pBolt.get());
        m_pBolt->Update(m_pMesh);
        m_bRay = true;
    }
    if (withPoint) {
        eng::Node* field = board ? board->m_GameField : getParent();
        AWParticleNormal::PlayAt(EffectKind::RainbowPoint, field, board, withRay ? to : from);
    }
    // Also with neither a ray nor a point: a node that never went back would be lost to the pool.
    runAction(
        eng::Sequence::create(eng::DelayTime::create(kLife), eng::CallFunc::create([this] { GiveBack(); })));
}
