// The board in play: its step machine, the first pieces without ready-made
// lines, match bursts, combos and scores.
#include <algorithm>
#include <climits>
#include <functional>
#include <typeinfo>

#include "app/AWGameManager.h"
#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "board/AWBoardUtil.h"
#include "board/AWBorder.h"
#include "board/AWCell.h"
#include "board/AWMission.h"
#include "eng/actions/CompositeActions.h"
#include "eng/actions/InstantActions.h"
#include "eng/actions/IntervalActions.h"
#include "eng/base/Log.h"
#include "pieces/AWBlock.h"
#include "pieces/AWColorPanels.h"
#include "pieces/AWNormalBlock.h"
#include "pieces/AWPanel.h"
#include "pieces/AWSpecialBlocks.h"
#include "platform/AWPlugin_AdMob.h"
#include "platform/AWPlugin_Analytics.h"
#include "services/AWSoundManager.h"
#include "steps/AWMatchingStep.h"
#include "steps/AWTurnSteps.h"
#include "tables/AWTableStage.h"
#include "tables/GameData.h"
#include "ui/AWPopupSystem.h"
#include "ui/AWUIGame.h"
#include "ui/AWUISystem.h"

namespace {

// Repair passes at build; each pass can only settle cells, so a few suffice.
constexpr int kMaxRepairPasses = 8;
constexpr float kSpecialDelay = 0.1f;
constexpr float kLineBurstDelay = 0.1f;
// The pause between the board coming to rest and the end popups.
constexpr float kEndDelay = 0.5f;
// The pause popup's argument when the app went to the background over a spotlight or a tutorial.
constexpr int kPauseFromBackground = 1000;
constexpr const char* kTutorialJob = "sch_tch";

// Returns null when the allocation or init(0) fails, after deleting a half-built step. A good one
// comes back autoreleased, so the caller has to keep it, as MakeSteps does by making it a child of
// the board.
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

// The typeid comparison wants the exact class, so a piece derived from AWNormalBlock does not
// count as plain. The m_Item test has to stay first, since typeid on a dereferenced null pointer
// throws.
bool IsPlain(const AWCell* cell) {
    return cell->m_Item && typeid(*cell->m_Item) == typeid(AWNormalBlock) && cell->IsPanelItemExist() &&
           cell->IsPanelItemBrust();
}

}  // namespace

// The step gets its board before Step_Init runs, so that the initialisation can already use it. A
// key without a step is passed over silently.
void AWBoard::StepInit(StepType type) {
    auto it = m_Steps.find(type);
    if (it == m_Steps.end()) return;
    it->second->SetHandle(this);
    it->second->Step_Init();
}

void AWBoard::MakeSteps() {
    using Factory = AWBaseStep* (*)();
    // The position in this table is the step's StepType value: entry 0 is the wait step, entry 2
    // the matching step. A change to the order here or in the enum has to be made in both places.
    static constexpr Factory kFactories[] = {
        &MakeStep<AWWaitStep>,      &MakeStep<AWShufflingStep>,  &MakeStep<AWMatchingStep>,
        &MakeStep<AWTimeBombStep>,  &MakeStep<AWIceCreamStep>,   &MakeStep<AWConveyerBeltStep>,
        &MakeStep<AWChameleonStep>, &MakeStep<AWMagicColorStep>, &MakeStep<AWBearJumpStep>,
        &MakeStep<AWBearSpawnStep>, &MakeStep<AWMissionStep>,    &MakeStep<AWClearStep>,
        &MakeStep<AWFailStep>,      &MakeStep<AWCakeStep>,
    };
    for (int key = 0; key < static_cast<int>(std::size(kFactories)); ++key) {
        AWBaseStep* step = kFactories[key]();
        // A step that could not be made leaves its key out of m_Steps. StepInit, SetStep and
        // Debug_StepState look keys up with find and so cope with the gap.
        if (!step) continue;
        m_Steps[static_cast<StepType>(key)] = step;
        addChild(step);
    }
}

