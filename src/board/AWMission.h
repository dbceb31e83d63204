#pragma once
#include <functional>

#include "eng/core/Node.h"
#include "services/List.h"
#include "tables/AWCommon.h"

class AWBlockManager;
class AWBoard;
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

    void MissionSetting(AWTableStage* stage);
    void MissionApply(eng::Node* node, MissionType type, MissionKind kind, ObjPropType prop);
    void MissionApply_BindCall(int index);
    int GetMissionLeftCnt(MissionType type, MissionKind kind) const;
    int GetMissionLeftCntEx(MissionKind kind) const;
    bool CheckMissionClear() const;
    bool CheckMissionClear_TargetMission() const;
    bool HasStageGoals() const { return m_TargetMissions && !m_TargetMissions->empty(); }
    bool CheckMissionFail();
    void MissionFailAnimation(std::function<void()> done);
    void Co_MissionFailAnimation(const std::function<void()>& done);
    void MoveLimitApply();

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
    int MissionFailReason = 0;
    int m_JamCellCnt = 0;

private:
    AWMission() = default;
    void ClearMissions();
    // Whether the stage switches the family of type on.
    bool FamilyOn(MissionType type) const;
    // The stage record that keeps the live move count.
    AWTableStage* MoveRecord() const;
};
