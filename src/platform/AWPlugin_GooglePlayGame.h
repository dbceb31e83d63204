#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sdk/playgames/PlayGames.h"

class GameData;

// The game's front to Google Play Games services: sign-in with the action the
// player asked for while it runs, achievements and leaderboard scores (kept in
// the save data with a sent flag, so that what was earned signed out goes
// later), the two list screens, and the cloud copy of the save file.
// Every answer of the services is handed to the main thread before it acts.
// A cloud request shows the loading indicator from its first step (the
// sign-in included) to the popup it ends in; an answer the player can no
// longer see the end of (another screen, the indicator closed under it) is
// dropped with a log line.
class AWPlugin_GooglePlayGame {
public:
    // What to do when the next sign-in succeeds.
    enum PendingAction : int {
        kActionNone = 0,
        kActionAchievements = 1,
        kActionLeaderboards = 2,
        kActionCompareForSave = 3,
        kActionCompareForLoad = 4,
        kActionCommit = 5,
        kActionApply = 6,
    };
    static constexpr const char* kSnapshotName = "GameSave";
    static constexpr const char* kSnapshotDescription = "Game save of Vellora progress";
    static constexpr int kFamilies = 4;
    static constexpr int kBoards = 3;
    // Sent flags per family in the save: every family but the streaks keeps a run of 20.
    static constexpr int kSentRun = 20;

    static AWPlugin_GooglePlayGame* Instance();
    static void release();
    ~AWPlugin_GooglePlayGame();

    // The plug-in's start, once per run (the stage map asks for it).
    void Start_Plugin();
    // Builds the services once and starts the sign-in screen.
    void Init_GPG(const sdk::playgames::PlatformConfiguration& platform);
    void SetPendingAction(int action) { m_nPendingAction = action; }

    // Sign-in ---------------------------------------------------------------
    // The services' sign-in report, on the main thread.
    void OnAuthActionFinished(sdk::playgames::AuthOperation operation, sdk::playgames::Status status);
    void OnSignedIn();
    bool IsAuthorized() const;
    void LogIn_GPG();
    void LogOut_GPG();

    // List screens ----------------------------------------------------------
    void ShowAchievementsUI();
    void ShowLeaderboardUI();
    void ShowAchievementsUI_Interior();
    void ShowLeaderboardUI_Interior();

    // Results (the caller saves) -----------------------------------------------
    void GPGS_AchivenmentCompare(int family, int value, bool save);
    void GPGS_AchivementUpdate(int family, bool save);
    void GPGS_AchivementUpdate_ReUpdate(int family, int index);
    void GPGS_AchivementUpdate_Check();
    void GPGS_LeaderBoardUpdate(int board, int value, bool save);
    void GPGS_LeaderBoardUpdate_ReUpdate(int board, int value);
    void GPGS_LeaderboardUpdate_Check();
    // Uncalled.
    void ReportProgress(const std::string& leaderboardId, int board, int value);
    void IncrementAchievement(const std::string& achievementId, int family, int index);
    void ShowLeaderBoardUI_One(const std::string&) {}

    // Cloud copy (AWPlugin_GooglePlayGameCloud.cpp) ---------------------------------
    // The settings popup's cloud buttons: the comparison read, then a panel.
    void SaveData();
    void LoadData();
    // The panels' OK: the commit, or applying the held copy.
    void SaveData_Real();
    void LoadData_Real();
    // Uncalled: the comparison read without the sign-in.
    void SaveData_Interior();
    void LoadData_Interior();
    void LoadData_Interior_Compare(bool forLoad);
    void SaveData_Interior_real();
    void LoadData_Interior_real();
    static std::vector<uint8_t> str_to_vector(const std::string& text);
    static std::string vec_to_string(const std::vector<uint8_t>& bytes);

    bool IsSignedIn() const { return m_bSignedIn; }
    int GetPendingAction() const { return m_nPendingAction; }
    bool HoldsCloudCopy() const { return !m_strCloudData.empty(); }
    // Expires when the front is released: answers handed over after that find no front.
    std::weak_ptr<AWPlugin_GooglePlayGame* const> Life() const { return m_pLife; }

private:
    friend struct AWPlugin_GooglePlayGameTestAccess;

    AWPlugin_GooglePlayGame() : m_pLife(std::make_shared<AWPlugin_GooglePlayGame* const>(this)) {}

    // The cloud request under way: what it does, the screen that asked and the
    // indicator's opening that shows it.
    struct CloudRequest {
        int action = kActionNone;
        int screen = -1;
        int indicator = -1;
    };
    static bool IsCloudAction(int action);
    // Shows the indicator and remembers the request, unless it is this one and still shown.
    void BeginCloudRequest(int action);
    // Whether the request's end can still be shown; if not, it is forgotten with a log line,
    // and its indicator closed when it stands over another screen.
    bool CloudRequestLive(const char* answer);
    // The request is over: its indicator goes before the popup it ends in opens.
    void FinishCloudRequest();
    // The result kind a request ends in when its sign-in fails.
    static int SignInFailedKind(int action);

    // The pattern every request shares: sign in first when needed.
    void Request(int action);
    void RunAction(int action);
    // Through the stage map, which starts the plug-in once.
    void InitThroughMap(int action);
    void OnPlayer(const sdk::playgames::PlayerResponse& response);
    void OnListScreenClosed();

    // The achievement of a family at an index: its table row's identifier, or
    // "" when the family has no such row.
    static std::string AchievementId(int family, int index);
    static int FamilyCount(int family);
    // The save's sent flag of a family's index; null for the streaks and beyond the run.
    static int32_t* SentFlag(GameData& data, int family, int index);
    static std::string LeaderboardId(int board);
    void Unlock(GameData& data, int family, int index);
    void Submit(GameData& data, int board, int value);

    // Cloud steps on the main thread, each after an answer of the services.
    void OnCompareRead(const sdk::playgames::ReadResponse& read);
    void OnCommitOpened(const sdk::playgames::OpenResponse& open, const std::string& bytes);
    void OnCommitFinished(sdk::playgames::Status status);
    void EndWith(int resultKind);

    std::string m_strPlayerId;
    std::string m_strPlayerName;
    bool m_bSignedIn = false;
    // Shared, so that a read the services' thread has begun keeps them until it ends.
    std::shared_ptr<sdk::playgames::GameServices> m_pGameServices;
    int m_nPendingAction = kActionNone;
    bool m_bEnabled = true;
    bool m_bCompareForLoad = false;
    std::string m_strCloudData;
    bool m_bPluginStarted = false;
    CloudRequest m_CloudRequest;
    std::shared_ptr<AWPlugin_GooglePlayGame* const> m_pLife;

    static AWPlugin_GooglePlayGame* m_pInstance;
};
