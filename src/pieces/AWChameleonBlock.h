#pragma once
#include "pieces/AWBlock.h"

namespace eng {
class Sprite;
}

// A coloured piece that matches like a normal one and changes its colour after
// every move (the chameleon step), wearing a turning badge over its colour.
class AWChameleonBlock : public AWBlock {
public:
    using AWBlock::init;
    static constexpr int kScoreCreate = 3;
    static constexpr int kScoreDestory = 4;
    static constexpr float kRotateSpeed = 150.f;

    ~AWChameleonBlock() override;

    bool init(int variant) override;
    void Init(bool initFirst, AWCell* cell, BlockType type, ColorType color, int value,
              bool initLast) override;
    void Brust(const Callback& done) override;
    void Co_Brust(const Callback& done);
    void Destroy() override;
    void OnDisable() override;
    // The badge turns anticlockwise while the colour sprite stays upright.
    void Update(float dt);
    float BadgeRotation() const { return m_fRotate; }

    const char* typeName() const override { return "AWChameleonBlock"; }

private:
    float m_fRotateSpeed = kRotateSpeed;
    float m_fRotate = 0.f;
    eng::Sprite* m_pChameleon = nullptr;
    std::string m_UpdateKey;
};
