#pragma once
#include <initializer_list>
#include <string>

#include "pieces/AWBlock.h"

// What the specials share: made by shapes, shown, accepting their partners,
// bursting through their abilities and reporting their goal kinds.
class AWSpecialBlock : public AWBlock {
public:
    void Brust(const Callback& done) override;
    void CombineBrust(BlockType other, const Callback& done) override;
    bool CheckCombine(BlockType other) override;
    // Its own goal kind, then the kind of its combination, if any.
    void MissionApply() override;

protected:
    // Six colour frames named by prefix and colour word; no prefix: one colourless frame.
    bool Setup(int variant, BlockType type, const char* prefix, const char* frame, int createId,
               int destoryId, std::initializer_list<BlockType> partners);

private:
    static constexpr int kMaxPartners = 12;
    BlockType m_Partners[kMaxPartners] = {};
    int m_PartnerCount = 0;
};

class AWLineXBlock : public AWSpecialBlock {
public:
    using AWSpecialBlock::init;
    bool init(int variant) override;
    const char* typeName() const override { return "AWLineXBlock"; }
};

class AWLineYBlock : public AWSpecialBlock {
public:
    using AWSpecialBlock::init;
    bool init(int variant) override;
    const char* typeName() const override { return "AWLineYBlock"; }
};

class AWLineCBlock : public AWSpecialBlock {
public:
    using AWSpecialBlock::init;
    bool init(int variant) override;
    const char* typeName() const override { return "AWLineCBlock"; }
};

class AWBombBlock : public AWSpecialBlock {
public:
    using AWSpecialBlock::init;
    bool init(int variant) override;
    const char* typeName() const override { return "AWBombBlock"; }
};

class AWRainbowBlock : public AWSpecialBlock {
public:
    using AWSpecialBlock::init;
    bool init(int variant) override;
    const char* typeName() const override { return "AWRainbowBlock"; }
};
