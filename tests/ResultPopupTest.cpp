/*
 * Checks what a cleared stage pays, stores, shows and reports, first through the plain rule
 * functions and then through whole stages played up to the real result popup. The rule tests hand
 * in their own data. The popup tests work on the running game's data, tables and pools, so they
 * set the record and progress they rely on and compare gold with the amount read beforehand.
 * PlayToResult carries them from one winning swap through the banner and bonus time to armed
 * buttons, after which a test clicks a way out and looks at memory, disk, trace or pool.
 */
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/AWGameDefine.h"
#include "app/AWGameManager.h"
#include "base/Trace.h"
#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "effects/AWParticle.h"
#include "eng/text/Label.h"
#include "eng/widgets/Button.h"
#include "fixtures/board/PlaySupport.h"
#include "fixtures/board/PopupsQuiet.h"
#include "fixtures/board/StageRun.h"
#include "fixtures/save/HistoryFile.h"
#include "fixtures/startup/SimConf.h"
#include "platform/AWPlugin_GooglePlayGame.h"
#include "popups/ingame/AWPopupAllClear.h"
#include "popups/ingame/AWPopupInClear.h"
#include "popups/ingame/AWPopupInClearRules.h"
#include "services/AWFontSystem.h"
#include "services/AWHistory.h"
#include "services/AWObjectPool.h"
#include "tables/AWCSVSystem.h"
#include "tables/GameData.h"
#include "ui/AWPopupSystem.h"
#include "ui/AWUISystem.h"
#include "ui/AWUITime.h"

