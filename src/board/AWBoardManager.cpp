/*
 * Runs a stage from its table records to play on its boards. Chage_Stage picks the music, forgets
 * the old boards and calls BuildGame, which loads and checks the records, creates and places the
 * boards and wires the goal display. The boards hang on one play layer, and the camera is that
 * layer moving: each board's divide info holds the layer position that brings it into view, so
 * m_Boards and m_DivideInfos must keep matching indices. The opening ends in StartFirstBoard;
 * later NextPlay_Divide pans on and SetPlayBoard hands over play. A stage that cannot be built
 * ends in LeaveToMap.
 */
#include "board/AWBoardManager.h"

#include <algorithm>

#include "board/AWBoardUtil.h"

#include "app/AWGameManager.h"
#include "base/List.h"
#include "board/AWAutoPlay.h"
#include "board/AWBoard.h"
#include "board/AWMission.h"
#include "board/AWMissionSystem.h"
#include "board/AWStageStock.h"
#include "board/AWStageSupport.h"
#include "effects/AWParticleManager.h"
#include "eng/actions/CompositeActions.h"
#include "eng/actions/Ease.h"
#include "eng/actions/InstantActions.h"
#include "eng/actions/IntervalActions.h"
#include "eng/base/Log.h"
#include "eng/core/Engine.h"
#include "eng/core/Layer.h"
#include "eng/render/Sprite.h"
#include "pieces/AWAbilityManager.h"
#include "services/AWSoundManager.h"
#include "services/AWSpriteSystem.h"
#include "services/RandomSeed.h"
#include "tables/AWCSVSystem.h"
#include "tables/AWTableManager.h"
#include "tables/AWTableStage.h"
#include "tables/GameData.h"
#include "ui/AWPopupSystem.h"
#include "ui/AWUIGame.h"
#include "ui/AWUISystem.h"

namespace {

// The interstitial pacing: stage range, counts to reach, and whether clears
// and failures count in that range.
constexpr AWBoardManager::stIntersAds kPacing[] = {
    {1, 5, 0, 0, false, false}, {6, 19, 4, 0, true, false},   {20, 39, 3, 5, true, true},
    {40, 99, 2, 4, true, true}, {100, 299, 2, 3, true, true}, {300, 3000, 1, 2, true, true},
};

// A stage has one to four boards.
constexpr int kMaxBoards = 4;

// Booster stock entries 3, 4 and 5 hold the bomb, Line_C and rainbow boosters.
constexpr int kBoostStockSlot = 3;

// From stage 30 on, the main map's music is drawn: track 0 below 30 of 100, 2 below 50, else 4.
constexpr int kRandomMusicFromStage = 30;

}  // namespace

AWBoardManager* AWBoardManager::m_pInstance = nullptr;

AWBoardManager* AWBoardManager::create() { return eng::initAndAutorelease(new AWBoardManager()); }

AWBoardManager* AWBoardManager::create_mgr() {
    m_pInstance = create();
    return m_pInstance;
}

void AWBoardManager::release() {
    delete m_pInstance;
    m_pInstance = nullptr;
}

// Frees what the manager owns by raw pointer: the divide infos, the pacing rows and its reference
// on the background sprite. The instance pointer is cleared only if it still names this object, so
// another manager's entry survives.
AWBoardManager::~AWBoardManager() {
    DeleteDivideInfos();
    for (stIntersAds* row : m_IntersAds)
        delete row;
    m_IntersAds.clear();
    if (m_Background) m_Background->release();
    if (m_pInstance == this) m_pInstance = nullptr;
}

bool AWBoardManager::init() { return eng::Node::init(); }

