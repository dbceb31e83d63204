#include "platform/AWPlugin_GooglePlayGame.h"

AWPlugin_GooglePlayGame* AWPlugin_GooglePlayGame::m_pInstance = nullptr;

AWPlugin_GooglePlayGame* AWPlugin_GooglePlayGame::Instance() {
    if (!m_pInstance) m_pInstance = new AWPlugin_GooglePlayGame();
    return m_pInstance;
}

void AWPlugin_GooglePlayGame::release() {
    delete m_pInstance;
    m_pInstance = nullptr;
}