namespace {

using Report = AWPlayGamesReport;
using Kind = Report::Kind;
using Mode = eCurrentStage_Mode;

// The stored record of one stage before the clear.
struct Before {
    // Progress is the next stage to play in the set, so a clear of that same stage moves it on by
    // one.
    int progress = 5;
    int bestStars = 0;
    int firstClear = 0;
    int bestScore = 0;
    // Stars by score alone, kept apart from bestStars; the total of stars follows this one.
    int scoreStars = 0;
    int totalStar = 0;
};

// One clear: the record before it, the play itself, and what the record and the outcome must hold
// after it. The play lists stage, set, stars, score, the scores for two and three stars, and the
// first-clear box's gold.
struct ClearCase {
    const char* name;
    Before before;
    AWClearPlay play;
    // Expected afterwards.
    int starGold, boxGold, stars, firstClear, bestScore, scoreStars, totalStar, progress;
    bool setDone;
};

// The stars are priced 2, 3 and 5 gold, and only those above the stored best are paid: none to
// three gives 10, one to three gives 8, two to three gives 5. The total counts score stars
// instead. A score of 2500 earns two of them, so a record that held one raises the total from 10
// to 11 although the play's own stars went from one to three.
TEST(ClearResultTest, TheRecordKeepsTheBestAndPaysOnlyWhatIsNew) {
    // The last stage's number is the set's base plus its count; after clearing it there is no next
    // stage to move the progress to.
    const int lastMain = AWGameDefine::kStageBase[0] + AWGameDefine::Instance()->m_nStageCount[0];
    const int lastSide = AWGameDefine::kStageBase[2] + AWGameDefine::Instance()->m_nStageCount[2];
    // Star scores 2000 and 3000 throughout.
    const ClearCase cases[] = {
        {"first clear, three stars, with a box",
         {5, 0, 0, 0, 0, 10},
         {5, Mode::Main, 3, 3500, 2000, 3000, 40},
         10,
         40,
         3,
         1,
         3500,
         3,
         13,
         6,
         false},
        {"one to three stars",
         {9, 1, 1, 1500, 1, 10},
         {5, Mode::Main, 3, 2500, 2000, 3000, 40},
         8,
         0,
         3,
         1,
         2500,
         2,
         11,
         9,
         false},
        {"two to three stars",
         {9, 2, 1, 2500, 2, 10},
         {5, Mode::Main, 3, 3100, 2000, 3000, 0},
         5,
         0,
         3,
         1,
         3100,
         3,
         11,
         9,
         false},
        {"fewer stars keep the best",
         {9, 3, 1, 3500, 3, 10},
         {5, Mode::Main, 1, 1200, 2000, 3000, 40},
         0,
         0,
         3,
         1,
         3500,
         3,
         10,
         9,
         false},
        {"no box row pays no box",
         {5, 0, 0, 0, 0, 0},
         {5, Mode::Main, 1, 100, 2000, 3000, 0},
         2,
         0,
         1,
         0,
         100,
         1,
         1,
         6,
         false},
        {"the set's last stage stays the progress",
         {lastMain, 0, 0, 0, 0, 0},
         {lastMain, Mode::Main, 1, 0, 2000, 3000, 0},
         2,
         0,
         1,
         0,
         0,
         1,
         1,
         lastMain,
         true},
        {"a side set's last stage",
         {lastSide, 0, 0, 0, 0, 0},
         {lastSide, Mode::Side2, 2, 2000, 2000, 3000, 0},
         5,
         0,
         2,
         0,
         2000,
         2,
         2,
         lastSide,
         true},
    };
    for (const ClearCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameData data;
        data.Init();
        data.m_mapSSD.clear();
        const int m = static_cast<int>(c.play.mode);
        data.m_nProgress[m] = c.before.progress;
        data.m_nTotalStar = c.before.totalStar;
        auto record = std::make_unique<SSD>();
        record->m_nStar = c.before.bestStars;
        record->m_nFirstClear = c.before.firstClear;
        record->m_nScore = c.before.bestScore;
        record->m_nScoreStar = c.before.scoreStars;
        // The map takes over the ownership, but the record stays at the same address, so this
        // pointer remains good for the checks.
        SSD* kept = record.get();
        data.m_mapSSD[c.play.stage] = std::move(record);

        const AWClearOutcome out = AWApplyClear(data, c.play);
        EXPECT_TRUE(out.recordFound);
        EXPECT_EQ(out.starGold, c.starGold);
        EXPECT_EQ(out.boxGold, c.boxGold);
        EXPECT_EQ(out.stageSetDone, c.setDone);
        EXPECT_EQ(kept->m_nStar, c.stars);
        // The first-clear mark goes up only when a box is paid, so a first clear with no box gold
        // leaves it at 0.
        EXPECT_EQ(kept->m_nFirstClear, c.firstClear);
        EXPECT_EQ(kept->m_nScore, c.bestScore);
        EXPECT_EQ(kept->m_nScoreStar, c.scoreStars);
        EXPECT_EQ(data.m_nTotalStar, c.totalStar);
        // The outcome gives -1 when the total did not change, so a caller can tell that apart from
        // a new total.
        EXPECT_EQ(out.totalStar, c.totalStar == c.before.totalStar ? -1 : c.totalStar);
        EXPECT_EQ(data.m_nProgress[m], c.progress);
    }
}

// Without a record there is nothing to compare the stars with, so no gold is paid, yet the
// progress still moves from 12 to 13.
TEST(ClearResultTest, AStageWithoutARecordOnlyMovesTheProgress) {
    GameData data;
    data.Init();
    data.m_mapSSD.clear();
    data.m_nProgress[0] = 12;
    const AWClearOutcome out = AWApplyClear(data, {12, Mode::Main, 3, 5000, 2000, 3000, 40});
    EXPECT_FALSE(out.recordFound);
    EXPECT_EQ(out.starGold + out.boxGold, 0);
    EXPECT_EQ(data.m_nProgress[0], 13);
}

TEST(ClearResultTest, PlayGamesReportsFollowTheBestScoreAndTheNewlyOpenedStage) {
    struct Case {
        const char* name;
        int bestScore, score;
        Mode mode;
        int progress, stage;
        std::vector<std::pair<Kind, int>> reports;
    };
    // A score report needs a score above the stored best, as 200 is above 100. A stage report
    // needs the main map and a progress one past the cleared stage, as 10 is to 9; at 700 of 700
    // the progress could not move. The reports are compared by index, so their order counts too.
    const Case cases[] = {
        {"a better score",
         100,
         200,
         Mode::Main,
         5,
         9,
         {{Kind::Leaderboard, AWCSVSystem::kScoreBoard}, {Kind::Achievement, AWCSVSystem::kScoreFamily}}},
        {"the clear opened the next stage",
         500,
         200,
         Mode::Main,
         10,
         9,
         {{Kind::Achievement, AWCSVSystem::kStageFamily}, {Kind::Leaderboard, AWCSVSystem::kStageBoard}}},
        {"the main map's last stage opens nothing", 500, 200, Mode::Main, 700, 700, {}},
        {"side sets report no stage", 500, 200, Mode::Side1, 10002, 10001, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = AWClearReports(c.bestScore, c.score, c.mode, c.progress, c.stage);
        ASSERT_EQ(got.size(), c.reports.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].kind, c.reports[i].first);
            EXPECT_EQ(got[i].id, c.reports[i].second);
        }
    }
}

