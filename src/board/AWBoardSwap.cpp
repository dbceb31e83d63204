// The player's finger on a board: the touched piece, the drag onto a
// neighbour, and the swap tween that is kept, undone or becomes a combination.
#include <algorithm>

#include "board/AWBoard.h"

#include "board/AWBoardUtil.h"
#include "board/AWCell.h"
#include "board/AWMission.h"
#include "effects/AWParticleNormal.h"
#include "eng/actions/InstantActions.h"
#include "eng/core/Engine.h"
#include "eng/input/EventDispatcher.h"
#include "eng/input/EventListener.h"
#include "eng/input/Touch.h"
#include "pieces/AWBlock.h"
#include "pieces/AWBlockManager.h"
#include "pieces/AWJellyMonBlock.h"
#include "tables/AWTableStage.h"
#include "ui/AWUIGame.h"

namespace {
// How fast the tween's rate grows, one value for each kind of slide. At 60 frames a second,
// starting from kStartRate, a swap and a combination each reach their end on the 8th frame and a
// swap back on the 6th.
constexpr float kRateSwap = 2.f;
constexpr float kRateCombine = 1.f;
constexpr float kRateBack = 10.f;
constexpr float kStartRate = 7.f;

// The cell's position counts as its centre, and the edges are included. A point on the border of
// two cells therefore lies in both, and the searches below return whichever comes first in
// m_Cells.
bool Contains(const AWCell* cell, const eng::Vec2& p) {
    const eng::Size size = cell->getContentSize();
    const eng::Vec3 c = cell->GetPos();
    return p.x >= c.x - size.width / 2 && p.x <= c.x + size.width / 2 && p.y >= c.y - size.height / 2 &&
           p.y <= c.y + size.height / 2;
}

// Food only leaves at an exit; an empty cell counts when a booster can hit its panel.
bool IsBoosterTarget(const AWCell* cell) {
    // A piece alone decides for its cell, and the panels are looked at only when there is none.
    // The range test relies on the six food types standing next to each other in BlockType.
    if (const AWBlock* piece = cell->m_Item) {
        const int kind = static_cast<int>(piece->m_BlockType);
        return kind < static_cast<int>(BlockType::Misson_Food1) ||
               kind > static_cast<int>(BlockType::Misson_Food6);
    }
    static constexpr PanelType kTargets[] = {
        PanelType::Bread_Block, PanelType::IceCream_Block, PanelType::S_Tree,
        PanelType::Cracker,     PanelType::Cake_A,         PanelType::Cake_B,
        PanelType::Cake_C,      PanelType::Cake_D,         PanelType::Wafer_floor};
    for (PanelType type : kTargets)
        if (cell->GetPanel(type)) return true;
    return false;
}

eng::Vec3 Lerp(const eng::Vec3& a, const eng::Vec3& b, float t) { return a + (b - a) * t; }

}  // namespace

// Switching on while already on replaces the listener, so at most one is registered. Either way
// the touch in progress is forgotten, and a finger that is still down can no longer start a swap.
void AWBoard::SetActive_Touch(bool on) {
    eng::EventDispatcher& dispatcher = eng::Engine::instance().getEventDispatcher();
    // A second registration would deliver every touch twice.
    if (m_TouchListener) {
        dispatcher.removeEventListener(m_TouchListener);
        m_TouchListener = nullptr;
    }
    m_bTouching = false;
    if (!on) return;
    auto* listener = eng::EventListenerTouchOneByOne::create();
    if (!listener) return;
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](eng::Touch* t, eng::Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](eng::Touch* t, eng::Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](eng::Touch* t, eng::Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](eng::Touch* t, eng::Event* e) { onTouchCancelled(t, e); };
    dispatcher.addEventListenerWithSceneGraphPriority(listener, this);
    m_TouchListener = listener;
}

AWCell* AWBoard::CellAt(const eng::Vec2& local, bool withPiece) const {
    for (AWCell* cell : m_Cells) {
        if (withPiece && !cell->m_Item) continue;
        if (Contains(cell, local)) return cell;
    }
    return nullptr;
}

AWCell* AWBoard::GetCellFromTouch(eng::Touch* touch, eng::Event*, bool withPiece) const {
    return touch ? CellAt(convertToNodeSpace(touch->getLocation()), withPiece) : nullptr;
}

// Unlike CellAt, a cell under the finger that fails the target test does not end the search, and
// null comes back when no cell passes.
AWCell* AWBoard::GetCellFromTouch_Panel(eng::Touch* touch, eng::Event*, bool withTarget) const {
    if (!touch) return nullptr;
    const eng::Vec2 p = convertToNodeSpace(touch->getLocation());
    for (AWCell* cell : m_Cells) {
        if (!Contains(cell, p)) continue;
        if (!withTarget || IsBoosterTarget(cell)) return cell;
    }
    return nullptr;
}

