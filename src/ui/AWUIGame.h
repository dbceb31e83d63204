#pragma once
#include <functional>

#include "ui/AWUIBase.h"

class AWBoard;
class AWCell;

// The in-game screen (UIState 3), shown over the boards while a stage plays.
class AWUIGame : public AWUIBase {
public:
    AWUIGame() = default;

    static constexpr int kCashItemCount = 3;

    bool init(int n) override;
    void Open() override;
    void Close() override;

    // Enables the pause and booster buttons; the back key reads the flag.
    void setTouchEnabled_Buttons(bool on);
    bool IsTouchEnabled_Buttons() const { return m_bTouchEnabledButtons; }

    void ComboText(int combo);
    // The bonus-time hook runs its callback at once.
    void Co_BonusTimeEffect(AWCell* cell, bool flag, const std::function<void()>& done);

    const char* typeName() const override { return "AWUIGame"; }

    int m_nHudZOrder = 0;
    AWBoard* m_pFirstBoard = nullptr;
    AWBoard* m_pCurBoard = nullptr;
    int m_nCashItemUseCount[kCashItemCount] = {};
    bool m_bTouchEnabledButtons = true;
    int m_nSelectCashItem = -1;
    bool m_bCashItemDone = true;
    bool m_bHudBuilt = true;
    bool m_bHudActive = false;
    float m_fScoreCountTime = 0.f;
    int m_nScoreShown = 0;
    int m_nScoreTarget = 0;
};
