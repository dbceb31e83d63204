// The board in play: its step machine, the first pieces without ready-made
// lines, match bursts, combos and scores.
#include <algorithm>
#include <functional>
#include <typeinfo>

#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "board/AWBoardUtil.h"
#include "board/AWCell.h"
#include "eng/actions/CompositeActions.h"
#include "eng/actions/InstantActions.h"
#include "eng/actions/IntervalActions.h"
#include "pieces/AWBlock.h"
#include "pieces/AWNormalBlock.h"
#include "pieces/AWSpecialBlocks.h"
#include "services/AWSoundManager.h"
#include "steps/AWMatchingStep.h"
#include "steps/AWTurnSteps.h"
#include "tables/AWTableStage.h"
#include "ui/AWUIGame.h"

namespace {

// Repair passes at build; each pass can only settle cells, so a few suffice.
constexpr int kMaxRepairPasses = 8;
constexpr float kSpecialDelay = 0.1f;
constexpr float kLineBurstDelay = 0.1f;

template <class Step>
AWBaseStep* MakeStep() {
    auto* step = new (std::nothrow) Step();
    if (!step) return nullptr;
    if (!step->init(0)) {
        delete step;
        return nullptr;
    }
    step->autorelease();
    return step;
}

bool IsPlain(const AWCell* cell) {
    return cell->m_Item && typeid(*cell->m_Item) == typeid(AWNormalBlock) && cell->IsPanelItemExist() &&
           cell->IsPanelItemBrust();
}

// True when the piece on cell would stand in a row or column of three of colour.
bool MakesLine(const AWCell* cell, ColorType color) {
    auto run = [&](SQR_DIR a, SQR_DIR b) {
        List<AWCell*> list;
        cell->FindMatches_Dir_Recursive(color, list, a);
        cell->FindMatches_Dir_Recursive(color, list, b);
        return list.size() >= 2;
    };
    return run(SQR_DIR::Left, SQR_DIR::Right) || run(SQR_DIR::Top, SQR_DIR::Bottom);
}

}  // namespace

void AWBoard::StepInit(StepType type) {
    auto it = m_Steps.find(type);
    if (it == m_Steps.end()) return;
    it->second->SetHandle(this);
    it->second->Step_Init();
}

void AWBoard::MakeSteps() {
    using Factory = AWBaseStep* (*)();
    static constexpr Factory kFactories[] = {
        &MakeStep<AWWaitStep>,      &MakeStep<AWShufflingStep>,  &MakeStep<AWMatchingStep>,
        &MakeStep<AWTimeBombStep>,  &MakeStep<AWIceCreamStep>,   &MakeStep<AWConveyerBeltStep>,
        &MakeStep<AWChameleonStep>, &MakeStep<AWMagicColorStep>, &MakeStep<AWBearJumpStep>,
        &MakeStep<AWBearSpawnStep>, &MakeStep<AWMissionStep>,    &MakeStep<AWClearStep>,
        &MakeStep<AWFailStep>,      &MakeStep<AWCakeStep>,
    };
    for (int key = 0; key < static_cast<int>(std::size(kFactories)); ++key) {
        AWBaseStep* step = kFactories[key]();
        if (!step) continue;
        m_Steps[static_cast<StepType>(key)] = step;
        addChild(step);
    }
}

void AWBoard::SetStep(StepType type) {
    m_StepType = type;
    auto it = m_Steps.find(type);
    if (it == m_Steps.end()) return;
    m_CurStep = it->second;
    m_CurStep->Step_Play();
}

void AWBoard::SetMatchState(MatchState state) {
    m_MatchState = state;
    if (state == MatchState::Playing) SetStep(StepType::Matching);
    if (state == MatchState::Shuffle) Co_Shuffling();
    // The end popups and the saved failure streak come with their screens; until then the stage
    // waits in its end state.
    if (state == MatchState::Over) {
        AWSoundManager::Instance()->StopBGM();
        if (m_BoardManager) {
            ++m_BoardManager->m_FailCnt;
            ++m_BoardManager->m_AdFailCnt;
        }
    }
}

void AWBoard::Update(float dt) {
    if (m_CurStep) m_CurStep->Step_Update(dt);
    Update_AutoPlay(dt);
}

bool AWBoard::IsBoardStill() const {
    return std::none_of(m_Cells.begin(), m_Cells.end(), [](const AWCell* cell) {
        return cell->m_ItemBrusting || cell->m_PanelBrusting_Ctn > 0 || cell->m_DropAnim;
    });
}

int AWBoard::MovesLeft() const {
    const AWTableStage* first =
        m_FirstBoard && m_FirstBoard->m_TableStage ? m_FirstBoard->m_TableStage : m_TableStage;
    return first ? first->limit_Move : 0;
}

