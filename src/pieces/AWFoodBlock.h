#pragma once
#include "pieces/AWBlock.h"

namespace eng {
class Action;
}

// The collectable food of the food goals: it never matches or bursts, only
// swaps and falls until it rests on a food exit, where the matching step takes
// it. One class serves the six foods; each pooled object keeps its food.
class AWFoodBlock : public AWBlock {
public:
    using AWBlock::init;
    static constexpr int kScoreCreate = 7;
    static constexpr int kScoreDestory = 8;

    // variant 1 to 6: the food number.
    bool init(int variant) override;
    void Init(bool initFirst, AWCell* cell, BlockType type, ColorType color, int value,
              bool initLast) override;
    void Brust(const Callback& done) override;
    void Take(const Callback& done) override;
    void MissionApply() override;
    void Destroy() override;
    void OnDisable() override;

    // The idle bounce of the sprite; one at most runs.
    void PlayAction_Idle();
    void StopAction_Idle();
    // The goal kind the food counts for (StrawberryCake to Hamburger).
    MissionKind GoalKind() const { return m_GoalKind; }

    const char* typeName() const override { return "AWFoodBlock"; }

private:
    eng::Action* m_pIdleAction = nullptr;
    MissionKind m_GoalKind = MissionKind::StrawberryCake;
};
