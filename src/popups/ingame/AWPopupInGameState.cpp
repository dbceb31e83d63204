/*
 * Passes opening and closing to the base popup; init leaves it hidden.
 */
#include "popups/ingame/AWPopupInGameState.h"

bool AWPopupInGameState::init(int n) {
    if (!AWPopupBase::init(n)) return false;
    setVisible(false);
    return true;
}

void AWPopupInGameState::Open(int param) { AWPopupBase::Open(param); }

void AWPopupInGameState::Close() { AWPopupBase::Close(); }