void AWBoardManager::Start() {
    m_StageMode = eCurrentStage_Mode::Main;
    m_BoardScale = 1.0f;
    setAnchorPoint({0.f, 0.f});
    setPosition(0.f, 0.f);

    eng::Layer* layer = eng::Layer::create();
    m_BackgroundName = kBackgroundName;
    if (eng::Sprite* background =
            AWSpriteSystem::Instance()->CreateSprite(m_BackgroundName, kBackgroundFolder)) {
        // Retained apart from the layer that shows it, so m_Background stays valid after Clear has
        // removed every child; the destructor gives this reference back.
        eng::setRetained(m_Background, background);
        const eng::Size visible = eng::Engine::instance().getView().getVisibleSize();
        background->setAnchorPoint({0.5f, 0.5f});
        background->setPosition(visible.width / 2.f, visible.height / 2.f);
        background->setScale(2.f);
        background->setVisible(true);
        layer->addChild(background);
    }
    m_BackgroundLayer = layer;
    addChild(layer);

    for (const stIntersAds& row : kPacing)
        m_IntersAds.push_back(new stIntersAds(row));
    // The source asks Instance() at each call instead of capturing this, so after release() the
    // history gets an empty list and not a dead pointer.
    AWHistory::Instance()->SetGoalsLeftSource([] {
        const AWBoardManager* boards = Instance();
        return boards ? boards->GoalsLeft() : AWHistory::GoalsLeft{};
    });
}

AWHistory::GoalsLeft AWBoardManager::GoalsLeft() const {
    AWHistory::GoalsLeft left;
    // Every board gets a row, also a null one or one without a mission, whose counts stay zero;
    // row i therefore stands for m_Boards[i]. Kinds are read from 1, so entry 0 of each row is
    // zero.
    for (const AWBoard* board : m_Boards) {
        auto& counts = left.emplace_back();
        counts.fill(0);
        if (!board || !board->m_Mission) continue;
        for (int kind = 1; kind < AWHistory::kMissionKindCount; ++kind)
            counts[static_cast<size_t>(kind)] =
                board->m_Mission->GetMissionLeftCntEx(static_cast<MissionKind>(kind));
    }
    return left;
}

void AWBoardManager::DeleteDivideInfos() {
    for (sDivideInfo* info : m_DivideInfos)
        delete info;
    m_DivideInfos.clear();
}

// The layer goes with its boards: a forgotten empty layer left attached would
// pile up one node per stage played.
void AWBoardManager::DropPlayLayer() {
    if (!m_PlayLayer) return;
    m_PlayLayer->removeAllChildren();
    removeChild(m_PlayLayer, true);
    m_PlayLayer = nullptr;
    // A pan cut off with its layer never reaches the step that lowers this flag, and a flag left
    // up would make NextPlay_Divide ignore the next stage's boards.
    m_bCameraMoving = false;
}

void AWBoardManager::Clear() {
    AWParticleManager::Instance()->NullLink();
    DeleteDivideInfos();
    for (stIntersAds* row : m_IntersAds)
        delete row;
    m_IntersAds.clear();
    DropPlayLayer();
    removeAllChildren();
    // removeAllChildren has just taken the layer away, so the pointer must not outlive it.
    // m_Background keeps its own reference.
    m_BackgroundLayer = nullptr;
}

void AWBoardManager::Open() { setVisible(true); }

// Goal icons still flying must not land on boards that are about to go.
void AWBoardManager::ForgetBoardsOnScreen() {
    if (!m_UIGame) return;
    m_UIGame->CancelGoalFlights();
    m_UIGame->m_pCurBoard = nullptr;
    m_UIGame->m_pFirstBoard = nullptr;
}

// Takes down the stage only: the background layer, the pacing table, m_StageNo and m_StageMode
// stay, so a later Chage_Stage or Retry_Stage has what it needs.
void AWBoardManager::Close() {
    ForgetBoardsOnScreen();
    setVisible(false);
    DeleteDivideInfos();
    DropPlayLayer();
    // The frame update runs until the map is shown; it must not reach the boards just dropped.
    m_Boards.clear();
    m_CurBoard = m_FirstBoard = nullptr;
    AWParticleManager::Instance()->NullLink();
}

