#pragma once
#include "base/List.h"
#include "tables/AWCommon.h"

struct MissionInfo;

// The balloon offer reached in a stage; it only rises.
enum class eAdsBallon : int { None = 0, First = 1, Second = 2, Third = 3 };

// The stage's goals as the in-game screen shows them: one record per kind,
// merged over every board of the stage.
class AWMissionSystem {
public:
    static constexpr int kFirstCoolDown = 5;

    static AWMissionSystem* Instance();
    static void release();

    void Clear();
    // Merges one goal by kind; null is ignored.
    void Add_MissionInfo(const MissionInfo* info);
    // The first record of kind and its position; null and 0 without one.
    MissionInfo* Get_MissionInfo(MissionKind kind, int& index) const;
    MissionInfo* Find_MissionInfo(MissionKind kind) const;
    // Play starts: every record's starting count is its count now, and the offers start over.
    void Start_PercentMission();
    // How far the goals are met, in percent, over the goals that had something to meet.
    float Get_PercentMission() const;
    // The moves left as a percentage of the moves at the start.
    float GetLeftPercentLimitMove() const;
    // Offers the rewarded-video balloon as the stage's progress and moves allow.
    void Check_RewardAds();
    // The live move count of the stage in play; 0 without one.
    static int LiveMoves();

    List<MissionInfo*> m_Missions;
    int m_JamBase = 0;
    eAdsBallon m_AdsState = eAdsBallon::None;
    int m_StartMoves = 0;
    int m_OfferMoves = 0;
    int m_OfferCoolDown = kFirstCoolDown;

private:
    AWMissionSystem() = default;
    ~AWMissionSystem();
    // The state before may already be above this band's: offers only rise.
    bool InBand(float progress, float moves, int firstParam) const;
    void Offer(eAdsBallon state, int coolDownParam);
};