void AWBoard::SetStep(StepType type) {
    m_StepType = type;
    // The board came to rest: whatever matches next is a new cascade.
    if (type == StepType::Wait || type == StepType::Clear) m_CascadeMatches = 0;
    auto it = m_Steps.find(type);
    if (it == m_Steps.end()) return;
    // m_CurStep is set before Step_Play because a step may call SetStep again from inside it.
    // Assigned afterwards, it would overwrite that newer step.
    m_CurStep = it->second;
    m_CurStep->Step_Play();
}

// Stores the new state first, then starts what belongs to it: a step, a coroutine-like sequence or
// a delayed popup. States without a case are just stored.
void AWBoard::SetMatchState(MatchState state) {
    m_MatchState = state;
    switch (state) {
        case MatchState::Playing:
            SetStep(StepType::Matching);
            break;
        case MatchState::Shuffle:
            // No reshuffle while a tutorial runs: matching again instead.
            if (IsTutorialPending()) {
                // The state goes back to Playing along with the step, because ComboPlus and
                // ComboText count combos in that state alone.
                m_MatchState = MatchState::Playing;
                SetStep(StepType::Matching);
            } else {
                Co_Shuffling();
            }
            break;
        case MatchState::BonusTime:
            AWPlugin_Analytics::Instance()->LogEvent_RemainMove(m_StageNo, MovesLeft());
            Co_BonusTime();
            break;
        case MatchState::Clear:
            // On the board, so that a stage rebuilt meanwhile never sees it.
            runAction(eng::Sequence::create(eng::DelayTime::create(kEndDelay), eng::CallFunc::create([this] {
                                                if (AWPopupSystem* popups = AWPopupSystem::Instance())
                                                    popups->Open(PopupType::InClearStage, 0);
                                                // Ends the failure streak, which StageSetting reads
                                                // at the next build to choose the difficulty.
                                                StageFailCount(false);
                                                Analytics_GameEnd(true);
                                            })));
            break;
        case MatchState::Over:
            AWSoundManager::Instance()->StopBGM();
            runAction(eng::Sequence::create(eng::DelayTime::create(kEndDelay), eng::CallFunc::create([this] {
                                                // The popup is chosen before the counters go up,
                                                // because GetFailPopup reads m_FailCnt: a loss by
                                                // moves with the count at 0 opens with 0, and the
                                                // increment shows at the next loss.
                                                const FailPopup popup = GetFailPopup();
                                                if (AWPopupSystem* popups = AWPopupSystem::Instance())
                                                    popups->Open(popup.type, popup.param);
                                                if (m_BoardManager) {
                                                    ++m_BoardManager->m_FailCnt;
                                                    ++m_BoardManager->m_AdFailCnt;
                                                }
                                                StageFailCount(true);
                                            })));
            break;
        default:
            break;
    }
}

// Turns the mission's fail reason into a popup and its argument. Without a mission the reason is
// 0. A reason with no case here, such as the one CascadeMatched sets, opens InOver with 0.
AWBoard::FailPopup AWBoard::GetFailPopup() const {
    const int reason = m_Mission ? m_Mission->MissionFailReason : 0;
    const bool movesLeft = MovesLeft() != 0;
    switch (reason) {
        case AWMission::kFailMoves:
            // The cap at 2 keeps this argument apart from 3 to 6, which the bear and time bomb
            // cases pass to the same popup. Failure counts 0, 1, 2 and 7 give 0, 1, 2 and 2.
            return {PopupType::InContinue, std::min(m_BoardManager ? m_BoardManager->m_FailCnt : 0, 2)};
        case AWMission::kFailTimeBomb:
            return {PopupType::InContinue, movesLeft ? 5 : 6};
        case AWMission::kFailNoMove:
            return {PopupType::InNoMatch, 0};
        case AWMission::kFailBear:
            return {PopupType::InContinue, movesLeft ? 3 : 4};
        default:
            return {PopupType::InOver, 0};
    }
}

// Keeps the stage's run of losses in its saved record: a clear sets it to 0, a loss adds one and
// stops at INT32_MAX, where one more would overflow. Without game data or a record nothing is
// written.
void AWBoard::StageFailCount(bool failed) {
    GameData* data = m_GameManager ? m_GameManager->m_pGameData : nullptr;
    SSD* record = data ? data->SSD_GetData(m_StageNo) : nullptr;
    if (!record) return;
    if (!failed)
        record->m_nFailCount = 0;
    else if (record->m_nFailCount < INT32_MAX)
        ++record->m_nFailCount;
    data->SSD_Save(m_StageNo, record);
}

