/*
 * Signs the player in to Play Games, then unlocks achievements, submits scores and opens the
 * service's list screens. Request is the common way in: it runs an action at once when signed in,
 * and otherwise parks it in m_nPendingAction until OnSignedIn takes it. Service answers return
 * through AWPlayGamesHandOver, so the front's state changes on the main thread. Progress is
 * written to GameData whether or not the player is signed in, and a sent flag is raised only when
 * a report goes out, which lets the check methods repeat what was missed.
 */
#include "platform/AWPlugin_GooglePlayGame.h"

#include <algorithm>

#include "app/AWGameManager.h"
#include "base/Trace.h"
#include "eng/base/Log.h"
#include "platform/AWPlayGamesHandOver.h"
#include "platform/AWPlugin_AdMob.h"
#include "popups/lobby/AWPopupGoogle.h"
#include "tables/AWCSVSystem.h"
#include "tables/GameData.h"
#include "ui/AWPopupSystem.h"
#include "ui/AWUIMainMenu.h"
#include "ui/AWUISystem.h"

namespace pg = sdk::playgames;

namespace {

// Null until the game manager exists and has its data, so each caller tests the result before
// touching the save.
GameData* Data() {
    AWGameManager* manager = AWGameManager::Instance();
    return manager ? manager->m_pGameData : nullptr;
}

// The first key of an achievement family in the table: its smallest Index.
int FirstKey(int family) {
    // Zero stands for nothing found yet: rows with Index 23, 21 and 22 give 23, then 21, and stay
    // there. A family without rows gives 0.
    int first = 0;
    for (const AWCSVSystem::stAchivement* row : AWCSVSystem::Instance()->m_ListAchivement)
        if (row && row->type == family && (first == 0 || row->Index < first)) first = row->Index;
    return first;
}

// Families count from 1 and family - 1 indexes m_nAchieveNext, so a family of 0 would read before
// the array.
bool ValidFamily(int family) { return family >= 1 && family <= AWPlugin_GooglePlayGame::kFamilies; }

}  // namespace

AWPlugin_GooglePlayGame* AWPlugin_GooglePlayGame::m_pInstance = nullptr;

AWPlugin_GooglePlayGame* AWPlugin_GooglePlayGame::Instance() {
    if (!m_pInstance) m_pInstance = new AWPlugin_GooglePlayGame();
    return m_pInstance;
}

void AWPlugin_GooglePlayGame::release() {
    delete m_pInstance;
    m_pInstance = nullptr;
}

AWPlugin_GooglePlayGame::~AWPlugin_GooglePlayGame() = default;

void AWPlugin_GooglePlayGame::Start_Plugin() {
    if (m_bPluginStarted) return;
    m_bPluginStarted = true;
    pg::init();
}

void AWPlugin_GooglePlayGame::Init_GPG(const pg::PlatformConfiguration& platform) {
    // An existing service object is kept, so calling this again does not start a second sign-in.
    if (!m_bEnabled || m_pGameServices) return;
    // The callbacks hold a copy of this hand-over and not a pointer to the front, because the
    // services may answer after the front has been released.
    const AWPlayGamesHandOver main(*this);
    m_pGameServices = pg::GameServices::Builder()
                          .SetOnAuthActionFinished([main](pg::AuthOperation operation, pg::Status status) {
                              main.Post([operation, status](AWPlugin_GooglePlayGame& front) {
                                  front.OnAuthActionFinished(operation, status);
                              });
                          })
                          .SetDefaultOnLog(pg::LogLevel::Verbose)
                          .EnableSnapshots()
                          .Create(platform);
    // If Create gives nothing the pointer stays empty, and the next Request goes through the
    // set-up again.
    if (m_pGameServices) m_pGameServices->StartAuthorizationUI();
}