void AWBoardManager::Chage_Stage(int stage, eCurrentStage_Mode mode) {
    // Stage and mode are stored before StartPlayBGM, which chooses the track from both.
    m_StageNo = stage;
    m_StageMode = mode;
    StartPlayBGM();
    if (m_StageNo > 0) {
        ForgetBoardsOnScreen();
        // The list does not own the boards; they live on the play layer, which BuildGame removes.
        // Emptying the list and m_CurBoard first keeps Update and the goal hooks away from them,
        // and BuildGame appends to the list without clearing it.
        m_Boards.clear();
        m_CurBoard = nullptr;
    }
    BuildGame(stage);
    // Nothing to play: back to the stage map.
    if (!m_strBuildError.empty()) LeaveToMap();
}

void AWBoardManager::LeaveToMap() {
    Close();
    if (AWGameManager* game = AWGameManager::Instance()) {
        // The manager can be called while it is not attached to the game manager, so it detaches
        // only when that really is its parent.
        if (getParent() == game) game->removeChild(this, true);
        game->Chage_Scene(UIState::MainMenu, 0);
    }
}

void AWBoardManager::Retry_Stage() { Chage_Stage(m_StageNo, m_StageMode); }

// Tries the stage after the current one and restores m_StageNo whenever that fails, since
// Chage_Stage has already stored the new number. Failure has two forms: the end of the set, which
// raises m_bStageSetEnd, and a stage that exists but was refused, which does not.
bool AWBoardManager::Next_Stage() {
    m_bStageSetEnd = false;
    const int current = m_StageNo;
    const int next = current + 1;
    const int mode = static_cast<int>(m_StageMode);
    // The last stage of a set is its base plus its count, inclusive: with base 0 and 100 stages,
    // going on from 99 passes and going on from 100 does not. The mode is range-checked first
    // because it indexes m_nStageCount.
    const bool inSet =
        mode >= 0 && mode < AWGameDefine::kStageModeCount &&
        next <= AWGameDefine::StageBase(m_StageMode) + AWGameDefine::Instance()->m_nStageCount[mode];
    if (inSet) {
        // A missing record is found only after the old boards are gone, as for any stage.
        Chage_Stage(next, m_StageMode);
        if (m_strBuildError.empty()) return true;
        m_StageNo = current;
        // A stage this build refuses is not the end of its set.
        if (!m_bRecordMissing) return false;
    } else {
        LeaveToMap();
    }
    eng::log("stage %d: no further stage in this set", current);
    m_StageNo = current;
    m_bStageSetEnd = true;
    return false;
}

void AWBoardManager::StartPlayBGM() {
    const AWGameManager* manager = AWGameManager::Instance();
    // Music starts only with the game data loaded and its setting at exactly 1; otherwise whatever
    // plays now is left alone.
    if (!manager || !manager->m_pGameData || manager->m_pGameData->m_nBgmOn != 1) return;
    AWSoundManager* sound = AWSoundManager::Instance();
    switch (m_StageMode) {
        case eCurrentStage_Mode::Side1:
        case eCurrentStage_Mode::Side3:
            sound->PlayBGM(eBGM_Play2, false);
            return;
        case eCurrentStage_Mode::Side2:
        case eCurrentStage_Mode::Side4:
            sound->PlayBGM(eBGM_Play4, false);
            return;
        case eCurrentStage_Mode::Side5:
            sound->PlayBGM(eBGM_Play3, false);
            return;
        case eCurrentStage_Mode::Main:
            break;
        default:
            return;
    }
    // Below stage 30 the main map keeps this one track. From 30 on a draw decides: 12 gives
    // eBGM_Play1, 45 gives eBGM_Play3 and 70 leaves eBGM_Play5.
    eBGMSoundType track = eBGM_Play5;
    if (m_StageNo >= kRandomMusicFromStage) {
        const int r = Random_Int(0, 100);
        track = r < 30 ? eBGM_Play1 : r < 50 ? eBGM_Play3 : eBGM_Play5;
    }
    if (sound->m_eBGMType != track) sound->StopBGM();
    sound->PlayBGM(track, false);
}

