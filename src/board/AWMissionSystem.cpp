/*
 * Merges a stage's goals into one record per kind and measures progress against a snapshot of
 * their counts. Add_MissionInfo fills the records, Start_PercentMission then stores the starting
 * counts and moves, and the two percentages compare live values with these. Check_RewardAds tests
 * both percentages against bands from the game definition to raise the balloon offer. The records
 * belong to this object, and Clear frees them.
 */
#include "board/AWMissionSystem.h"

#include "app/AWGameDefine.h"
#include "app/AWGameManager.h"
#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "platform/AWPlugin_AdMob.h"
#include "tables/AWTableStage.h"
#include "tables/GameData.h"
#include "ui/AWUIGame.h"
#include "ui/AWUISystem.h"

namespace {

AWMissionSystem* g_Instance = nullptr;

// Where the balloon values sit in the game definition's list.
constexpr int kFirstCoolDownParam = 0;
constexpr int kLaterCoolDownParam = 1;
// A band takes three entries in a row: lowest progress, highest progress, highest share of moves.
// The second band therefore reads entries 2 to 4 and the third 5 to 7.
constexpr int kSecondBandParam = 2;
constexpr int kThirdBandParam = 5;

AWUIGame* GameScreenShown() {
    AWUISystem* screens = AWUISystem::Instance();
    if (!screens || screens->GetCurState() != UIState::Game) return nullptr;
    return dynamic_cast<AWUIGame*>(screens->GetHandle(UIState::Game));
}

}  // namespace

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
    // A kind already present only gains the count; its record keeps the type it was first added
    // with.
    if (MissionInfo* same = Get_MissionInfo(static_cast<MissionKind>(info->kind), index)) {
        same->count += info->count;
        return;
    }
    // The record is a copy, so the caller keeps its own. Its starting count of 0 keeps it out of
    // the percentage until Start_PercentMission runs.
    m_Missions.Add(new MissionInfo{info->type, info->kind, info->count, 0});
}

MissionInfo* AWMissionSystem::Get_MissionInfo(MissionKind kind, int& index) const {
    for (size_t i = 0; i < m_Missions.size(); ++i) {
        if (m_Missions[i]->kind == static_cast<int32_t>(kind)) {
            index = static_cast<int>(i);
            return m_Missions[i];
        }
    }
    // 0 is also a valid position, so callers must test the returned pointer, not the index.
    index = 0;
    return nullptr;
}

MissionInfo* AWMissionSystem::Find_MissionInfo(MissionKind kind) const {
    int index = 0;
    return Get_MissionInfo(kind, index);
}

int AWMissionSystem::LiveMoves() {
    const AWBoardManager* boards = AWBoardManager::Instance();
    return boards && boards->m_FirstBoard ? boards->m_FirstBoard->MovesLeft() : 0;
}

void AWMissionSystem::Start_PercentMission() {
    for (MissionInfo* info : m_Missions)
        info->startCount = info->count;
    m_AdsState = eAdsBallon::None;
    m_OfferMoves = 0;
    m_StartMoves = LiveMoves();
}

float AWMissionSystem::Get_PercentMission() const {
    // A goal with nothing to meet at the start says nothing about progress (and would divide by 0).
    float sum = 0.f;
    int counted = 0;
    for (const MissionInfo* info : m_Missions) {
        if (info->startCount <= 0) continue;
        // Each goal weighs the same whatever its size: one gone from 10 to 5 and one still at 20
        // give 50 and 0, so 25 overall.
        sum +=
            static_cast<float>(info->startCount - info->count) / static_cast<float>(info->startCount) * 100.f;
        ++counted;
    }
    return counted > 0 ? sum / static_cast<float>(counted) : 0.f;
}

float AWMissionSystem::GetLeftPercentLimitMove() const {
    if (m_StartMoves <= 0) return 0.f;
    // Moves added during play can take this above 100: 25 left after a start of 20 gives 125.
    return static_cast<float>(LiveMoves()) / static_cast<float>(m_StartMoves) * 100.f;
}

bool AWMissionSystem::InBand(float progress, float moves, int firstParam) const {
    const float* p = AWGameDefine::Instance()->m_nBalloonParam;
    return progress >= p[firstParam] && progress <= p[firstParam + 1] && moves <= p[firstParam + 2];
}

void AWMissionSystem::Offer(eAdsBallon state, int coolDownParam) {
    m_AdsState = state;
    m_OfferMoves = LiveMoves();
    m_OfferCoolDown = static_cast<int>(AWGameDefine::Instance()->m_nBalloonParam[coolDownParam]);
}

void AWMissionSystem::Check_RewardAds() {
    AWUIGame* screen = GameScreenShown();
    const AWGameManager* game = AWGameManager::Instance();
    const GameData* data = game ? game->m_pGameData : nullptr;
    if (!screen || !data || data->m_nProgress[0] < AWGameDefine::Instance()->m_nAdStartStage) return;

    eAdsBallon offer = eAdsBallon::None;
    // On a tutorial stage the state still advances to First, but no balloon is shown for it. Later
    // calls skip this step until Start_PercentMission resets the state.
    if (m_AdsState == eAdsBallon::None) {
        Offer(eAdsBallon::First, kFirstCoolDownParam);
        const AWBoardManager* boards = AWBoardManager::Instance();
        if (!boards || !boards->IsTutorial_Stage()) offer = eAdsBallon::First;
    }
    const float progress = Get_PercentMission();
    const float moves = GetLeftPercentLimitMove();
    // This tests the state as just updated, so a single call can climb from None to Third; only
    // the highest offer reached is shown.
    if (m_AdsState == eAdsBallon::First && InBand(progress, moves, kSecondBandParam)) {
        Offer(eAdsBallon::Second, kLaterCoolDownParam);
        offer = eAdsBallon::Second;
    }
    // Second may be passed over when progress is already in the third band. Once at Third, no
    // branch matches and further calls only show the banner.
    if ((m_AdsState == eAdsBallon::First || m_AdsState == eAdsBallon::Second) &&
        InBand(progress, moves, kThirdBandParam)) {
        Offer(eAdsBallon::Third, kLaterCoolDownParam);
        offer = eAdsBallon::Third;
    }
    if (offer == eAdsBallon::None) {
        screen->Show_Banner_ex();
        return;
    }
    if (AWPlugin_AdMob* ads = AWPlugin_AdMob::Instance()) ads->Max_is_Reward_Ads();
    screen->Check_AdsBalloon(offer);
}
