#include "board/AWAutoPlay.h"

AWAutoPlay* AWAutoPlay::m_pInstance = nullptr;

AWAutoPlay* AWAutoPlay::Instance() {
    if (!m_pInstance) m_pInstance = new AWAutoPlay();
    return m_pInstance;
}

void AWAutoPlay::release() {
    delete m_pInstance;
    m_pInstance = nullptr;
}

void AWAutoPlay::Apply_Auto(bool on) {
    m_bAutoPlay = on;
    m_bTools = on;
}