void AWBoard::Analytics_GameEnd(bool cleared) {
    GameData* data = m_GameManager ? m_GameManager->m_pGameData : nullptr;
    if (!data) return;
    AWPlugin_Analytics* analytics = AWPlugin_Analytics::Instance();
    const int stage = m_StageNo;
    // Taken once and reused, so that the play, clear, fail and cash item events of one game carry
    // the same play number.
    const int plays = data->SSD_TotalPlayCnt_Plus(stage);
    analytics->LogEvent_Play(stage, plays);
    if (cleared) {
        analytics->LogEvent_Clear(stage, data->SSD_TotalClearCnt_Plus(stage), plays);
        analytics->LogEvent_Star(stage, m_BoardManager ? m_BoardManager->GetStar() : 0);
    } else {
        analytics->LogEvent_Fail(stage, data->SSD_TotalFailCnt_Plus(stage), plays);
    }
    if (!m_UIGame) return;
    // Entries 0, 1 and 2 go to the H, B and L events in that order; an item that was not used
    // sends no event.
    const int* used = m_UIGame->m_nCashItemUseCount;
    if (used[0] > 0) analytics->LogEvent_CashItem_H(stage, used[0], plays);
    if (used[1] > 0) analytics->LogEvent_CashItem_B(stage, used[1], plays);
    if (used[2] > 0) analytics->LogEvent_CashItem_L(stage, used[2], plays);
}

void AWBoard::StartMatchState() {
    for (AWCell* cell : m_Cells)
        if (cell->m_Item && !cell->m_Panels.empty()) cell->m_MatchCheck = true;
}

// Asks for the tutorial from a scheduled job rather than at once. The job repeats until it is
// unscheduled, so it removes itself on its first run, whether or not a popup was opened.
void AWBoard::TutorialCheck() {
    if (m_Tutorials.empty()) return;
    // The job keeps its number, not its key: a closure of a pointer and a number fits the
    // function object, and the short key fits its string, so a wait step allocates nothing.
    const int number = AWScheduleNumber();
    schedule(
        [this, number](float) {
            if (IsTutorialCheck())
                if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->Open(PopupType::InTutorial, 0);
            unschedule(AWScheduleKey(kTutorialJob, number));
        },
        AWScheduleKey(kTutorialJob, number));
}

void AWBoard::Debug_StepState(StepType key) {
    if (key != StepType::Matching) return;
    if (auto it = m_Steps.find(key); it != m_Steps.end())
        if (auto* matching = dynamic_cast<AWMatchingStep*>(it->second)) matching->Print_State();
}

void AWBoard::Update_GlobalZorder(bool flag) {
    for (AWCell* cell : m_Cells)
        cell->Update_GlobalZorder(flag);
    for (AWPanel* belt : m_ConveyerBelts)
        belt->Update_GlobalZorder(flag);
    m_bGlobalZorder = flag;
    Update_HintGlobalZorder(flag);
}

void AWBoard::Shake_Boarder(float x, float y) {
    if (m_Border) m_Border->Shake(x, y);
}

void AWBoard::SetText_JellyMon() {
    if (m_UIGame) m_UIGame->SetText_JellyMon();
}

// The order of the tests matters: a mission already cleared is not paused, an open popup is dealt
// with next, and only then do leaving the game and the balloon video count. What gets past them
// opens the plain pause popup.
void AWBoard::Event_HomeKey() {
    if (m_Mission && m_Mission->CheckMissionClear()) return;
    AWPopupSystem* popups = AWPopupSystem::Instance();
    if (!popups) return;
    if (popups->IsOpen()) {
        if (popups->IsOpen(PopupType::InItemFire) || popups->IsOpen(PopupType::InTutorial))
            popups->Open(PopupType::InStop, kPauseFromBackground);
        return;
    }
    if (const AWUISystem* screens = AWUISystem::Instance(); screens && screens->m_bLeaveGame) return;
    if (AWPlugin_AdMob* ads = AWPlugin_AdMob::Instance(); ads && ads->m_bBalloonVideo) {
        // Coming back from the balloon's video is not a pause.
        ads->m_bBalloonVideo = false;
        return;
    }
    popups->Open(PopupType::InStop, 0);
}