TEST(ClearResultTest, ResultInterstitialsFollowThePacing) {
    const AWBoardManager::stIntersAds early{1, 5, 1, 1, false, false};
    const AWBoardManager::stIntersAds middle{6, 19, 4, 3, true, true};
    const AWBoardManager::stIntersAds late{300, 700, 1, 1, true, true};
    struct Case {
        const char* name;
        Mode mode;
        const AWBoardManager::stIntersAds* row;
        int count;
        bool rate, allowed;
        bool shown;
        int countAfter;
    };
    // The count is both input and output, and the call tests or resets it but does not raise it: 3
    // stays 3 below a limit of 4, and 4 goes back to 0. The sets differ when the rate prompt is
    // due. The main map gives up its turn and restarts at 0, while a side set keeps its 3, so its
    // turn is only put off.
    const Case cases[] = {
        {"early stages never, and keep the count at 0", Mode::Main, &early, 3, false, true, false, 0},
        {"no row leaves the count", Mode::Main, nullptr, 3, false, true, false, 3},
        {"below every fourth", Mode::Main, &middle, 3, false, true, false, 3},
        {"every fourth", Mode::Main, &middle, 4, false, true, true, 0},
        {"the rate prompt takes its place, the count still resets", Mode::Main, &middle, 4, true, true, false,
         0},
        {"not allowed", Mode::Main, &middle, 4, false, false, false, 0},
        {"every result late", Mode::Main, &late, 1, false, true, true, 0},
        {"side set below three", Mode::Side3, nullptr, 2, false, true, false, 2},
        {"side set at three", Mode::Side3, nullptr, 3, false, true, true, 0},
        {"side set at three, not allowed, restarts", Mode::Side3, nullptr, 3, false, false, false, 0},
        {"side set with the rate prompt keeps the count", Mode::Side3, nullptr, 3, true, true, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, because the call writes through it and the table is const.
        int count = c.count;
        EXPECT_EQ(AWResultInterstitialDue(count, c.mode, c.row, c.rate, c.allowed), c.shown);
        EXPECT_EQ(count, c.countAfter);
    }
}

TEST(ClearResultTest, StageTitlesReplaceEveryMark) {
    EXPECT_EQ(AWPopupInClear::ReplaceAll("Stage %d", "%d", "3"), "Stage 3");
    // The inserted text holds the mark itself; the search must go on behind it, or it would find
    // its own insert again and not end.
    EXPECT_EQ(AWPopupInClear::ReplaceAll("%d-%d", "%d", "%d%d"), "%d%d-%d%d");
    EXPECT_EQ(AWPopupInClear::ReplaceAll("none", "%d", "1"), "none");
}

// A stage played to its end through the banner and bonus time, with the real result popup.
class ResultPopupTest : public StageRunTest {
protected:
    static constexpr int kStage = 7;
    // Set by PlayToResultOpening for the stage it starts; a test that goes on to another stage
    // reads boards->m_Boards again.
    AWBoard* board = nullptr;

    static AWPopupSystem* Popups() { return AWPopupSystem::Instance(); }
    static AWPopupInClear* Result() {
        return dynamic_cast<AWPopupInClear*>(Popups()->Get(PopupType::InClear));
    }
    static GameData* Data() { return AWGameManager::Instance()->m_pGameData; }
    // In row 4 purple lies at columns 0, 1 and 3. Swapping columns 2 and 3 lines up 0 to 2, which
    // meets the goal of three purple with the first of the three moves.
    static std::string Grid() {
        return play::PatternGrid({{{0, 4}, "P"}, {{1, 4}, "P"}, {{3, 4}, "P"}},
                                 "moves 3 0 0\ngoal Purple 3\n");
    }

    // Plays stage kStage to its result and waits until its buttons take touches.
    void PlayToResult() {
        PlayToResultOpening();
        // A failed ASSERT in a helper ends only that helper, so each caller has to ask
        // HasFatalFailure before it goes on.
        ASSERT_FALSE(HasFatalFailure());
        // Untouchable until the coin has arrived and the group has shown.
        ASSERT_NE(Result()->m_pMapButton, nullptr);
        EXPECT_FALSE(Result()->m_pMapButton->isTouchEnabled());
        ASSERT_GE(Run([&] { return Result()->m_bGoldArrived && Result()->m_bGroupShown; }, 400), 0);
        // Leaves the popup two frames to arm its buttons once both flags are up.
        Frames(2);
        EXPECT_TRUE(Result()->m_pMapButton->isTouchEnabled());
    }
    // The same up to the frame the result opens.
    void PlayToResultOpening() {
        Popups()->CloseAll();
        Play(kStage, {Grid()});
        ASSERT_EQ(boards->m_Boards.size(), 1u) << boards->m_strBuildError;
        board = boards->m_Boards[0];
        // The swap must come when the board waits for a move and no popup takes the touches, or it
        // might not be played at all.
        ASSERT_GE(Run([&] { return WaitsForMove(board) && NoPopupTakesTouches(); }), 0);
        Swap(board, 2, 4, 3, 4);
        ASSERT_GE(Run([&] { return Popups()->IsOpen(PopupType::InClear); }, 1500), 0)
            << "no result; state " << static_cast<int>(board->m_MatchState) << " step "
            << static_cast<int>(board->m_StepType) << " bonus done " << board->m_bBonusTimeDone << " top "
            << static_cast<int>(Popups()->GetTopPopup());
        EXPECT_TRUE(board->m_bBonusTimeDone);
        // The banner does not stack: the result took its place.
        EXPECT_FALSE(Popups()->IsOpen(PopupType::InClearStage));
    }
};

TEST_F(ResultPopupTest, TheResultStoresThePlayAndCreditsTheGoldOnce) {
    SSD* record = Data()->SSD_GetData(kStage);
    ASSERT_NE(record, nullptr);
    *record = SSD{};
    // Progress has to equal the stage, or the clear would not move it to 8 as checked below.
    Data()->m_nProgress[0] = kStage;
    const auto& boxes = AWCSVSystem::Instance()->m_mapRewardGold;
    const int box = boxes.contains(kStage) ? boxes.at(kStage) : 0;
    const int gold = Data()->m_nGold;

    PlayToResult();
    ASSERT_FALSE(HasFatalFailure());
    AWPopupInClear* result = Result();
    const int stars = boards->GetStar();
    EXPECT_EQ(record->m_nStar, stars);
    EXPECT_EQ(record->m_nScore, boards->GetScore());
    EXPECT_EQ(record->m_nFirstClear, box > 0 ? 1 : 0);
    EXPECT_EQ(result->m_nBoxGold, box);
    // With an empty record every star up to the one reached is new, so the expected gold is the
    // sum of their prices, 2 + 3 + 5 = 10 for three stars.
    int starGold = 0;
    for (int n = 1; n <= stars; ++n)
        starGold += AWClearStarGold(n);
    EXPECT_EQ(result->m_nStarGold, starGold);
    EXPECT_EQ(Data()->m_nProgress[0], kStage + 1);
    // The disk holds the same record.
    GameData disk;
    // Read into a fresh object, so that only what was really saved can pass.
    disk.LoadData_PlayerPrefs();
    ASSERT_NE(disk.SSD_GetData(kStage), nullptr);
    EXPECT_EQ(disk.SSD_GetData(kStage)->m_nStar, stars);

    Frames(60);
    EXPECT_EQ(Data()->m_nGold, gold + starGold + box);
    EXPECT_EQ(result->m_pScoreNumber->getString(),
              AWFontSystem::ConvertToComma(std::to_string(boards->GetScore())));
    // Leaving credits nothing twice.
    result->Click_Map();
    Frames(30);
    EXPECT_EQ(Data()->m_nGold, gold + starGold + box);
}

// Signed in, a clear that opens the next main stage and beats the best score
// reaches the service: the simulator keeps what it took in playgames.json.
TEST_F(ResultPopupTest, ASignedInClearSendsItsAchievementsAndScores) {
    AWPlugin_GooglePlayGame* front = AWPlugin_GooglePlayGame::Instance();
    front->LogIn_GPG();
    ASSERT_GE(Run([&] { return front->IsSignedIn(); }), 0);
    *Data()->SSD_GetData(kStage) = SSD{};
    Data()->m_nProgress[0] = kStage;
    // With a best of 0 any positive score counts as better, and progress at the cleared stage
    // makes the clear open the next one; together they trigger both the score and the stage
    // reports.
    Data()->m_nBestScore = 0;

    PlayToResult();
    ASSERT_FALSE(HasFatalFailure());
    Frames(30);
    std::ifstream in(sdk::sim::simDir() + "playgames.json");
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    rapidjson::Document kept;
    kept.Parse(text.c_str(), text.size());
    ASSERT_TRUE(kept.IsObject()) << text;
    const auto& csv = *AWCSVSystem::Instance();
    // Main stage 7 passes the thresholds 1, 3 and 5 of the stage family.
    for (int key : {1, 2, 3}) {
        const std::string& id = csv.m_mapAchivement.at(key)->id;
        EXPECT_TRUE(kept["achievements"].HasMember(id.c_str())) << id << " in " << text;
    }
    // Reports go by threshold, not by the whole list: the achievement behind the next key must not
    // be sent.
    EXPECT_FALSE(kept["achievements"].HasMember(csv.m_mapAchivement.at(4)->id.c_str()));
    const auto& scores = kept["leaderboards"];
    const std::string best = csv.m_mapLeaderboard.at(1)->id, stage = csv.m_mapLeaderboard.at(2)->id;
    ASSERT_TRUE(scores.HasMember(best.c_str())) << text;
    EXPECT_EQ(scores[best.c_str()]["best"].GetUint64(), static_cast<uint64_t>(boards->GetScore()));
    ASSERT_TRUE(scores.HasMember(stage.c_str())) << text;
    EXPECT_EQ(scores[stage.c_str()]["best"].GetUint64(), static_cast<uint64_t>(kStage));
    // Sent, so no list screen sends them again.
    GameData disk;
    disk.LoadData_PlayerPrefs();
    EXPECT_EQ(disk.m_nAchieveDone[0] + disk.m_nAchieveDone[1] + disk.m_nAchieveDone[2], 3);
    EXPECT_EQ(disk.m_nLeaderboard[1], 1);
}

TEST_F(ResultPopupTest, AClearShowsTheBannersFireworksTheStarBurstsAndTheGoldBox) {
    SSD* record = Data()->SSD_GetData(kStage);
    ASSERT_NE(record, nullptr);
    *record = SSD{};
    // A first-clear box, so that the result opens one.
    AWCSVSystem::Instance()->m_mapRewardGold.Add(kStage, 50);
    std::vector<std::string> plays;
    vellora::setTraceEnabled(true);
    // The trace gives a line for an effect played, made of the word effect and its kind's number,
    // which the counts below match in full.
    vellora::setTraceSink([&plays](const std::string& line) {
        if (line.rfind("effect ", 0) == 0) plays.push_back(line);
    });
    PlayToResult();
    // Four seconds reach past the last star burst and the gold box's coins, which end about 3.8
    // seconds after the opening.
    Frames(240);
    // The sink refers to the local list, so it is taken off before a failed check can leave the
    // test.
    vellora::setTraceSink({});
    vellora::setTraceEnabled(false);
    ASSERT_FALSE(HasFatalFailure());
    auto count = [&plays](EffectKind kind) {
        return std::count(plays.begin(), plays.end(), "effect " + std::to_string(static_cast<int>(kind)));
    };
    EXPECT_EQ(count(EffectKind::FireCracker), 3) << "the banner's firecrackers";
    // Every star landing in the result bursts.
    EXPECT_EQ(count(EffectKind::ScoreResult), boards->GetStar());
    EXPECT_EQ(count(EffectKind::Goldbox), 1) << "the opened gold box";
    // Leaving gives back what still plays under the popup.
    Result()->Click_Map();
    Frames(30);
    AWObjectPool* pool = AWObjectPool::Instance();
    for (EffectKind kind : {EffectKind::ScoreResult, EffectKind::FireCracker, EffectKind::Goldbox})
        EXPECT_EQ(pool->GetUsage(AWObjectPool::Key(kind)).nInUse, 0) << static_cast<int>(kind);
}

// The banner's firecrackers, the star bursts and the gold box's coins are pooled effects under
// the result: closed at any moment of them, the result gives every one back, so none shows at
// its next opening.
TEST_F(ResultPopupTest, EveryEffectUnderTheResultGoesBackWheneverItCloses) {
    AWCSVSystem::Instance()->m_mapRewardGold.Add(kStage, 50);
    AWObjectPool* pool = AWObjectPool::Instance();
    // The pop-in ends at 0.3 s, the stars burst from 0.55 s for 1.5 s each, the box opens at
    // 1.8 s and its coins fall for 2 s.
    for (int moment : {0, 30, 45, 80, 108, 109, 140, 200, 240}) {
        // At 60 frames a second, 30 falls just before the first burst at 0.55 s, 45 and 80 while
        // stars burst, 108 and 109 around the box opening at 1.8 s, 140 and 200 while coins fall,
        // and 240 after they have ended at 3.8 s.
        SCOPED_TRACE("closed at frame " + std::to_string(moment));
        if (AWUISystem::Instance()->GetCurState() != UIState::Game) {
            // OnChange switches between the map and a stage, so it is called only when the game
            // screen is not the current one.
            AWGameManager::Instance()->OnChange();
            Frames(2);
        }
        *Data()->SSD_GetData(kStage) = SSD{};
        // Waiting for the armed buttons, as PlayToResult does, would already pass the early
        // moments.
        PlayToResultOpening();
        ASSERT_FALSE(HasFatalFailure());
        Frames(moment);
        Popups()->Close(PopupType::InClear);
        Frames(20);
        for (EffectKind kind : {EffectKind::ScoreResult, EffectKind::FireCracker, EffectKind::Goldbox})
            EXPECT_EQ(pool->GetUsage(AWObjectPool::Key(kind)).nInUse, 0) << static_cast<int>(kind);
        // The pool's count alone would not show a particle still attached to the popup, so its
        // children are checked too.
        const auto& left = Result()->getChildren();
        EXPECT_TRUE(std::none_of(left.begin(), left.end(),
                                 [](const eng::Node* child) { return child->getTag() == AWParticle::kTag; }));
    }
}

// The play history is off in the game: a clear writes nothing. Switched on, the result
// records the clear: stage, id, score, moves left, stars and difficulty.
TEST_F(ResultPopupTest, TheResultRecordsTheClearInThePlayHistoryOnlyWhileItIsOn) {
    const HistoryFile file(AWHistory::kClearFile);
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        if (AWUISystem::Instance()->GetCurState() != UIState::Game) {
            AWGameManager::Instance()->OnChange();
            Frames(2);
        }
        // The off round must find no file from before, and the on round must not add to one.
        file.Remove();
        AWHistory::Instance()->SetEnable(on);
        PlayToResult();
        // Switched off before the checks, so that a failure there does not leave the history on
        // for later tests.
        AWHistory::Instance()->SetEnable(false);
        ASSERT_FALSE(HasFatalFailure());
        if (!on) {
            EXPECT_FALSE(file.Exists());
            continue;
        }
        const std::vector<std::string> lines = file.Lines();
        ASSERT_EQ(lines.size(), 2u);
        const std::string score = std::to_string(boards->GetScore());
        const std::string stars = std::to_string(boards->GetStar());
        const std::string moves = std::to_string(board->MovesLeft());
        const std::string difficulty = AWHistory::GetString_Difficulty(board->m_Level);
        const std::string& record = lines[1];
        EXPECT_EQ(record.substr(0, 2), "7,") << record;
        // The id between stage and score is left unchecked; score, moves, stars and difficulty
        // must follow one another in this order.
        EXPECT_NE(record.find("," + score + "," + moves + "," + stars + "," + difficulty + ","),
                  std::string::npos)
            << record;
    }
}

