#include "steps/AWTurnSteps.h"

#include "board/AWBoard.h"
#include "board/AWCell.h"
#include "pieces/AWBlockManager.h"

namespace {
constexpr float kHintAfter = 5.0f;
constexpr float kPathAfter = 4.5f;
}  // namespace

void AWWaitStep::Step_Play() {
    // The no-move check, the tutorial check and the hint arrive with the move search.
    m_bEntered = true;
    m_HintTime = m_PathTime = m_AutoTime = 0.f;
    m_bAutoPulse = false;
}

void AWWaitStep::Step_Update(float dt) {
    m_HintTime += dt;
    if (m_HintTime > kHintAfter) m_HintTime = 0.f;
    m_PathTime += dt;
    if (m_PathTime > kPathAfter) m_PathTime = 0.f;
}

void AWShufflingStep::Step_Play() { m_Board->SetMatchState(MatchState::Shuffle); }

void AWTimeBombStep::Step_Play() {
    // No time bomb exists yet, so none can reach zero.
    m_Board->SetStep(StepType::Wait);
}

void AWIceCreamStep::Step_Play() {
    if (SpecialItmeStep_Before()) return;
    m_Board->SetStep(StepType::ConveyerBelt);
}

void AWConveyerBeltStep::Step_Play() { m_Board->SetStep(StepType::Chameleon); }

void AWChameleonStep::Step_Play() { m_Board->SetStep(StepType::MagicColor); }

void AWMagicColorStep::Step_Play() { m_Board->SetStep(StepType::BearJump); }

void AWBearJumpStep::Step_Play() { m_Board->SetStep(StepType::BearSpawn); }

void AWMissionStep::Step_Play() {
    m_Board->m_bPlayerMove = false;
    for (const AWCell* cell : m_Board->m_Cells) {
        if (cell->m_MatchCheck) {
            m_Board->SetStep(StepType::Matching);
            return;
        }
    }
    // The goals, clear and fail decisions come with the goals object.
    m_Board->SetStep(StepType::Cake);
}

void AWClearStep::Step_Update(float) {
    if (m_bDone) return;
    if (!m_Board->IsBoardStill() || m_Board->m_MatchState != MatchState::Playing) return;
    m_Board->SetMatchState(MatchState::Clear);
    m_bDone = true;
}

void AWFailStep::Step_Play() { m_Board->SetMatchState(MatchState::Over); }

void AWCakeStep::Step_Play() {
    // Cakes arrive with their panels; nothing is ever queued before.
    m_Board->SetStep(StepType::TimeBomb);
}
