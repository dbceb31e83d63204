/*
 * Runs the two bear steps of a turn. The jump step swaps bears with the piece in their target
 * cell, or lets one escape where there is no way up, then hands over to the spawn step, which may
 * add a bear and goes on to the mission step. Both count the animations they start in m_Pending,
 * and Step_Update moves the board on once none is left. Board data changes at once, while the
 * match checks wait until the animations end.
 */
#include "steps/AWBearSteps.h"

#include "board/AWBoard.h"
#include "board/AWBoardUtil.h"
#include "board/AWCell.h"
#include "board/AWMatchDefine.h"
#include "board/AWMission.h"
#include "eng/actions/CompositeActions.h"
#include "eng/actions/Ease.h"
#include "eng/actions/InstantActions.h"
#include "eng/actions/IntervalActions.h"
#include "pieces/AWBlockManager.h"
#include "pieces/AWJellyBearBlock.h"
#include "pieces/AWPanel.h"
#include "pieces/AWSpecialBlocks.h"
#include "tables/AWTableStage.h"

namespace {

constexpr float kHop = 0.5f;
// Marks the slide of a displaced piece, so that a newer slide can find and stop it.
constexpr int kPartnerTag = 10;

AWJellyBearBlock* BearOf(const AWCell* cell) {
    return cell ? dynamic_cast<AWJellyBearBlock*>(cell->m_Item) : nullptr;
}

// The squash and stretch of a bear in the air, ending at (1, 1); stretch is the top of the jump.
eng::FiniteTimeAction* Squash(float low, float stretch, float land) {
    // The height runs 0.1 + 0.3 + 0.1 = 0.5 seconds, the length of kHop, so the bear is back at
    // full scale just as its move ends. The width narrows from 0.1 to 0.2 and recovers from 0.4 to
    // 0.5.
    return eng::Spawn::create(
        eng::Sequence::create(eng::EaseQuadIn::create(eng::ScaleTo::create(0.1f, 1.f, low)),
                              eng::EaseQuadOut::create(eng::ScaleTo::create(0.3f, 1.f, stretch)),
                              eng::EaseQuadIn::create(eng::ScaleTo::create(0.1f, 1.f, 1.f))),
        eng::Sequence::create(eng::DelayTime::create(0.1f),
                              eng::EaseQuadOut::create(eng::ScaleTo::create(0.1f, land, 1.f))),
        eng::Sequence::create(eng::DelayTime::create(0.4f),
                              eng::EaseQuadOut::create(eng::ScaleTo::create(0.1f, 1.f, 1.f))));
}

}  // namespace

void AWBearJumpStep::Step_Init() {
    m_Pending = 0;
    m_bGoal = false;
}

void AWBearJumpStep::Step_Play() {
    m_Pending = 0;
    m_bGoal = false;
    for (AWCell* cell : m_Board->m_Cells) {
        if (!BearOf(cell) || !cell->IsPanelItemDrop()) continue;
        AWCell* target = cell->GetTopBoard();
        // No target cell, or a warp exit here, means this bear leaves the board.
        if (!target || cell->m_WarpOut) {
            AWPlayBoardEffect("jumpmon_goal");
            AWCell* lower = cell->Bottom(false);
            if (!lower) continue;
            Escape(cell, lower);
            ++m_Pending;
            // No later bear moves in this step.
            break;
        }
        // The bear stays put when the target is empty, is held in place or has another bear in it.
        if (target->m_Item && target->IsPanelItemDrop() && !BearOf(target)) {
            ++m_Pending;
            JellyBearJump(cell, target, [this] { JellyBearJump_BindCall(); });
        }
    }
}

// An escape ends the step through m_bGoal alone: its callback does not lower m_Pending.
void AWBearJumpStep::Step_Update(float) {
    if (m_bGoal || m_Pending <= 0) m_Board->SetStep(StepType::BearSpawn);
}

void AWBearJumpStep::Escape(AWCell* cell, AWCell* lower) {
    AWJellyBearBlock* bear = BearOf(cell);
    const AWMatchDefine* geometry = AWMatchDefine::Instance();
    eng::Vec3 dir = cell->GetPos() - lower->GetPos();
    // Unit vector from the lower cell to this one, so the bear leaves in the direction it was
    // heading. Two cells at the same position give length 0 and must not be divided by.
    if (const float length = dir.length(); length > 0.f) dir = dir * (1.f / length);
    const eng::Vec3 at = cell->GetPos();
    // One cell further on: with dir (0, 1) the aim is straight up by m_fCellHeight.
    const eng::Vec2 aim{at.x + dir.x * geometry->m_fCellWidth, at.y + dir.y * geometry->m_fCellHeight};
    bear->StopDrop();
    bear->runAction(
        eng::Sequence::create(eng::Spawn::create(Squash(0.8f, 1.1f, 0.9f),
                                                 eng::EaseBackInOut::create(eng::MoveTo::create(kHop, aim))),
                              eng::CallFunc::create([this, cell] {
                                  // Set when the hop has ended, so the board does not move on
                                  // while the bear is still in the air.
                                  m_bGoal = true;
                                  if (m_Mission) m_Mission->m_bBearEscape = true;
                                  m_Board->m_ExitMonCell = cell;
                              })));
}

