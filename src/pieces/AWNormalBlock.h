#pragma once
#include "pieces/AWBlock.h"

// The plain coloured piece that makes up most of every board.
class AWNormalBlock : public AWBlock {
public:
    static constexpr int kScoreCreate = 25;
    static constexpr int kScoreDestory = 26;

    using AWBlock::init;
    bool init(int variant) override;
    int GetDestoryScore(bool) override { return m_bBrustScore ? m_DestoryScore : 0; }
    void Brust(const Callback& done) override;
    void Co_Brust(const Callback& done);
    void CombineBrust(BlockType other, const Callback& done) override;
    void Co_CombineBrust(BlockType other, const Callback& done);
    // A normal piece never starts a combination; its partner decides.
    bool CheckCombine(BlockType) override { return false; }
    void MissionApply() override;

    const char* typeName() const override { return "AWNormalBlock"; }
};
