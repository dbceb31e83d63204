/*
 * Keeps one shared geometry object, made on first use, whose cell size is 70 over the content
 * scale: 35 at scale 2.
 */
#include "board/AWMatchDefine.h"

#include "eng/core/Engine.h"

AWMatchDefine* AWMatchDefine::m_pInstance = nullptr;

AWMatchDefine::AWMatchDefine() {
    const float scale = eng::Engine::instance().getView().getContentScaleFactor();
    m_fCellWidth = kDesignCellSize / scale;
    m_fCellHeight = kDesignCellSize / scale;
}

AWMatchDefine* AWMatchDefine::Instance() {
    if (!m_pInstance) m_pInstance = new AWMatchDefine();
    return m_pInstance;
}

void AWMatchDefine::release() {
    delete m_pInstance;
    // Lets the next Instance() build a new object and read the scale again.
    m_pInstance = nullptr;
}
