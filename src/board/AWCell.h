#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/List.h"
#include "board/AWBoardDefine.h"
#include "eng/actions/InstantActions.h"
#include "eng/actions/SmallFunction.h"
#include "eng/base/Math.h"
#include "eng/core/Node.h"
#include "tables/AWCommon.h"

namespace eng {
class Sprite;
}

class AWBlock;
class AWBlockManager;
class AWBoard;
class AWMission;
class AWPanel;
class AWPanelManager;
class AWStoneUnderLayer;
class AWTableStage;

// One square of a board. It links its floor panels and its piece (pooled
// nodes under the board's "GameField"), finds its neighbours under its own
// gravity and answers what its piece may do.
class AWCell : public eng::Node {
public:
    // A gravity chain never holds more cells than the board.
    static constexpr int kMaxWalk = 81;

    AWCell() = default;
    bool init() override;

    // Neighbours ---------------------------------------------------------------
    // With abs the screen directions; otherwise turned by the cell's gravity,
    // so Top is where its pieces come from. Null off the board.
    AWCell* Top(bool abs) const { return get(SQR_DIR::Top, abs); }
    AWCell* Bottom(bool abs) const { return get(SQR_DIR::Bottom, abs); }
    AWCell* Left(bool abs) const { return get(SQR_DIR::Left, abs); }
    AWCell* Right(bool abs) const { return get(SQR_DIR::Right, abs); }
    AWCell* TopLeft(bool abs) const { return get(SQR_DIR::TopLeft, abs); }
    AWCell* TopRight(bool abs) const { return get(SQR_DIR::TopRight, abs); }
    AWCell* BottomLeft(bool abs) const { return get(SQR_DIR::BottomLeft, abs); }
    AWCell* BottomRight(bool abs) const { return get(SQR_DIR::BottomRight, abs); }
    AWCell* get(SQR_DIR dir, bool abs) const;
    // The (column, row) step of dir; false for a relative lookup under a gravity outside 0..3.
    bool Offset(SQR_DIR dir, bool abs, int& dc, int& dr) const;
    // Up to a board's worth of cells, kept off the heap for the abilities' frames.
    struct Run {
        std::array<AWCell*, 81> cells{};
        size_t count = 0;
        void push_back(AWCell* cell) {
            if (count < cells.size()) cells[count++] = cell;
        }
        AWCell* const* begin() const { return cells.data(); }
        AWCell* const* end() const { return cells.data() + count; }
        size_t size() const { return count; }
        AWCell* operator[](size_t i) const { return cells[i]; }
    };
    // The cell itself, then its successive neighbours in dir up to the edge, or n cells when n > 0.
    Run GetBoardDirRun(SQR_DIR dir, bool abs, int n) const;
    // The (2r+1) square around the cell, row by row from the top, screen directions.
    Run GetBoardAroundRun(int r, bool ringOnly) const;
    // The (2r+2) square whose central 2 x 2 block has this cell as its top-left quarter.
    Run GetBoardAround2X2Run(int r, bool ringOnly) const;
    std::vector<AWCell*> GetBoardDir(SQR_DIR dir, bool abs, int n) const {
        return ToVector(GetBoardDirRun(dir, abs, n));
    }
    std::vector<AWCell*> GetBoardAround(int r, bool ringOnly) const {
        return ToVector(GetBoardAroundRun(r, ringOnly));
    }
    std::vector<AWCell*> GetBoardAround2X2(int r, bool ringOnly) const {
        return ToVector(GetBoardAround2X2Run(r, ringOnly));
    }
    static std::vector<AWCell*> ToVector(const Run& run) { return {run.begin(), run.end()}; }
    bool Equals(const AWCell* other) const { return other && other->X == X && other->Y == Y; }
    eng::Vec3 GetPos() const { return m_Pos; }
    void SetCardinalDir(int dir);

    // Set-up and tear-down ---------------------------------------------------
    // Every per-stage field starts over: a pooled cell may come from a stage left mid-cascade.
    void Init(AWBoard* board, int x, int y, AWTableStage* stage);
    void Clear();
    void Start() {}
    void PanelDestroy();
    void PanelDestroy(PanelType type);
    void PanelDestroy(AWPanel* panel);
    void ItemDestroy();

