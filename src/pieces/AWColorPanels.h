#pragma once
#include <string>

#include "pieces/AWPanel.h"

// A coloured hole: a normal piece of its colour resting right above drops in
// and turns into a row or column blaster of that colour, and the ring is used up.
class AWRingPanel : public AWPanel {
public:
    static constexpr int kScoreCreate = 64;
    static constexpr int kScoreDestory = 65;

    using AWPanel::init;
    bool init(int variant) override;
    void Init(AWCell* cell, PanelType type, int defence, int value, const std::string& extra) override;
    void Brust(AWCell* source, const BrustCallback& done) override;
    void Destroy() override;

    // Colour 7 takes one of the stage's colours.
    void SetColorSprite(int color);
    void Co_ItemCombine();
    void Co_ItemCombine_0(float dt);
    ColorType Color() const { return static_cast<ColorType>(m_Color); }
    bool IsTakingIn() const { return !m_JobKey.empty(); }

    const char* typeName() const override { return "AWRingPanel"; }

private:
    int m_Color = 0;
    std::string m_JobKey;
};

// Marks a cell whose piece takes a new colour after every move (AWMagicColorStep).
class AWMagicColorPanel : public AWPanel {
public:
    static constexpr int kScoreCreate = 62;
    static constexpr int kScoreDestory = 63;

    using AWPanel::init;
    bool init(int variant) override;
    void Brust(AWCell*, const BrustCallback& done) override { BrustUnchanged(done); }

    const char* typeName() const override { return "AWMagicColorPanel"; }
};
