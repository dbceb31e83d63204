// What abilities ask of a cell beyond its bursts: the jam they spread.
#include "board/AWCell.h"

void AWCell::JamPanelCreate(float delay) {
    if (m_Jam) return;
    After(delay, [this] {
        // A jam panel made during play starts empty (defence -1, value 0); GenPanel sets the jam mark.
        if (!m_Jam && IsJamPanelPossible()) GenPanel(PanelType::Jam, -1, 0, std::string());
    });
}

bool AWCell::JamPanelCreateCountinue(bool carry) {
    if (!carry) return false;
    if (IsJamPanelPossible()) {
        if (!m_Jam) GenPanel(PanelType::Jam, -1, 0, std::string());
        return true;
    }
    // An inert panel (no goal, never destroyed) lets the carry pass without taking jam.
    return IsPanelNeverMission();
}
