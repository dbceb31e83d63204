#pragma once
#include "eng/core/Node.h"

class AWBoard;
class AWPanelManager;

// The single node that turns special pieces, combinations and boosters into
// timed cell bursts on the board in play. Start-up makes it and keeps it as a
// child of the game manager; the abilities arrive with the pieces.
class AWAbilityManager : public eng::Node {
public:
    static constexpr float kStepDelay = 0.07f;
    static constexpr float kStepExtra = 0.03f;

    static AWAbilityManager* create_mgr();
    static AWAbilityManager* Instance() { return m_pInstance; }
    static void release() {}

    ~AWAbilityManager() override;
    bool init() override;
    void Awake() {}
    void Start() {}

    const char* typeName() const override { return "AWAbilityManager"; }

    AWBoard* m_pBoard = nullptr;
    AWPanelManager* m_pPanelManager = nullptr;
    float m_fStepDelay = kStepDelay;
    float m_fStepExtra = kStepExtra;

private:
    AWAbilityManager() = default;
    static AWAbilityManager* m_pInstance;
};
