#pragma once
#include <deque>

#include "eng/base/Math.h"
#include "popups/lobby/AWCoinFlight.h"
#include "ui/AWPopupBase.h"

class AWGoldTarget;

// Gold won from a video, the daily reward or a share: ten coins fly from the
// screen centre to a gold counter, which counts the amount in. The gold is
// credited when the flight opens; the coins and the count only show it, so
// that closing the flight early loses nothing.
class AWPopupFlyGold : public AWPopupBase {
public:
    // The modes, by what pays: the amount, and the counter the coins fly to.
    static constexpr int kMapVideo = 0;  // 300 onto the stage map's counter
    static constexpr int kDailyDouble =
        1;                            // twice the daily gold onto the map's (also a share paid on the map)
    static constexpr int kDaily = 2;  // the daily gold onto the map's
    static constexpr int kResultGold = 3;  // 300 onto the result's (its video, or a share paid in a stage)
    static constexpr int kShopGold = 4;    // 300 onto the free-gold popup's
    static constexpr int kModes = 5;
    static constexpr int kRewardGold = 300;
    static constexpr float kCountTime = 0.5f;

    AWPopupFlyGold() : AWPopupBase(PopupType::FlyGold) {}

    using AWPopupBase::init;
    bool init(int n) override;
    void Open(int mode) override;
    void Close() override;
    void Close_After() override;

    // The one way a flight is asked for: it opens at once, or, while one is
    // under way, flies when that one has gone.
    static void Pay(int mode);

    // The gold of a mode (0 for a mode outside them) and where its coins
    // fly, in the popup's space over a visible area of that size.
    static int AmountOf(int mode, int dailyGold);
    static eng::Vec2 TargetOf(int mode, const eng::Size& visible);
    // The daily reward's modes (OK and the video's double), which use up the day.
    static bool IsDaily(int mode);

    int GetMode() const { return m_nFlyMode; }
    int Landed() const { return m_Flight.Landed(); }
    int Launched() const { return m_Flight.Launched(); }
    int Queued() const { return static_cast<int>(m_queMode.size()); }

    const char* typeName() const override { return "AWPopupFlyGold"; }

private:
    // The counter that shows a mode's gold, when its screen or popup is up.
    static AWGoldTarget* TargetCounter(int mode);
    void OnLanding(int landedBefore);
    // The counter counts the amount in, once per flight.
    void StartCount();

    int m_nFlyMode = 0;
    int m_nFlyAmount = 0;
    AWCoinFlight m_Flight;
    AWGoldTarget* m_pTarget = nullptr;
    bool m_bCounted = true;
    std::deque<int> m_queMode;
};
