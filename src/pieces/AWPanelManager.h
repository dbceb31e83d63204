#pragma once
#include <vector>

#include "base/List.h"
#include "tables/AWCommon.h"

namespace eng {
class Node;
}

class AWBlock;
class AWBoard;
class AWCell;
class AWPanel;

// A board's front end for floor panels: makes them through the pool and
// keeps the board-wide counts some panel kinds share.
class AWPanelManager {
public:
    struct stPanelInfo {
        PanelType type = PanelType::Default_Full;
        AWPanel* panel = nullptr;
    };

    AWPanelManager() = default;
    virtual ~AWPanelManager() = default;

    void Awake() {}
    // Per stage: counts zero, the cake queue empty.
    void Init();
    // A pooled panel of the type under parent, handed out for the board.
    AWPanel* CreatePanel(PanelType type, eng::Node* parent);
    // Nothing adds to the info list, so this answers null.
    AWPanel* GetPanelInfo(PanelType type) const;

    // Keys on their way to a bottle cage. The cage's cell counts a flight as a panel burst in flight, so
    // the board is not still (and decides nothing) before the key lands.
    void StartFlight(AWBlock* key, AWCell* cell);
    // The key landed: back to the pool and uncounted; false for a key not in flight.
    bool EndFlight(AWBlock* key);
    // Keys still flying when the board goes: they land nowhere.
    void ReleaseFlights();
    int FlightCount() const { return static_cast<int>(m_Flights.size()); }

    AWBoard* m_Board = nullptr;
    List<stPanelInfo> m_PanelInfoList;
    int m_SnowSourceCount = 0;
    int m_SnowCount = 0;
    int m_CakeCount = 0;
    List<AWPanel*> m_CakeList;
    bool m_bSnowHit = false;
    bool m_bCakeBrusting = false;

private:
    struct stFlight {
        AWBlock* key = nullptr;
        AWCell* cell = nullptr;
    };
    std::vector<stFlight> m_Flights;
};
