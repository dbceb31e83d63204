#pragma once
#include "pieces/AWBlock.h"

namespace eng {
class Action;
class Label;
class ParticleSystem;
}  // namespace eng

// A coloured piece with a countdown that falls by one on every accepted move;
// the time-bomb step fails the stage when one reaches zero. Its value holds
// the countdown, so a warp or a belt that re-makes it keeps the count.
class AWTimeBombBlock : public AWBlock {
public:
    using AWBlock::init;
    static constexpr int kScoreCreate = 31;
    static constexpr int kScoreDestory = 32;
    // A bought continue sets every time bomb to this.
    static constexpr int kContinueCount = 5;

    bool init(int variant) override;
    void SetStopAction() override;
    void Update_GlobalZorder(bool raise) override;
    // With initLast the countdown is the value (a piece re-made by a warp or belt), else the stage's start.
    void Init(bool initFirst, AWCell* cell, BlockType type, ColorType color, int value,
              bool initLast) override;
    void Brust(const Callback& done) override;
    void MissionApply() override;
    void Destroy() override;
    void OnDisable() override;
    // One accepted move: the count falls; the label shows it at the next display.
    void SwitchingApply() override;

    // Shows the count; at 5 or less it pulses and ticks, except on the first display after Init.
    void SetTimeBombCnt(float value);
    int GetTimeBombCnt() const { return m_TimeBombCnt; }
    // Shows the current count again.
    void UpdateState() { SetTimeBombCnt(static_cast<float>(m_TimeBombCnt)); }
    bool IsPulsing() const { return m_pPulseAction != nullptr; }
    bool IsBurning() const;
    // The text the label shows now (empty without a label).
    std::string CountText() const;

    const char* typeName() const override { return "AWTimeBombBlock"; }

private:
    void StopPulse();

    int m_TimeBombCnt = 5;
    eng::Label* m_pCountLabel = nullptr;
    eng::ParticleSystem* m_pFire = nullptr;
    eng::Action* m_pPulseAction = nullptr;
    bool m_bFirstCount = false;
};
