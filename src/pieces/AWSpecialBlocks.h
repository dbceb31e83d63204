#pragma once
#include <initializer_list>
#include <span>
#include <string>

#include "pieces/AWBlock.h"

namespace eng {
class ParticleSystem;
}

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

// The row, column and diagonal pieces: arrows along their blast directions
// drift back and forth from every placement until the piece is destroyed.
class AWLineBlock : public AWSpecialBlock {
public:
    using AWSpecialBlock::init;
    ~AWLineBlock() override;
    void Init(bool initFirst, AWCell* cell, BlockType type, ColorType color, int value,
              bool initLast) override;
    void Destroy() override;

    // Where an arrow stands and how it drifts, from the piece's centre.
    struct stArrow {
        eng::Vec2 position;
        float turn;
        bool mirrored;
        eng::Vec2 drift;
    };

protected:
    // Takes the arrows once, when the pooled piece is built.
    bool TakeArrows(std::span<const stArrow> arrows);

private:
    friend struct AWSpecialBlocksTestAccess;
    static constexpr int kMaxArrows = 4;
    eng::Sprite* m_pArrow[kMaxArrows] = {};
    const stArrow* m_Arrows = nullptr;
    int m_ArrowCount = 0;
};

class AWLineXBlock : public AWLineBlock {
public:
    using AWLineBlock::init;
    bool init(int variant) override;
    const char* typeName() const override { return "AWLineXBlock"; }
};

class AWLineYBlock : public AWLineBlock {
public:
    using AWLineBlock::init;
    bool init(int variant) override;
    const char* typeName() const override { return "AWLineYBlock"; }
};

class AWLineCBlock : public AWLineBlock {
public:
    using AWLineBlock::init;
    bool init(int variant) override;
    const char* typeName() const override { return "AWLineCBlock"; }
};

// Carries a small fire that burns while the piece is on the board.
class AWBombBlock : public AWSpecialBlock {
public:
    using AWSpecialBlock::init;
    bool init(int variant) override;
    void Update_GlobalZorder(bool raised) override;
    void Init(bool initFirst, AWCell* cell, BlockType type, ColorType color, int value,
              bool initLast) override;
    void Destroy() override;
    const char* typeName() const override { return "AWBombBlock"; }

private:
    friend struct AWSpecialBlocksTestAccess;
    eng::ParticleSystem* m_pFire = nullptr;
};

// Turns anticlockwise from every placement, with a ring and a shine around it.
class AWRainbowBlock : public AWSpecialBlock {
public:
    using AWSpecialBlock::init;
    bool init(int variant) override;
    void Update_GlobalZorder(bool raised) override;
    void Init(bool initFirst, AWCell* cell, BlockType type, ColorType color, int value,
              bool initLast) override;
    void Destroy() override;
    void update(float dt) override { Update(dt); }
    void Update(float dt);
    const char* typeName() const override { return "AWRainbowBlock"; }

private:
    friend struct AWSpecialBlocksTestAccess;
    float m_fRotateSpeed = 150.f;
    float m_fRotate = 0.f;
    eng::ParticleSystem* m_pRingEffect = nullptr;
    eng::ParticleSystem* m_pShineEffect = nullptr;
};
