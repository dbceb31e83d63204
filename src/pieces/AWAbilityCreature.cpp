// The ghost's bombs and the thrown jelly monster's landing.
#include <algorithm>

#include "board/AWBoard.h"
#include "board/AWBoardUtil.h"
#include "board/AWCell.h"
#include "eng/actions/CompositeActions.h"
#include "eng/actions/IntervalActions.h"
#include "pieces/AWAbilityManager.h"
#include "pieces/AWGhostBlock.h"

namespace {
constexpr float kGhostGrow = 0.3f;
constexpr float kGhostGrownScale = 2.0f;
constexpr int kGhostZ = 3;
constexpr float kGhostBombHold = 0.5f;
constexpr float kGhostEnd = 1.3f;
constexpr size_t kGhostBombs = 3;
}  // namespace

std::vector<AWCell*> AWAbilityManager::GhostTargets() const {
    std::vector<AWCell*> plain;
    if (!m_pBoard) return plain;
    for (AWCell* cell : m_pBoard->m_Cells)
        if (cell->m_Item && cell->m_Item->m_BlockType == BlockType::Normal && !cell->m_ItemBrusting)
            plain.push_back(cell);
    if (plain.size() <= kGhostBombs) return plain;
    std::vector<AWCell*> chosen;
    // Draws again on a cell already taken; the board holds more than three, so this ends.
    while (chosen.size() < kGhostBombs) {
        AWCell* cell = plain[static_cast<size_t>(AWBoardRandom(static_cast<int>(plain.size())))];
        if (std::find(chosen.begin(), chosen.end(), cell) == chosen.end()) chosen.push_back(cell);
    }
    return chosen;
}

void AWAbilityManager::Co_Ability_Ghost(AWCell* cell, const Callback& done, bool combine) {
    if (!cell || !m_pBoard) {
        if (done) done();
        return;
    }
    SetSpecialEffect(true);
    if (combine) {
        AWCell *dragged = nullptr, *partner = nullptr;
        if (SwapPair(dragged, partner)) Hit(partner == cell ? dragged : partner);
    }
    if (auto* ghost = dynamic_cast<AWGhostBlock*>(cell->m_Item)) {
        ghost->SetBrustSprite();
        ghost->SetPos(eng::Vec3{ghost->getPositionX(), ghost->getPositionY(), 0.f});
        ghost->setLocalZOrder(kGhostZ);
        ghost->runAction(eng::ScaleTo::create(kGhostGrow, kGhostGrownScale));
    }
    After(kGhostGrow, [this, cell] {
        auto* ghost = dynamic_cast<AWGhostBlock*>(cell->m_Item);
        if (ghost) ghost->Animation_play();
        const eng::Vec3 from = ghost ? ghost->GetPos() : cell->GetPos();
        for (AWCell* target : GhostTargets()) {
            AWBlock* bomb =
                target->GenItem(false, BlockType::Bomb, ColorType::Rnd, 0, false, false, false, false, 0);
            if (cell->m_Jam) target->JamPanelCreate(0.f);
            if (bomb) PlayRay(from, target->GetPos(), true, true);
            HeldHit(target, kGhostBombHold);
        }
        AWPlayBoardEffect("lightning");
    });
    After(kGhostEnd, [this, done] {
        if (done) done();
        SetSpecialEffect(false);
    });
}

void AWAbilityManager::Co_Ability_JellyMon(AWCell* cell, int radius, const Callback& done) {
    if (!cell || !m_pBoard) {
        if (done) done();
        return;
    }
    SetSpecialEffect(true);
    EffectShake();
    AWPlayBoardEffect("bomb");
    const bool jam = cell->m_Jam;
    auto hitRings = [cell, radius, jam] {
        for (int k = 1; k <= radius; ++k)
            for (AWCell* ring : cell->GetBoardAroundRun(k, true)) {
                Hit(ring);
                if (jam) ring->JamPanelCreate(0.f);
            }
    };
    // A piece that turns into another when it bursts (a mystery box) is left alone.
    if (cell->m_Item && cell->m_Item->m_bHaveNextItem) {
        if (done) done();
        hitRings();
        if (m_pBoard->m_StepType != StepType::Matching) m_pBoard->SetStep(StepType::Matching);
        SetSpecialEffect(false);
        return;
    }
    cell->m_NextBlockType = BlockType::JellyMon;
    Hit(cell);
    hitRings();
    // The wait is the board's: a retry, a leave or another stage takes it down with the board,
    // so it never lands a monster on a board built since or reads the cells of the old one.
    AWBoard* board = m_pBoard;
    const std::string key = AWScheduleKey("sch_Ability_JellyMon");
    board->schedule(
        [this, board, cell, done, key](float) {
            if (cell->m_ItemBrusting) return;
            // Copied first: unscheduling ends this closure.
            const Callback finish = done;
            board->unschedule(key);
            if (finish) finish();
            if (board->m_StepType != StepType::Matching) board->SetStep(StepType::Matching);
            if (m_pBoard == board) SetSpecialEffect(false);
        },
        key);
}
