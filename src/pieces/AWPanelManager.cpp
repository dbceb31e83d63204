/*
 * Makes floor panels through the object pool and keeps a list of keys in flight to a cell.
 * StartFlight raises the cell's m_PanelBrusting_Ctn and EndFlight lowers it again and destroys the
 * key, so the two must be paired. ReleaseFlights ends whatever is left when the board goes.
 */
#include "pieces/AWPanelManager.h"

#include <algorithm>

#include "board/AWCell.h"
#include "pieces/AWBlock.h"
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
    // The cast gives null for a pool object that is not an AWPanel.
    return dynamic_cast<AWPanel*>(AWObjectPool::Instance()->GetObjectHandle(
        ObjPropType::Panel, static_cast<int>(type), parent, m_Board));
}

AWPanel* AWPanelManager::GetPanelInfo(PanelType type) const {
    for (const stPanelInfo& info : m_PanelInfoList)
        if (info.type == type) return info.panel;
    return nullptr;
}

void AWPanelManager::StartFlight(AWBlock* key, AWCell* cell) {
    if (!key || !cell) return;
    ++cell->m_PanelBrusting_Ctn;
    m_Flights.push_back({key, cell});
}

bool AWPanelManager::EndFlight(AWBlock* key) {
    auto it =
        std::find_if(m_Flights.begin(), m_Flights.end(), [key](const stFlight& f) { return f.key == key; });
    if (it == m_Flights.end()) return false;
    // Copied first, because the erase invalidates the iterator and the cell and key are still
    // needed.
    const stFlight flight = *it;
    m_Flights.erase(it);
    if (flight.cell->m_PanelBrusting_Ctn > 0) --flight.cell->m_PanelBrusting_Ctn;
    flight.key->setLocalZOrder(0);
    flight.key->Destroy();
    return true;
}

void AWPanelManager::ReleaseFlights() {
    while (!m_Flights.empty())
        EndFlight(m_Flights.back().key);
}