AWCell* AWBoard::GetCellFromPosition(const eng::Vec2& world, bool withPiece) const {
    return CellAt(convertToNodeSpace(world), withPiece);
}

// Touches count only while the board is playing and waits for a move. Returning false leaves the
// touch unclaimed, with m_bTouching unchanged.
bool AWBoard::onTouchBegan(eng::Touch* touch, eng::Event* event) {
    if (m_MatchState != MatchState::Playing || m_StepType != StepType::Wait) return false;
    // A booster is used as soon as the finger lands. m_bTouching stays off, so moving or lifting
    // that finger does nothing more.
    if (m_TouchState == TouchState::CashItem) {
        AWCell* cell = GetCellFromTouch_Panel(touch, event, true);
        if (!cell) return false;
        if (m_UIGame) m_UIGame->CashItemUse(cell);
        return true;
    }
    // Here m_SwitchBlock is left alone, because onTouchEnded needs the monster it already holds,
    // not the piece under the finger.
    if (m_TouchState == TouchState::JellyMonDrop) {
        if (!GetCellFromTouch(touch, event, true)) return false;
        m_bTouching = true;
        return true;
    }
    if (m_TouchState != TouchState::Switch) return false;
    // m_bSwitching covers the gap between the drag and the action step that starts the tween, when
    // no swap job exists yet.
    if (m_bSwitching || IsSwapRunning()) return false;
    AWCell* cell = GetCellFromTouch(touch, event, true);
    if (!cell) return false;
    m_bTouching = true;
    m_SwitchBlock = cell->m_Item;
    // The side neighbours are gathered once, at touch down, and onTouchMoved tests only these. A
    // drag to a diagonal or distant cell starts nothing.
    m_TouchAroundBlocks.clear();
    for (SQR_DIR dir : {SQR_DIR::Left, SQR_DIR::Right, SQR_DIR::Top, SQR_DIR::Bottom}) {
        const AWCell* next = cell->get(dir, true);
        if (next && next->m_Item) m_TouchAroundBlocks.push_back(next->m_Item);
    }
    return true;
}

void AWBoard::onTouchMoved(eng::Touch* touch, eng::Event*) {
    if (!m_bTouching || m_TouchState != TouchState::Switch || !touch) return;
    const eng::Vec2 p = convertToNodeSpace(touch->getLocation());
    for (AWBlock* piece : m_TouchAroundBlocks) {
        if (!piece->m_Cell || !Contains(piece->m_Cell, p)) continue;
        // Ending the touch here limits one drag to one swap, and it keeps onTouchEnded from
        // treating the release as a tap.
        m_bSwitching = true;
        m_bTouching = false;
        // Never inside the touch callback: the swap starts on the next action step.
        runAction(eng::CallFunc::create([this, piece] { touchSwapStart(piece); }));
        return;
    }
    m_bSwitching = false;
}

// Lifting the finger matters only when the held piece is a jelly monster: it is sent to the chosen
// cell in drop mode, or tapped in swap mode. The old flag is read first because it must be cleared
// on every path.
void AWBoard::onTouchEnded(eng::Touch* touch, eng::Event* event) {
    const bool touching = m_bTouching;
    m_bTouching = false;
    auto* monster = dynamic_cast<AWJellyMonBlock*>(m_SwitchBlock);
    if (!touching || !monster || !touch) return;
    if (m_TouchState == TouchState::JellyMonDrop) {
        if (AWCell* cell = GetCellFromTouch(touch, event, true)) monster->JellyMonDrop(cell);
    } else if (m_TouchState == TouchState::Switch && monster->m_Cell &&
               Contains(monster->m_Cell, convertToNodeSpace(touch->getLocation()))) {
        // A tap without a swap on the monster's own cell.
        monster->OnMouseUp();
    }
}

void AWBoard::onTouchCancelled(eng::Touch*, eng::Event*) { m_bTouching = false; }

void AWBoard::touchSwapStart(AWBlock* target) {
    m_SwitchTarget = target;
    Force_StopHint_schedule();
    Coroutine_Switching(m_SwitchBlock, m_SwitchTarget);
}

// Starts a swap from code rather than from a drag. It passes the same checks as a drag but does
// not stop the hint.
void AWBoard::SwitchingExt(AWBlock* first, AWBlock* second) {
    m_SwitchBlock = first;
    m_SwitchTarget = second;
    Coroutine_Switching(first, second);
}

