// The hint: which move is shown, its pulse and markers, and the automatic
// player's swaps, which play the hinted move.
#include "board/AWAutoPlay.h"
#include "board/AWBoard.h"
#include "board/AWBoardSearch.h"
#include "board/AWBoardUtil.h"
#include "board/AWCell.h"
#include "board/AWMission.h"
#include "effects/AWParticleNormal.h"
#include "eng/actions/CompositeActions.h"
#include "eng/actions/IntervalActions.h"
#include "pieces/AWBlock.h"
#include "services/AWObjectPool.h"
#include "services/RandomSeed.h"
#include "steps/AWTurnSteps.h"
#include "tables/AWTableStage.h"
#include "ui/AWPopupSystem.h"
#include "ui/AWTutorialSteps.h"
#include "ui/AWUIGame.h"

namespace {

constexpr SQR_DIR kLineOrder[] = {SQR_DIR::Top, SQR_DIR::Left, SQR_DIR::Bottom, SQR_DIR::Right};
constexpr SQR_DIR kCombineOrder[] = {SQR_DIR::Top, SQR_DIR::Bottom, SQR_DIR::Left, SQR_DIR::Right};
constexpr float kPulseSeconds = 0.6f;
constexpr float kPulseScale = 1.3f;
// Out of 100: below or at this, and after two swaps, the automatic player tries a booster.
constexpr int kBoosterChance = 69;

bool Hintable(const AWCell* cell) { return cell->IsNowItemSwitch() && !cell->IsItemCreateAnim(); }

// The automatic player's booster turn: a cross bomb or colour thunder on the cell that serves the
// first open goal, else on a matchable cell, else on the hint cell.
void AutoPlayBooster(AWBoard* board, AWAutoPlay* autoPlay, AWUIGame* screen) {
    screen->m_nSelectCashItem = Random_Int(0, 2) == 0 ? 1 : 2;
    List<AWCell*> candidates;
    for (AWCell* cell : board->GetPossibleMatchHint())
        candidates.push_back(cell);
    AWCell* target = nullptr;
    if (board->m_Mission)
        for (const MissionInfo* goal : board->m_Mission->m_Missions)
            if (goal && goal->count > 0) {
                target = autoPlay->GetMissionCell(static_cast<MissionKind>(goal->kind), &candidates);
                break;
            }
    if (!target && !candidates.empty())
        target = candidates[static_cast<size_t>(Random_Int(0, static_cast<int>(candidates.size())))];
    if (!target) target = board->m_HintCell;
    if (target) screen->CashItemUse_AutoPlay(target);
}

// The first direction, up, left, down, right, in which the cell's piece makes a line; None without one.
SQR_DIR LineMoveDir(AWBoard* board, AWCell* cell) {
    if (!Hintable(cell) || !cell->IsNowItemMatch()) return SQR_DIR::None;
    for (SQR_DIR dir : kLineOrder)
        if (board->PossibleMatchRuns(cell->get(dir, true), cell->m_Item->m_ColorType, AWOppositeDir(dir)))
            return dir;
    return SQR_DIR::None;
}

// The first direction, up, down, left, right, in which the cell's piece combines; None without one.
SQR_DIR CombineMoveDir(AWCell* cell) {
    if (!Hintable(cell)) return SQR_DIR::None;
    for (SQR_DIR dir : kCombineOrder)
        if (AWCombines(cell, cell->get(dir, true))) return dir;
    return SQR_DIR::None;
}

}  // namespace

bool AWBoard::IsTutorialPending() const {
    // A game without the tutorial popup has no steps to wait for.
    if (m_Tutorials.empty()) return false;
    const AWTutorialSteps* steps = AWTutorialSteps::Find(AWPopupSystem::Instance());
    return steps && steps->GetStep() < static_cast<int>(m_Tutorials.size());
}