void AWPlugin_GooglePlayGame::InitThroughMap(int action) {
    AWUISystem* screens = AWUISystem::Instance();
    if (auto* map = screens ? dynamic_cast<AWUIMainMenu*>(screens->GetHandle(UIState::MainMenu)) : nullptr) {
        map->Init_GPG(action);
        return;
    }
    // Without the map (nothing but tests): the same steps.
    Start_Plugin();
    // Parked before Init_GPG, which starts the sign-in whose answer looks for this action.
    m_nPendingAction = action;
    Init_GPG(pg::PlatformConfiguration{});
}

// Sign-in -----------------------------------------------------------------------------------

void AWPlugin_GooglePlayGame::OnAuthActionFinished(pg::AuthOperation, pg::Status status) {
    if (status != pg::Status::Valid) {
        m_bSignedIn = false;
        VELLORA_TRACE("playgames signed out (status %d)", static_cast<int>(status));
        // A cloud request ends with its sign-in: its indicator would otherwise stay up for good.
        if (const int action = m_nPendingAction; IsCloudAction(action)) {
            // Only a cloud action is dropped here; a parked list screen stays and opens with the
            // next successful sign-in.
            m_nPendingAction = kActionNone;
            if (CloudRequestLive("sign-in")) EndWith(SignInFailedKind(action));
        }
        return;
    }
    if (m_pGameServices) {
        const AWPlayGamesHandOver main(*this);
        // The player's details arrive later through the queue, so the pending action may run
        // before the id and name are known.
        m_pGameServices->FetchSelf([main](const pg::PlayerResponse& response) {
            main.Post([response](AWPlugin_GooglePlayGame& front) { front.OnPlayer(response); });
        });
    }
    m_bSignedIn = true;
    VELLORA_TRACE("playgames signed in");
    OnSignedIn();
}

void AWPlugin_GooglePlayGame::OnPlayer(const pg::PlayerResponse& response) {
    // A failed answer leaves the id and name from an earlier one in place.
    if (response.status != pg::Status::Valid) return;
    m_strPlayerId = response.player.id;
    m_strPlayerName = response.player.name;
}

void AWPlugin_GooglePlayGame::OnSignedIn() {
    if (!m_bEnabled) return;
    if (AWPopupSystem* popups = AWPopupSystem::Instance(); popups && popups->IsOpen(PopupType::Google))
        if (auto* panel = dynamic_cast<AWPopupGoogle*>(popups->Get(PopupType::Google)))
            panel->Update_LogState();
    if (GameData* data = Data()) {
        data->m_nAutoSignIn = 1;
        data->Save();
    }
    // Taken before it runs: a later report (a silent sign-in on the way back
    // from the background) must not commit or open a panel a second time.
    const int action = m_nPendingAction;
    m_nPendingAction = kActionNone;
    // The action has already been taken from its slot, so a cloud request that is no longer live
    // is dropped and not kept for the next sign-in.
    if (IsCloudAction(action) && !CloudRequestLive("sign-in")) return;
    RunAction(action);
}

bool AWPlugin_GooglePlayGame::IsAuthorized() const {
    // Asks the service for its present state, whereas m_bSignedIn only remembers the last sign-in
    // report; calls that send something test this one.
    return m_bEnabled && m_pGameServices && m_pGameServices->IsAuthorized();
}

void AWPlugin_GooglePlayGame::LogIn_GPG() {
    if (!m_bEnabled) return;
    if (!m_pGameServices) {
        InitThroughMap(kActionNone);
        return;
    }
    // A plain sign-in must not open a screen that was asked for earlier, so any parked action is
    // forgotten.
    m_nPendingAction = kActionNone;
    m_pGameServices->StartAuthorizationUI();
}

void AWPlugin_GooglePlayGame::LogOut_GPG() {
    if (m_pGameServices && m_pGameServices->IsAuthorized()) m_pGameServices->SignOut();
}