void AWBoardManager::BuildGame(int stage) {
    ++m_nBuildCount;
    // The seed is the stage number, so each build of a stage, a retry included, sets the same seed
    // before its boards are made.
    RandomSeed::setSeed(stage);
    List<AWCSVSystem::stTutorial*> steps;
    AWCSVSystem::Instance()->GetTutorial(steps, stage);
    m_bTutorial = !steps.empty();

    // A retry or a move to the next stage arrives with the old play layer still attached. The
    // particle manager's link into a board's field is cut before that layer goes.
    if (m_PlayLayer) {
        AWParticleManager::Instance()->NullLink();
        removeChild(m_PlayLayer, true);
        m_PlayLayer = nullptr;
        m_bCameraMoving = false;
    }
    eng::Node* playLayer = eng::Node::create();
    playLayer->setAnchorPoint({0.5f, 0.5f});
    playLayer->setPosition(0.f, 0.f);
    playLayer->setVisible(true);
    m_PlayLayer = playLayer;
    addChild(playLayer);

    m_PlayIndex = 0;
    m_Score = 0;
    m_FailCnt = 0;
    // m_FailCnt starts over with each build, but m_AdFailCnt only when the stage number changes,
    // so retries of one stage keep adding to it.
    if (stage != m_LastStageNo) {
        m_LastStageNo = stage;
        m_AdFailCnt = 0;
    }
    m_Star = 1;
    DeleteDivideInfos();

    if (AWUISystem* screens = AWUISystem::Instance()) {
        screens->m_bLeaveGame = false;
        m_UIGame = dynamic_cast<AWUIGame*>(screens->GetHandle(UIState::Game));
    }
    m_FirstBoard = nullptr;
    AWMissionSystem::Instance()->Clear();
    const std::vector<AWTableStage*> records = LoadBoards(stage);
    for (size_t i = 0; i < records.size(); ++i) {
        AWBoard* board = AWBoard::create_mgr();
        // A board that could not be created is left out of both m_Boards and m_DivideInfos, which
        // keeps their indices in step.
        if (!board) continue;
        if (i == 0) {
            m_CurBoard = m_FirstBoard = board;
            if (m_UIGame) m_UIGame->m_pFirstBoard = board;
        }
        board->m_FirstBoard = m_FirstBoard;
        m_Boards.push_back(board);
        board->Build(records[i], stage, static_cast<int>(i));
        board->setLocalZOrder(1);
        m_PlayLayer->addChild(board);
        m_DivideInfos.push_back(
            new sDivideInfo{records[i]->divide_index, records[i]->divide_dir, {0.f, 0.f}});
    }
    // Placing needs both lists complete, and StartPlayCamera below reads the offsets worked out
    // here.
    PlaceBoards();
    AWGrowPoolsForStage(m_Boards);
    if (m_UIGame) {
        m_UIGame->setTouchEnabled_Buttons(true);
        m_UIGame->m_pCurBoard = m_CurBoard;
        // The goal hooks and the current board are in place before the screen starts.
        WireGoalHooks();
        m_UIGame->Start();
    }
    // A refused stage leaves m_Boards empty, so no camera runs; Chage_Stage then sees
    // m_strBuildError and goes back to the map.
    if (!m_Boards.empty()) StartPlayCamera();
    if (AWAutoPlay* autoPlay = AWAutoPlay::Instance(); autoPlay->m_bAutoPlay) ++autoPlay->m_nPlayCount;
}

eng::FiniteTimeAction* AWBoardManager::PanTo(const eng::Vec2& target, float seconds) {
    return eng::EaseQuadInOut::create(eng::MoveTo::create(seconds, target));
}

// Plays the steps on the play layer with m_bCameraMoving up for the whole run. The flag drops
// before arrived is called, so whatever the arrival starts, even another pan, finds the camera at
// rest.
void AWBoardManager::RunPan(std::vector<eng::FiniteTimeAction*> steps, std::function<void()> arrived) {
    m_bCameraMoving = true;
    steps.push_back(eng::CallFunc::create([this, arrived = std::move(arrived)] {
        m_bCameraMoving = false;
        arrived();
    }));
    m_PlayLayer->runAction(eng::Sequence::createWithVector(steps));
}