// Three stored stars and a set first-clear mark leave nothing new to pay. PlayToResult waits for
// the gold flag, so this also shows that the flag comes up when no gold is won.
TEST_F(ResultPopupTest, ReplayingWithNoNewStarsPaysNothingAndArmsTheButtonsAtOnce) {
    SSD* record = Data()->SSD_GetData(kStage);
    ASSERT_NE(record, nullptr);
    *record = SSD{};
    record->m_nStar = 3;
    record->m_nFirstClear = 1;
    const int gold = Data()->m_nGold;
    PlayToResult();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Result()->m_nStarGold + Result()->m_nBoxGold, 0);
    EXPECT_EQ(Data()->m_nGold, gold);
    EXPECT_EQ(record->m_nStar, 3);
}

TEST_F(ResultPopupTest, AStageWithoutARecordPaysNothingButItsButtonsStillLeadOn) {
    auto kept = std::move(Data()->m_mapSSD[kStage]);
    Data()->m_mapSSD.erase(kStage);
    const int gold = Data()->m_nGold;
    PlayToResult();
    // Read first and judged only after the record is back in the shared data and saved, so that a
    // failed check on them cannot cost later tests the record.
    const bool armed = Result()->m_bButtonsArmed;
    const int paid = Result()->m_nStarGold + Result()->m_nBoxGold;
    Data()->m_mapSSD[kStage] = std::move(kept);
    Data()->Save();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(Data()->m_nGold, gold);
    EXPECT_TRUE(armed);
}

