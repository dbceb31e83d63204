#pragma once
#include <functional>

#include "base/List.h"
#include "eng/core/Node.h"
#include "tables/AWCommon.h"

class AWBlock;
class AWBlockManager;
class AWBoard;
class AWCell;
class AWPanelManager;
class AWTableStage;
class AWUIGame;
struct MissionInfo;
enum class ObjPropType : int;

// The goals of one board: counted down on the board as targets burst, and on
// the in-game screen's merged copy as their icons land.
class AWMission : public eng::Node {
public:
    static constexpr int kMaxGoals = 5;

    static AWMission* create();
    ~AWMission() override;
    using eng::Node::init;
    virtual bool init(int);

    // Why a stage was lost (MissionFailReason).
    static constexpr int kFailNone = 0;
    static constexpr int kFailMoves = 1;
    static constexpr int kFailTimeBomb = 2;
    static constexpr int kFailNoMove = 3;
    static constexpr int kFailBear = 4;
    // The cascade never settled (content the build should have refused).
    static constexpr int kFailCascade = 5;
    // Continue kinds a continue offer sells.
    static constexpr int kContinueKinds = 7;
    static constexpr int kContinueMoves = 5;

    void MissionSetting(AWTableStage* stage);
    // Counts over the stage record's 81 starting cells.
    int CheckItemCnt(BlockType type) const;
    // The sum of the entries' defences (negative ones count 0), and the number of entries.
    int CheckPanelCnt(PanelType type) const;
    int CheckPanelCnt_NotDef(PanelType type) const;
    int CheckIceCreamCnt() const;
    // Cells with floor that holds neither jam nor an empty default.
    int CheckNotJamBoard() const;
    void MissionApply(eng::Node* node, MissionType type, MissionKind kind, ObjPropType prop);
    void MissionApply_BindCall(int index);
    // Raises the first goal of kind, on the board and on the screen, by n.
    void MissionPlusCount(MissionType type, MissionKind kind, int n);
    int GetMissionLeftCnt(MissionType type, MissionKind kind) const;
    int GetMissionLeftCntEx(MissionKind kind) const;
    bool CheckMissionClear() const;
    bool CheckMissionClear_TargetMission() const;
    bool HasStageGoals() const { return m_TargetMissions && !m_TargetMissions->empty(); }
    bool CheckMissionFail();
    void MissionFailAnimation(std::function<void()> done);
    void Co_MissionFailAnimation(const std::function<void()>& done);
    void MoveLimitApply();
    // A bought continue of kind 0 to 6, then play resumes.
    void ContinueBonus(int kind);
    void Continue_BonusItem_BindCall();
    void ApplyOfBonusTime(int n);

    // Food rules ------------------------------------------------------------------------------
    // Once per accepted swap, before its matching: a move that made food starts the count again.
    void MissionInterval();
    // A food piece on cell when the rules allow (lineTest: the cell's column must be in the
    // food spawn line); false when they do not.
    bool CreatFoodItem(AWCell* cell, bool lineTest);
    // The bookkeeping of a food made elsewhere.
    void CreatFoodItemApply(BlockType food);
    // Adds n moves and shows them; the type does not change what is added.
    void MoveAddCnt(int type, int n) {
        (void)type;
        AddMoves(n);
    }
    // Foods of a goal kind still to be made.
    int FoodsToMake(MissionKind kind) const;

    const char* typeName() const override { return "AWMission"; }

    AWBoard* m_Board = nullptr;
    AWBlockManager* m_BlockManager = nullptr;
    AWPanelManager* m_PanelManager = nullptr;
    AWUIGame* m_UIGame = nullptr;
    AWTableStage* m_TableStage = nullptr;
    List<MissionInfo*> m_Missions;
    List<MissionInfo*>* m_TargetMissions = nullptr;
    bool m_bTimeBombExplode = false;
    bool m_bBearEscape = false;
    AWBlock* m_ExplodeBlock = nullptr;
    int MissionFailReason = 0;
    int m_JamCellCnt = 0;

private:
    friend struct MissionTestAccess;
    AWMission() = default;
    void ClearMissions();
    // Whether the stage switches the family of type on.
    bool FamilyOn(MissionType type) const;
    // The stage record that keeps the live move count.
    AWTableStage* MoveRecord() const;
    // Counts that depend on the board's content replace the file's, family by family.
    void CountGoalsFromBoard(AWTableStage& stage);
    // With the test player's tools on: combination goals become their family's own piece.
    static void MergeCombinationGoals(AWTableStage& stage);
    void AddMoves(int n);
    // Every time bomb on the board back to the continue's count.
    void ResetTimeBombs();
    void ClearFoodMissions();
    void SetUpFood(const AWTableStage& stage);
    // One food of that type fewer to make.
    void CreatFoodItemApply_Count(BlockType food);

    List<MissionInfo*> m_FoodMissions;
    List<int> m_FoodChoices;
    bool m_bFoodCreated = false;
    int m_FoodMoveCnt = 0;
    int m_FoodCreateCnt = 0;
};