void AWPlugin_GooglePlayGame::Request(int action) {
    if (!m_bEnabled) return;
    // Begun before the service is looked at, so the request is already live on all three paths
    // below, including a sign-in that fails.
    if (IsCloudAction(action)) BeginCloudRequest(action);
    if (!m_pGameServices) {
        InitThroughMap(action);
        return;
    }
    if (m_bSignedIn) {
        RunAction(action);
        return;
    }
    // There is one slot and the last request wins: achievements and then leaderboards, both asked
    // for while signed out, open only the leaderboards.
    m_nPendingAction = action;
    m_pGameServices->StartAuthorizationUI();
}

void AWPlugin_GooglePlayGame::RunAction(int action) {
    if (action != kActionNone) VELLORA_TRACE("playgames action %d", action);
    switch (action) {
        case kActionAchievements:
            ShowAchievementsUI_Interior();
            break;
        case kActionLeaderboards:
            ShowLeaderboardUI_Interior();
            break;
        case kActionCompareForSave:
            LoadData_Interior_Compare(false);
            break;
        case kActionCompareForLoad:
            LoadData_Interior_Compare(true);
            break;
        case kActionCommit:
            SaveData_Interior_real();
            break;
        case kActionApply:
            LoadData_Interior_real();
            break;
        default:
            break;
    }
}

// List screens ----------------------------------------------------------------------------

void AWPlugin_GooglePlayGame::ShowAchievementsUI() { Request(kActionAchievements); }

void AWPlugin_GooglePlayGame::ShowLeaderboardUI() { Request(kActionLeaderboards); }

void AWPlugin_GooglePlayGame::ShowAchievementsUI_Interior() {
    if (!IsAuthorized()) return;
    // Unlocks missed while signed out are sent first, so that the list about to open can include
    // them.
    GPGS_AchivementUpdate_Check();
    const AWPlayGamesHandOver main(*this);
    m_pGameServices->ShowAllAchievementsUI([main](pg::Status) {
        main.Post([](AWPlugin_GooglePlayGame& front) { front.OnListScreenClosed(); });
    });
    // Makes Check_interstitial false while the list is in front. Setting it after the call is soon
    // enough, because the closing report waits in the main-thread queue and cannot clear it first.
    if (AWPlugin_AdMob* admob = AWPlugin_AdMob::Instance()) admob->m_bServiceUiFront = true;
}

void AWPlugin_GooglePlayGame::ShowLeaderboardUI_Interior() {
    if (!IsAuthorized()) return;
    GPGS_LeaderboardUpdate_Check();
    const AWPlayGamesHandOver main(*this);
    m_pGameServices->ShowAllLeaderboardsUI([main](pg::Status) {
        main.Post([](AWPlugin_GooglePlayGame& front) { front.OnListScreenClosed(); });
    });
    if (AWPlugin_AdMob* admob = AWPlugin_AdMob::Instance()) admob->m_bServiceUiFront = true;
}

void AWPlugin_GooglePlayGame::OnListScreenClosed() {
    if (AWPlugin_AdMob* admob = AWPlugin_AdMob::Instance()) admob->m_bServiceUiFront = false;
}

// Achievements --------------------------------------------------------------------------

int AWPlugin_GooglePlayGame::FamilyCount(int family) {
    const auto& rows = AWCSVSystem::Instance()->m_ListAchivement;
    return static_cast<int>(std::count_if(rows.begin(), rows.end(),
                                          [family](const auto* row) { return row && row->type == family; }));
}

std::string AWPlugin_GooglePlayGame::AchievementId(int family, int index) {
    if (index < 0 || index >= FamilyCount(family)) return "";
    const auto& map = AWCSVSystem::Instance()->m_mapAchivement;
    // Relies on a family's Index values being consecutive: with a first key of 21, index 2 looks
    // up 23. A gap in the table gives an empty id, which the callers skip.
    auto it = map.find(FirstKey(family) + index);
    return it == map.end() || !it->second ? "" : it->second->id;
}

