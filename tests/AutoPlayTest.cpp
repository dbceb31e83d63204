/*
 * Runs the board's auto-play frame by frame and checks its settings file and its choice of goal
 * cell. The bot is shared through Instance(), so its state would carry over between tests; the
 * fixture releases it after each one. The play tests begin on a board settled in its Wait step and
 * then watch the switch fields. The settings tests move the process into a directory of their own
 * and afterwards return to the old one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "board/AWAutoPlay.h"
#include "board/AWBoard.h"
#include "board/AWCell.h"
#include "fixtures/board/BoardWorld.h"
#include "fixtures/board/PlaySupport.h"
#include "pieces/AWBlock.h"

namespace {

class AutoPlayTest : public ::testing::Test {
protected:
    BoardWorld world;
    AWBoard* board = nullptr;
    void SetUp() override { ASSERT_TRUE(world.Ready()) << world.harness.lastFailure(); }
    // The record outlives the engine: leave it as the game starts it.
    void TearDown() override { AWAutoPlay::release(); }

    // Row 4 holds P at columns 0, 1 and 3, so moving the piece at (3, 4) to (2, 4) makes a line of
    // three.
    void StartWaiting() {
        board = world.Build(play::PatternGrid({{{0, 4}, "P"}, {{1, 4}, "P"}, {{3, 4}, "P"}}));
        ASSERT_NE(board, nullptr);
        play::StartPlay(world, board);
        ASSERT_GE(play::Settle(world, board, 600, true), 0);
        ASSERT_EQ(board->m_StepType, StepType::Wait);
    }
};

TEST_F(AutoPlayTest, SwitchedOnTheBoardPlaysItsHintedMoveOnTheHalfSecondPulse) {
    StartWaiting();
    AWAutoPlay* bot = AWAutoPlay::Instance();
    bot->Apply_Auto(true);
    bot->m_bUseBooster = false;
    const int moves = board->MovesLeft();
    // Taken before any frame runs, because the switch is later checked by piece, not by cell.
    AWBlock* moving = BoardWorld::Cell(board, 3, 4)->m_Item;
    AWBlock* target = BoardWorld::Cell(board, 2, 4)->m_Item;
    for (int frame = 0; frame < 25; ++frame)
        play::Frame(world, board);
    EXPECT_FALSE(board->m_bSwitching) << "not before the pulse";
    int frame = 0;
    // Allows up to 20 more frames, so the switch has to begin by frame 45.
    while (!board->m_bSwitching && frame++ < 20)
        play::Frame(world, board);
    ASSERT_TRUE(board->m_bSwitching);
    EXPECT_EQ(board->m_SwitchBlock, moving);
    EXPECT_EQ(board->m_SwitchTarget, target);
    EXPECT_EQ(board->m_AutoSwitchCnt, 1);
    // Switched off before settling, or the bot could play on and the check for exactly one spent
    // move would fail.
    bot->Apply_Auto(false);
    ASSERT_GE(play::Settle(world, board, 1200, true), 0) << play::BusyCells(board);
    EXPECT_EQ(board->MovesLeft(), moves - 1);
    EXPECT_FALSE(play::HasLine(board));
}

TEST_F(AutoPlayTest, SwitchedOffTheBoardWaitsForThePlayer) {
    StartWaiting();
    ASSERT_FALSE(AWAutoPlay::Instance()->m_bAutoPlay);
    const int moves = board->MovesLeft();
    // Far longer than the 45 frames within which the switched-on bot has to move.
    for (int frame = 0; frame < 600; ++frame) {
        play::Frame(world, board);
        ASSERT_FALSE(board->m_bSwitching);
    }
    EXPECT_EQ(board->MovesLeft(), moves);
    EXPECT_EQ(board->m_AutoSwitchCnt, 0);
}

TEST_F(AutoPlayTest, TheSettingsFileGivesPlaysPerStageAndTheMoveCount) {
    struct Case {
        const char* name;
        const char* file;  // null: no file yet
        int plays;
        int moves;
    };
    // A move count of 0 is not taken over: "5, 0" keeps the default of 30. The space after the
    // comma is optional.
    const Case cases[] = {
        {"five plays, a move count of 0", "5, 0", 5, 30},
        {"both values", "2,45", 2, 45},
        {"no file: the defaults", nullptr, 3, 30},
    };
    const std::filesystem::path dir = std::filesystem::path(world.harness.writablePath()) / "autoconfig";
    const std::filesystem::path home = std::filesystem::current_path();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // The settings file is opened by a relative name, so the current directory decides which
        // one is read.
        std::filesystem::current_path(dir);
        if (c.file) std::ofstream(AWAutoPlay::kConfigFile) << c.file;
        // Drops the previous case's bot, whose file has already been read; the next Instance() can
        // read again.
        AWAutoPlay::release();
        AWAutoPlay* bot = AWAutoPlay::Instance();
        bot->Read_AutoConfig();
        // Copied before the second read, so the checks on the first read do not depend on it.
        const int plays = bot->m_nPlaysPerStage;
        const int moves = bot->m_nMoveCount;
        // Once per run: a changed file is not read again.
        std::ofstream(AWAutoPlay::kConfigFile) << "7, 7";
        bot->Read_AutoConfig();
        std::filesystem::current_path(home);
        EXPECT_EQ(plays, c.plays);
        EXPECT_EQ(moves, c.moves);
        EXPECT_EQ(bot->m_nPlaysPerStage, c.plays);
    }
}

TEST_F(AutoPlayTest, AMissingSettingsFileIsWrittenWithTheValuesInUse) {
    const std::filesystem::path dir = std::filesystem::path(world.harness.writablePath()) / "autoconfig-new";
    const std::filesystem::path home = std::filesystem::current_path();
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    AWAutoPlay::release();
    AWAutoPlay::Instance()->Read_AutoConfig();
    std::filesystem::current_path(home);
    std::ifstream in(dir / AWAutoPlay::kConfigFile);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The same defaults as in the no-file case above: three plays, 30 moves.
    EXPECT_EQ(text, "3, 30");
}

TEST_F(AutoPlayTest, TheGoalCellIsTheFirstCandidateThatServesTheGoal) {
    board = world.Build(play::PatternGrid());
    ASSERT_NE(board, nullptr);
    const auto cell = [&](int x, int y) { return BoardWorld::Cell(board, x, y); };
    cell(5, 5)->GenItem(false, BlockType::Normal, ColorType::None, 0, false, false, false, false, 0);
    cell(6, 6)->GenItem(false, BlockType::Rainbow, ColorType::None, 0, false, false, false, false, 0);
    // (0,0) red, (2,1) red, (1,0) yellow, (5,5) colourless, (3,0) blue, (6,6) rainbow.
    List<AWCell*> candidates = {cell(1, 0), cell(0, 0), cell(5, 5), cell(2, 1), cell(6, 6), cell(3, 0)};
    struct Case {
        MissionKind kind;
        AWCell* expected;
    };
    const Case cases[] = {
        {MissionKind::Red, cell(0, 0)},    {MissionKind::Green, cell(5, 5)},
        {MissionKind::Yellow, cell(1, 0)}, {MissionKind::Rainbow_Bomb, cell(6, 6)},
        {MissionKind::Bomb, nullptr},      {MissionKind::Jam, nullptr},
        {MissionKind::OrderN, nullptr},
    };
    AWAutoPlay* bot = AWAutoPlay::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        EXPECT_EQ(bot->GetMissionCell(c.kind, &candidates), c.expected);
    }
}

}  // namespace