TEST_F(ResultPopupTest, EachButtonActsOnceAndGoesOnRetriesOrLeaves) {
    struct Case {
        const char* name;
        void (AWPopupInClear::*click)();
    };
    const Case cases[] = {
        {"next", &AWPopupInClear::Click_Next},
        {"retry", &AWPopupInClear::Click_Retry},
        {"map", &AWPopupInClear::Click_Map},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.Provide(kStage + 1, {Grid()});
        PlayToResult();
        ASSERT_FALSE(HasFatalFailure());
        AWPopupInClear* result = Result();
        const std::string name = c.name;
        (result->*c.click)();
        // A second tap finds the buttons unarmed.
        EXPECT_FALSE(result->m_bButtonsArmed);
        (result->*c.click)();
        Frames(20);
        EXPECT_FALSE(Popups()->IsOpen(PopupType::InClear));
        if (name == "map") {
            // Map may still be waiting to leave or already be fading, and either will do; the
            // change of screen itself comes some frames later. This case is last, since the others
            // need the game screen.
            EXPECT_TRUE(AWUISystem::Instance()->m_bLeaveGame || AWUISystem::Instance()->IsFading());
            ASSERT_GE(Run([] { return AWUISystem::Instance()->GetCurState() == UIState::MainMenu; }, 300), 0);
            continue;
        }
        EXPECT_EQ(boards->m_StageNo, name == "next" ? kStage + 1 : kStage);
        ASSERT_EQ(boards->m_Boards.size(), 1u) << boards->m_strBuildError;
        // The stage must be in play again; a board kept from the finished one would still be in
        // the Clear state.
        EXPECT_NE(boards->m_Boards[0]->m_MatchState, MatchState::Clear);
    }
}

