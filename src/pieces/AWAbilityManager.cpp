#include "pieces/AWAbilityManager.h"

AWAbilityManager* AWAbilityManager::m_pInstance = nullptr;

AWAbilityManager* AWAbilityManager::create_mgr() {
    m_pInstance = eng::initAndAutorelease(new AWAbilityManager());
    return m_pInstance;
}

AWAbilityManager::~AWAbilityManager() {
    if (m_pInstance == this) m_pInstance = nullptr;
}

bool AWAbilityManager::init() { return eng::Node::init(); }
