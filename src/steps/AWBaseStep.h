#pragma once
#include "eng/core/Node.h"

class AWBoard;
class AWBlockManager;
class AWMission;
class AWPanel;
class AWPanelManager;

// One step of a board's turn machine: a child node of its board, so it can run
// timed actions and per-frame jobs of its own.
class AWBaseStep : public eng::Node {
public:
    using eng::Node::init;
    virtual void Step_Init() {}
    virtual void Step_Play() {}
    virtual void Step_Update(float) {}
    virtual bool init(int) { return eng::Node::init(); }

    void SetHandle(AWBoard* board);
    // The obstacle steps run only for a player's move; otherwise on to the mission step.
    bool SpecialItmeStep_Before();
    void SpecialItemStep_After();
    void CheckFood();
    void CheckRing();
    void Brust_BindClall(bool, AWPanel* panel);

    const char* typeName() const override { return "AWBaseStep"; }

    AWBoard* m_Board = nullptr;
    AWMission* m_Mission = nullptr;
    AWBlockManager* m_BlockManager = nullptr;
    AWPanelManager* m_PanelManager = nullptr;
};
