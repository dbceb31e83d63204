#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/List.h"
#include "board/AWBoardDefine.h"
#include "eng/core/Layer.h"
#include "tables/AWCSVSystem.h"
#include "tables/AWCommon.h"

namespace eng {
class Event;
class EventListenerTouchOneByOne;
class Touch;
}  // namespace eng

class AWBaseStep;
class AWBlock;
class AWBlockManager;
class AWBoardManager;
class AWBorder;
class AWCell;
class AWGameManager;
class AWMaskManager;
class AWMission;
class AWPanel;
class AWPanelManager;
class AWStoneUnderLayer;
class AWTableStage;
class AWUIGame;
enum class PopupType : int;

// One 9 x 9 board of a stage: its cells, panels and pieces, the difficulty
// that chose its colours and move limit, its masks and outline.
class AWBoard : public eng::Layer {
public:
    static constexpr int kSide = 9;
    static constexpr int kCells = kSide * kSide;

    static AWBoard* create();
    static AWBoard* create_mgr() { return create(); }
    ~AWBoard() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;

    // The build, in its order; a board is built once.
    void Build(AWTableStage* stage, int stageNo, int boardIndex);
    void BoardCreate();
    void StepInit();
    void StepInit(StepType type);
    // Colour weights of this board from own, the move limit into first's record.
    void StageSetting(AWTableStage* first, AWTableStage* own);
    // The same with the level editor's difficulty.
    void StageSetting_Editor(AWTableStage* first, AWTableStage* own);
    void BoardSetting(AWTableStage* stage);
    void PanelSetting(AWTableStage* stage);
    void StoneSetting(AWTableStage* stage);
    void BoardPosionSetting();
    void ConveyerBeltAddSetting();
    void DropStartSetting();
    // The record's pieces on every empty cell that may hold one.
    void GenerateNewItems(AWTableStage* stage, bool unused);
    void SpecialPanelDestory();
    void Change_SubStage(bool visible);
    void Clear();

    // The cell at column x, row y; null off the board.
    AWCell* GetBoard(int x, int y) const;
    // A panel of the board came or went or a cell turned its gravity: what the cells keep for the
    // refill is worked out again (AWCell's drop facts).
    void PanelsChanged() { ++m_PanelEpoch; }
    uint64_t PanelEpoch() const { return m_PanelEpoch; }

    // A colour in play by the stage's weights (uniform in bonus time); with
    // except set, one of the others, or except itself when no other is left.
    ColorType DrawColor(ColorType except) const;

    // Play -------------------------------------------------------------------------
    void SetStep(StepType type);
    void SetMatchState(MatchState state);
    void Update(float dt);
    // The first pieces and the repair of ready-made lines.
    void Co_RegenMatches(AWTableStage* stage, bool unused);
    // One repair pass over the game-coloured pieces; true when it changed one.
    bool MatchsCheckAndChange(AWTableStage* stage);
    void MatchBrust(const std::vector<AWCell*>& cells);
    // Sizes the board's work lists (hints, runs, the hint markers) for every cell, so that play
    // never grows them; the stage build calls it.
    void ReserveWorkLists();
    AWCell* GetNormalItemBoard() const;
    // A cell GetNormalItemBoard could give: a normal piece whose panels allow an item.
    bool IsNormalItemCell(const AWCell* cell) const;
    // n distinct plain pieces that are neither bursting nor receiving a fall, drawn at random (fewer
    // when fewer stand), into out.
    void GetNormalItemBoards(int n, std::vector<AWCell*>& out) const;
    void Co_CreateSpecailItem(AWCell* cell, BlockType type, ColorType color, std::function<void()> done);
    void ScoreTextShow(int points, AWCell* cell, ColorType color);
    void ComboPlus(bool sound);
    void ComboText();
    // Matching frames a cascade may have before it counts as one that never settles.
    static constexpr int kMaxCascadeMatches = 500;
    // Counts a frame of the cascade that found lines. False once the cascade has gone on too long
    // to be settling: the board has then ended it (lost in play, finished in bonus time) and said why.
    bool CascadeMatched();
    // A new cascade starts: bonus time burst its next special.
    void CascadeStarts() { m_CascadeMatches = 0; }
    bool CascadeEnded() const { return m_bCascadeEnded; }
    // No cell bursts, has panel bursts in flight or receives a falling piece.
    bool IsBoardStill() const;
    // Moves left on the stage (kept on the first board's record).
    int MovesLeft() const;

