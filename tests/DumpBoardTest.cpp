/*
 * Checks the text dump of a board and the launch flags that ask for it. A dump has twenty lines: a
 * header, nine rows of pieces, the word "panels" and nine rows of panels, with a two-character
 * token for each cell. The tests build a board from grid text, split its dump into lines and pick
 * them by index, pieces at 1 to 9 and panels at 11 to 19. Floor tokens are also parsed back with
 * AWStageTokens, which ties the dump to the notation that stages are written in.
 */
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "board/AWCell.h"
#include "drive/AWBoardDump.h"
#include "drive/LaunchOptions.h"
#include "fixtures/board/BoardWorld.h"
#include "fixtures/board/StageGrid.h"
#include "fixtures/ui/DumpLines.h"
#include "pieces/AWBlock.h"
#include "tables/AWStageTokens.h"
#include "tables/AWTableStage.h"

namespace {

// The first row mixes fixed colours with the special cells, the last row has no panels at all, and
// the "o" rows between leave the colour open. The tests depend on these positions.
constexpr const char* kStage =
    "moves 17 0 0\n"
    "cells\n"
    "R Y G B P O . x _\n"
    "o o o o o o o o o\no o o o o o o o o\no o o o o o o o o\no o o o o o o o o\n"
    "o o o o o o o o o\no o o o o o o o o\no o o o o o o o o\n- - - - - - - - -\n";

class DumpBoardTest : public ::testing::Test {
protected:
    BoardWorld world;
    void SetUp() override { ASSERT_TRUE(world.Ready()) << world.harness.lastFailure(); }
};

TEST_F(DumpBoardTest, AHeaderThenNineRowsOfPiecesThenNineRowsOfPanels) {
    AWBoard* board = world.Build(kStage);
    const std::vector<std::string> lines = dumplines::Lines(AWDumpBoard(*board, 340));
    // Stops the test here if the count is off, as the lines below are read by fixed index.
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines[0], "board 0 step 0 state 0 moves 17 score 340");
    EXPECT_EQ(lines[1], "Rn Yn Gn Bn Pn On ## ## ..");
    // The grid doesn't settle the colour of an "o" cell, so a pattern checks these rows: nine
    // tokens, each a normal piece in one of four colours, with no blank after the last.
    const std::regex plain("([RYGB]n )([RYGB]n ){7}[RYGB]n");
    for (int row = 2; row <= 8; ++row)
        EXPECT_TRUE(std::regex_match(lines[static_cast<size_t>(row)], plain))
            << lines[static_cast<size_t>(row)];
    // A cell without any panel may hold a piece but has none.
    EXPECT_EQ(lines[9], ".. .. .. .. .. .. .. .. ..");
    EXPECT_EQ(lines[10], "panels");
    // The floor tile itself is no layer; a hole and a fixed block are.
    EXPECT_EQ(lines[11], "-- -- -- -- -- -- ## xx --");
    // This includes the bottom row, so a cell without panels reads the same as one with a bare
    // floor tile.
    for (int row = 12; row <= 19; ++row)
        EXPECT_EQ(lines[static_cast<size_t>(row)], "-- -- -- -- -- -- -- -- --");
}

TEST_F(DumpBoardTest, EveryKindHasItsLetter) {
    AWBoard* board = world.Build(kStage);
    // One piece is given each kind in turn, and the board is dumped again every time. This works
    // because the dump reads the piece's fields at the moment of the call.
    AWBlock* piece = BoardWorld::Cell(board, 0, 0)->m_Item;
    struct Case {
        BlockType type;
        ColorType color;
        const char* token;
    };
    // The first character is the colour, with "-" for none, and the second is the kind: a red
    // Line_X is "Rh", and a Rainbow without colour is "-r".
    const Case cases[] = {
        {BlockType::Normal, ColorType::None, "-n"},   {BlockType::Line_X, ColorType::RED, "Rh"},
        {BlockType::Line_Y, ColorType::GREEN, "Gv"},  {BlockType::Line_C, ColorType::BLUE, "Bx"},
        {BlockType::Bomb, ColorType::PURPLE, "Pb"},   {BlockType::Rainbow, ColorType::None, "-r"},
        {BlockType::Donut, ColorType::None, "-d"},    {BlockType::Misson_Food3, ColorType::None, "-3"},
        {BlockType::Key, ColorType::ORANGE, "Ok"},    {BlockType::JellyMon, ColorType::YELLOW, "Ya"},
        {BlockType::BonusBom, ColorType::None, "-@"}, {BlockType::CondItem_Last, ColorType::None, "-?"},
    };
    for (const Case& c : cases) {
        piece->m_BlockType = c.type;
        piece->m_ColorType = c.color;
        EXPECT_EQ(dumplines::Lines(AWDumpBoard(*board, 0))[1].substr(0, 2), c.token);
    }
    piece->m_BlockType = BlockType::Normal;
    piece->m_ColorType = ColorType::RED;
}

