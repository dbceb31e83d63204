#pragma once
#include <functional>
#include <string>

#include "steps/AWBaseStep.h"
#include "steps/AWBearSteps.h"

class AWCell;

// The short steps of the turn machine. The obstacle steps whose pieces and
// panels are not built yet pass straight on.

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

class AWIceCreamStep : public AWBaseStep {
public:
    void Step_Play() override;
};

class AWConveyerBeltStep : public AWBaseStep {
public:
    void Step_Play() override;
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

class AWMagicColorStep : public AWBaseStep {
public:
    void Step_Play() override;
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