    // Move search, hints and shuffling (AWBoardSearch.cpp) ------------------------------
    // True when the board has no move and must be shuffled.
    bool ShufflingCheck();
    // The animated shuffle of MatchState 2; the silent one run once a board is built.
    void Co_Shuffling();
    void start_Shuffling();
    void HintOffer();
    void HintInit();
    // The automatic player's share of the board's frame.
    void Update_AutoPlay(float dt);
    // A colour in play, by weight, that makes no line on cell and is neither except nor also; None
    // when every colour is ruled out (drawing until one fits would never end).
    ColorType DrawColorWithoutLine(const AWCell* cell, ColorType except,
                                   ColorType also = ColorType::None) const;

    // Move search, hints, shuffles and the automatic swaps (AWBoardSearch.cpp,
    // AWBoardHint.cpp, AWBoardShuffle.cpp) -------------------------------------------
    // back is the direction from target to the cell the moving piece comes from.
    bool IsPossibleMatch(AWCell* target, ColorType color, SQR_DIR back);
    std::vector<AWCell*> GetPossibleMatch(AWCell* target, ColorType color, SQR_DIR back);
    bool IsPossibleCombin(AWCell* a, AWCell* b);
    std::vector<AWCell*> GetCanSwitching(AWCell* cell);
    std::vector<AWCell*> GetHintBoard();
    // GetHintBoard without the copy: fills m_HintCells, true when a move was found.
    bool FindHint();
    // GetPossibleMatch into m_MatchRowList and m_MatchColList; true when either holds a run.
    bool PossibleMatchRuns(AWCell* target, ColorType color, SQR_DIR back);
    std::vector<AWCell*> GetPossibleMatchHint();
    void Co_StopHint_schedule(float dt);
    void Co_StopHint();
    void Force_StopHint_schedule();
    void Update_HintGlobalZorder(bool raise);
    void Shuffling();
    std::vector<AWCell*> GetHintBoard_ex();
    void SwitchBlock_AutoPlay();
    // Tutorial steps remain to be shown: hints and shuffles wait for them.
    bool IsTutorialPending() const;
    // One recolouring pass over the ordinary pieces; then a move check. True when a move exists.
    bool ShufflePass();
    std::string m_HintWatchKey;

    // Drop-path display (AWDropPath.cpp) ------------------------------------------------
    void Build_PathAnimaton();
    void Recursive_PathAnimaton(AWCell* cell);
    void RecursiveSide_PathAnimaton(AWCell* cell);
    void Play_PathAnimaton();
    void Stop_PathAnimaton() {}
    void CheckWarning_PathAnimaton();
    void Reset_ExitMonCell();

    // Bonus time (AWBoardBonus.cpp) -----------------------------------------------------
    void Co_BonusTime();
    // Set when bonus time has ended, where the result popup opens.
    bool m_bBonusTimeDone = false;
    void Co_BonusTime_run();
    void CreateBonusItem(AWCell* cell, bool flag);
    void CreateBonusItem_BindCall(AWCell* cell);
    // Bursts every special piece, one per 0.15 s, then runs done once the board is in the clear step.
    void Co_AllBrustSpecialPiece(std::function<void()> done);
    AWCell* GetSpecialItem() const;
    void Co_BonusTime_run_BindCall();
    // A bought continue's bomb (count 1) or bomb and rainbow (count 2) on distinct plain
    // pieces; done runs once, after the last piece, or at once when none can be placed.
    void Continue_BonusItem(int count, std::function<void()> done);
    void Co_Continue_BonusItem(int count, std::function<void()> done);
    // A retry booster (0 bomb, 1 Line_C, 2 rainbow) on a plain piece; false when none was placed.
    bool CreateBoostItem(int kind);
    // Cells a bonus shot is flying to: later shots choose other pieces.
    std::vector<AWCell*> m_BonusTargets;
    // Starts one shot: the plain piece it flies to, or null when none is left.
    AWCell* BonusShot();
    // The trail a shot draws from the moves counter, pooled (ETC sub-type kEtcBonusStreak); at most
    // kBonusStreaks are in use at once, shots leaving one flight apart and each trail fading over two.
    static constexpr int kBonusStreaks = 3;
    void BonusShotLanded(AWCell* cell);
    AWCell* DrawBonusTarget() const;
    // A bonus piece's kind: 30 % Bomb, 35 % Line_Y, 35 % Line_X.
    static BlockType DrawBonusKind();