// Pasted into a stage, each floor token of the dump reads as the layer the stage laid: a jewel tree's
// four quarters, cakes with their layers, and layered panels beside them.
TEST_F(DumpBoardTest, FloorTokensReadBackAsTheLayersTheStageLaid) {
    const std::string panels =
        "panel 3 3 JewelTree_A 1\npanel 4 3 JewelTree_B 1\npanel 3 4 JewelTree_C 1\npanel 4 4 JewelTree_D 1\n"
        "panel 0 6 Cake_A 3\npanel 1 6 Cake_B 3\npanel 0 7 Cake_C 3\npanel 1 7 Cake_D 3\n"
        "panel 6 6 Cake_A 2\npanel 7 6 Cake_B 2\npanel 6 7 Cake_C 2\npanel 7 7 Cake_D 2\n"
        "panel 5 1 Ice_Cage 2\npanel 2 1 Bread_Block 4\n";
    std::string grid = "cells\n";
    for (int y = 0; y < 9; ++y)
        grid += "o o o o o o o o o\n";
    // The same text is turned into a stage twice: Build takes one of them over, and this one stays
    // here to compare with.
    const std::unique_ptr<AWTableStage> laid = StageFromGrid(grid + panels);
    AWBoard* board = world.Build(StageFromGrid(grid + panels));
    ASSERT_NE(board, nullptr);
    const std::vector<std::string> lines = dumplines::Lines(AWDumpBoard(*board, 0));
    ASSERT_EQ(lines.size(), 20u);
    for (int y = 0; y < 9; ++y) {
        std::istringstream row(lines[static_cast<size_t>(11 + y)]);
        for (int x = 0; x < 9; ++x) {
            std::string token;
            ASSERT_TRUE(row >> token) << "row " << y;
            SCOPED_TRACE(token + " at " + std::to_string(x) + "," + std::to_string(y));
            // Cells are stored row by row, so (1, 7) is entry 1 + 7 * 9 = 64. The last panel of
            // the stack is the top layer, and that is the one the token shows.
            const auto& stack = laid->panels[static_cast<size_t>(x + y * 9)];
            // The floor tile itself is no layer.
            if (stack.empty() || stack.back()->type == static_cast<int32_t>(PanelType::Default_Full)) {
                EXPECT_EQ(token, "--");
                continue;
            }
            const auto layer = AWStageTokens::ParseLayer(token);
            // The value is read below, so a token that doesn't parse has to end the test here.
            ASSERT_TRUE(layer.has_value());
            EXPECT_EQ(layer->type, static_cast<PanelType>(stack.back()->type));
            EXPECT_EQ(layer->defence, stack.back()->defence);
        }
    }
}

TEST_F(DumpBoardTest, EveryBoardOfTheStageInOrderWithTheStageScoreAndMoves) {
    // The first board takes kStage's grid from "cells" on under a header of its own with 23 moves;
    // the second is kStage unchanged, with 17. Both dumped headers still say 23, because moves and
    // score belong to the stage as a whole.
    world.Provide(
        5, {"moves 23 0 0\nnext down\n" + std::string(kStage).substr(std::string(kStage).find("cells")),
            kStage});
    AWBoardManager* boards = world.Play(5);
    ASSERT_EQ(boards->m_Boards.size(), 2u) << boards->m_strBuildError;
    boards->AddScore(120);
    const std::vector<std::string> lines = dumplines::Lines(AWDumpBoards(*boards));
    ASSERT_EQ(lines.size(), 40u);
    EXPECT_EQ(lines[0], "board 0 step 0 state 0 moves 23 score 120");
    EXPECT_EQ(lines[20], "board 1 step 0 state 0 moves 23 score 120");
}

TEST(DumpBoardOptionsTest, TheStageAndDumpFlagsParse) {
    struct Case {
        std::vector<const char*> args;
        bool ok;
        int stage;
        bool dump;
    };
    // The stage number may follow as its own argument or after "=". Zero, a word and a missing
    // number are refused, and so is a value given to --dump-board, which takes none.
    const Case cases[] = {
        {{"vellora", "--stage", "12", "--dump-board"}, true, 12, true},
        {{"vellora", "--stage=10203"}, true, 10203, false},
        {{"vellora", "--stage", "0"}, false, 0, false},
        {{"vellora", "--stage", "x"}, false, 0, false},
        {{"vellora", "--stage"}, false, 0, false},
        {{"vellora", "--dump-board=1"}, false, 0, false},
    };
    for (const Case& c : cases) {
        const LaunchParse parsed = parseLaunchOptions(static_cast<int>(c.args.size()), c.args.data());
        EXPECT_EQ(parsed.ok, c.ok) << c.args.back();
        // The stage and dump values in the refused rows are never compared.
        if (!c.ok) continue;
        // Zero can stand for "no stage given", because zero itself is refused as a stage number.
        EXPECT_EQ(parsed.options.stage.value_or(0), c.stage);
        EXPECT_EQ(parsed.options.dumpBoard, c.dump);
    }
}

}  // namespace
