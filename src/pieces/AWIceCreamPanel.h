#pragma once
#include "pieces/AWPanel.h"

namespace eng {
class Sprite;
}

// Snow (ice cream): a blocker of one to three layers that fills its cell, worn
// down by bursts on and beside it. The panel manager counts the blocks on the
// board and notes every hit, which the ice-cream step reads to decide whether
// snow grows after a move.
class AWIceCreamPanel : public AWPanel {
public:
    using AWPanel::init;

    bool init(int variant) override;
    void Init(AWCell* cell, PanelType type, int defence, int value, const std::string& extra) override;
    void Brust(AWCell* source, const BrustCallback& done) override;
    void MissionApply() override;
    void Destroy() override;
    void onEnter() override;
    // A block leaving the board leaves the count.
    void onExit() override;
    void OnEnable();
    void OnDisable();

    const char* typeName() const override { return "AWIceCreamPanel"; }

private:
    // The manager that counted this block, once per placement.
    void Uncount();
    AWPanelManager* m_CountedBy = nullptr;
};

// The snow source: a fixture that snow grows from, with a picture turning
// behind it. It is never hit and stays for the whole stage.
class AWIceCreamCreatePanel : public AWPanel {
public:
    using AWPanel::init;
    static constexpr float kRotateSpeed = 150.f;

    ~AWIceCreamCreatePanel() override;
    bool init(int variant) override;
    void Init(AWCell* cell, PanelType type, int defence, int value, const std::string& extra) override;
    void Brust(AWCell*, const BrustCallback& done) override { BrustUnchanged(done); }
    void Destroy() override;
    void Update(float dt);
    void OnEnable();
    void OnDisable();

    float Angle() const { return m_Angle; }

    const char* typeName() const override { return "AWIceCreamCreatePanel"; }

private:
    void Uncount();
    float m_RotateSpeed = kRotateSpeed;
    float m_Angle = 0.f;
    eng::Sprite* m_BackSprite = nullptr;
    AWPanelManager* m_CountedBy = nullptr;
};
