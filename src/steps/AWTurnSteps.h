#pragma once
#include <functional>
#include <string>
#include <vector>

#include "steps/AWBaseStep.h"
#include "steps/AWBearSteps.h"
#include "steps/AWPanelSteps.h"

class AWCell;

// The short steps of the turn machine: wait, shuffle, time bomb, snow,
// chameleon, mission, clear, fail and cake. The belts and magic colours are in
// AWPanelSteps.h, the bears in AWBearSteps.h, matching in AWMatchingStep.h.

class AWWaitStep : public AWBaseStep {
public:
    void Step_Init() override { m_bEntered = false; }
    void Step_Play() override;
    void Step_Update(float dt) override;
    float m_HintTime = 0.f;
    float m_PathTime = 0.f;
    float m_AutoTime = 0.f;
    bool m_bAutoPulse = false;
    bool m_bEntered = false;
};

class AWShufflingStep : public AWBaseStep {
public:
    void Step_Play() override;
};

class AWTimeBombStep : public AWBaseStep {
public:
    void Step_Play() override;
};

// After a player move in which no snow was hit, snow grows once either of the
// stage's intervals is reached: one new block beside a block or a source
// (AWIceCreamStep.cpp).
class AWIceCreamStep : public AWBaseStep {
public:
    void Step_Init() override;
    void Step_Play() override;
    // The neighbours of cell that snow may cover: plain pieces that can burst now, panels that all go
    // away, and no belt.
    std::vector<AWCell*> GetCopyPossibleNeighbor(AWCell* cell) const;
    bool isCopyPossible(AWCell* cell) const;

    int m_IceCreamTurns = 0;
    int m_CreatorTurns = 0;

private:
    // One new snow block beside one of the sources, drawn among all their free neighbours.
    void Spread();
    struct stCandidate {
        AWCell* cell;
        int defence;
    };
    std::vector<stCandidate> m_Candidates;
};

class AWChameleonStep : public AWBaseStep {
public:
    static constexpr float kFade = 0.2f;

    void Step_Init() override { m_Pending = 0; }
    void Step_Play() override;
    void Step_Update(float dt) override;
    // The piece fades and shrinks away, takes another colour and comes back; the cell is matched again.
    void ChameleonAbility(AWCell* cell, std::function<void()> done);
    void ChameleonAbility_BindCall() { --m_Pending; }

    int m_Pending = 0;
};

class AWMissionStep : public AWBaseStep {
public:
    void Step_Play() override;
    void ac_MissionFailAnimation();
    // The key of the clear poll while one runs; a second decision never adds another.
    std::string m_PollKey;

private:
    void ToClear();
};

class AWClearStep : public AWBaseStep {
public:
    void Step_Play() override { m_bDone = false; }
    void Step_Update(float dt) override;
    bool m_bDone = false;
};

class AWFailStep : public AWBaseStep {
public:
    void Step_Play() override;
    void FailPopupSetting() {}
};

class AWCakeStep : public AWBaseStep {
public:
    void Step_Play() override;
};