bool AWBoard::FindHint() {
    m_HintCells.clear();
    m_HintDir = SQR_DIR::Top;
    // Bottom-right first; a line beats any combination.
    for (int i = static_cast<int>(m_Cells.size()) - 1; i >= 0; --i) {
        AWCell* cell = m_Cells[static_cast<size_t>(i)];
        const SQR_DIR dir = LineMoveDir(this, cell);
        if (dir == SQR_DIR::None) continue;
        // The work lists still hold the runs of the winning direction.
        m_HintCells.insert(m_HintCells.end(), m_MatchRowList.begin(), m_MatchRowList.end());
        m_HintCells.insert(m_HintCells.end(), m_MatchColList.begin(), m_MatchColList.end());
        m_HintCells.push_back(cell);
        m_HintCell = cell;
        m_HintDir = dir;
        return true;
    }
    for (int i = static_cast<int>(m_Cells.size()) - 1; i >= 0; --i) {
        AWCell* cell = m_Cells[static_cast<size_t>(i)];
        const SQR_DIR dir = CombineMoveDir(cell);
        if (dir == SQR_DIR::None) continue;
        m_HintCells.push_back(cell);
        m_HintCells.push_back(cell->get(dir, true));
        m_HintCell = cell;
        m_HintDir = dir;
        return true;
    }
    return false;
}

std::vector<AWCell*> AWBoard::GetHintBoard() {
    FindHint();
    return m_HintCells;
}

std::vector<AWCell*> AWBoard::GetPossibleMatchHint() {
    m_PossibleCells.clear();
    for (int i = static_cast<int>(m_Cells.size()) - 1; i >= 0; --i) {
        AWCell* cell = m_Cells[static_cast<size_t>(i)];
        if (Hintable(cell) && cell->IsNowItemMatch()) m_PossibleCells.push_back(cell);
    }
    return m_PossibleCells;
}

void AWBoard::ReserveWorkLists() {
    const size_t cells = m_Cells.size();
    for (auto* list : {&m_HintCells, &m_PossibleCells, &m_BonusTargets, &m_PlainCandidates, &m_BonusDraw})
        list->reserve(cells);
    m_MatchRowList.reserve(cells);
    m_MatchColList.reserve(cells);
    m_HintBlocks.reserve(cells);
    if (m_HintWatchKey.empty()) m_HintWatchKey = AWScheduleKey("sch_stophint_");
}

void AWBoard::HintOffer() {
    if (IsTutorialPending() || m_bHintShow) return;
    // The board's own list, not a copy: a hint in play allocates nothing.
    if (!FindHint() || m_HintCells.empty()) return;
    for (AWCell* cell : m_HintCells) {
        AWBlock* piece = cell->m_Item;
        if (!piece) continue;
        auto* grow = eng::ScaleBy::create(kPulseSeconds, kPulseScale);
        auto* pulse = eng::RepeatForever::create(eng::Sequence::create(grow, grow->reverse()));
        piece->runAction(pulse);
        piece->m_StopAction = pulse;
        piece->ReleaseHighlight(piece->m_HintEffect);
        if (AWParticleNormal* marker = AWParticleNormal::Take(EffectKind::Sign, m_GameField, this)) {
            marker->Play_SignEffect(piece, piece->m_Sprite, false, 0.f, kPulseSeconds);
            // A marker that laid nothing goes back at once: nothing would release it.
            if (marker->IsSignOn(piece))
                piece->m_HintEffect = marker;
            else
                marker->Release_SignEffect(0.f);
        }
        m_HintBlocks.push_back(piece);
    }
    m_bHintShow = true;
    if (m_UIGame) m_UIGame->Update_Balloon(0);
    Update_HintGlobalZorder(m_bGlobalZorder);
    Co_StopHint();
}

void AWBoard::HintInit() {
    m_bHintShow = false;
    for (AWBlock* piece : m_HintBlocks) {
        if (!piece) continue;
        if (!piece->m_CreateAnim) piece->SetStopAction();
        piece->ReleaseHighlight(piece->m_HintEffect);
        piece->setScale(1.f);
    }
    m_HintBlocks.clear();
}

void AWBoard::Co_StopHint_schedule(float) {
    if (m_StepType == StepType::Wait) return;
    HintInit();
    unschedule(m_HintWatchKey);
}