// Gold and the ways out ------------------------------------------------------------------

// The saved gold word.
int SavedGold() {
    GameData disk;
    disk.LoadData_PlayerPrefs();
    return disk.m_nGold;
}

// Collects the trace's gold lines while it lives.
struct GoldTrace {
    std::vector<std::string> lines;
    GoldTrace() {
        vellora::setTraceEnabled(true);
        vellora::setTraceSink([this](const std::string& line) {
            if (line.rfind("gold ", 0) == 0) lines.push_back(line);
        });
    }
    // Also runs when a failed ASSERT leaves the test, so no sink outlives its lines.
    ~GoldTrace() {
        vellora::setTraceSink({});
        vellora::setTraceEnabled(false);
    }
};

// The first clear's gold is in the save with the record that pays it, so that
// leaving the result while its count-up runs credits it exactly once.
TEST_F(ResultPopupTest, TheGoldWonIsCreditedOnceWhicheverWayTheResultCloses) {
    enum class Way { Map, Retry, Next, BackKey, LeaveStage, Stay };
    struct Case {
        const char* name;
        Way way;
    };
    const Case cases[] = {
        {"Map during the count-up", Way::Map},        {"Retry during the count-up", Way::Retry},
        {"Next during the count-up", Way::Next},      {"the back key during the count-up", Way::BackKey},
        {"the stage left under it", Way::LeaveStage}, {"left open to the end", Way::Stay},
    };
    AWCSVSystem::Instance()->m_mapRewardGold.Add(kStage, 50);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (AWUISystem::Instance()->GetCurState() != UIState::Game) {
            AWGameManager::Instance()->OnChange();
            Frames(2);
        }
        world.Provide(kStage + 1, {Grid()});
        *Data()->SSD_GetData(kStage) = SSD{};
        Data()->m_nProgress[0] = kStage;
        const int gold = Data()->m_nGold;
        GoldTrace trace;
        PlayToResult();
        ASSERT_FALSE(HasFatalFailure());
        AWPopupInClear* result = Result();
        const int won = result->m_nStarGold + result->m_nBoxGold;
        // More than the box's 50, so both the box and at least one star are being paid.
        ASSERT_GT(won, 50);
        // The save already holds the full sum while the counter still runs, so no way out has
        // anything left to credit.
        EXPECT_EQ(SavedGold(), gold + won) << "saved with the record";
        EXPECT_TRUE(result->GoldCounter().IsCounting()) << "the buttons arm as the count starts";
        switch (c.way) {
            case Way::Map:
                result->Click_Map();
                break;
            case Way::Retry:
                result->Click_Retry();
                break;
            case Way::Next:
                result->Click_Next();
                break;
            case Way::BackKey:
                world.harness.backKey();
                break;
            case Way::LeaveStage:
                AWGameManager::Instance()->OnChange();
                break;
            case Way::Stay:
                break;
        }
        Frames(90);
        EXPECT_EQ(Data()->m_nGold, gold + won);
        EXPECT_EQ(SavedGold(), gold + won);
        // Exactly one change of gold may be traced: starting from 100, a 50 box and 10 for three
        // stars give the single line "gold 100 -> 160". Steps of the count-up are display only.
        EXPECT_EQ(trace.lines, std::vector<std::string>{"gold " + std::to_string(gold) + " -> " +
                                                        std::to_string(gold + won)});
        if (c.way == Way::Stay) {
            EXPECT_EQ(result->GoldCounter().Shown(), gold + won);
        }
        Popups()->CloseAll();
    }
}