void AWBoardManager::StartPlayCamera() {
    if (m_Boards.size() < 2 || m_DivideInfos.size() < m_Boards.size()) {
        StartFirstBoard();
        return;
    }
    const int last = static_cast<int>(m_Boards.size()) - 1;
    const eng::Vec2 offset = m_DivideInfos[static_cast<size_t>(last)]->offset;
    // The layer already stands at the target of the first leg, so that leg shows no movement and
    // serves as the rest on the last board. With three boards the opening takes 0.8 + 0.5 + 0.5 =
    // 1.8 seconds.
    m_PlayLayer->setPosition(offset);
    MoveCamera(last, kOpeningRest, offset);
}

// The legs back to board 0 run as one sequence: chained actions would each start a frame late.
void AWBoardManager::MoveCamera(int index, float seconds, const eng::Vec2& target) {
    std::vector<eng::FiniteTimeAction*> steps{PanTo(target, seconds)};
    for (int i = index - 1; i >= 0; --i)
        steps.push_back(PanTo(m_DivideInfos[static_cast<size_t>(i)]->offset, kPanTime));
    RunPan(std::move(steps), [this] { StartFirstBoard(); });
}

// Play is handed over on arrival, not at the start of the pan. An index without a divide info does
// nothing.
void AWBoardManager::MoveCamera(int index) {
    if (index < 0 || index >= static_cast<int>(m_DivideInfos.size())) return;
    RunPan({PanTo(m_DivideInfos[static_cast<size_t>(index)]->offset, kPanTime)}, [this, index] {
        SetPlayBoard(index);
        BuildBoostItem();
    });
}

// The one place where m_CurBoard changes hands during play. The ability manager, the game screen
// and the particle link all hold the current board or its field, so they are moved together with
// it. The index is not checked here; callers must pass a valid one.
void AWBoardManager::MakeCurrent(int index) {
    m_CurBoard = m_Boards[static_cast<size_t>(index)];
    // The board coming into play shows its own masks; a board left keeps its own.
    m_CurBoard->Change_SubStage(true);
    if (AWAbilityManager* abilities = AWAbilityManager::Instance()) abilities->SetHandle(m_CurBoard);
    if (m_UIGame) m_UIGame->m_pCurBoard = m_CurBoard;
    m_CurBoard->SetActive_Touch(true);
    m_CurBoard->SetMatchState(MatchState::Playing);
    AWParticleManager::Instance()->SetLink_LineMesh(m_CurBoard->m_GameField);
}

void AWBoardManager::StartFirstBoard() {
    if (!m_CurBoard) return;
    MakeCurrent(0);
    BuildBoostItem();
    // The goals popup calls StartGamePlay once its dim background has faded; without it play starts now.
    AWPopupSystem* popups = AWPopupSystem::Instance();
    if (popups && popups->Get(PopupType::InMission))
        popups->Open(PopupType::InMission, 0);
    else
        StartGamePlay();
}

void AWBoardManager::SetPlayBoard(int index) {
    if (!m_CurBoard || index < 0 || index >= static_cast<int>(m_Boards.size())) return;
    // The board being left stops taking touches before m_CurBoard moves on, as afterwards nothing
    // here points to it. At index 0 there is no earlier board to switch off.
    if (index > 0) m_CurBoard->SetActive_Touch(false);
    MakeCurrent(index);
}

void AWBoardManager::BuildBoostItem() {
    GameData* data = AWGameManager::Instance() ? AWGameManager::Instance()->m_pGameData : nullptr;
    bool picked = false;
    for (int i = 0; i < 3; ++i) {
        if (!m_bBoostItem[i]) continue;
        picked = true;
        // The pick is used up before the attempt, so a booster that cannot be placed is not tried
        // again on the next board. This method runs at each board's arrival, and later calls find
        // nothing unless a new pick was made.
        m_bBoostItem[i] = false;
        if (!m_CurBoard || !m_CurBoard->CreateBoostItem(i) || !data) continue;
        const size_t slot = static_cast<size_t>(kBoostStockSlot + i);
        // Booster i sits in stock entry 3 + i, so pick 2 takes from entry 5. The size and count
        // checks keep a short list or an empty stock from being read past its end or going below
        // zero.
        if (slot < data->m_vecItem.size() && data->m_vecItem[slot] > 0) --data->m_vecItem[slot];
    }
    // Runs once after the loop when anything was picked, even if no booster found a place.
    if (picked && data) data->ApplyItem();
}

