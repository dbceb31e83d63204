#pragma once
#include "services/List.h"
#include "tables/AWCommon.h"

struct MissionInfo;

// The stage's goals as the in-game screen shows them: one record per kind,
// merged over every board of the stage.
class AWMissionSystem {
public:
    static AWMissionSystem* Instance();
    static void release();

    void Clear();
    // Merges one goal by kind; null is ignored.
    void Add_MissionInfo(const MissionInfo* info);
    // The first record of kind and its position; null and 0 without one.
    MissionInfo* Get_MissionInfo(MissionKind kind, int& index) const;
    MissionInfo* Find_MissionInfo(MissionKind kind) const;
    // Play starts: every record's starting count is its count now.
    void Start_PercentMission();

    List<MissionInfo*> m_Missions;
    int m_JamBase = 0;

private:
    AWMissionSystem() = default;
    ~AWMissionSystem();
};
