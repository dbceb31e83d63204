#pragma once
#include "pieces/AWBlock.h"

// A coloured gift box: it matches like a normal piece of its colour, and when
// it bursts its cell puts a prize drawn from the stage's row of the mystery
// weights in its place (AWCell::MysteryChange).
class AWMysteryBlock : public AWBlock {
public:
    using AWBlock::init;
    static constexpr int kScoreCreate = 23;
    static constexpr int kScoreDestory = 24;

    bool init(int variant) override;
    void Init(bool initFirst, AWCell* cell, BlockType type, ColorType color, int value,
              bool initLast) override;
    void Brust(const Callback& done) override;
    void Co_Brust(const Callback& done);
    void CombineBrust(BlockType other, const Callback& done) override;
    void Destroy() override;
    void OnDisable() override;

    const char* typeName() const override { return "AWMysteryBlock"; }
};