int32_t* AWPlugin_GooglePlayGame::SentFlag(GameData& data, int family, int index) {
    int block = -1;
    if (family == AWCSVSystem::kStageFamily) block = 0;
    if (family == AWCSVSystem::kTotalStarFamily) block = 1;
    if (family == AWCSVSystem::kScoreFamily) block = 2;
    if (block < 0 || index < 0 || index >= kSentRun) return nullptr;
    // The flags lie in runs of kSentRun, one run per family: with 20 to a run, index 3 of the
    // total-star family is entry 23. Other families have no run and get null above.
    return &data.m_nAchieveDone[block * kSentRun + index];
}

void AWPlugin_GooglePlayGame::Unlock(GameData& data, int family, int index) {
    const std::string id = AchievementId(family, index);
    // Leaving here keeps the sent flag at 0, which marks the unlock for a later check. A flag of 1
    // means the unlock was handed to the service, not that it was confirmed.
    if (id.empty() || !IsAuthorized()) return;
    m_pGameServices->UnlockAchievement(id);
    if (int32_t* sent = SentFlag(data, family, index)) *sent = 1;
}

void AWPlugin_GooglePlayGame::GPGS_AchivenmentCompare(int family, int value, bool) {
    GameData* data = Data();
    if (!m_bEnabled || !data || !ValidFamily(family)) return;
    if (family != AWCSVSystem::kStreakFamily)
        for (int i = 0; i < data->m_nAchieveNext[family - 1]; ++i)
            if (const int32_t* sent = SentFlag(*data, family, i); sent && *sent == 0)
                GPGS_AchivementUpdate_ReUpdate(family, i);
    const auto& map = AWCSVSystem::Instance()->m_mapAchivement;
    const int first = FirstKey(family);
    // The rows serve only to limit the number of passes; the threshold compared is the family's
    // next one. With thresholds 10, 20 and 30, none reached yet and a value of 25, the first two
    // passes unlock 10 and 20 and the third stops at 30.
    for (const AWCSVSystem::stAchivement* row : AWCSVSystem::Instance()->m_ListAchivement) {
        if (!row || row->type != family) continue;
        // The next one is looked up afresh: one report unlocks every threshold it passed.
        const int next = data->m_nAchieveNext[family - 1];
        if (next >= FamilyCount(family)) continue;
        auto it = map.find(first + next);
        if (it != map.end() && it->second && value >= it->second->clear_value)
            GPGS_AchivementUpdate(family, false);
    }
}

void AWPlugin_GooglePlayGame::GPGS_AchivementUpdate(int family, bool save) {
    GameData* data = Data();
    if (!data || !ValidFamily(family)) return;
    const int n = data->m_nAchieveNext[family - 1];
    if (n < 0 || n >= FamilyCount(family)) return;
    // The save keeps 20 sent flags a family; a longer family stops there.
    if (family != AWCSVSystem::kStreakFamily && n >= kSentRun) {
        eng::log("playgames: achievement %d of family %d is past the save's %d sent flags; not unlocked", n,
                 family, kSentRun);
        return;
    }
    if (AchievementId(family, n).empty()) return;
    // The counter moves on even when signed out, since the sent flag records separately whether
    // the service was told. It moves before the save, so the stored progress includes this
    // achievement.
    data->m_nAchieveNext[family - 1] = n + 1;
    if (save) data->Save();
    Unlock(*data, family, n);
}

void AWPlugin_GooglePlayGame::GPGS_AchivementUpdate_ReUpdate(int family, int index) {
    // Repeats the report alone; the family's counter has already passed this index and must not
    // move again.
    if (GameData* data = Data(); data && ValidFamily(family)) Unlock(*data, family, index);
}

