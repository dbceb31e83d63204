#pragma once
#include "services/List.h"
#include "tables/AWCommon.h"

namespace eng {
class Node;
}

class AWBoard;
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

    AWBoard* m_Board = nullptr;
    List<stPanelInfo> m_PanelInfoList;
    int m_SnowSourceCount = 0;
    int m_SnowCount = 0;
    int m_CakeCount = 0;
    List<AWPanel*> m_CakeList;
    bool m_bSnowHit = false;
    bool m_bCakeBrusting = false;
};
