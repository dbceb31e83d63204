#pragma once
#include "pieces/AWBlock.h"

namespace eng {
class Action;
class Animate;
}  // namespace eng

// The hovering saucer: it never matches or falls, and takes every piece as a
// partner, so any swap with it is a combination. Its burst turns up to three
// plain pieces into bombs (AWAbilityManager::Ability_Ghost).
class AWGhostBlock : public AWBlock {
public:
    using AWBlock::init;
    static constexpr int kScoreCreate = 9;
    static constexpr int kScoreDestory = 10;
    static constexpr int kIdleTag = 10;

    ~AWGhostBlock() override;
    bool init(int variant) override;
    void Init(bool initFirst, AWCell* cell, BlockType type, ColorType color, int value,
              bool initLast) override;
    void Brust(const Callback& done) override;
    bool CheckCombine(BlockType) override { return true; }
    void CombineBrust(BlockType other, const Callback& done) override;
    void Destroy() override;

    void InitSprite();
    void PlayAction_Idle();
    void StopAction_Idle();
    void Animation_Stop();
    void SetBrustSprite();
    void Animation_play();
    bool IsIdlePlaying() const { return m_pIdleAction != nullptr; }

    const char* typeName() const override { return "AWGhostBlock"; }

private:
    eng::Action* m_pAttackAnim = nullptr;
    eng::Action* m_pIdleAction = nullptr;
};