// Checks the pair, then starts either a combination or a trial swap. A drag arrives here one
// action step late, so the cell and piece links are tested again in both directions. Each refusal
// clears m_bSwitching, since onTouchBegan would otherwise turn down every later drag.
void AWBoard::Coroutine_Switching(AWBlock* first, AWBlock* second) {
    AWCell* c1 = first ? first->m_Cell : nullptr;
    AWCell* c2 = second ? second->m_Cell : nullptr;
    if (!c1 || !c2 || c1->m_Item != first || c2->m_Item != second || !c1->IsNowItemSwitch() ||
        !c2->IsNowItemSwitch() || IsSwapRunning()) {
        m_bSwitching = false;
        return;
    }
    AWPlayBoardEffect("blockchange");
    if (!first->CheackNeighbor(second)) {
        m_bSwitching = false;
        return;
    }
    m_bSwitching = true;
    stSwap swap;
    // The end points come from the cells, not from the pieces, so a piece that is drawn off its
    // place still finishes exactly on a cell.
    swap.firstFrom = c1->GetPos();
    swap.secondFrom = c2->GetPos();
    swap.first = first;
    swap.second = second;
    AWParticleNormal::PlayAt(EffectKind::Switch, m_GameField, this, swap.firstFrom);
    AWParticleNormal::PlayAt(EffectKind::Switch, m_GameField, this, swap.secondFrom);
    // Both pieces are asked, so a combination works whichever of them was dragged. If both accept,
    // the first one takes the second.
    const bool a = first->CheckCombine(second->m_BlockType);
    const bool b = second->CheckCombine(first->m_BlockType);
    if (a || b) {
        second->SetPos(swap.secondFrom);
        (a ? first : second)->setLocalZOrder(1);
        swap.kind = SwapKind::Combination;
        swap.rateGrowth = kRateCombine;
        swap.firstTakesSecond = a;
        StartSwapJob(swap, "sch_witching_");
        return;
    }
    // The cells exchange their pieces before the slide so that lines are counted on the board as
    // it would become. The pieces' own m_Cell links stay as they were until FinishSwap accepts the
    // move, so during the slide c1 holds second while second still points to c2.
    c1->m_Item = second;
    c2->m_Item = first;
    swap.firstLines = c1->CountMatchesAround(2);
    swap.secondLines = c2->CountMatchesAround(2);
    swap.rateGrowth = kRateSwap;
    StartSwapJob(swap, "sch_witching_");
}

// Restarts the clock and runs SwapFrame every frame under a newly drawn key. A job that is still
// running must go through EndSwap first, because its key is overwritten here and it could then no
// longer be unscheduled by name.
void AWBoard::StartSwapJob(const stSwap& swap, const char* prefix) {
    m_Swap = swap;
    m_Swap.progress = m_Swap.elapsed = 0.f;
    m_Swap.rate = kStartRate;
    AWScheduleKey(prefix, m_SwapKey);
    schedule([this](float dt) { SwapFrame(dt); }, m_SwapKey);
}

void AWBoard::EndSwap() {
    // The key keeps its buffer for the next swap.
    unschedule(m_SwapKey);
    m_SwapKey.clear();
}

// The finishing step waits for the call after progress reaches 1, so the pieces are shown at their
// end points before the board reacts.
void AWBoard::SwapFrame(float dt) {
    stSwap& s = m_Swap;
    if (s.progress < 1.f) {
        SlideSwap(s, dt);
        return;
    }
    switch (s.kind) {
        case SwapKind::Combination:
            FinishCombination(s);
            break;
        case SwapKind::SwapBack:
            FinishSwapBack(s);
            break;
        case SwapKind::Swap:
            FinishSwap(s);
            break;
    }
}

// Progress is elapsed time multiplied by a rate that itself grows, so the slide speeds up. For a
// swap with dt 0.1, the first frame gives rate 7 + 2 * 0.1 = 7.2 and progress 0.72; the second
// gives rate 7.6 and 1.52, cut to 1.
void AWBoard::SlideSwap(stSwap& s, float dt) {
    s.elapsed += dt;
    s.rate += s.rateGrowth * s.elapsed;
    s.progress = std::min(s.elapsed * s.rate, 1.f);
    switch (s.kind) {
        case SwapKind::Combination:
            // The first piece alone slides onto the second, shrinking from a lift.
            s.first->setLocalZOrder(1);
            s.first->SetPos(Lerp(s.firstFrom, s.secondFrom, s.progress));
            s.first->setScale(std::max(1.5f - 0.5f * s.progress, 1.f));
            break;
        case SwapKind::Swap:
            s.first->SetPos(Lerp(s.firstFrom, s.secondFrom, s.progress));
            s.first->setLocalZOrder(1);
            s.second->SetPos(Lerp(s.secondFrom, s.firstFrom, s.progress));
            s.second->setLocalZOrder(0);
            // The scale falls from 1.7 to 1.2 at full progress, and FinishSwap sets it to 1.
            s.first->setScale(std::max(1.7f - 0.5f * s.progress, 1.f));
            break;
        // firstFrom and secondFrom still hold the places before the swap, so the way back runs
        // between the same points with the ends exchanged.
        case SwapKind::SwapBack:
            s.first->SetPos(Lerp(s.secondFrom, s.firstFrom, s.progress));
            s.first->setLocalZOrder(1);
            s.second->SetPos(Lerp(s.firstFrom, s.secondFrom, s.progress));
            s.second->setLocalZOrder(0);
            break;
    }
}