void AWBoard::Update(float dt) {
    if (m_CurStep) m_CurStep->Step_Update(dt);
    Update_AutoPlay(dt);
}

// True when no cell has a bursting piece, a panel burst still counted or a piece in its drop
// animation. An empty cell list counts as still.
bool AWBoard::IsBoardStill() const {
    return std::none_of(m_Cells.begin(), m_Cells.end(), [](const AWCell* cell) {
        return cell->m_ItemBrusting || cell->m_PanelBrusting_Ctn > 0 || cell->m_DropAnim;
    });
}

// The move limit belongs to the stage of the first board, where ApplyDifficulty writes it, so the
// other boards read it from there. This board's own stage is the fallback, and with neither the
// answer is 0.
int AWBoard::MovesLeft() const {
    const AWTableStage* first =
        m_FirstBoard && m_FirstBoard->m_TableStage ? m_FirstBoard->m_TableStage : m_TableStage;
    return first ? first->limit_Move : 0;
}

// Fills the board, then repairs it until a pass changes nothing or the pass limit is reached.
// Another pass is needed after a change because a new colour can affect cells that were already
// checked.
void AWBoard::Co_RegenMatches(AWTableStage* stage, bool) {
    GenerateNewItems(stage, false);
    // Done at once rather than on the first action step, so that a fresh board never shows a line.
    for (int pass = 0; pass < kMaxRepairPasses && MatchsCheckAndChange(stage); ++pass) {
    }
    // On the board's first action step, so that a stage lost at once is lost in the scene.
    runAction(eng::CallFunc::create([this] { start_Shuffling(); }));
}

// Gives a new colour to pieces that stand in a line or match the ring below them, and returns
// whether it changed one. Cells with a colour fixed in the stage record are left alone. A change
// takes effect at once, so cells later in the same pass see it.
bool AWBoard::MatchsCheckAndChange(AWTableStage* stage) {
    if (!stage) return false;
    bool changed = false;
    for (AWCell* cell : m_Cells) {
        AWBlock* piece = cell->m_Item;
        if (!piece || stage->colors[cell->X + cell->Y * kSide] != static_cast<int>(ColorType::Rnd)) continue;
        // A ring takes in a piece of its own colour from the cell above: before the first move
        // that would be a free blaster.
        const AWCell* below = cell->get(SQR_DIR::Bottom, true);
        const auto* ring = below && below->m_Ring
                               ? dynamic_cast<const AWRingPanel*>(below->GetPanel(PanelType::Ring))
                               : nullptr;
        const ColorType ringColor = ring ? ring->Color() : ColorType::None;
        if (piece->m_ColorType != ringColor && cell->CountMatchesAround(2) == 0) continue;
        // A colour in play that makes no line and is not the ring's; with none the cell stays as it is.
        const ColorType color = DrawColorWithoutLine(cell, piece->m_ColorType, ringColor);
        if (color == ColorType::None) continue;
        piece->SetColor(color);
        changed = true;
    }
    return changed;
}

void AWBoard::MatchBrust(const std::vector<AWCell*>& cells) {
    for (AWCell* cell : cells) {
        if (!cell->m_MatchBrust) continue;
        // Cleared before the burst, so that a cell listed twice, for instance where a row and a
        // column cross, bursts once.
        cell->m_MatchBrust = false;
        // Line pieces burst a tenth of a second after the others of their match.
        const bool line = cell->m_Item && (dynamic_cast<AWLineXBlock*>(cell->m_Item) ||
                                           dynamic_cast<AWLineYBlock*>(cell->m_Item) ||
                                           dynamic_cast<AWLineCBlock*>(cell->m_Item));
        cell->Brust(false, line ? kLineBurstDelay : 0.f, false, true);
    }
}

bool AWBoard::IsNormalItemCell(const AWCell* cell) const { return cell && IsPlain(cell); }