    // Panels -----------------------------------------------------------------
    AWPanel* DefaultPanel(PanelType type, int defence, int value, const std::string& extra);
    AWPanel* GenPanel(PanelType type, int defence, int value, const std::string& extra);
    void GenSpecialPanel(PanelType type, int defence, int value, const std::string& extra);
    AWPanel* GetPanel(PanelType type) const;
    AWPanel* GetPanelType(PanelType type) const { return GetPanel(type); }
    AWPanel* GetConveyerBeltPanel() const;
    bool HasEmptyPanel() const { return GetPanel(PanelType::Default_Empty) != nullptr; }
    void SetStoneUnderLayer(AWStoneUnderLayer* stone);
    // The cell's wafer is gone: a hidden stone under the cell counts it uncovered.
    void CheckStone();
    void Update_GlobalZorder(bool raise);
    void AddMgrVarClear();
    // The panel a burst considers: the top one for a burst on this cell, the topmost
    // one that breaks from neighbouring bursts for a burst next door; null when that
    // panel takes no hit.
    AWPanel* GetBrustPanel(const AWCell* source) const;

    // Pieces -------------------------------------------------------------------
    // Replaces the cell's piece; null (and nothing changed) for BlockType None. With showScore
    // the new piece's points (score with useScore, else its creation score) are added and shown.
    AWBlock* GenItem(bool initFirst, BlockType type, ColorType color, int value, bool animate, bool showScore,
                     bool initLast, bool useScore, int score);
    // A new piece placed on the cell's position but not installed.
    AWBlock* CreateItem(BlockType type, ColorType color);
    // True when a piece landing here falls no further.
    bool CheckLastDrop() const;
    // Where this cell takes its pieces from: the warp entrance of a warp exit,
    // else the first cell up the chain that is not a hole; null when the chain
    // leaves the board or runs in a ring.
    AWCell* GetTopBoard() const;
    // The first cell along dir (relative, each step by the walked cell's own
    // gravity) that is not a hole; null off the board or on a ring of holes.
    AWCell* WalkPastHoles(SQR_DIR dir) const;
    // The piece has passed as many warps as the board has entrances and waits on a warp entrance.
    bool IsWarpUsedUp() const;

    // The fill ------------------------------------------------------------------
    // Moves from's piece into this cell and starts its fall.
    void ItemDrop(AWCell* from, bool side);
    void ItemDropAnim(bool spawned, bool side);
    // One fill pass for this cell and the cells it takes from; true while the line above supplies pieces.
    // With walked, each cell the pass works on is added to it, in order.
    bool DropItemRow(AWCell* below, std::vector<AWCell*>* walked = nullptr);
    // What a fill pass records on a cell that holds a piece or cannot hold one, which it only passes on.
    // Only for a cell of a chain walked at the board's present panel count, whose kept facts are current.
    void DropPassedOn() {
        m_DropTopCell = m_WarpOut ? m_WarpInCell : m_DropFacts.above;
        m_DropFilled = true;
        m_DropChain = false;
    }
    bool TopSpawnItem();
    bool CreatorSpawnItem(AWCell* source);
    // The upper diagonal that can give a piece, preferring the last side that did.
    AWCell* SideDrop(AWCell* cell);
    void WarpOutItemCreate(AWCell* src);
    void WarpInItemDestroy(AWCell* src);
    // TopSpawnItem on this cell when c is a spawn-square marker; nothing calls it in play.
    bool CreatorSpawnItem_Side(AWCell* c);
    // The burst mystery piece of the cell turns into a prize drawn from the stage's mystery row.
    void MysteryChange(ColorType color);

    // Lines (screen rows and columns; the cell itself is never listed) ----------
    void FindMatches_Dir_Recursive(ColorType color, List<AWCell*>& list, SQR_DIR dir) const;
    List<AWCell*> FindMatchesHorizontal() const;
    List<AWCell*> FindMatchesVertical() const;
    // How many cells line up with this cell's piece: those of its horizontal run (Left, Right) when it
    // holds at least n, and of its vertical run (Top, Bottom) when it holds at least n. The swap and the
    // first pieces' repair need only the count, and counting fills no list.
    int CountMatchesAround(int n) const;
    // The horizontal (Left, Right) or vertical (Top, Bottom) run into out, kept only from two cells on;
    // out's storage is reused, so a per-frame caller allocates nothing.
    void FindRun(SQR_DIR a, SQR_DIR b, List<AWCell*>& out) const;
    // True when this cell's piece could join a line of the colour.
    bool IsMatchable(ColorType color) const;
    // The cells from the neighbour in dir onwards that could join a line of the colour.
    int RunLength(ColorType color, SQR_DIR dir) const;

