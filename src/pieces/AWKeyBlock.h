#pragma once
#include "pieces/AWBlock.h"

// A coloured piece that opens bottle cages: it matches and bursts like a normal
// piece, and each burst sends one flying key to every bottle cage of its board.
// The key itself counts for no goal; the cages do.
class AWKeyBlock : public AWBlock {
public:
    using AWBlock::init;
    static constexpr int kScoreCreate = 15;
    static constexpr int kScoreDestory = 16;

    bool init(int variant) override;
    void Init(bool initFirst, AWCell* cell, BlockType type, ColorType color, int value,
              bool initLast) override;
    void Brust(const Callback& done) override;
    void Co_Brust(const Callback& done);
    // The flying keys alone, one to every cage, the last listed first.
    void BottleBrust();
    void Destroy() override;
    void OnDisable() override;

    const char* typeName() const override { return "AWKeyBlock"; }
};