// Stage 25 falls in the 20 to 39 row: 3 clears, 5 failures, both counted. Stage 0 or 3001 lies
// outside the table and gives null, as does any stage once Clear has emptied the rows.
const AWBoardManager::stIntersAds* AWBoardManager::GetIntersAds(int stage) const {
    const stIntersAds* found = nullptr;
    for (const stIntersAds* row : m_IntersAds)
        if (stage >= row->nStageFrom && stage <= row->nStageTo) found = row;
    return found;
}

void AWBoardManager::StartGamePlay() {
    // A prize won on the stage-failed popup arrives at the start of the retry, once.
    if (m_bOpenBomulBox) {
        m_bOpenBomulBox = false;
        if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->Open(PopupType::BomulBox, 0);
    }
    // A second call replaces a check still pending from the first, so two never run side by side.
    if (!m_StartKey.empty()) unschedule(m_StartKey);
    m_StartKey = AWScheduleKey("sch_bms_");
    schedule(
        [this](float) {
            AWBoard* board = m_CurBoard;
            // Without a built board the check stays scheduled and looks again at the next tick.
            if (!board || !board->m_bBuilt) return;
            // The board started matching at the opening; it starts again only once it waits,
            // so that a shuffle under way is not cut short, and never once the stage has ended.
            const bool ended = board->m_MatchState == MatchState::BonusTime ||
                               board->m_MatchState == MatchState::Clear ||
                               board->m_MatchState == MatchState::Over;
            if (!ended && !(board->m_MatchState == MatchState::Playing && board->IsStepWait_NoSwitch()))
                return;
            if (!ended) {
                board->StartMatchState();
                board->SetMatchState(MatchState::Playing);
                board->Play();
            }
            // Lowered for an ended stage too, so the check finishes there without restarting the
            // match.
            board->m_bBuilt = false;
            // The key is copied and the member cleared first, so a later StartGamePlay does not
            // try to remove an entry already gone. Unscheduling comes last, so the callback uses
            // none of its captures after its own removal.
            const std::string key = m_StartKey;
            m_StartKey.clear();
            unschedule(key);
        },
        m_StartKey);
}

// Reads board 0's record and follows the chain while each record names a direction of 2 or more,
// up to four boards. One missing or refused record empties the whole result.
std::vector<AWTableStage*> AWBoardManager::LoadBoards(int stage) {
    m_strBuildError.clear();
    m_bRecordMissing = false;
    AWTableManager* tables = AWTableManager::Instance();
    std::vector<AWTableStage*> records;
    for (int i = 0; i < kMaxBoards; ++i) {
        AWTableStage* record = i == 0 ? tables->LoadStage(stage, 0) : tables->LoadStage_Sub(stage, i, 0);
        if (!record) {
            // Only a missing record for board 0 counts as a missing stage. If a later board's
            // record is absent, the stage is still refused, but Next_Stage does not take it for
            // the end of the set.
            m_bRecordMissing = i == 0;
            // For stage 12 the name is 12 for board 0 and 12_1 for board 1.
            const std::string file = std::to_string(stage) + (i == 0 ? "" : "_" + std::to_string(i));
            m_strBuildError = "stage " + std::to_string(stage) + ": no stage record (" +
                              AWTableManager::Path_Stage + file + ".stg is missing or unreadable)";
            break;
        }
        records.push_back(record);
        if (record->divide_dir < 2) break;
    }
    // A stage is refused whole, before any of its boards exists.
    for (size_t i = 0; i < records.size() && m_strBuildError.empty(); ++i)
        m_strBuildError = AWStageRefusal(*records[i], stage, static_cast<int>(i));
    if (m_strBuildError.empty()) return records;
    eng::logError("%s", m_strBuildError.c_str());
    return {};
}

