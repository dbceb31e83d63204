#include "effects/AWParticleManager.h"

#include "eng/core/Node.h"
#include "eng/particles/ParticleSystemQuad.h"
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

eng::ParticleSystemQuad* AWParticleManager::Create_ParticleSystemQuad(const std::string& name) {
    const eng::ValueMap* definition = AWResPlist::Instance()->GetDictionary(kPackFolder + name);
    if (!definition) return nullptr;
    return eng::ParticleSystemQuad::create(*definition);
}
