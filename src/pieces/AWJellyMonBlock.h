#pragma once
#include <array>

#include "pieces/AWBlock.h"

namespace eng {
class Action;
class Animate;
class Sprite;
}  // namespace eng

// The jelly monster: a coloured piece that matches and swaps but never falls or
// bursts. In a match it eats the other pieces of the group; once it has eaten
// the stage's count it is full, and a tap selects it (the board waits in
// TouchState 2 under the board-focus popup) and a second tap throws it at a
// cell, which it clears with its ring of neighbours and then takes, hungry
// again and of a new colour.
class AWJellyMonBlock : public AWBlock {
public:
    using AWBlock::init;
    static constexpr int kScoreCreate = 13;
    static constexpr int kScoreDestory = 14;
    static constexpr int kIdleTag = 10;
    static constexpr float kFlight = 0.7f;

    ~AWJellyMonBlock() override;
    bool init(int variant) override;
    void Init(bool initFirst, AWCell* cell, BlockType type, ColorType color, int value,
              bool initLast) override;
    void Brust(const Callback& done) override;
    void Destroy() override;

    void PlayAction_Idle();
    void StopAction_Idle();
    bool m_IsFull() const { return m_EatCount >= m_FullCount; }
    void EatCount() { ++m_EatCount; }
    int GetEatCount() const { return m_EatCount; }
    int GetFullCount() const { return m_FullCount; }
    void Animation_play();
    void SetFullSprite();
    void SetTouchEffect(bool on);
    bool IsTouchEffectOn() const { return m_bTouchEffect; }

    // A tap that began and ended on this piece while the board waits for a swap.
    void OnMouseUp();
    // The throw at target; false (and the monster stays selected) when the target is refused.
    bool JellyMonDrop(AWCell* target);
    void JellyMonDrop_BindCall(AWCell* target, ColorType color);

    const char* typeName() const override { return "AWJellyMonBlock"; }

private:
    void EatFinish();

    std::array<eng::Animate*, 6> m_vecEatAnim{};
    int m_EatCount = 0;
    int m_FullCount = 0;
    eng::Sprite* m_pTouchSprite = nullptr;
    eng::Action* m_pIdleAction = nullptr;
    eng::Action* m_pPulse = nullptr;
    bool m_bTouchEffect = false;
    int m_SavedGlobalZ = 0;
};