    // Bursts ---------------------------------------------------------------------
    void Brust(bool delayed, float delay, bool sound, bool scoreFlag);
    void Co_Brust(float delay, bool sound, bool scoreFlag);
    void Co_ItemBrustComplete();
    void PanelBrust(AWCell* from);
    void AroundBrust();
    void CombineBrust(BlockType other);
    void Take();
    void ShowSore_Init(AWCell* cell, ColorType color);
    void Co_ShowScore(AWCell* cell, ColorType color);

    // Cell tests (panel stack only; the floor panel is not asked) ---------------
    bool IsItemExist() const { return m_Item != nullptr; }
    bool IsItemMatch() const;
    bool IsItemSwitch() const;
    bool IsItemDrop() const;
    bool IsItemBrust() const;
    bool IsItemArountBrust() const;
    bool IsItemHaveNextItem() const;
    bool IsItemCreateAnim() const;
    bool IsPanelItemExist() const;
    bool IsPanelItemDrop() const;
    bool IsPanelItemMatch() const;
    bool IsPanelItemSwitch() const;
    bool IsPanelItemBrust() const;
    bool IsPanelBrust() const;
    bool IsPanelDestory() const;
    bool IsPanelArountBrust() const;
    bool IsPanelTogetherMission() const;
    bool IsPanelFixed() const;
    bool IsPanelNeverMission() const;
    bool IsPanelCage() const;
    bool IsNowItemMatch() const;
    bool IsNowItemSwitch() const;
    bool IsNowMatchSwitch() const;
    bool IsNowItemBrust() const;
    bool IsNowItemDrop() const;
    bool IsNowItemEmpty() const;
    bool IsCondItemDrop() const;
    bool IsJamPanelPossible() const;

    // Jam from abilities (AWCellAbility.cpp) ----------------------------------------------
    // A jam floor after delay seconds (at once for 0) when the cell has none and every panel takes jam.
    void JamPanelCreate(float delay);
    // The jam carry of a shot passing this cell: whether the next cell still gets jam.
    bool JamPanelCreateCountinue(bool carry);

    // Drop-path arrows -----------------------------------------------------------
    void Play_PathAnimation();
    void CheckPlay_PathAnimation();
    void Stop_PathAnimation() {}
    void SetShow_DropPath(bool show);

    const char* typeName() const override { return "AWCell"; }

