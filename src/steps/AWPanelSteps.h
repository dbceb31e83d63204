#pragma once
#include <functional>

#include "steps/AWBaseStep.h"

class AWCell;

// The turn steps that floor panels drive after a player move: belts carry
// their pieces on by one cell, then magic-colour cells repaint theirs.
class AWConveyerBeltStep : public AWBaseStep {
public:
    void Step_Init() override { m_Pending = 0; }
    void Step_Play() override;
    void Step_Update(float dt) override;
    void ConveyerBeltMove_BindCall() { --m_Pending; }

    int m_Pending = 0;
    bool m_bMoving = false;
};

class AWMagicColorStep : public AWBaseStep {
public:
    static constexpr float kTurn = 0.3f;

    void Step_Init() override { m_Pending = 0; }
    void Step_Play() override;
    void Step_Update(float dt) override;
    void MagicColorAbility(AWCell* cell, std::function<void()> done);
    void MagicColorAbility_BindCall() { --m_Pending; }

    int m_Pending = 0;
};
