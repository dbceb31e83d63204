#pragma once
#include <cstdint>
#include <vector>

#include "app/AWGameDefine.h"
#include "board/AWBoardManager.h"

class GameData;

// What the stage-clear result decides, apart from its widgets: the record it
// stores, the Play Games reports it asks for and the interstitial pacing.

// One finished play as the result popup sees it.
struct AWClearPlay {
    int stage = 0;
    eCurrentStage_Mode mode = eCurrentStage_Mode::Main;
    int stars = 1;  // stars of the play, 1 to 3
    int score = 0;
    int64_t star2Score = 0;
    int64_t star3Score = 0;
    int boxGold = 0;  // the stage's first-clear gold; 0 when it has none
};

struct AWClearOutcome {
    bool recordFound = false;
    bool stageSetDone = false;
    int starGold = 0;
    int boxGold = 0;
    // The new star total when it grew, else -1.
    int totalStar = -1;
};

// Gold paid for reaching star number n (0 to 3).
int AWClearStarGold(int n);

// Raises the set's progress and stores the play in the stage's record (best
// stars, first-clear flag, best score and its stars, the star total). Writes
// nothing to disk: the caller saves once.
AWClearOutcome AWApplyClear(GameData& data, const AWClearPlay& play);

struct AWPlayGamesReport {
    enum class Kind { Achievement, Leaderboard };

    Kind kind;
    int id;  // achievement family or leaderboard, as AWCSVSystem names them
    int value;
};

// The star total's reports, after it grew.
std::vector<AWPlayGamesReport> AWTotalStarReports(int totalStar);
// The best-score and stage reports of a clear; mainProgress is read after the clear was stored.
std::vector<AWPlayGamesReport> AWClearReports(int bestScore, int score, eCurrentStage_Mode mode,
                                              int mainProgress, int stage);

// Whether a result interstitial is due, moving the clear count as the pacing
// says. row: the main map's pacing row of the stage (null when none).
bool AWResultInterstitialDue(int& clearCount, eCurrentStage_Mode mode, const AWBoardManager::stIntersAds* row,
                             bool ratePromptOpened, bool adAllowed);

// The stages whose result asks for a rating.
bool AWIsRatePromptStage(int stage);