    // Match states, the end of a stage and small forwards (AWBoardPlay.cpp) ------------
    // Marks every piece over stacked panels, so that the first matching pass looks at it.
    void StartMatchState();
    void Play() {}
    // Counts the play and sends the end-of-game events.
    void Analytics_GameEnd(bool cleared);
    void TutorialCheck();
    // The test player's dump of a step's state; only the matching step has one.
    void Debug_StepState(StepType key);
    bool IsTutorial_Stage() const { return !m_Tutorials.empty(); }
    bool IsTutorialCheck() const { return IsTutorialPending(); }
    void Update_GlobalZorder(bool flag);
    void SetTouchState(TouchState state) { m_TouchState = state; }
    void Shake_Boarder(float x, float y);
    void SetText_JellyMon();
    // The app goes to the background during a stage.
    void Event_HomeKey();
    // The stage's saved failure streak: one more when failed, else 0; then saved.
    void StageFailCount(bool failed);
    // The popup and argument a failure opens, by the goals' fail reason.
    struct FailPopup {
        PopupType type;
        int param;
    };
    FailPopup GetFailPopup() const;

    // Touch and swap -----------------------------------------------------------------
    void SetActive_Touch(bool on);
    AWCell* GetCellFromTouch(eng::Touch* touch, eng::Event* event, bool withPiece) const;
    AWCell* GetCellFromPosition(const eng::Vec2& world, bool withPiece) const;
    bool IsStepWait_NoSwitch() const { return m_StepType == StepType::Wait && !m_bTouching; }
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchMoved(eng::Touch* touch, eng::Event* event);
    void onTouchEnded(eng::Touch* touch, eng::Event* event);
    void onTouchCancelled(eng::Touch* touch, eng::Event* event);
    void Coroutine_Switching(AWBlock* first, AWBlock* second);
    void SwitchingExt(AWBlock* first, AWBlock* second);
    void Switching(AWBlock* first, AWBlock* second) { Coroutine_Switching(first, second); }
    // One move spent: the move limit and the pieces and counters that count moves.
    void AcceptedMove();
    bool IsSwapRunning() const { return !m_SwapKey.empty(); }

    // Booster targeting ------------------------------------------------------------------
    // The cell under the touch; with withTarget only one a booster may be aimed at (a piece
    // other than food, or an empty cell over a panel a booster can hit).
    AWCell* GetCellFromTouch_Panel(eng::Touch* touch, eng::Event* event, bool withTarget) const;
    // The board waits for a move and no swap runs.
    bool IsReadyForBooster() const {
        return m_MatchState == MatchState::Playing && m_StepType == StepType::Wait && !m_bSwitching &&
               !IsSwapRunning();
    }

    eng::EventListenerTouchOneByOne* m_TouchListener = nullptr;

    const char* typeName() const override { return "AWBoard"; }