    AWBoard* m_Board = nullptr;
    AWMission* m_Mission = nullptr;
    AWBlockManager* m_BlockMgr = nullptr;
    AWPanelManager* m_PanelMgr = nullptr;
    eng::Vec3 m_Pos;
    int X = 0;
    int Y = 0;
    AWTableStage* m_TableStage = nullptr;
    AWPanel* m_DefaultPanel = nullptr;
    // Changed only through the cell's panel calls, which tell the board (AWBoard::PanelsChanged).
    std::vector<AWPanel*> m_Panels;
    AWBlock* m_Item = nullptr;
    bool m_CreatorEmpty = false;
    bool m_Creator_Food = false;
    bool m_Creator_Sprial = false;
    bool m_Creator_TimeBomb = false;
    bool m_Creator_Food_Sprial = false;
    bool m_Creator_Food_TimeBomb = false;
    bool m_Creator_Sprial_TimeBomb = false;
    bool m_Creator_Key = false;
    bool m_Creator_Key_Food = false;
    bool m_Creator_Key_TimeBomb = false;
    bool m_WarpIn = false;
    AWCell* m_WarpOutCell = nullptr;
    bool m_WarpOut = false;
    AWCell* m_WarpInCell = nullptr;
    bool m_ConveyerBelt = false;
    bool m_Stone = false;
    AWStoneUnderLayer* m_StoneUnderLayer = nullptr;
    bool m_Cake = false;
    bool m_Jam = false;
    bool m_Ring = false;
    BlockType m_NextBlockType = BlockType::None;
    bool m_MatchBrust = false;
    bool m_ItemBrusting = false;
    bool m_PanelBrusting = false;
    int m_PanelBrusting_Ctn = 0;
    bool m_DropAnim = false;
    bool m_MatchCheck = false;
    int m_SaveZOrder = 0;
    int m_DropDir = 0;
    AWCell* m_DropTopCell = nullptr;
    bool m_DropFilled = false;
    bool m_DropChain = true;
    AWCell* m_SideDropCell = nullptr;
    SQR_DIR m_SideDropDir = SQR_DIR::TopLeft;
    std::vector<AWCell*> m_AroundCells;
    bool m_ShowScore = false;
    int m_Score = 0;
    // Where and in which colour the running score-label job shows its sum.
    AWCell* m_ScoreCell = nullptr;
    ColorType m_ScoreColor = ColorType::None;
    bool m_ItemScoreWait = false;
    bool m_PanelScoreWait = false;
    eng::Sprite* m_DropPathSprite = nullptr;
    std::vector<AWCell*> m_DropPathNext;
    bool m_DropPathChecked = false;
    float m_CreateAnimTime = 0.13f;
    std::string m_ScheduleKey;
    bool m_ConveyerBeltEnd = false;
    // The placement of the piece whose fall into this cell runs.
    unsigned m_DropLife = 0;

private:
    friend struct AWCellTestAccess;
    bool DropItemRowWalk(std::vector<AWCell*>* walked);
    // What the refill asks of the panel stack and of the chain above every frame of a cascade,
    // worked out again once a stack or a gravity of the board changes (a panel's flags are set
    // once, when the pool makes it).
    struct DropFacts {
        uint64_t epoch = 0;
        AWCell* above = nullptr;  // WalkPastHoles(Top)
        bool fixedBlocker = false;
        bool itemExist = true;
        bool itemDrop = true;
    };
    const DropFacts& Facts() const;
    mutable DropFacts m_DropFacts;
    // The neighbour in each direction (SQR_DIR's values, None included), screen ones first, then the ones
    // turned by the gravity, for this board and gravity.
    static constexpr size_t kDirs = 9;
    AWCell* LookUp(SQR_DIR dir, bool abs) const;
    mutable std::array<AWCell*, 2 * kDirs> m_Near{};
    mutable const AWBoard* m_NearBoard = nullptr;
    mutable int m_NearDropDir = 0;
    // A refill walk is under way through this cell: directions of fall that form a ring meet it again.
    bool m_bDropWalking = false;
    // Places a new panel from the board's panel manager on the cell.
    AWPanel* MakePanel(PanelType type, int localZ, int defence, int value, const std::string& extra);
    void SetCreatorFlag(PanelType type);
    // The first cell (index order) whose stage layers hold a panel of that type and value.
    AWCell* FindStagePanel(PanelType type, int value) const;
    void ReturnPanel(AWPanel* panel);
    void ResetStageFields();
    // Where a piece enters the cell from when it grows in: one cell up-stream.
    eng::Vec3 UpstreamPos() const;
    eng::Vec3 DownstreamPos() const;
    // A panel that neither holds a piece nor breaks: nothing passes this cell.
    bool HasFixedBlocker() const;
    // The special kind a top spawn square makes now, in the spawn rules' order; Normal when none is due.
    BlockType SpawnKind();
    // What a creator on source makes on this cell now; Normal when its kinds are not due. Food is made here.
    BlockType CreatorKind(const AWCell* source, bool& madeFood);
    // The piece's burst is over: report, then leave the cell empty or with the pending special.
    void FinishItemBrust(AWBlock* piece);
    void FinishPanelBrust(AWPanel* panel, bool hit, bool destroyed);
    void ScoreLabelFrame(AWCell* cell, ColorType color);
    // Runs fn after delay seconds on this cell (at once for 0 or less). The burst
    // closures fit inside the function object, so a delay allocates nothing.
    void After(float delay, eng::CallFunc::Function fn);
    void ResumeMatching();
    // A burst whose piece left the cell ends without touching the new one.
    void AbandonBurst();
    // The cell still holds that placement of the piece (pooled pieces come back as new ones).
    bool Holds(const AWBlock* piece, unsigned life) const;
};
