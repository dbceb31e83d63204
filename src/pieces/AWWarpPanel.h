#pragma once
#include "pieces/AWPanel.h"

namespace eng {
class Action;
}

// The two ends of a warp: a floor plate with a pulsing portal, turned to the
// cell's gravity, and a patch of the floor mask so that a piece sinking into
// the entrance or rising out of the exit is drawn only inside the board. The
// cells do the carrying (AWCell::WarpOutItemCreate); the panels only show it.
class AWWarpPanel : public AWPanel {
public:
    ~AWWarpPanel() override;
    using AWPanel::init;
    void Init(AWCell* cell, PanelType type, int defence, int value, const std::string& extra) override;
    void Brust(AWCell*, const BrustCallback& done) override { BrustUnchanged(done); }
    void Destroy() override;

    eng::Sprite* Portal() const { return m_Portal; }
    bool IsPulsing() const { return m_PortalAction != nullptr; }

protected:
    // side +1 for the entrance (plate and portal below the cell's middle), -1 for the exit.
    bool Setup(int variant, const char* plate, const char* portal, float anchorY, float side);

private:
    eng::Sprite* m_Portal = nullptr;
    eng::Action* m_PortalAction = nullptr;
    float m_Side = 1.f;
};

class AWWarpInPanel : public AWWarpPanel {
public:
    using AWWarpPanel::init;
    bool init(int variant) override;
    const char* typeName() const override { return "AWWarpInPanel"; }
};

class AWWarpOutPanel : public AWWarpPanel {
public:
    using AWWarpPanel::init;
    bool init(int variant) override;
    const char* typeName() const override { return "AWWarpOutPanel"; }
};