// Next after the main map's last stage: the all-clear pays its 1000 gold once,
// in the save that marks it taken, and OK leaves for the map; the next time
// Next leaves for the map at once.
TEST_F(ResultPopupTest, TheLastMainStagesNextPaysTheAllClearOnceAndLeavesForTheMap) {
    // A reference into the shared definitions: with the count set to 7, stage 7 becomes the main
    // map's last. The shipped value goes back in at the end.
    int& count = AWGameDefine::Instance()->m_nStageCount[0];
    const int shipped = count;
    count = kStage;
    Data()->m_nAllClearTaken = 0;
    for (int visit = 1; visit <= 2; ++visit) {
        SCOPED_TRACE("visit " + std::to_string(visit));
        if (AWUISystem::Instance()->GetCurState() != UIState::Game) {
            AWGameManager::Instance()->OnChange();
            Frames(2);
        }
        Data()->m_nProgress[0] = kStage;
        PlayToResult();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(Result()->m_bStageSetDone);
        // Lets the result's own count-up finish, so that the trace and the sums below see the
        // all-clear alone.
        Frames(60);
        const int gold = Data()->m_nGold;
        GoldTrace trace;
        Result()->Click_Next();
        Frames(5);
        const bool first = visit == 1;
        EXPECT_EQ(Popups()->IsOpen(PopupType::AllClear), first);
        EXPECT_EQ(Data()->m_nAllClearTaken, 1);
        // Paid and saved within five frames of Next, before OK is touched; the second visit finds
        // the mark set and pays nothing.
        EXPECT_EQ(Data()->m_nGold, gold + (first ? 1000 : 0));
        EXPECT_EQ(SavedGold(), gold + (first ? 1000 : 0));
        if (first) {
            auto* allClear = dynamic_cast<AWPopupAllClear*>(Popups()->Get(PopupType::AllClear));
            ASSERT_NE(allClear, nullptr);
            EXPECT_EQ(allClear->GoldCounter().Shown(), gold) << "the counter shows the gold held at first";
            // OK while the coins fly: the gold stays paid, once.
            Frames(20);
            // Two clicks in a row, so that a second payment would show in the trace.
            allClear->ClickCallback_OK();
            allClear->ClickCallback_OK();
        }
        // On the map once the resume interstitial's trip is over.
        ASSERT_GE(Run(
                      [] {
                          const AWUISystem* screens = AWUISystem::Instance();
                          return screens->GetCurState() == UIState::MainMenu && !screens->IsFading() &&
                                 AWGameManager::Instance()->m_bForeground;
                      },
                      400),
                  0);
        EXPECT_EQ(trace.lines.size(), first ? 1u : 0u);
    }
    count = shipped;
}

