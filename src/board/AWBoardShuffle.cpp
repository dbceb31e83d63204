// Repairing a board without a move: the ordinary pieces change colour, in
// place, until a move exists, or the stage is lost.
#include <typeinfo>

#include "board/AWBoard.h"
#include "board/AWBoardSearch.h"
#include "board/AWBoardUtil.h"
#include "board/AWCell.h"
#include "board/AWMission.h"
#include "eng/actions/CompositeActions.h"
#include "eng/actions/InstantActions.h"
#include "eng/actions/IntervalActions.h"
#include "pieces/AWBlock.h"
#include "pieces/AWNormalBlock.h"
#include "ui/AWUIGame.h"

namespace {

constexpr int kMaxShufflePasses = 999;
constexpr float kShrinkSeconds = 0.5f;

// Exactly the ordinary piece: specials, collectables and obstacles keep their colours.
AWBlock* Recolourable(const AWCell* cell) {
    AWBlock* piece = cell->m_Item;
    return piece && typeid(*piece) == typeid(AWNormalBlock) ? piece : nullptr;
}

template <class Fn>
void ForEachOrdinary(const std::vector<AWCell*>& cells, Fn fn) {
    for (const AWCell* cell : cells)
        if (AWBlock* piece = Recolourable(cell)) fn(piece);
}

}  // namespace

bool AWBoard::ShufflePass() {
    for (AWCell* cell : m_Cells) {
        AWBlock* piece = Recolourable(cell);
        if (!piece) continue;
        // With no colour free of a line the piece keeps its own; the pass cap decides.
        const ColorType color = DrawColorWithoutLine(cell, ColorType::None);
        if (color != ColorType::None && color != piece->m_ColorType) piece->SetColor(color);
    }
    return !ShufflingCheck();
}

void AWBoard::start_Shuffling() {
    if (IsTutorialPending() || !ShufflingCheck()) return;
    for (int pass = 0; pass < kMaxShufflePasses; ++pass)
        if (ShufflePass()) return;
    if (m_Mission) m_Mission->MissionFailReason = AWMission::kFailNoMove;
    SetStep(StepType::Fail);
}

void AWBoard::Shuffling() {
    if (!IsTutorialPending()) {
        Co_Shuffling();
        return;
    }
    m_MatchState = MatchState::Playing;
    SetStep(StepType::Matching);
}

void AWBoard::Co_Shuffling() {
    m_ShuffleCnt = 0;
    if (m_UIGame) m_UIGame->ShufflingText();
    ForEachOrdinary(m_Cells,
                    [](AWBlock* piece) { piece->runAction(eng::ScaleTo::create(kShrinkSeconds, 0.f)); });
    AWPlayBoardEffect("shuffle");
    auto recolour = [this] {
        while (m_ShuffleCnt < kMaxShufflePasses) {
            ++m_ShuffleCnt;
            if (ShufflePass()) break;
        }
        ForEachOrdinary(m_Cells,
                        [](AWBlock* piece) { piece->runAction(eng::ScaleTo::create(kShrinkSeconds, 1.f)); });
    };
    auto resume = [this] {
        // The stage may have ended while the pieces were shrunk.
        if (m_MatchState != MatchState::Shuffle) return;
        if (!ShufflingCheck()) {
            // The matching step is the way back to the wait step and its move check.
            m_MatchState = MatchState::Playing;
            SetStep(StepType::Matching);
            return;
        }
        if (m_Mission) m_Mission->MissionFailReason = AWMission::kFailNoMove;
        SetStep(StepType::Fail);
    };
    runAction(eng::Sequence::create(eng::DelayTime::create(kShrinkSeconds), eng::CallFunc::create(recolour),
                                    eng::DelayTime::create(kShrinkSeconds), eng::CallFunc::create(resume)));
}