void AWBearJumpStep::JellyBearJump(AWCell* from, AWCell* to, std::function<void()> done) {
    AWJellyBearBlock* bear = BearOf(from);
    AWBlock* other = to->m_Item;
    // done is called even without a swap, or the caller's count would never come down.
    if (!bear || !other) {
        if (done) done();
        return;
    }
    AWPlayBoardEffect("jumpmon_jump");
    // Cells and pieces point at each other, so all four links change together. This happens before
    // the animation, and cells visited later in the caller's loop already see the new places.
    from->m_Item = other;
    to->m_Item = bear;
    bear->m_Cell = to;
    other->m_Cell = from;
    // Draws the bear in front of the piece it passes; the closing call puts it back to 0.
    bear->setLocalZOrder(1);
    bear->StopAction_Idle();
    bear->StopDrop();
    other->StopDrop();
    const eng::Vec3 top = to->GetPos();
    const eng::Vec3 bottom = from->GetPos();
    bear->runAction(eng::Sequence::create(
        eng::Spawn::create(Squash(0.3f, 1.24f, 0.8f),
                           eng::EaseBackInOut::create(eng::MoveTo::create(kHop, {top.x, top.y}))),
        eng::CallFunc::create([bear, to, done = std::move(done)] {
            bear->setLocalZOrder(0);
            // Settles the bear exactly on its cell after the eased move.
            bear->SetPos(to->GetPos());
            bear->PlayAction_Idle();
            to->m_MatchCheck = true;
            if (done) done();
        })));
    // A piece may be pushed again while still sliding; two moves at once would pull it to
    // different cells.
    other->stopActionByTag(kPartnerTag);
    auto* slide =
        eng::Sequence::create(eng::EaseQuadOut::create(eng::MoveTo::create(kHop, {bottom.x, bottom.y})),
                              eng::CallFunc::create([other, from] {
                                  other->SetPos(from->GetPos());
                                  from->m_MatchCheck = true;
                              }));
    slide->setTag(kPartnerTag);
    other->runAction(slide);
}

void AWBearSpawnStep::Step_Init() {
    m_Pending = 0;
    // The count of waiting turns lives across plays of this step, so it is reset here and not at
    // the start of Step_Play.
    m_SpawnTurns = 0;
}

// Draws start panels at random without putting them back, so the loop ends after at most one pass
// per panel. Empty cells and cells with a bear are passed over; null means no cell would do.
AWCell* AWBearSpawnStep::ChooseCell() {
    m_Candidates.clear();
    for (int i = 0; i < static_cast<int>(m_Board->m_BearStartPanels.size()); ++i)
        m_Candidates.push_back(i);
    while (!m_Candidates.empty()) {
        const int pick = AWBoardRandom(static_cast<int>(m_Candidates.size()));
        const int index = m_Candidates[static_cast<size_t>(pick)];
        m_Candidates.erase(m_Candidates.begin() + pick);
        AWCell* cell = m_Board->m_BearStartPanels[static_cast<size_t>(index)]->m_Cell;
        if (!cell || !cell->m_Item || BearOf(cell)) continue;
        // A special piece is kept unless no other cell is left.
        if (dynamic_cast<AWSpecialBlock*>(cell->m_Item) && !m_Candidates.empty()) continue;
        return cell;
    }
    return nullptr;
}

void AWBearSpawnStep::Step_Play() {
    m_Pending = 0;
    if (m_Board->m_BearStartPanels.empty()) return SpecialItemStep_After();
    const AWTableStage* stage = m_Board->m_TableStage;
    const int bears = m_BlockManager ? m_BlockManager->m_OnBoardCount[AWBlockManager::kJellyBear] : 0;
    const int most = stage ? stage->Bear_MaxExist : 1;
    if (stage && stage->isBearMission) {
        const int left = m_Mission ? m_Mission->GetMissionLeftCnt(MissionType::Bear, MissionKind::Bear) : 0;
        // The goal is already met, so no further bear is needed.
        if (left <= 0) return SpecialItemStep_After();
        // Enough bears to finish the goal: the per-frame update ends the step.
        if (bears >= left) return;
    }
    if (bears >= most) return SpecialItemStep_After();
    // Counts just the turns on which a bear would be allowed. With Bear_Interval 3, the first two
    // hand over and the third spawns; 0 or 1 spawns on each such turn.
    if (++m_SpawnTurns < (stage ? stage->Bear_Interval : 0)) return SpecialItemStep_After();
    // Cleared before a cell is chosen, so a failed attempt also starts a new wait.
    m_SpawnTurns = 0;
    AWCell* cell = ChooseCell();
    // Nothing is pending here, so Step_Update ends the step; the same goes for a failed GenItem.
    if (!cell) return;
    if (!cell->GenItem(false, BlockType::JellyBear, ColorType::Rnd, 0, false, false, false, false, 0)) return;
    ++m_Pending;
    JellyBearSpawn(cell, [this] { JellyBearSpawn_BindCall(); });
}

void AWBearSpawnStep::Step_Update(float) {
    if (m_Pending <= 0) SpecialItemStep_After();
}

void AWBearSpawnStep::JellyBearSpawn(AWCell* cell, std::function<void()> done) {
    AWPlayBoardEffect("jumpmon_jump");
    if (AWJellyBearBlock* bear = BearOf(cell)) {
        // The grow-in replaces the squash until it has ended.
        bear->StopAction_Idle();
        bear->setScale(0.f);
        bear->runAction(eng::Sequence::create(eng::EaseBackOut::create(eng::ScaleTo::create(kHop, 1.f)),
                                              eng::CallFunc::create([bear] { bear->PlayAction_Idle(); })));
    }
    // Runs on the step and not on the bear, so done is called even when the cell holds no bear.
    runAction(eng::Sequence::create(eng::DelayTime::create(kSpawnSettle),
                                    eng::CallFunc::create([cell, done = std::move(done)] {
                                        cell->m_MatchCheck = true;
                                        if (done) done();
                                    })));
}
