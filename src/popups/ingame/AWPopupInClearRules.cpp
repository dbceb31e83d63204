/*
 * Turns a finished play into changes of the saved record, then decides which reports and which
 * interstitial follow from it. AWApplyClear changes GameData in place and returns what was newly
 * gained, while the report builders only assemble lists for the caller to send. The ad decision
 * keeps no state here and works on the caller's clear count.
 */
#include "popups/ingame/AWPopupInClearRules.h"

#include <algorithm>

#include "tables/AWCSVSystem.h"
#include "tables/GameData.h"

namespace {
constexpr int kStarGold[4] = {0, 2, 3, 5};
constexpr int kSideSetClears = 3;
}  // namespace

int AWClearStarGold(int n) { return n >= 0 && n <= 3 ? kStarGold[n] : 0; }

AWClearOutcome AWApplyClear(GameData& data, const AWClearPlay& play) {
    AWClearOutcome out;
    const int m = std::clamp(static_cast<int>(play.mode), 0, AWGameDefine::kStageModeCount - 1);
    int32_t& progress = data.m_nProgress[m];
    // Progress moves one stage at a time. On the set's last stage the raise is capped: with last
    // at 100, clearing 100 makes 101, then 100 again, so clearing it once more reports
    // stageSetDone again.
    if (play.stage >= progress) {
        ++progress;
        const int last = AWGameDefine::kStageBase[m] + AWGameDefine::Instance()->m_nStageCount[m];
        if (play.stage >= last) {
            out.stageSetDone = true;
            progress = last;
        }
    }

    SSD* record = data.SSD_GetData(play.stage);
    if (!record) return out;
    out.recordFound = true;

    const int stars = std::clamp(play.stars, 0, 3);
    // Pays only for stars not reached before: going from 1 to 3 gives 3 + 5 = 8, a first 3-star
    // clear 2 + 3 + 5 = 10.
    if (stars > record->m_nStar) {
        for (int n = std::max(record->m_nStar, 0) + 1; n <= stars; ++n)
            out.starGold += AWClearStarGold(n);
        record->m_nStar = stars;
    }
    if (play.boxGold > 0 && record->m_nFirstClear == 0) {
        record->m_nFirstClear = 1;
        out.boxGold = play.boxGold;
    }

    const int scoreStars =
        1 + (play.score >= play.star2Score ? 1 : 0) + (play.score >= play.star3Score ? 1 : 0);
    if (scoreStars > record->m_nScoreStar) {
        // Adds just the gain, counting a negative stored value as 0, so it must run before the
        // record is raised below.
        data.m_nTotalStar += scoreStars - std::max(record->m_nScoreStar, 0);
        out.totalStar = data.m_nTotalStar;
    }
    record->m_nScore = std::max(record->m_nScore, play.score);
    record->m_nScoreStar = std::max(record->m_nScoreStar, scoreStars);
    return out;
}

std::vector<AWPlayGamesReport> AWTotalStarReports(int totalStar) {
    using R = AWPlayGamesReport;
    return {{R::Kind::Achievement, AWCSVSystem::kTotalStarFamily, totalStar},
            {R::Kind::Leaderboard, AWCSVSystem::kTotalStarBoard, totalStar}};
}

// bestScore has to be read before AWApplyClear raises the record, or the comparison could not
// succeed.
std::vector<AWPlayGamesReport> AWClearReports(int bestScore, int score, eCurrentStage_Mode mode,
                                              int mainProgress, int stage) {
    using R = AWPlayGamesReport;
    std::vector<AWPlayGamesReport> out;
    if (bestScore < score) {
        out.push_back({R::Kind::Leaderboard, AWCSVSystem::kScoreBoard, score});
        out.push_back({R::Kind::Achievement, AWCSVSystem::kScoreFamily, score});
    }
    // Only a clear that opened the next main stage.
    if (mode == eCurrentStage_Mode::Main && mainProgress == stage + 1) {
        out.push_back({R::Kind::Achievement, AWCSVSystem::kStageFamily, stage});
        out.push_back({R::Kind::Leaderboard, AWCSVSystem::kStageBoard, stage});
    }
    return out;
}

// A postponed ad differs by mode: beside a rating prompt, side sets keep their count for the next
// clear, while the main map uses it up. A disallowed ad also resets a count that was due.
bool AWResultInterstitialDue(int& clearCount, eCurrentStage_Mode mode, const AWBoardManager::stIntersAds* row,
                             bool ratePromptOpened, bool adAllowed) {
    if (mode != eCurrentStage_Mode::Main) {
        if (ratePromptOpened || clearCount < kSideSetClears) return false;
        clearCount = 0;
        return adAllowed;
    }
    if (!row) return false;
    if (!row->bOnClear) {
        clearCount = 0;
        return false;
    }
    if (clearCount < row->nClears) return false;
    clearCount = 0;
    return !ratePromptOpened && adAllowed;
}

bool AWIsRatePromptStage(int stage) { return stage == 22 || stage == 40 || stage == 70 || stage == 100; }
