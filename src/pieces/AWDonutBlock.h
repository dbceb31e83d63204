#pragma once
#include "pieces/AWBlock.h"
#include "services/AWEffectKind.h"

// The colourless obstacles: they never match but swap and fall, and break when
// a neighbour bursts or a blast reaches their own cell. Donut and spiral differ
// only in their values; a spiral also stops line shots (the ability manager
// tests the kind).
class AWBreakBlock : public AWBlock {
public:
    using AWBlock::init;
    struct stValues {
        BlockType type;
        const char* frame;
        int createId;
        int destoryId;
        int onBoard;  // AWBlockManager::OnBoard
        EffectKind effect;
        const char* sound;
        MissionKind goal;
    };

    void Init(bool initFirst, AWCell* cell, BlockType type, ColorType color, int value,
              bool initLast) override;
    void Brust(const Callback& done) override;
    void MissionApply() override;
    void Destroy() override;
    void OnDisable() override;

protected:
    bool Setup(int variant, const stValues& values);

private:
    const stValues* m_Values = nullptr;
};

class AWDonutBlock : public AWBreakBlock {
public:
    using AWBreakBlock::init;
    bool init(int variant) override;
    const char* typeName() const override { return "AWDonutBlock"; }
};

class AWSpiralBlock : public AWBreakBlock {
public:
    using AWBreakBlock::init;
    bool init(int variant) override;
    const char* typeName() const override { return "AWSpiralBlock"; }
};
