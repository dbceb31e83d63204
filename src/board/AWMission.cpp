#include "board/AWMission.h"

#include "board/AWBoard.h"
#include "board/AWMissionSystem.h"
#include "eng/actions/InstantActions.h"
#include "services/AWObjectPool.h"
#include "tables/AWTableStage.h"
#include "ui/AWUIGame.h"

AWMission* AWMission::create() {
    AWMission* mission = new (std::nothrow) AWMission();
    if (mission && mission->init(0)) {
        mission->autorelease();
        return mission;
    }
    delete mission;
    return nullptr;
}

AWMission::~AWMission() { ClearMissions(); }

bool AWMission::init(int) { return eng::Node::init(); }

void AWMission::ClearMissions() {
    for (MissionInfo* info : m_Missions)
        delete info;
    m_Missions.clear();
}

bool AWMission::FamilyOn(MissionType type) const {
    if (!m_TableStage) return false;
    const AWTableStage& s = *m_TableStage;
    switch (type) {
        case MissionType::OrderN:
            return s.isOrderNMission;
        case MissionType::OrderS:
            return s.isOrderSMission;
        case MissionType::Wafer:
            return s.isWaferMission;
        case MissionType::Food:
            return s.isFoodMission;
        case MissionType::Bear:
            return s.isBearMission;
        case MissionType::IceCream:
            return s.isIceCreamMission;
        case MissionType::Jam:
            return s.isJamMission;
        case MissionType::Cake:
            return s.isGodFaceMission;
        case MissionType::Hidden:
            return s.isStoneMission;
        default:
            return true;
    }
}

AWTableStage* AWMission::MoveRecord() const {
    if (m_Board && m_Board->m_FirstBoard && m_Board->m_FirstBoard->m_TableStage)
        return m_Board->m_FirstBoard->m_TableStage;
    return m_TableStage;
}

void AWMission::MissionSetting(AWTableStage* stage) {
    MissionFailReason = 0;
    m_bTimeBombExplode = m_bBearEscape = false;
    m_TableStage = stage;
    ClearMissions();
    AWMissionSystem* registry = AWMissionSystem::Instance();
    if (stage) {
        // Only colour goals exist so far; the goals counted from the board's content come with their pieces.
        for (const MissionInfo* goal : stage->missionInfo) {
            if (static_cast<int>(m_Missions.size()) >= kMaxGoals) break;
            if (!goal) continue;
            m_Missions.Add(new MissionInfo{goal->type, goal->kind, goal->count, 0});
            registry->Add_MissionInfo(goal);
        }
    }
    if (m_JamCellCnt > 0) registry->m_JamBase = m_JamCellCnt;
    m_TargetMissions = &registry->m_Missions;
}

void AWMission::MissionApply(eng::Node* node, MissionType type, MissionKind kind, ObjPropType prop) {
    if (!FamilyOn(type)) return;
    MissionInfo* open = nullptr;
    for (MissionInfo* info : m_Missions) {
        if (info->kind == static_cast<int32_t>(kind) && info->count > 0) {
            open = info;
            break;
        }
    }
    if (!open) return;
    --open->count;
    int index = 0;
    MissionInfo* shown = AWMissionSystem::Instance()->Get_MissionInfo(kind, index);
    if (!shown) return;
    if (kind == MissionKind::Jam) {
        // Jam shows at once, without an icon; never below 0.
        if (shown->count > 0) --shown->count;
        if (m_UIGame) m_UIGame->MissionUpdate(index, shown);
        return;
    }
    if (m_UIGame) m_UIGame->GetMissionItemAnim(prop, node, index, kind, type == MissionType::Food);
}

void AWMission::MissionApply_BindCall(int index) {
    if (!m_TargetMissions || index < 0 || index >= static_cast<int>(m_TargetMissions->size())) return;
    MissionInfo* goal = (*m_TargetMissions)[static_cast<size_t>(index)];
    if (!goal) return;
    if (goal->count > 0) --goal->count;
    if (m_UIGame) m_UIGame->MissionUpdate(index, goal);
}

int AWMission::GetMissionLeftCnt(MissionType, MissionKind kind) const { return GetMissionLeftCntEx(kind); }

int AWMission::GetMissionLeftCntEx(MissionKind kind) const {
    for (const MissionInfo* info : m_Missions)
        if (info->kind == static_cast<int32_t>(kind)) return info->count;
    return 0;
}

bool AWMission::CheckMissionClear() const {
    for (const MissionInfo* info : m_Missions)
        if (info->count > 0) return false;
    return true;
}

bool AWMission::CheckMissionClear_TargetMission() const {
    if (!m_TargetMissions) return true;
    for (const MissionInfo* info : *m_TargetMissions)
        if (info && info->count > 0) return false;
    return true;
}

bool AWMission::CheckMissionFail() {
    if (m_bBearEscape) {
        MissionFailReason = 4;
        return true;
    }
    if (m_bTimeBombExplode) {
        MissionFailReason = 2;
        return true;
    }
    const AWTableStage* moves = MoveRecord();
    if (!moves || moves->limit_Move <= 0) {
        MissionFailReason = 1;
        return true;
    }
    return false;
}

void AWMission::MissionFailAnimation(std::function<void()> done) {
    runAction(eng::CallFunc::create([this, done = std::move(done)] { Co_MissionFailAnimation(done); }));
}

void AWMission::Co_MissionFailAnimation(const std::function<void()>& done) {
    // The time bomb's explosion comes with the time bomb; until then every failure ends at once
    // rather than leaving the stage without an end.
    if (done) done();
}

void AWMission::MoveLimitApply() {
    AWTableStage* moves = MoveRecord();
    if (!moves || moves->limit_Move < 1) return;
    --moves->limit_Move;
    if (!m_UIGame) return;
    m_UIGame->MoveLimitSetting(moves->limit_Move);
    if (moves->limit_Move == 5) m_UIGame->MoveWarning();
}