// Picks one plain cell with equal chances, or null when there is none. Unlike GetNormalItemBoards
// it also accepts cells that are bursting or dropping.
AWCell* AWBoard::GetNormalItemBoard() const {
    std::vector<AWCell*> candidates;
    for (AWCell* cell : m_Cells)
        if (IsPlain(cell)) candidates.push_back(cell);
    if (candidates.empty()) return nullptr;
    return candidates[static_cast<size_t>(AWBoardRandom(static_cast<int>(candidates.size())))];
}

// Fills out with up to n different plain cells at rest. The candidates go into a member list, so
// repeated calls reuse its storage.
void AWBoard::GetNormalItemBoards(int n, std::vector<AWCell*>& out) const {
    std::vector<AWCell*>& candidates = m_PlainCandidates;
    candidates.clear();
    for (AWCell* cell : m_Cells)
        if (IsPlain(cell) && !cell->m_ItemBrusting && !cell->m_DropAnim) candidates.push_back(cell);
    out.clear();
    // A cell drawn twice is drawn again. The second condition ends the loop when the candidates
    // run out: with n = 5 and 3 candidates, out gets 3 cells.
    while (static_cast<int>(out.size()) < n && out.size() < candidates.size()) {
        AWCell* cell = candidates[static_cast<size_t>(AWBoardRandom(static_cast<int>(candidates.size())))];
        if (std::find(out.begin(), out.end(), cell) == out.end()) out.push_back(cell);
    }
}

// After a short delay puts a special piece on the cell and marks it for the match check. The cell
// pointer is used when the delay ends, so the cell has to live until then.
void AWBoard::Co_CreateSpecailItem(AWCell* cell, BlockType type, ColorType color,
                                   std::function<void()> done) {
    if (!cell) return;
    runAction(eng::Sequence::create(eng::DelayTime::create(kSpecialDelay),
                                    eng::CallFunc::create([this, cell, type, color, done] {
                                        AWPlayBoardEffect("tm");
                                        cell->GenItem(false, type, color, 0, false, false, false, false, 0);
                                        cell->m_MatchCheck = true;
                                        // The count is read when the action runs, not when it was
                                        // queued. With any value other than 1 or 2 done is not
                                        // called, so a caller cannot rely on it in general.
                                        if ((m_ContinueBonusCnt == 1 || m_ContinueBonusCnt == 2) && done)
                                            done();
                                    })));
}

// The points are added before the screen is looked at, so they count without one, and the total
// shown already includes them. A null cell skips just the floating text.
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
        // The sound is chosen before the combo grows: a combo of 1 plays combo1, and 4 or more
        // stays at combo4.
        AWPlayBoardEffect(kSounds[std::clamp(m_Combo, 1, 4) - 1]);
    }
    if (m_MatchState == MatchState::Playing) ++m_Combo;
}

// Counts matches since the board last rested and returns whether the cascade may go on. Exactly
// kMaxCascadeMatches calls pass; the next one ends bonus time or loses the stage.
bool AWBoard::CascadeMatched() {
    if (m_bCascadeEnded) return false;
    if (++m_CascadeMatches <= kMaxCascadeMatches) return true;
    // Set before the step changes below, so that further calls return at the top and neither log
    // nor change the step again.
    m_bCascadeEnded = true;
    const bool bonus = m_MatchState == MatchState::BonusTime;
    eng::logError(
        "stage %d board %d: the cascade found lines in %d frames without settling; %s", m_StageNo,
        m_BoardIndex, kMaxCascadeMatches,
        bonus ? "bonus time ends here" : "the stage is lost (are fewer than three colours in play?)");
    if (bonus) {
        SetStep(StepType::Clear);
        return false;
    }
    // The reason has to be in place before SetStep, which plays the fail step within the call.
    if (m_Mission) m_Mission->MissionFailReason = AWMission::kFailCascade;
    SetStep(StepType::Fail);
    return false;
}

// Shows the combo reached and starts the count again at 1. From 1, three ComboPlus calls while
// playing reach 4, the lowest combo with a text.
void AWBoard::ComboText() {
    m_bComboTextShow = false;
    if (m_MatchState == MatchState::Playing && m_Combo >= 4) {
        if (m_UIGame) m_UIGame->ComboText(m_Combo);
        m_bComboTextShow = true;
    }
    m_Combo = 1;
}