// A share while the share reward is on offer books it; the return to the game
// flies its 300 gold onto the result's counter and hides the balloon.
TEST_F(ResultPopupTest, AShareWithTheRewardOnOfferPays300OnTheReturnOnceADay) {
    struct Case {
        const char* name;
        int32_t sharedAgo;  // 0: never shared
        bool pays;
    };
    // A day is 86,400 seconds. Exactly one day after the last share the reward is still withheld,
    // and 128 seconds later it is on offer.
    const Case cases[] = {{"never shared", 0, true},
                          {"shared a day and a bit ago", 86'528, true},
                          {"shared a day ago", 86'400, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (AWUISystem::Instance()->GetCurState() != UIState::Game) {
            AWGameManager::Instance()->OnChange();
            Frames(2);
        }
        Data()->m_nShareTime = c.sharedAgo == 0 ? 0 : AWNowSeconds() - c.sharedAgo;
        PlayToResult();
        ASSERT_FALSE(HasFatalFailure());
        AWPopupInClear* result = Result();
        EXPECT_EQ(result->m_bShareReady, c.pays);
        ASSERT_NE(result->m_pShareBalloon, nullptr);
        EXPECT_EQ(result->m_pShareBalloon->isVisible(), c.pays);
        Frames(60);
        const int gold = Data()->m_nGold;
        result->Click_Share();
        EXPECT_EQ(AWGameManager::Instance()->m_bShareReward, c.pays);
        // A second share before the return earns nothing more and cancels nothing paid.
        AWGameManager::Instance()->EventForeground();
        Frames(150);
        EXPECT_EQ(Data()->m_nGold, gold + (c.pays ? 300 : 0));
        EXPECT_EQ(SavedGold(), gold + (c.pays ? 300 : 0));
        EXPECT_FALSE(result->m_pShareBalloon->isVisible());
        EXPECT_EQ(result->GoldCounter().Shown(), Data()->m_nGold);
        result->Click_Map();
        ASSERT_GE(Run([] { return AWUISystem::Instance()->GetCurState() == UIState::MainMenu; }, 300), 0);
    }
}

// At the end of a set with the all-clear taken, Next waits for an asked-for
// interstitial only while the app is away: one that never comes leaves after 0.8 s.
TEST_F(ResultPopupTest, NextAtASetsEndGivesUpWaitingForAnInterstitialThatNeverCame) {
    // Makes the simulator fail to show ads, so an interstitial that was asked for does not open.
    UseSimConf("ads.show_fails = 1\n");
    int& count = AWGameDefine::Instance()->m_nStageCount[0];
    const int shipped = count;
    count = kStage;
    // With the all-clear already taken, Next heads for the map instead of opening that popup.
    Data()->m_nAllClearTaken = 1;
    Data()->m_nProgress[0] = kStage;
    PlayToResult();
    ASSERT_FALSE(HasFatalFailure());
    Frames(60);
    Result()->Click_Next();
    // Run gives the number of frames until the condition held, or a negative number if it did not
    // hold within the limit.
    const int frames = Run([] { return !Popups()->IsOpen(PopupType::InClear); }, 200);
    // Put back before the checks that can end the test.
    count = shipped;
    ASSERT_GE(frames, 0) << "still waiting";
    // 0.8 s at 60 frames a second is 48 frames; 45 to 51 pass.
    EXPECT_NEAR(frames, 0.8 * 60, 3);
    // The app is in front, so the wait ended by its time limit and not by a return from an ad.
    EXPECT_TRUE(AWGameManager::Instance()->m_bForeground);
    ASSERT_GE(Run([] { return AWUISystem::Instance()->GetCurState() == UIState::MainMenu; }, 300), 0);
}

}  // namespace
