#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fixtures/startup/PlayGamesGame.h"
#include "tables/AWCSVSystem.h"

namespace {

namespace pg = sdk::playgames;
using Lines = std::vector<std::string>;
using Front = AWPlugin_GooglePlayGame;
using Csv = AWCSVSystem;

// Long enough for a sign-in, a request and a list screen's trip at the defaults.
constexpr int kRound = 6 * PlayGamesGame::kAnswer + 90;

int CountStarting(const std::string& prefix) {
    const Lines lines = pg::log().lines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

// Where a line is in the simulator's log; -1 when it is not there.
int At(const std::string& line) {
    const Lines lines = pg::log().lines();
    auto it = std::find(lines.begin(), lines.end(), line);
    return it == lines.end() ? -1 : static_cast<int>(it - lines.begin());
}

// The service ids of a family's first n achievements, in table order.
std::vector<std::string> AchievementIds(int family, int n) {
    std::vector<std::string> ids;
    for (const AWCSVSystem::stAchivement* row : AWCSVSystem::Instance()->m_ListAchivement)
        if (row && row->type == family && static_cast<int>(ids.size()) < n) ids.push_back(row->id);
    return ids;
}

std::string LeaderboardId(int board) { return AWCSVSystem::Instance()->m_mapLeaderboard.at(board)->id; }

// Each request that waits for a sign-in runs when it succeeds, and no later
// sign-in report runs it again: a list screen's own silent sign-in on the way
// back, or one on a return from the background, would otherwise show the
// screen again or commit over the cloud copy a second time.
TEST(PlayGamesFrontTest, ARequestMadeSignedOutRunsOnceAfterTheSignIn) {
    struct Case {
        const char* name;
        bool servicesBuilt;  // built and signed out again before the request
        void (Front::*request)();
        const char* line;  // the log line its action starts
    };
    const Case cases[] = {
        {"achievements, first use", false, &Front::ShowAchievementsUI, "achievements ui closed"},
        {"leaderboards, signed out", true, &Front::ShowLeaderboardUI, "leaderboards ui closed"},
        {"cloud commit, first use", false, &Front::SaveData_Real, "committed GameSave"},
        {"cloud commit, signed out", true, &Front::SaveData_Real, "committed GameSave"},
        {"comparison read for a load", false, &Front::LoadData, "read GameSave"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayGamesGame game;
        ASSERT_TRUE(game.Ready());
        Front* front = PlayGamesGame::Front();
        if (c.servicesBuilt) {
            ASSERT_TRUE(game.SignIn());
            front->LogOut_GPG();
            ASSERT_TRUE(game.harness.runUntil([&] { return !front->IsSignedIn(); }, kRound));
        }
        (front->*c.request)();
        game.harness.runFrames(kRound);
        EXPECT_TRUE(front->IsSignedIn());
        EXPECT_EQ(CountStarting(c.line), 1);
        EXPECT_EQ(front->GetPendingAction(), Front::kActionNone);

        const int silent = CountStarting("signin silent ok");
        pg::resumeForTests();
        game.harness.runFrames(kRound);
        EXPECT_EQ(CountStarting("signin silent ok"), silent + 1);
        EXPECT_EQ(CountStarting(c.line), 1) << "run again by a later sign-in report";
    }
}

// Results earned signed out wait in the save with their sent flags at 0 and
// go to the service before the list screen shows; the flags are saved.
TEST(PlayGamesFrontTest, WhatWasEarnedSignedOutIsSentBeforeItsListScreenShows) {
    PlayGamesGame game;
    ASSERT_TRUE(game.Ready());
    Front* front = PlayGamesGame::Front();
    GameData& d = *game.Data();
    // Main stage 3 cleared (thresholds 1 and 3), 25 stars (3, 10 and 20), best score 2,500.
    front->GPGS_AchivenmentCompare(Csv::kStageFamily, 3, false);
    front->GPGS_AchivenmentCompare(Csv::kTotalStarFamily, 25, false);
    front->GPGS_AchivenmentCompare(Csv::kScoreFamily, 2500, false);
    front->GPGS_LeaderBoardUpdate(Csv::kScoreBoard, 2500, false);
    front->GPGS_LeaderBoardUpdate(Csv::kStageBoard, 3, false);
    ASSERT_TRUE(d.Save());
    EXPECT_EQ(d.m_nAchieveNext[0], 2);
    EXPECT_EQ(d.m_nAchieveNext[1], 3);
    EXPECT_EQ(d.m_nAchieveNext[3], 1);
    EXPECT_EQ(d.m_nAchieveDone[0], 0);
    EXPECT_EQ(d.m_nLeaderboard[1], 0);
    EXPECT_EQ(CountStarting("unlock "), 0);

    front->ShowAchievementsUI();
    game.harness.runFrames(kRound);
    const int screen = At("achievements ui");
    ASSERT_GE(screen, 0);
    for (auto [family, n] : {std::pair{Csv::kStageFamily, 2}, std::pair{Csv::kTotalStarFamily, 3},
                             std::pair{Csv::kScoreFamily, 1}})
        for (const std::string& id : AchievementIds(family, n)) {
            SCOPED_TRACE(id);
            const int unlock = At("unlock " + id);
            EXPECT_GE(unlock, 0);
            EXPECT_LT(unlock, screen) << "sent after the screen opened";
        }
    EXPECT_EQ(CountStarting("unlock "), 6);
    // Only the leaderboards' own screen sends the scores.
    EXPECT_EQ(CountStarting("submit "), 0);

    GameData disk;
    disk.LoadData_PlayerPrefs();
    for (int block : {0, 1, 2}) {
        const int reached = block == 0 ? 2 : block == 1 ? 3 : 1;
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(disk.m_nAchieveDone[block * 20 + i], i < reached ? 1 : 0) << block << " " << i;
    }

    front->ShowLeaderboardUI();
    game.harness.runFrames(kRound);
    const int boards = At("leaderboards ui");
    ASSERT_GE(boards, 0);
    for (const std::string& line : {"submit " + LeaderboardId(Csv::kScoreBoard) + " 2500",
                                    "submit " + LeaderboardId(Csv::kStageBoard) + " 3"}) {
        SCOPED_TRACE(line);
        EXPECT_GE(At(line), 0);
        EXPECT_LT(At(line), boards);
    }
    disk.LoadData_PlayerPrefs();
    EXPECT_EQ(disk.m_nLeaderboard[1], 1);
    EXPECT_EQ(disk.m_nLeaderboard[3], 1);
}

// The save keeps 20 sent flags a family; a table with a longer family must
// not unlock past them, or the flag of index 20 would land on the next
// family's first one.
TEST(PlayGamesFrontTest, AnAchievementPastTheSavesTwentySentFlagsIsRefused) {
    PlayGamesGame game;
    ASSERT_TRUE(game.Ready());
    ASSERT_TRUE(game.SignIn());
    AWCSVSystem& csv = *AWCSVSystem::Instance();
    // A stage family of 22, the table's own rows put back before the game goes.
    struct Swap {
        AWCSVSystem& csv;
        List<AWCSVSystem::stAchivement*> list;
        DictionaryE<int, AWCSVSystem::stAchivement*> map;
        ~Swap() {
            csv.m_ListAchivement.swap(list);
            csv.m_mapAchivement.swap(map);
        }
    } swap{csv, {}, {}};
    std::vector<AWCSVSystem::stAchivement> rows(22);
    for (int i = 0; i < 22; ++i) {
        rows[i] = {i + 1, "", "long_" + std::to_string(i), "", 1, i + 1, 0};
        swap.list.push_back(&rows[i]);
        swap.map[i + 1] = &rows[i];
    }
    csv.m_ListAchivement.swap(swap.list);
    csv.m_mapAchivement.swap(swap.map);

    GameData& d = *game.Data();
    d.m_nAchieveNext[0] = 20;
    d.m_nAchieveDone[20] = 0;
    PlayGamesGame::Front()->GPGS_AchivenmentCompare(Csv::kStageFamily, 22, false);
    EXPECT_EQ(d.m_nAchieveNext[0], 20);
    EXPECT_EQ(d.m_nAchieveDone[20], 0) << "the next family's first flag";
    EXPECT_EQ(At("unlock long_20"), -1);
    EXPECT_EQ(At("unlock long_21"), -1);
    EXPECT_GE(At("unlock long_19"), 0) << "the first 20, whose flags were clear, sent again";
}

// The panel's button follows the services, and signing out on it switches the
// automatic sign-in off for the next run.
TEST(PlayGamesFrontTest, ThePanelSignsInAndOut) {
    PlayGamesGame game;
    ASSERT_TRUE(game.Ready());
    game.Data()->m_nAutoSignIn = 0;
    game.Open(PopupType::Google);
    ASSERT_TRUE(game.Tap("popup-18/signin"));
    ASSERT_TRUE(game.harness.runUntil([] { return PlayGamesGame::Front()->IsSignedIn(); }, kRound));
    game.harness.runFrames(PlayGamesGame::kAnswer);
    EXPECT_TRUE(game.Listed("popup-18/signout"));
    EXPECT_FALSE(game.Listed("popup-18/signin"));
    EXPECT_EQ(game.Data()->m_nAutoSignIn, 1);

    ASSERT_TRUE(game.Tap("popup-18/signout", 1));
    EXPECT_TRUE(game.Listed("popup-18/signin")) << "the label switches at once";
    EXPECT_TRUE(PlayGamesGame::Front()->IsAuthorized()) << "the sign-out follows 0.2 s later";
    game.harness.runFrames(kRound);
    EXPECT_FALSE(PlayGamesGame::Front()->IsAuthorized());
    GameData disk;
    disk.LoadData_PlayerPrefs();
    EXPECT_EQ(disk.m_nAutoSignIn, 0);
}

}  // namespace