void AWBoard::Co_RegenMatches(AWTableStage* stage, bool) {
    GenerateNewItems(stage, false);
    // Done at once rather than on the first action step, so that a fresh board never shows a line.
    for (int pass = 0; pass < kMaxRepairPasses && MatchsCheckAndChange(stage); ++pass) {
    }
}

bool AWBoard::MatchsCheckAndChange(AWTableStage* stage) {
    if (!stage) return false;
    bool changed = false;
    for (AWCell* cell : m_Cells) {
        AWBlock* piece = cell->m_Item;
        if (!piece || stage->colors[cell->X + cell->Y * kSide] != static_cast<int>(ColorType::Rnd)) continue;
        const AWCell* below = cell->get(SQR_DIR::Bottom, true);
        // Rings draw the colour from the piece above; their colour check joins with the ring panel.
        const bool onRing = below && below->m_Ring;
        if (!onRing && cell->FindMatchesAround(2).empty()) continue;
        // Only a colour in play that makes no line; with none the cell stays as it is.
        int total = 0;
        for (ColorType color : m_Colors)
            if (color != piece->m_ColorType && !MakesLine(cell, color))
                total += m_ColorWeights[static_cast<size_t>(color) - 1];
        if (total <= 0) continue;
        int r = AWBoardRandom(total);
        for (ColorType color : m_Colors) {
            if (color == piece->m_ColorType || MakesLine(cell, color)) continue;
            r -= m_ColorWeights[static_cast<size_t>(color) - 1];
            if (r < 0) {
                piece->SetColor(color);
                changed = true;
                break;
            }
        }
    }
    return changed;
}

void AWBoard::MatchBrust(const std::vector<AWCell*>& cells) {
    for (AWCell* cell : cells) {
        if (!cell->m_MatchBrust) continue;
        cell->m_MatchBrust = false;
        const bool line = cell->m_Item && (dynamic_cast<AWLineXBlock*>(cell->m_Item) ||
                                           dynamic_cast<AWLineYBlock*>(cell->m_Item) ||
                                           dynamic_cast<AWLineCBlock*>(cell->m_Item));
        cell->Brust(false, line ? kLineBurstDelay : 0.f, false, true);
    }
}

AWCell* AWBoard::GetNormalItemBoard() const {
    std::vector<AWCell*> candidates;
    for (AWCell* cell : m_Cells)
        if (IsPlain(cell)) candidates.push_back(cell);
    if (candidates.empty()) return nullptr;
    return candidates[static_cast<size_t>(AWBoardRandom(static_cast<int>(candidates.size())))];
}

std::vector<AWCell*> AWBoard::GetNormalItemBoards(int n) const {
    std::vector<AWCell*> candidates;
    for (AWCell* cell : m_Cells)
        if (IsPlain(cell) && !cell->m_ItemBrusting && !cell->m_DropAnim) candidates.push_back(cell);
    std::vector<AWCell*> out;
    while (static_cast<int>(out.size()) < n && out.size() < candidates.size()) {
        AWCell* cell = candidates[static_cast<size_t>(AWBoardRandom(static_cast<int>(candidates.size())))];
        if (std::find(out.begin(), out.end(), cell) == out.end()) out.push_back(cell);
    }
    return out;
}

void AWBoard::Co_CreateSpecailItem(AWCell* cell, BlockType type, ColorType color,
                                   std::function<void()> done) {
    if (!cell) return;
    runAction(eng::Sequence::create(eng::DelayTime::create(kSpecialDelay),
                                    eng::CallFunc::create([this, cell, type, color, done] {
                                        AWPlayBoardEffect("tm");
                                        cell->GenItem(false, type, color, 0, false, false, false, false, 0);
                                        cell->m_MatchCheck = true;
                                        if ((m_ContinueBonusCnt == 1 || m_ContinueBonusCnt == 2) && done)
                                            done();
                                    })));
}

void AWBoard::ScoreTextShow(int points, AWCell* cell, ColorType color) {
    AWBoardManager* boards = m_BoardManager ? m_BoardManager : AWBoardManager::Instance();
    if (boards) boards->AddScore(points);
    if (!m_UIGame) return;
    if (cell) m_UIGame->ScoreText(this, points, cell->GetPos(), color);
    if (boards) m_UIGame->ScoreUpdate(boards->GetScore());
}

void AWBoard::ComboPlus(bool sound) {
    if (sound) {
        static constexpr const char* kSounds[] = {"combo1", "combo2", "combo3", "combo4"};
        AWPlayBoardEffect(kSounds[std::clamp(m_Combo, 1, 4) - 1]);
    }
    if (m_MatchState == MatchState::Playing) ++m_Combo;
}

void AWBoard::ComboText() {
    m_bComboTextShow = false;
    if (m_MatchState == MatchState::Playing && m_Combo >= 4) {
        if (m_UIGame) m_UIGame->ComboText(m_Combo);
        m_bComboTextShow = true;
    }
    m_Combo = 1;
}
