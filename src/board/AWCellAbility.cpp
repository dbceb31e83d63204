// What abilities and matches ask of a cell beyond its bursts: the jam they spread.
#include "board/AWCell.h"
#include "eng/actions/InstantActions.h"
#include "pieces/AWPanel.h"

void AWCell::JamPanelCreate(float delay) {
    if (m_Jam) return;
    auto lay = [this] {
        // A jam panel made during play starts empty (defence -1, value 0); GenPanel sets the jam mark.
        if (m_Jam || !IsJamPanelPossible()) return;
        if (AWPanel* jam = GenPanel(PanelType::Jam, -1, 0, std::string())) jam->Create();
    };
    if (delay > 0.f)
        After(delay, lay);
    else
        runAction(eng::CallFunc::create(lay));  // on the next frame
}

bool AWCell::JamPanelCreateCountinue(bool carry) {
    if (!carry) return false;
    if (IsJamPanelPossible()) {
        JamPanelCreate(0.f);
        return true;
    }
    // An inert panel (no goal, never destroyed) lets the carry pass without taking jam.
    return IsPanelNeverMission();
}