void AWBoard::Co_StopHint() {
    if (m_HintBlocks.empty()) return;
    if (m_HintWatchKey.empty()) m_HintWatchKey = AWScheduleKey("sch_stophint_");
    schedule([this](float dt) { Co_StopHint_schedule(dt); }, m_HintWatchKey);
}

void AWBoard::Force_StopHint_schedule() {
    if (m_StepType != StepType::Wait) return;
    HintInit();
    if (!m_HintWatchKey.empty()) unschedule(m_HintWatchKey);
}

void AWBoard::Update_HintGlobalZorder(bool raise) {
    for (AWBlock* piece : m_HintBlocks)
        if (piece && piece->m_HintEffect && !piece->m_CreateAnim)
            piece->m_HintEffect->Update_GlobalZorder_SignEffect(raise);
}

void AWBoard::SwitchBlock_AutoPlay() {
    if (!m_HintCell) return;
    AWCell* next = m_HintCell->get(m_HintDir, true);
    m_SwitchBlock = m_HintCell->m_Item;
    m_SwitchTarget = next ? next->m_Item : nullptr;
    m_bSwitching = true;
    Force_StopHint_schedule();
    Coroutine_Switching(m_SwitchBlock, m_SwitchTarget);
    ++m_AutoSwitchCnt;
}

std::vector<AWCell*> AWBoard::GetHintBoard_ex() {
    struct stMove {
        AWCell* cell;
        SQR_DIR dir;
    };
    std::vector<stMove> moves;
    for (int i = static_cast<int>(m_Cells.size()) - 1; i >= 0; --i)
        if (const SQR_DIR dir = LineMoveDir(this, m_Cells[static_cast<size_t>(i)]); dir != SQR_DIR::None)
            moves.push_back({m_Cells[static_cast<size_t>(i)], dir});
    for (int i = static_cast<int>(m_Cells.size()) - 1; i >= 0; --i)
        if (const SQR_DIR dir = CombineMoveDir(m_Cells[static_cast<size_t>(i)]); dir != SQR_DIR::None)
            moves.push_back({m_Cells[static_cast<size_t>(i)], dir});
    m_HintCells.clear();
    for (const stMove& move : moves)
        m_HintCells.push_back(move.cell);
    if (!moves.empty()) {
        m_HintCell = moves.front().cell;
        m_HintDir = moves.front().dir;
        SwitchBlock_AutoPlay();
    }
    return m_HintCells;
}

void AWBoard::Update_AutoPlay(float) {
    AWAutoPlay* autoPlay = AWAutoPlay::Instance();
    if (!autoPlay->m_bAutoPlay) return;
    if (m_MatchState != MatchState::Playing || m_StepType != StepType::Wait) return;
    auto* wait = dynamic_cast<AWWaitStep*>(m_CurStep);
    if (!wait || !wait->m_bAutoPulse) return;
    if (m_bSwitching || m_bTouching || IsSwapRunning()) return;
    AWPopupSystem* popups = AWPopupSystem::Instance();
    // A tutorial step on top is passed as a player would, one step per pulse.
    if (popups && popups->GetTopPopup() == PopupType::InTutorial) {
        wait->m_bAutoPulse = false;
        if (AWTutorialSteps* steps = AWTutorialSteps::Find(popups)) steps->PlayStep_AutoPlay();
        return;
    }
    if (popups && popups->IsOpen()) return;
    for (const AWCell* cell : m_Cells)
        if (cell->m_Item && !cell->m_Item->isVisible()) return;
    if (m_UIGame && !m_UIGame->m_bCashItemDone) return;
    wait->m_bAutoPulse = false;

    const bool found = FindHint();
    const int r = Random_Int(0, 100);
    if (r <= kBoosterChance && m_AutoSwitchCnt > 1) {
        m_AutoSwitchCnt = 0;
        if (autoPlay->m_bUseBooster && m_UIGame) AutoPlayBooster(this, autoPlay, m_UIGame);
        return;
    }
    // A search that found nothing leaves the last hint cell: no stale move is replayed.
    if (found) SwitchBlock_AutoPlay();
}
