#include "effects/AWParticleManager.h"

#include "effects/AWParticleAniSheet.h"
#include "effects/AWParticleNormal.h"
#include "eng/core/Node.h"
#include "eng/particles/ParticleSystemQuad.h"
#include "eng/render/SpriteFrameCache.h"
#include "pieces/AWPoolMake.h"
#include "services/AWResPlist.h"

AWParticleManager* AWParticleManager::m_pInstance = nullptr;

AWParticleManager* AWParticleManager::Instance() {
    if (!m_pInstance) m_pInstance = new AWParticleManager();
    return m_pInstance;
}

void AWParticleManager::release() {
    delete m_pInstance;
    m_pInstance = nullptr;
}

void AWParticleManager::Start() { m_pLinkNode = nullptr; }

void AWParticleManager::Update(float dt) {
    if (m_pLineMesh) m_pLineMesh->update(dt);
}

void AWParticleManager::SetLink_LineMesh(eng::Node* node) {
    if (!m_pLineMesh || !node || m_pLinkNode == node) return;
    if (m_pLinkNode) m_pLineMesh->removeFromParentAndCleanup(true);
    node->addChild(m_pLineMesh);
    m_pLinkNode = node;
}

void AWParticleManager::NullLink() {
    if (!m_pLinkNode) return;
    if (m_pLineMesh) m_pLineMesh->removeFromParentAndCleanup(true);
    m_pLinkNode = nullptr;
}

void AWParticleManager::Clear() {
    if (!m_pLineMesh) return;
    if (m_pLineMesh->getParent()) m_pLineMesh->removeFromParentAndCleanup(true);
    m_pLineMesh->release();
    m_pLineMesh = nullptr;
    m_pLinkNode = nullptr;
}

// Particle systems --------------------------------------------------------------------

eng::ParticleSystemQuad* AWParticleManager::create_ParticleSystemQuadExt(eng::SpriteFrameCache* cache,
                                                                         const std::string& name,
                                                                         const std::string& frame,
                                                                         const std::string&) {
    return create_ParticleSystemQuad(cache, kPackFolder + name, frame);
}

eng::ParticleSystemQuad* AWParticleManager::create_ParticleSystemQuad(eng::SpriteFrameCache* cache,
                                                                      const std::string& path,
                                                                      const std::string& frame) {
    if (!cache) return nullptr;
    const eng::ValueMap* definition = AWResPlist::Instance()->GetDictionary(path);
    if (!definition) return nullptr;
    eng::ParticleSystemQuad* system = eng::ParticleSystemQuad::create(*definition);
    // A frame the sheets lack is reported by the cache; the system then draws nothing.
    if (system) system->setDisplayFrame(cache->getSpriteFrameByName(frame));
    return system;
}

eng::ParticleSystemQuad* AWParticleManager::Create_ParticleSystemQuad(const std::string& name) {
    const eng::ValueMap* definition = AWResPlist::Instance()->GetDictionary(kPackFolder + name);
    if (!definition) return nullptr;
    return eng::ParticleSystemQuad::create(*definition);
}

AWParticleAniSheet* AWParticleManager::Create_ParticleAniSheet(const std::string& name) {
    return AWParticleAniSheet::create(kPackFolder + name);
}

// Factories -------------------------------------------------------------------------

namespace {
// The pool's hold is the node's lasting owner.
eng::Node* MakeNormal(int kind) { return AWPoolMake<AWParticleNormal>(kind); }
}  // namespace

eng::Node* AWParticleManager::DefaultEffect() { return MakeNormal(5); }
eng::Node* AWParticleManager::ItemChangeEffect() { return MakeNormal(6); }
eng::Node* AWParticleManager::SignEffect() { return MakeNormal(7); }
eng::Node* AWParticleManager::TimeBombBrustEffect() { return MakeNormal(8); }
eng::Node* AWParticleManager::BombBigEffect() { return MakeNormal(9); }
eng::Node* AWParticleManager::BombEffect() { return MakeNormal(10); }
eng::Node* AWParticleManager::DonutEffect() { return MakeNormal(11); }
eng::Node* AWParticleManager::SmokeEffect() { return MakeNormal(13); }
eng::Node* AWParticleManager::SpiralEffect() { return MakeNormal(14); }
eng::Node* AWParticleManager::BottleEffect() { return MakeNormal(18); }
eng::Node* AWParticleManager::BreadEffect() { return MakeNormal(20); }
eng::Node* AWParticleManager::CakeEffect() { return MakeNormal(21); }
eng::Node* AWParticleManager::CrackerEffect() { return MakeNormal(22); }
eng::Node* AWParticleManager::IceCageEffect() { return MakeNormal(23); }
eng::Node* AWParticleManager::IceCreamEffect() { return MakeNormal(24); }
eng::Node* AWParticleManager::JamEffect() { return MakeNormal(25); }
eng::Node* AWParticleManager::JewelTreeEffect() { return MakeNormal(26); }
eng::Node* AWParticleManager::LollyCageEffect() { return MakeNormal(27); }
eng::Node* AWParticleManager::MagicColorEffect() { return MakeNormal(28); }
eng::Node* AWParticleManager::S_TreeEffect() { return MakeNormal(29); }
eng::Node* AWParticleManager::WaferEffect() { return MakeNormal(31); }
eng::Node* AWParticleManager::RainbowPointEffect() { return MakeNormal(32); }
eng::Node* AWParticleManager::MysteryEffect() { return MakeNormal(33); }
eng::Node* AWParticleManager::ScoreInEffect() { return MakeNormal(34); }
eng::Node* AWParticleManager::ScoreResultEffect() { return MakeNormal(35); }
eng::Node* AWParticleManager::FireCrackerEffect() { return MakeNormal(36); }
eng::Node* AWParticleManager::SwitchEffect() { return MakeNormal(37); }
eng::Node* AWParticleManager::BonusEffect() { return MakeNormal(39); }
eng::Node* AWParticleManager::BigBombMidEffect() { return MakeNormal(40); }
eng::Node* AWParticleManager::GoldboxEffect() { return MakeNormal(41); }
eng::Node* AWParticleManager::FlyGoldShineEffect() { return MakeNormal(42); }
eng::Node* AWParticleManager::RainFastEffect() { return MakeNormal(43); }
eng::Node* AWParticleManager::RainNormalEffect() { return MakeNormal(44); }
eng::Node* AWParticleManager::RainSlowEffect() { return MakeNormal(45); }
eng::Node* AWParticleManager::FoodEffect() { return MakeNormal(46); }
eng::Node* AWParticleManager::AngelChangeEffect() { return MakeNormal(47); }
eng::Node* AWParticleManager::KeyEffect() { return MakeNormal(48); }
eng::Node* AWParticleManager::IndirectCageEffect() { return MakeNormal(49); }
eng::Node* AWParticleManager::BonFireEffect() { return MakeNormal(50); }
