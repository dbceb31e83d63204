#pragma once
#include <string>

#include "steps/AWBaseStep.h"

// The short steps of the turn machine. The obstacle steps pass straight on
// while the board holds none of their pieces, which are not built yet.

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
    void Step_Play() override;
};

class AWMagicColorStep : public AWBaseStep {
public:
    void Step_Play() override;
};

class AWBearJumpStep : public AWBaseStep {
public:
    void Step_Play() override;
};

class AWBearSpawnStep : public AWBaseStep {
public:
    void Step_Play() override { SpecialItemStep_After(); }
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
