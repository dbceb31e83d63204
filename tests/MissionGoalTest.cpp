/*
 * Checks how a stage's goals are set, counted, shown and failed. Every board has its own goal list
 * in its mission object, while one shared list in the mission system holds what the screen shows.
 * A reported piece lowers the board's list at once, and the shared one follows only when the
 * flying icon lands. Because the shared list outlives boards and merges the goals of each new one,
 * it is cleared around each test and in the loops that read it. Failure, continues, the move
 * warning and the goals of special pieces are tested on the same boards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/AWAutoPlay.h"
#include "board/AWBoard.h"
#include "board/AWCell.h"
#include "board/AWMission.h"
#include "board/AWMissionSystem.h"
#include "drive/AWBoardDump.h"
#include "eng/core/Scene.h"
#include "fixtures/board/BoardWorld.h"
#include "fixtures/board/PlaySupport.h"
#include "fixtures/board/StageGrid.h"
#include "pieces/AWBlock.h"
#include "services/AWObjectPool.h"
#include "tables/AWTableStage.h"
#include "ui/AWNodeFactory.h"
#include "ui/AWUIGame.h"

namespace {

// Puts a panel on the stage record before anything is built from it. The cell is an index into the
// 81 cells of the 9 by 9 grid, from 0 to 80.
void Panel(AWTableStage& s, int cell, PanelType type, int defence) {
    s.panels[cell].Add(new PanelData{static_cast<int32_t>(type), defence, 0, {}});
}

class MissionGoalTest : public ::testing::Test {
protected:
    BoardWorld world;
    void SetUp() override {
        ASSERT_TRUE(world.Ready()) << world.harness.lastFailure();
        // The goal system is a singleton, so goals from an earlier test would otherwise be added
        // to this one's. It is cleared again in TearDown for the tests that come after.
        AWMissionSystem::Instance()->Clear();
    }
    void TearDown() override { AWMissionSystem::Instance()->Clear(); }

    // The head lines hold moves and goals in the stage text format. The flag switches the goal
    // family of colours and placed pieces on or off for the whole stage, whatever goals are
    // listed.
    AWBoard* Build(const std::string& head, bool colourFamily = true) {
        std::unique_ptr<AWTableStage> record = StageFromGrid(play::PatternGrid({}, head));
        record->isOrderNMission = colourFamily;
        return world.Build(std::move(record));
    }
    // Returns the count on the screen's list, or -1 when that list has no such goal, which keeps a
    // missing goal apart from one that is met at 0. The slot written to index is not needed here.
    static int Shown(MissionKind kind) {
        int index = 0;
        const MissionInfo* info = AWMissionSystem::Instance()->Get_MissionInfo(kind, index);
        return info ? info->count : -1;
    }
};

TEST_F(MissionGoalTest, TheBoardCountsAtOnceAndTheScreenOnlyWhenTheIconLands) {
    struct Case {
        const char* name;
        bool family;
        MissionKind kind;
        int reports;
        int boardLeft;
        int shownBeforeLanding;
    };
    // Five reds against a goal of 3 leave 0 and not -2. The screen stays at 3 in every case,
    // because no frame is run and so no icon lands.
    const Case cases[] = {
        {"one red", true, MissionKind::Red, 1, 2, 3},
        {"more reds than the goal", true, MissionKind::Red, 5, 0, 3},
        {"a colour without a goal", true, MissionKind::Green, 2, 3, 3},
        {"the colour family switched off", false, MissionKind::Red, 2, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AWMissionSystem::Instance()->Clear();
        AWBoard* board = Build("goal Red 3\ngoal Blue 2\n", c.family);
        AWMission* goals = board->m_Mission;
        ASSERT_NE(goals, nullptr);
        // The piece on 0,0 is the same for every report; what is counted goes by the kind passed
        // in, not by the piece's colour.
        for (int i = 0; i < c.reports; ++i)
            goals->MissionApply(BoardWorld::Cell(board, 0, 0)->m_Item, MissionType::OrderN, c.kind,
                                ObjPropType::Block);
        EXPECT_EQ(goals->GetMissionLeftCntEx(MissionKind::Red), c.boardLeft);
        EXPECT_EQ(Shown(MissionKind::Red), c.shownBeforeLanding);
        EXPECT_EQ(goals->GetMissionLeftCntEx(MissionKind::Blue), 2);
        world.Remove(board);
    }
}

TEST_F(MissionGoalTest, LandingsLowerTheScreensCopyButNeverBelowZero) {
    AWBoard* board = Build("goal Red 2\ngoal Blue 1\n");
    AWMission* goals = board->m_Mission;
    struct Case {
        int slot;
        int red;
        int blue;
    };
    // Slot 0 is Red, slot 1 Blue; other slots are ignored.
    const Case cases[] = {{0, 1, 1}, {1, 1, 0}, {1, 1, 0}, {0, 0, 0}, {0, 0, 0}, {2, 0, 0}, {-1, 0, 0}};
    // The landings follow each other on one board, so each row starts from the one before: red
    // goes 2, 1, and later 0, blue goes from 1 to 0, and a further landing on either leaves it at
    // 0.
    for (const Case& c : cases) {
        goals->MissionApply_BindCall(c.slot);
        EXPECT_EQ(Shown(MissionKind::Red), c.red) << "slot " << c.slot;
        EXPECT_EQ(Shown(MissionKind::Blue), c.blue) << "slot " << c.slot;
    }
    // The two checks read different lists: this one the screen's, which is now at 0 throughout,
    // the next one the board's, which still holds red 2 and blue 1. A stage can thus look finished
    // before or after the board says so.
    EXPECT_TRUE(goals->CheckMissionClear_TargetMission());
    // The board's own goals are untouched by landings.
    EXPECT_FALSE(goals->CheckMissionClear());
}

TEST_F(MissionGoalTest, TheBoardTakesOnlyTheFirstFiveGoals) {
    AWBoard* board =
        Build("goal Red 1\ngoal Yellow 2\ngoal Green 3\ngoal Blue 4\ngoal Purple 5\ngoal Orange 6\n");
    // The sixth goal is dropped from the board and the screen alike, with no error.
    EXPECT_EQ(board->m_Mission->m_Missions.size(), 5u);
    EXPECT_EQ(AWMissionSystem::Instance()->m_Missions.size(), 5u);
    EXPECT_EQ(Shown(MissionKind::Orange), -1);
    // On the board a goal that does not exist reads as 0, the same as one that is met, so this
    // call cannot tell the two apart.
    EXPECT_EQ(board->m_Mission->GetMissionLeftCntEx(MissionKind::Orange), 0);
}

TEST_F(MissionGoalTest, BoardsOfOneStageMergeTheirGoalsByKind) {
    // The shared list is not cleared between the two builds, since merging is the point. The
    // second board's red joins the first entry, 10 + 10 = 20, and its yellow goes to the end, so
    // the order is that of first appearance.
    AWBoard* first = Build("goal Red 10\ngoal Blue 2\n");
    AWBoard* second = Build("goal Yellow 4\ngoal Red 10\n");
    const List<MissionInfo*>& shown = AWMissionSystem::Instance()->m_Missions;
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0]->kind, static_cast<int>(MissionKind::Red));
    EXPECT_EQ(shown[0]->count, 20);
    EXPECT_EQ(shown[1]->kind, static_cast<int>(MissionKind::Blue));
    EXPECT_EQ(shown[2]->kind, static_cast<int>(MissionKind::Yellow));
    // Each board keeps its own count.
    EXPECT_EQ(first->m_Mission->GetMissionLeftCntEx(MissionKind::Red), 10);
    EXPECT_EQ(second->m_Mission->GetMissionLeftCntEx(MissionKind::Red), 10);
    // The dump lists kind and count in the list's order: red is kind 1, blue 4 and yellow 2.
    EXPECT_EQ(AWDumpGoals(), "goals 1:20 4:2 2:4\n");
}

TEST_F(MissionGoalTest, FailureReasonsAndSpentMoves) {
    struct Case {
        const char* name;
        int moves;
        bool bear;
        bool bomb;
        bool fails;
        int reason;
    };
    // The last case has all three causes at once, no moves, a bear and a bomb, and reports the
    // bear. The reason is a single number, so only the strongest cause is kept.
    const Case cases[] = {
        {"moves left", 3, false, false, false, 0},
        {"moves used up", 0, false, false, true, 1},
        {"a time bomb", 3, false, true, true, 2},
        {"a bear beats a time bomb", 0, true, true, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AWMissionSystem::Instance()->Clear();
        AWBoard* board = Build("moves " + std::to_string(c.moves) + " 0 0\ngoal Red 3\n");
        AWMission* goals = board->m_Mission;
        goals->m_bBearEscape = c.bear;
        goals->m_bTimeBombExplode = c.bomb;
        // The check has to run before the reason is read, as the reason is what it leaves behind
        // in the mission.
        EXPECT_EQ(goals->CheckMissionFail(), c.fails);
        EXPECT_EQ(goals->MissionFailReason, c.reason);
        world.Remove(board);
    }
}

TEST_F(MissionGoalTest, AMoveIsSpentOnlyWhileMovesAreLeft) {
    AWBoard* board = Build("moves 1 0 0\ngoal Red 3\n");
    // The first call takes the count from 1 to 0; the second finds nothing to take and must not go
    // to -1.
    board->m_Mission->MoveLimitApply();
    EXPECT_EQ(board->MovesLeft(), 0);
    board->m_Mission->MoveLimitApply();
    EXPECT_EQ(board->MovesLeft(), 0);
}

TEST_F(MissionGoalTest, TheFailureAnimationEndsAtOnceWhenThereIsNothingToShow) {
    struct Case {
        const char* name;
        int moves;
        bool bomb;
    };
    // A time bomb without its explosion piece must not leave the stage hanging either.
    const Case cases[] = {{"moves used up", 0, false}, {"a time bomb with no piece", 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AWBoard* board = Build("moves " + std::to_string(c.moves) + " 0 0\ngoal Red 3\n");
        // Only the flag is set and no exploding piece is recorded, which is the case where the
        // animation has nothing to play.
        board->m_Mission->m_bTimeBombExplode = c.bomb;
        // A counter and not a bool, so that a callback run twice is caught as well as one that
        // never comes.
        int done = 0;
        board->m_Mission->MissionFailAnimation([&done] { ++done; });
        for (int frame = 0; frame < 5; ++frame)
            world.harness.step(1.f / 60.f);
        EXPECT_EQ(done, 1);
        world.Remove(board);
    }
}

TEST_F(MissionGoalTest, GoalCountsThatDependOnTheBoardComeFromItsContent) {
    using S = AWTableStage;
    struct Case {
        const char* name;
        void (*setup)(S&);
        MissionType type;
        MissionKind kind;
        int count;
    };
    // Each goal is written into the record with the count 99, and the setup then adds the content
    // it should be counted from. Any other number in the result shows that the board's content
    // replaced the file's count; 99 left standing shows that it did not.
    const Case cases[] = {
        {"donuts placed on the board",
         [](S& s) {
             s.isOrderNMission = true;
             s.items[3] = s.items[40] = s.items[80] = static_cast<int32_t>(BlockType::Donut);
         },
         MissionType::OrderN, MissionKind::Donut, 3},
        {"the family switched off keeps the file's count",
         [](S& s) {
             s.isOrderNMission = false;
             s.items[3] = static_cast<int32_t>(BlockType::Donut);
         },
         MissionType::OrderN, MissionKind::Donut, 99},
        {"bread by its layers, none below 0",
         [](S& s) {
             s.isOrderNMission = true;
             // Bread counts layers: 2 + 3 is 5, and the panel with -1 adds nothing instead of
             // taking one away.
             Panel(s, 1, PanelType::Bread_Block, 2);
             Panel(s, 2, PanelType::Bread_Block, 3);
             Panel(s, 3, PanelType::Bread_Block, -1);
         },
         MissionType::OrderN, MissionKind::Bread, 5},
        {"crackers by their number",
         [](S& s) {
             s.isOrderNMission = true;
             // Crackers count panels: two of them with 4 each make 2, not 8. Counting them like
             // bread would give a goal that is too high.
             Panel(s, 1, PanelType::Cracker, 4);
             Panel(s, 2, PanelType::Cracker, 4);
         },
         MissionType::OrderN, MissionKind::Cracker, 2},
        {"time bombs placed",
         [](S& s) {
             s.isOrderSMission = true;
             s.items[0] = s.items[1] = static_cast<int32_t>(BlockType::TimeBomb);
         },
         MissionType::OrderS, MissionKind::TimeBomb, 2},
        {"wafer floors, whatever the goal's family",
         [](S& s) {
             s.isWaferMission = true;
             // One floor with two layers counts 2. The goal is listed in the order family, yet it
             // is the wafer switch that makes it count.
             Panel(s, 5, PanelType::Wafer_floor, 2);
         },
         MissionType::OrderN, MissionKind::Wafer, 2},
        {"every paintable cell for jam",
         [](S& s) {
             s.isJamMission = true;
             // The grid has 81 cells, and the two that start with jam need no painting, which
             // leaves 79.
             Panel(s, 5, PanelType::Jam, 1);
             Panel(s, 6, PanelType::Jam, 1);
         },
         MissionType::Jam, MissionKind::Jam, 79},
        {"hidden stones the board lays",
         [](S& s) {
             s.isStoneMission = true;
             Panel(s, 0, PanelType::Wafer_floor, 1);
             Panel(s, 3, PanelType::Wafer_floor, 1);
             // Three entries are listed and two are counted. Cells 0 and 3 are the only ones in
             // this record that have a wafer floor.
             s.hiddenInfo.Add(new HiddenInfo{1, 0, 0, 0});
             s.hiddenInfo.Add(new HiddenInfo{1, 0, 3, 0});
             s.hiddenInfo.Add(new HiddenInfo{2, 0, 8, 8});
         },
         MissionType::Hidden, MissionKind::Hidden, 2},
        {"eight pieces to each cake",
         [](S& s) {
             s.isGodFaceMission = true;
             // Two cakes of eight pieces each give 16, whatever the goal said.
             Panel(s, 10, PanelType::Cake_A, 1);
             Panel(s, 30, PanelType::Cake_A, 1);
         },
         MissionType::Cake, MissionKind::Cake, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AWMissionSystem::Instance()->Clear();
        // A mission can be set from a record alone, so no board is built here and the count
        // depends on nothing but the record's contents.
        std::unique_ptr<AWTableStage> record = StageFromGrid(play::PatternGrid());
        record->missionInfo.Add(
            new MissionInfo{static_cast<int32_t>(c.type), static_cast<int32_t>(c.kind), 99, 0});
        // Must come before MissionSetting, which takes its counts from the record as it stands at
        // that moment.
        c.setup(*record);
        AWMission* goals = AWMission::create();
        // Holds a reference of the test's own while the mission is in use; the release at the end
        // of the loop gives it back.
        goals->retain();
        goals->MissionSetting(record.get());
        EXPECT_EQ(goals->GetMissionLeftCntEx(c.kind), c.count);
        EXPECT_EQ(Shown(c.kind), c.count);
        if (c.kind == MissionKind::Jam) {
            // The jam goal's starting count is also kept separately, as the base to measure later
            // progress against.
            EXPECT_EQ(AWMissionSystem::Instance()->m_JamBase, c.count);
        }
        goals->release();
    }
}

TEST_F(MissionGoalTest, ARaisedGoalGrowsOnTheBoardAndOnTheScreen) {
    AWBoard* board = Build("goal Red 3\n");
    // Raising does not wait for anything to land: 3 + 2 is 5 on both lists at once, unlike a
    // lowering, which reaches the screen later.
    board->m_Mission->MissionPlusCount(MissionType::OrderN, MissionKind::Red, 2);
    EXPECT_EQ(board->m_Mission->GetMissionLeftCntEx(MissionKind::Red), 5);
    EXPECT_EQ(Shown(MissionKind::Red), 5);
    // A kind without a goal on the board changes nothing.
    board->m_Mission->MissionPlusCount(MissionType::OrderN, MissionKind::Blue, 2);
    // Still -1, so the call did not create a new goal with a count of 2.
    EXPECT_EQ(Shown(MissionKind::Blue), -1);
}

TEST_F(MissionGoalTest, AContinueAppliesItsKindAndResumesPlay) {
    struct Case {
        int kind;
        int moves;
        bool bear;
        bool bomb;
        bool resumes;
    };
    // Before each continue: no move left, a bear out and a time bomb at zero.
    const Case cases[] = {
        {0, 5, true, true, true},  {1, 5, true, true, true},  {2, 5, true, true, true},
        {3, 0, false, true, true}, {4, 5, false, true, true}, {5, 0, true, false, true},
        {6, 5, true, false, true}, {7, 0, true, true, false}, {-1, 0, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        AWMissionSystem::Instance()->Clear();
        AWBoard* board = Build("moves 0 0 0\ngoal Red 30\n");
        AWMission* goals = board->m_Mission;
        // The field is written directly, so that the board counts as lost without the popups and
        // sounds of a real loss.
        board->m_MatchState = MatchState::Over;
        goals->m_bBearEscape = goals->m_bTimeBombExplode = true;
        goals->ContinueBonus(c.kind);
        // The bonus pieces of kinds 1 and 2 are placed first.
        for (int frame = 0; frame < 30; ++frame)
            world.harness.step(1.f / 60.f);
        EXPECT_EQ(board->MovesLeft(), c.moves);
        EXPECT_EQ(goals->m_bBearEscape, c.bear);
        EXPECT_EQ(goals->m_bTimeBombExplode, c.bomb);
        EXPECT_EQ(board->m_MatchState, c.resumes ? MatchState::Playing : MatchState::Over);
        world.Remove(board);
    }
}

TEST_F(MissionGoalTest, TheMoveWarningComesWhenAMoveLeavesFive) {
    AWUIGame* ui = AWCreateNode<AWUIGame>(0);
    ASSERT_NE(ui, nullptr);
    world.harness.scene()->addChild(ui, 5);
    AWObjectPool* pool = AWObjectPool::Instance();
    // The warning belongs to the count after the move: 6 becomes 5 and warns, while 7 becomes 6, 5
    // becomes 4 and 1 becomes 0 without one.
    for (int moves : {7, 6, 5, 1}) {
        SCOPED_TRACE(moves);
        AWBoard* board = Build("moves " + std::to_string(moves) + " 0 0\ngoal Red 3\n");
        // The screen needs its board before Start, and the mission is given the screen by hand
        // afterwards, since the warning is shown through it.
        ui->m_pFirstBoard = ui->m_pCurBoard = board;
        ui->Start();
        board->m_Mission->m_UIGame = ui;
        // The pool is shared and may already have such sprites out, so the test looks at the
        // difference over the one move.
        const int before = pool->GetSpriteUsage("move_warn.png").nInUse;
        board->m_Mission->MoveLimitApply();
        EXPECT_EQ(pool->GetSpriteUsage("move_warn.png").nInUse - before, moves == 6 ? 1 : 0);
        // 150 frames are 2.5 s, time for the warning to play out before its board is removed and
        // the next count is taken.
        for (int frame = 0; frame < 150; ++frame)
            world.harness.step(1.f / 60.f);
        world.Remove(board);
    }
    // Closed first and then taken out of the scene, so that the screen lets go of its boards while
    // it is still in the tree.
    ui->Close();
    ui->removeFromParentAndCleanup(true);
}

TEST_F(MissionGoalTest, AnExplodingTimeBombEndsTheStageAfterItsBlast) {
    AWBoard* board = Build("moves 3 0 0\ngoal Red 3\n");
    AWMission* goals = board->m_Mission;
    goals->m_bTimeBombExplode = true;
    // The animation plays on this piece; the flag alone would end it at once, as the test with no
    // piece shows.
    goals->m_ExplodeBlock = BoardWorld::Cell(board, 0, 0)->m_Item;
    int done = 0;
    goals->MissionFailAnimation([&done] { ++done; });
    // 70 frames are about 1.17 s and must still be within the blast; with 20 more it is 1.5 s and
    // the callback must have come exactly once.
    for (int frame = 0; frame < 70; ++frame)
        world.harness.step(1.f / 60.f);
    EXPECT_EQ(done, 0);
    for (int frame = 0; frame < 20; ++frame)
        world.harness.step(1.f / 60.f);
    EXPECT_EQ(done, 1);
}

TEST_F(MissionGoalTest, ABurstSpecialReportsItsOwnKindThenItsCombination) {
    using BT = BlockType;
    using MK = MissionKind;
    struct Case {
        BT piece;
        BT partner;
        MK own;
        MK combined;  // OrderN: no second report
    };
    // A pair is counted from one side only. A bomb swapped with a line reports Bomb_Line, but a
    // line swapped with a bomb reports just Line, and likewise a line with a line reports the pair
    // while a cross with a line does so from the cross. Adding the mirrored report would count one
    // swap twice.
    const Case cases[] = {
        {BT::Line_X, BT::None, MK::Line, MK::OrderN},
        {BT::Line_Y, BT::Line_X, MK::Line, MK::Line_Line},
        {BT::Line_X, BT::Bomb, MK::Line, MK::OrderN},
        {BT::Line_C, BT::Line_Y, MK::Cross, MK::Cross_Line},
        {BT::Line_C, BT::Line_C, MK::Cross, MK::Cross_Cros},
        {BT::Bomb, BT::Line_X, MK::Bomb, MK::Bomb_Line},
        {BT::Bomb, BT::Line_C, MK::Bomb, MK::Bomb_Cross},
        {BT::Bomb, BT::Bomb, MK::Bomb, MK::Bomb_Bomb},
        {BT::Rainbow, BT::Normal, MK::Rainbow, MK::OrderN},
        {BT::Rainbow, BT::Line_Y, MK::Rainbow, MK::Rainbow_Line},
        {BT::Rainbow, BT::Line_C, MK::Rainbow, MK::Rainbow_Cross},
        {BT::Rainbow, BT::Bomb, MK::Rainbow, MK::Rainbow_Bomb},
        {BT::Rainbow, BT::Rainbow, MK::Rainbow, MK::Rainbow_Rainbow},
    };
    // A board keeps five goals: a family's own kind and its combinations fit.
    auto family = [](MK own) -> std::vector<MK> {
        switch (own) {
            case MK::Line:
                return {MK::Line, MK::Line_Line};
            case MK::Cross:
                return {MK::Cross, MK::Cross_Line, MK::Cross_Cros};
            case MK::Bomb:
                return {MK::Bomb, MK::Bomb_Line, MK::Bomb_Cross, MK::Bomb_Bomb};
            default:
                return {MK::Rainbow, MK::Rainbow_Line, MK::Rainbow_Cross, MK::Rainbow_Bomb,
                        MK::Rainbow_Rainbow};
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.piece) * 10 + static_cast<int>(c.partner));
        const std::vector<MK> watched = family(c.own);
        std::string head;
        // Every goal of the family starts at 5, so that a report to the wrong relative shows up as
        // a 4 where a 5 is expected. The names are looked up in the same vocabulary that the stage
        // text uses.
        for (MK kind : watched)
            head += "goal OrderS " + std::string(VocabName(MissionKindNames(), kind)) + " 5\n";
        AWMissionSystem::Instance()->Clear();
        std::unique_ptr<AWTableStage> record = StageFromGrid(play::PatternGrid({}, head));
        record->isOrderSMission = true;
        AWBoard* board = world.Build(std::move(record));
        AWCell* cell = BoardWorld::Cell(board, 4, 4);
        // Replaces whatever the pattern put on 4,4 with the piece under test.
        cell->GenItem(false, c.piece, ColorType::RED, 0, false, false, false, false, 0);
        ASSERT_NE(cell->m_Item, nullptr);
        // The partner has to be set before the report, because the combination is worked out from
        // it.
        cell->m_Item->m_CombineType = c.partner;
        cell->m_Item->MissionApply();
        for (MK kind : watched) {
            // One is spent on the piece's own kind and one on its combination. Where there is no
            // combination the case holds OrderN, which is never among the watched kinds, so only
            // the first applies.
            const int spent = kind == c.own || kind == c.combined ? 1 : 0;
            EXPECT_EQ(board->m_Mission->GetMissionLeftCntEx(kind), 5 - spent)
                << VocabName(MissionKindNames(), kind);
        }
    }
}

TEST_F(MissionGoalTest, TheTestPlayersToolsCountACombinationGoalAsItsFamilysPiece) {
    using MK = MissionKind;
    const std::string head =
        "goal OrderS Line_Line 2\ngoal OrderS Cross_Cros 1\ngoal OrderS Bomb_Bomb 3\n"
        "goal OrderS Rainbow_Line 1\ngoal OrderS Cross 4\n";
    struct Case {
        bool tools;
        std::vector<MK> kinds;  // the board's goals, in file order
    };
    // With the tools on, Line_Line and Cross_Cros both turn into Line, Bomb_Bomb into Bomb and
    // Rainbow_Line into Rainbow, while the plain Cross stays. The board keeps the two line goals
    // as separate entries, in file order.
    const Case cases[] = {
        {false, {MK::Line_Line, MK::Cross_Cros, MK::Bomb_Bomb, MK::Rainbow_Line, MK::Cross}},
        {true, {MK::Line, MK::Line, MK::Bomb, MK::Rainbow, MK::Cross}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tools ? "tools on" : "tools off");
        // Set before the board is built, since the goals are rewritten while they are read in.
        AWAutoPlay::Instance()->m_bTools = c.tools;
        AWMissionSystem::Instance()->Clear();
        std::unique_ptr<AWTableStage> record = StageFromGrid(play::PatternGrid({}, head));
        record->isOrderSMission = true;
        AWBoard* board = world.Build(std::move(record));
        AWMission* goals = board->m_Mission;
        ASSERT_EQ(goals->m_Missions.size(), c.kinds.size());
        for (size_t i = 0; i < c.kinds.size(); ++i)
            EXPECT_EQ(goals->m_Missions[i]->kind, static_cast<int>(c.kinds[i])) << "goal " << i;
        if (c.tools) {
            // The screen shows the merged line goals as one, and a burst line piece counts.
            EXPECT_EQ(Shown(MK::Line), 3);
            EXPECT_EQ(Shown(MK::Line_Line), -1);
            AWCell* cell = BoardWorld::Cell(board, 4, 4);
            cell->GenItem(false, BlockType::Line_X, ColorType::RED, 0, false, false, false, false, 0);
            cell->m_Item->MissionApply();
            // One burst pays into one goal: the first line goal goes from 2 to 1, and the second
            // keeps its 1.
            EXPECT_EQ(goals->m_Missions[0]->count, 1);
            EXPECT_EQ(goals->m_Missions[1]->count, 1);
        }
        world.Remove(board);
    }
    // Drops the singleton and the tools flag with it, so that later tests see the goals as
    // written.
    AWAutoPlay::release();
}

}  // namespace
