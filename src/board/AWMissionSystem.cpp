#include "board/AWMissionSystem.h"

#include "tables/AWTableStage.h"

namespace {
AWMissionSystem* g_Instance = nullptr;
}

AWMissionSystem* AWMissionSystem::Instance() {
    if (!g_Instance) g_Instance = new AWMissionSystem();
    return g_Instance;
}

void AWMissionSystem::release() {
    delete g_Instance;
    g_Instance = nullptr;
}

AWMissionSystem::~AWMissionSystem() { Clear(); }

void AWMissionSystem::Clear() {
    for (MissionInfo* info : m_Missions)
        delete info;
    m_Missions.clear();
}

void AWMissionSystem::Add_MissionInfo(const MissionInfo* info) {
    if (!info) return;
    int index = 0;
    if (MissionInfo* same = Get_MissionInfo(static_cast<MissionKind>(info->kind), index)) {
        same->count += info->count;
        return;
    }
    m_Missions.Add(new MissionInfo{info->type, info->kind, info->count, 0});
}

MissionInfo* AWMissionSystem::Get_MissionInfo(MissionKind kind, int& index) const {
    for (size_t i = 0; i < m_Missions.size(); ++i) {
        if (m_Missions[i]->kind == static_cast<int32_t>(kind)) {
            index = static_cast<int>(i);
            return m_Missions[i];
        }
    }
    index = 0;
    return nullptr;
}

MissionInfo* AWMissionSystem::Find_MissionInfo(MissionKind kind) const {
    int index = 0;
    return Get_MissionInfo(kind, index);
}

void AWMissionSystem::Start_PercentMission() {
    for (MissionInfo* info : m_Missions)
        info->startCount = info->count;
}
