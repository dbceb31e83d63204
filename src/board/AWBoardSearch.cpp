#include "board/AWBoard.h"

// The move search is not written yet: every board counts as having a move.
bool AWBoard::ShufflingCheck() { return false; }

void AWBoard::Co_Shuffling() {
    m_MatchState = MatchState::Playing;
    SetStep(StepType::Matching);
}

void AWBoard::start_Shuffling() {}
void AWBoard::HintOffer() {}
void AWBoard::HintInit() {}
void AWBoard::Update_AutoPlay(float) {}
