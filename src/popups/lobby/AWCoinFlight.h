#pragma once
#include <functional>
#include <vector>

#include "eng/base/Math.h"

namespace eng {
class Node;
class Sprite;
}  // namespace eng

// Ten gold coins bursting out of a popup's centre, each curving away on its
// own path and then homing in on one target: the flight of the flying-gold
// and all-clear popups. The coins come from the sprite pool and go back to it.
class AWCoinFlight {
public:
    static constexpr int kCoins = 10;
    static constexpr float kBurstTime = 0.35f;
    static constexpr float kPause = 0.1f;
    static constexpr float kBaseHoming = 0.5f;
    static constexpr float kHomingStep = 0.03f;
    static constexpr const char* kFrame = "gold_bonus.png";

    // Called for each coin that lands, with the number landed before it.
    using Landing = std::function<void(int landedBefore)>;

    // Launches the ten coins on `popup` towards `target` (the popup's own
    // space), then plays the gold shine and the "reward" sound.
    void Launch(eng::Node* popup, const eng::Vec2& target, Landing onLanding);
    // One coin: its index (1 to 10) sets the homing time.
    void Play_Gold(int index, const eng::Vec2& start, const eng::Vec2& control1, const eng::Vec2& control2,
                   const eng::Vec2& end, const eng::Vec2& target, float baseTime);
    // Stops the coins still in the air and gives them back to the pool.
    void Stop();

    int Landed() const { return m_nLanded; }
    int Launched() const { return m_nLaunched; }
    bool AllLanded() const { return m_nLaunched > 0 && m_nLanded >= m_nLaunched; }

private:
    void Land(eng::Sprite* coin);

    eng::Node* m_pPopup = nullptr;
    Landing m_OnLanding;
    std::vector<eng::Sprite*> m_vecCoins;
    int m_nLanded = 0;
    int m_nLaunched = 0;
};
