#pragma once
#include "pieces/AWBlock.h"

// The bear of the bear goals: a coloured piece that matches like a normal one
// and counts for the goal when it bursts. The bear steps move it up its path
// once a move and make it escape at the end; the piece keeps its idle squash.
class AWJellyBearBlock : public AWBlock {
public:
    using AWBlock::init;
    static constexpr int kScoreCreate = 11;
    static constexpr int kScoreDestory = 12;
    static constexpr int kIdleTag = 10;

    bool init(int variant) override;
    void Init(bool initFirst, AWCell* cell, BlockType type, ColorType color, int value,
              bool initLast) override;
    void Brust(const Callback& done) override;
    void MissionApply() override;
    void Destroy() override;
    void OnDisable() override;

    // Exactly one squash runs after this, whether one ran before or not.
    void PlayAction_Idle();
    void StopAction_Idle();
    bool IsIdlePlaying() const { return m_pIdleAction != nullptr; }

    const char* typeName() const override { return "AWJellyBearBlock"; }

private:
    eng::Action* m_pIdleAction = nullptr;
};