    AWBoard* m_FirstBoard = nullptr;
    AWMission* m_Mission = nullptr;
    AWGameManager* m_GameManager = nullptr;
    AWBoardManager* m_BoardManager = nullptr;
    AWBlockManager* m_BlockManager = nullptr;
    AWPanelManager* m_PanelManager = nullptr;
    AWUIGame* m_UIGame = nullptr;
    AWMaskManager* m_MaskManager = nullptr;
    eng::Node* m_GameField = nullptr;
    AWBorder* m_Border = nullptr;
    int m_BoardIndex = 0;
    bool m_bSwitching = false;
    bool m_bTouching = false;
    AWBlock* m_SwitchBlock = nullptr;
    AWBlock* m_SwitchTarget = nullptr;
    std::vector<AWBlock*> m_TouchAroundBlocks;
    std::vector<AWCell*> m_Cells;
    std::vector<AWCell*> m_DropStartCells;
    std::map<StepType, AWBaseStep*> m_Steps;
    StepType m_StepType = StepType::Wait;
    AWBaseStep* m_CurStep = nullptr;
    MatchState m_MatchState = MatchState::Playing;
    TouchState m_TouchState = TouchState::Switch;
    bool m_bBuilt = false;
    int m_StageNo = 0;
    AWTableStage* m_TableStage = nullptr;
    std::vector<ColorType> m_Colors;
    int m_ColorWeightSum = 0;
    std::vector<int> m_ColorWeights;
    std::vector<int> m_ColorCumWeights;
    int m_Combo = 1;
    bool m_bAbilityRun = false;
    // Abilities holding the special-effect flag (m_bAbilityRun) now; the flag drops when the last one ends.
    int m_AbilityRunCnt = 0;
    int m_TopRow = 0;
    int m_BottomRow = 0;
    int m_BonusMoveCnt = 0;
    int m_BonusLeftCnt = 0;
    int m_BonusItemCnt = 0;
    float m_BonusBrustTime = 0.f;
    bool m_bHintShow = false;
    std::vector<AWBlock*> m_HintBlocks;
    std::vector<AWCell*> m_HintCells;
    List<AWCell*> m_MatchRowList;
    List<AWCell*> m_MatchColList;
    bool m_bComboTextShow = false;
    int m_ContinueBonusCnt = 0;
    std::vector<AWCell*> m_MagicColorCells;
    std::vector<AWPanel*> m_BottleCages;
    std::vector<AWPanel*> m_RingPanels;
    int m_WarpInCnt = 0;
    std::vector<AWPanel*> m_WarpPanels;
    std::vector<AWPanel*> m_FoodArrivePanels;
    std::vector<AWPanel*> m_BearStartPanels;
    std::vector<AWPanel*> m_ConveyerBelts;
    bool m_bNextColors = false;
    std::vector<int> m_NextColors;
    bool m_bPlayerMove = false;
    bool m_bMatched = false;
    std::vector<AWCell*> m_PathStartCells;
    AWCell* m_ExitMonCell = nullptr;
    List<AWCSVSystem::stTutorial*> m_Tutorials;
    bool m_bGlobalZorder = true;
    std::vector<AWStoneUnderLayer*> m_StoneLayers;
    bool m_bWarpOrBelt = false;
    int m_Level = 0;
    SQR_DIR m_HintDir = SQR_DIR::None;
    AWCell* m_HintCell = nullptr;
    int m_AutoSwitchCnt = 0;
    std::vector<AWCell*> m_PossibleCells;
    int m_ShuffleCnt = 0;
    std::string m_ScheduleKey;
    bool m_bFirstCheck = false;

protected:
    AWBoard() = default;

private:
    // Fills the colour lists from a weight row and writes the move limit.
    void ApplyDifficulty(AWTableStage* first, AWTableStage* own, int level);
    void ReturnFieldChildren();
    // The fourteen steps, children of the board, keyed by their type.
    void MakeSteps();
    // The rectangle test of a point in board space against the cells.
    AWCell* CellAt(const eng::Vec2& local, bool withPiece) const;
    void touchSwapStart(AWBlock* target);
    // What a swap under way does when its slide ends.
    enum class SwapKind {
        Swap,         // two pieces trade cells; without a line they slide back
        Combination,  // one special slides onto another and they burst together
        SwapBack,     // the slide back of a swap that made no line
    };
    // The tween state of the swap under way. The slide's progress runs from 0 to 1 at a rate
    // that starts fast and grows with the time spent.
    struct stSwap {
        float progress = 0.f;
        float elapsed = 0.f;              // seconds since the slide began
        float rate = 7.f;                 // progress per second
        float rateGrowth = 2.f;           // added to the rate per second of elapsed time, each frame
        eng::Vec3 firstFrom, secondFrom;  // the first piece's cell and the second's
        AWBlock* first = nullptr;
        AWBlock* second = nullptr;
        SwapKind kind = SwapKind::Swap;
        bool firstTakesSecond = false;        // a combination bursts in the first piece's cell
        int firstLines = 0, secondLines = 0;  // pieces in the lines each new place makes
    };
    void StartSwapJob(const stSwap& swap, const char* prefix);
    void SwapFrame(float dt);
    void SlideSwap(stSwap& s, float dt);
    void FinishCombination(stSwap& s);
    void FinishSwapBack(stSwap& s);
    void FinishSwap(stSwap& s);
    void EndSwap();
    stSwap m_Swap;
    std::string m_SwapKey;
    int m_CascadeMatches = 0;
    bool m_bCascadeEnded = false;
    // Bonus time: the shot on its way and the shots still to leave after it.
    AWCell* m_BonusShotInFlight = nullptr;
    int m_BonusShotsToFire = 0;
    // GetNormalItemBoards' candidates, and the cells DrawBonusTarget draws: kept for their storage.
    mutable std::vector<AWCell*> m_PlainCandidates;
    mutable std::vector<AWCell*> m_BonusDraw;
    // Counts from 1: a cell's facts of epoch 0 were never worked out.
    uint64_t m_PanelEpoch = 1;
};