void AWPlugin_GooglePlayGame::GPGS_AchivementUpdate_Check() {
    GameData* data = Data();
    if (!m_bEnabled || !data) return;
    for (int family : {AWCSVSystem::kStageFamily, AWCSVSystem::kTotalStarFamily, AWCSVSystem::kScoreFamily})
        for (int i = 0; i < data->m_nAchieveNext[family - 1]; ++i)
            if (const int32_t* sent = SentFlag(*data, family, i); sent && *sent == 0)
                GPGS_AchivementUpdate_ReUpdate(family, i);
    // One save after the loop stores all the flags raised in it.
    data->Save();
}

void AWPlugin_GooglePlayGame::IncrementAchievement(const std::string& achievementId, int family, int index) {
    GameData* data = Data();
    if (!data || !IsAuthorized()) return;
    // No step count is sent: the achievement is unlocked outright by the id given, and family and
    // index serve only to find the flag.
    m_pGameServices->UnlockAchievement(achievementId);
    if (int32_t* sent = SentFlag(*data, family, index)) *sent = 1;
}

// Leaderboards -------------------------------------------------------------------------------

std::string AWPlugin_GooglePlayGame::LeaderboardId(int board) {
    const auto& map = AWCSVSystem::Instance()->m_mapLeaderboard;
    auto it = map.find(board);
    return it == map.end() || !it->second ? "" : it->second->id;
}

void AWPlugin_GooglePlayGame::Submit(GameData& data, int board, int value) {
    const std::string id = LeaderboardId(board);
    if (id.empty() || !IsAuthorized()) return;
    // A negative value must become 0 before the cast, or -5 would be submitted as
    // 18446744073709551611.
    m_pGameServices->SubmitScore(id, static_cast<uint64_t>(std::max(value, 0)));
    // Each board owns two neighbouring entries, the value and its sent flag: board 2 uses entries
    // 2 and 3. Callers must have checked the board's range.
    data.m_nLeaderboard[2 * (board - 1) + 1] = 1;
}

void AWPlugin_GooglePlayGame::GPGS_LeaderBoardUpdate(int board, int value, bool save) {
    GameData* data = Data();
    if (!m_bEnabled || !data || board < 1 || board > kBoards) return;
    if (board == AWCSVSystem::kScoreBoard) data->m_nBestScore = value;
    data->m_nLeaderboard[2 * (board - 1)] = value;
    // A new value makes the earlier report out of date, so the flag drops to 0 and Submit raises
    // it again only if the score goes out.
    data->m_nLeaderboard[2 * (board - 1) + 1] = 0;
    // The save comes before Submit, so the stored flag still says unsent; if the app ends here the
    // score is sent once more, not lost.
    if (board == AWCSVSystem::kScoreBoard && save) data->Save();
    Submit(*data, board, value);
}

void AWPlugin_GooglePlayGame::GPGS_LeaderBoardUpdate_ReUpdate(int board, int value) {
    if (GameData* data = Data(); data && board >= 1 && board <= kBoards) Submit(*data, board, value);
}

void AWPlugin_GooglePlayGame::GPGS_LeaderboardUpdate_Check() {
    GameData* data = Data();
    if (!m_bEnabled || !data) return;
    for (int board = 1; board <= kBoards; ++board)
        if (data->m_nLeaderboard[2 * (board - 1) + 1] == 0)
            GPGS_LeaderBoardUpdate_ReUpdate(board, data->m_nLeaderboard[2 * (board - 1)]);
    data->Save();
}

void AWPlugin_GooglePlayGame::ReportProgress(const std::string& leaderboardId, int board, int value) {
    GameData* data = Data();
    if (!data || !IsAuthorized()) return;
    m_pGameServices->SubmitScore(leaderboardId, static_cast<uint64_t>(std::max(value, 0)));
    // The score has gone out by its id whatever the board number is; the range test only protects
    // the flag array. The value kept in the save is not changed.
    if (board >= 1 && board <= kBoards) data->m_nLeaderboard[2 * (board - 1) + 1] = 1;
}