// Walks the chain, using the direction stored with the board before to place the next. h and v
// count whole steps from board 0 and shift the board; offset is the opposite shift, applied to the
// layer to bring that board into view. With directions 2 then 4, board 1 goes up one width and has
// offset (0, -width); board 2 goes up and left one width and has offset (width, -width).
void AWBoardManager::PlaceBoards() {
    // The design width is the step in both directions, vertical as well as horizontal.
    const float width = static_cast<float>(AWGameDefine::Instance()->m_nDesignWidth);
    int h = 0, v = 0;
    for (size_t k = 1; k < m_Boards.size() && k < m_DivideInfos.size(); ++k) {
        const sDivideInfo& before = *m_DivideInfos[k - 1];
        const eng::Vec2 prev = before.offset;
        eng::Vec2 offset{0.f, 0.f};
        bool moved = true;
        switch (before.nDivideDir) {
            case 2:
                ++v;
                offset = {prev.x, prev.y - width};
                break;
            case 3:
                --v;
                offset = {prev.x, prev.y + width};
                break;
            case 4:
                --h;
                offset = {prev.x + width, prev.y};
                break;
            case 5:
                ++h;
                offset = {prev.x - width, prev.y};
                break;
            case 1:
                offset = prev;
                moved = false;
                break;
            default:
                moved = false;
                break;
        }
        AWBoard* board = m_Boards[k];
        // Added to the position the board already has, so its own placement inside its cell is
        // kept.
        if (moved)
            board->setPosition(board->getPosition() +
                               eng::Vec2{width * static_cast<float>(h), width * static_cast<float>(v)});
        m_DivideInfos[k]->offset = offset;
    }
}

void AWBoardManager::NextPlay_Divide(AWBoard* from) {
    // A board's mission step can decide again while the pan is under way; it moves play on once.
    if (!from || from != m_CurBoard || m_bCameraMoving) return;
    // With two boards the first call pans to board 1; the next raises the index to 2, which is no
    // board, and nothing moves.
    ++m_PlayIndex;
    if (m_PlayIndex < static_cast<int>(m_Boards.size())) MoveCamera(m_PlayIndex);
}

void AWBoardManager::WireGoalHooks() {
    if (!m_UIGame) return;
    AWUIGame::GoalHooks& hooks = m_UIGame->m_GoalHooks;
    hooks.goals = [] { return &AWMissionSystem::Instance()->m_Missions; };
    hooks.startPercent = [] { AWMissionSystem::Instance()->Start_PercentMission(); };
    // The screen hands over the board in play; one that left the stage takes nothing.
    hooks.landed = [this](AWBoard* board, int slot) {
        if (!board || board->m_Mission == nullptr) return;
        // Looked up by address in m_Boards, which is emptied on each stage change, so a late
        // landing reaches only a board of the present stage.
        if (std::find(m_Boards.begin(), m_Boards.end(), board) == m_Boards.end()) return;
        board->m_Mission->MissionApply_BindCall(slot);
    };
}

void AWBoardManager::Update(float dt) {
    if (!m_CurBoard) return;
    // Only the current board is advanced; the others stand still until MakeCurrent picks them.
    // Particles are also updated only while there is a current board.
    m_CurBoard->Update(dt);
    AWParticleManager::Instance()->Update(dt);
}

void AWBoardManager::Event_HomeKey() {
    if (m_CurBoard) m_CurBoard->Event_HomeKey();
}

void AWBoardManager::TutorialCheck() {
    if (m_CurBoard) m_CurBoard->TutorialCheck();
}

void AWBoardManager::CheckWarning_PathAnimaton() {
    if (m_CurBoard) m_CurBoard->CheckWarning_PathAnimaton();
}

bool AWBoardManager::IsTutorial_Stage() const { return m_CurBoard && m_CurBoard->IsTutorial_Stage(); }

void AWBoardManager::SetPause(bool pause) { RecursivePause(this, pause); }

void AWBoardManager::RecursivePause(eng::Node* node, bool pause) {
    if (node) node->pauseTree(pause);
}

float AWBoardManager::GetEffectVolume() const {
    return m_StageMode != eCurrentStage_Mode::Main ? kSideSetVolume : 1.0f;
}
