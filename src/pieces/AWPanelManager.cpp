#include "pieces/AWPanelManager.h"

#include "pieces/AWPanel.h"
#include "services/AWObjectPool.h"

void AWPanelManager::Init() {
    m_SnowSourceCount = 0;
    m_SnowCount = 0;
    m_CakeCount = 0;
    m_bSnowHit = false;
    m_bCakeBrusting = false;
    m_CakeList.clear();
}

AWPanel* AWPanelManager::CreatePanel(PanelType type, eng::Node* parent) {
    return dynamic_cast<AWPanel*>(AWObjectPool::Instance()->GetObjectHandle(
        ObjPropType::Panel, static_cast<int>(type), parent, m_Board));
}

AWPanel* AWPanelManager::GetPanelInfo(PanelType type) const {
    for (const stPanelInfo& info : m_PanelInfoList)
        if (info.type == type) return info.panel;
    return nullptr;
}