void AWBoard::FinishCombination(stSwap& s) {
    s.first->setLocalZOrder(0);
    s.second->setLocalZOrder(0);
    s.first->setScale(1.f);
    // A jelly monster never bursts: it goes back to its own cell rather than stay drawn on its partner's.
    if (dynamic_cast<AWJellyMonBlock*>(s.first)) s.first->SetPos(s.firstFrom);
    EndSwap();
    // The piece that accepted the combination bursts in its own cell, with its partner's type. No
    // links need repair, because a combination never exchanges the cells' pieces.
    if (s.firstTakesSecond)
        s.first->m_Cell->CombineBrust(s.second->m_BlockType);
    else
        s.second->m_Cell->CombineBrust(s.first->m_BlockType);
    s.first->m_bBrustEffect = false;
    s.first->m_bNeighborHit = false;
    AcceptedMove();
    // Tested after AcceptedMove, so a move that takes the board out of play adds nothing to the
    // combo.
    if (m_MatchState == MatchState::Playing) ++m_Combo;
    m_bSwitching = false;
    SetStep(StepType::Matching);
}

// FinishSwap has already put the cells' pieces back, so only the drawing is settled here.
// AcceptedMove is not called: an undone swap costs no move and the step does not change.
void AWBoard::FinishSwapBack(stSwap& s) {
    s.first->SetPos(s.firstFrom);
    s.second->SetPos(s.secondFrom);
    s.first->setLocalZOrder(0);
    s.second->setLocalZOrder(0);
    m_bSwitching = false;
    EndSwap();
}

void AWBoard::FinishSwap(stSwap& s) {
    // c1 is the first piece's old cell, c2 the second's (the piece links still point there).
    AWCell* c1 = s.first->m_Cell;
    AWCell* c2 = s.second->m_Cell;
    s.first->setScale(1.f);
    EndSwap();
    // The counts were taken before the slide. One line at either cell is enough to keep the swap.
    if (s.firstLines > 0 || s.secondLines > 0) {
        s.first->setLocalZOrder(0);
        s.second->setLocalZOrder(0);
        // The piece links now follow the exchange the cells made at the start, and both cells are
        // marked before the matching step begins.
        s.first->m_Cell = c2;
        s.second->m_Cell = c1;
        c1->m_MatchCheck = c2->m_MatchCheck = true;
        AcceptedMove();
        m_bSwitching = false;
        SetStep(StepType::Matching);
        return;
    }
    AWPlayBoardEffect("popup");
    // Without a line the cells get their old pieces back at once, and only the picture still has
    // to slide home. m_bSwitching stays set until FinishSwapBack, which keeps new drags out.
    c1->m_Item = s.first;
    c2->m_Item = s.second;
    s.first->setLocalZOrder(0);
    s.second->setLocalZOrder(0);
    stSwap back = s;
    back.kind = SwapKind::SwapBack;
    back.rateGrowth = kRateBack;
    StartSwapJob(back, "sch_witching_1_");
}

// The cost of a move, paid once for a kept swap or a combination: the mission's limit and interval
// first, then the pieces that change with each move. A board without a mission or a block manager
// skips that part.
void AWBoard::AcceptedMove() {
    if (m_Mission) {
        m_Mission->MoveLimitApply();
        m_Mission->MissionInterval();
    }
    if (m_BlockManager) {
        m_BlockManager->Donut_IntervalApply();
        m_BlockManager->Spiral_IntervalApply();
        m_BlockManager->TimeBomb_IntervalApply();
        m_BlockManager->Mystery_IntervalApply();
        m_BlockManager->Chameleon_IntervalApply();
        m_BlockManager->Key_IntervalApply();
        m_BlockManager->SwitchingApply();
    }
    m_bPlayerMove = true;
}
