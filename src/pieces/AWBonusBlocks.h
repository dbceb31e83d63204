#pragma once
#include "pieces/AWBlock.h"

// Two small colourless specials a stage can place: the bonus cross clears its
// four diagonal neighbours, the bonus bomb its four side neighbours after a
// short fuse. They combine with nothing and count for no goal.
class AWBonusBlock : public AWBlock {
public:
    using AWBlock::init;
    static constexpr int kCreateScore = 300;
    static constexpr int kDestoryScore = 10;

protected:
    bool Setup(int variant, BlockType type, const char* frame);
};

class AWBonusCrossBlock : public AWBonusBlock {
public:
    using AWBonusBlock::init;
    bool init(int variant) override { return Setup(variant, BlockType::BonusCross, "BonusCross.png"); }
    void Brust(const Callback& done) override;
    const char* typeName() const override { return "AWBonusCrossBlock"; }
};

class AWBonusBombBlock : public AWBonusBlock {
public:
    using AWBonusBlock::init;
    static constexpr float kFuse = 0.3f;

    bool init(int variant) override { return Setup(variant, BlockType::BonusBom, "BonusBomb.png"); }
    void Brust(const Callback& done) override;
    const char* typeName() const override { return "AWBonusBombBlock"; }
};
