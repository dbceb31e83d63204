/*
 * Builds boards from short stage texts and checks what comes out: the cells and their pieces,
 * where the board stands on the screen, how several boards of a stage are laid out, and what
 * happens when a stage cannot be played. Tests of a single board use world.Build. Tests of a whole
 * stage put its records in place first and then call world.Play, which goes through the board
 * manager; on failure that route leaves a reason in m_strBuildError and returns to the map.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "board/AWBorder.h"
#include "board/AWCell.h"
#include "eng/core/Engine.h"
#include "fixtures/board/BoardWorld.h"
#include "pieces/AWBlock.h"
#include "pieces/AWPanel.h"
#include "services/AWObjectPool.h"
#include "tables/AWTableManager.h"
#include "ui/AWUISystem.h"

namespace {

// This row already ends in a newline. Passed to Stage as one of the rows it gets a second one, and
// the blank line must not count as a row if the expected rows are to hold.
constexpr const char* kFull = "o o o o o o o o o\n";

// A stage text: head lines, then 9 rows (plain ones after the given).
std::string Stage(const std::string& head, const std::vector<std::string>& rows = {}) {
    std::string text = head + "cells\n";
    for (const std::string& row : rows)
        text += row + "\n";
    // Pads the text to nine rows, so a test spells out only the rows it cares about: one given row
    // is followed by eight plain ones.
    for (size_t i = rows.size(); i < 9; ++i)
        text += kFull;
    return text;
}

class BoardBuildTest : public ::testing::Test {
protected:
    BoardWorld world;
    void SetUp() override {
        ASSERT_TRUE(world.Ready()) << world.harness.lastFailure();
        // The expected positions below are worked out for a view 640 wide; at another width they
        // would fail for no fault of the board.
        ASSERT_EQ(eng::Engine::instance().getView().getVisibleSize().width, 640.f);
    }
};

TEST_F(BoardBuildTest, ABuiltBoardHoldsItsCellsFloorOutlineAndPieces) {
    // The first row sets one case per column: fixed red, fixed yellow, a floor without a piece, a
    // hole, and a blocked cell.
    AWBoard* board = world.Build(Stage("", {"R Y _ . x o o o o"}));
    EXPECT_TRUE(board->m_bBuilt);
    EXPECT_EQ(board->m_MatchState, MatchState::None);
    ASSERT_EQ(board->m_Cells.size(), 81u);
    ASSERT_NE(board->m_GameField, nullptr);
    EXPECT_EQ(board->m_GameField->getName(), "GameField");
    ASSERT_NE(board->m_Border, nullptr);
    EXPECT_EQ(board->m_Border->getLocalZOrder(), 110);
    EXPECT_FALSE(board->m_Border->GetIndices().empty());
    // Cells are stored row by row, so (3, 2) is at 3 + 2 * 9 = 21. Holes have a cell too, which is
    // why the count is 81 whatever the text says.
    for (int i = 0; i < 81; ++i) {
        const AWCell* cell = board->m_Cells[static_cast<size_t>(i)];
        EXPECT_EQ(cell->X + cell->Y * 9, i);
        EXPECT_EQ(cell->getParent(), board);
    }
    EXPECT_EQ(BoardWorld::Cell(board, 0, 0)->m_Item->m_ColorType, ColorType::RED);
    EXPECT_EQ(BoardWorld::Cell(board, 1, 0)->m_Item->m_ColorType, ColorType::YELLOW);
    EXPECT_EQ(BoardWorld::Cell(board, 2, 0)->m_Item, nullptr);
    EXPECT_EQ(BoardWorld::Cell(board, 3, 0)->m_Item, nullptr);
    EXPECT_EQ(BoardWorld::Cell(board, 4, 0)->m_Item, nullptr);
    // Pieces and panels are pooled nodes of the field, not children of their cells.
    EXPECT_EQ(BoardWorld::Cell(board, 0, 0)->m_Item->getParent(), board->m_GameField);
    EXPECT_EQ(BoardWorld::Cell(board, 0, 0)->m_DefaultPanel->getParent(), board->m_GameField);
    EXPECT_EQ(BoardWorld::Cell(board, 3, 0)->m_DefaultPanel, nullptr);
    EXPECT_TRUE(BoardWorld::Cell(board, 3, 0)->IsPanelFixed());
    EXPECT_TRUE(BoardWorld::Cell(board, 4, 0)->IsPanelFixed());
    // An empty floor is not fixed, unlike the hole and the blocked cell, though none of the three
    // has a piece.
    EXPECT_FALSE(BoardWorld::Cell(board, 2, 0)->IsPanelFixed());
}

TEST_F(BoardBuildTest, TheBoardIsPlacedByItsRowsAndColumnsInUse) {
    const std::string holes = ". . . . . . . . .";
    const std::string framed = ". o o o o o o o .";
    const std::string bare = "- - - - - - - - -";
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        float x, y;
        int top, bottom;
    };
    // The rows in use are centred on the screen. With cells 70 apart, nine rows from y 780 reach
    // down to 220, with their middle at 500. When only rows 0 to 5 are in use, the top moves to
    // 675 and the last row stands at 325, again with the middle at 500. An empty frame takes as
    // much from each side, so the position stays.
    const Case cases[] = {
        {"full", {}, 40.f, 780.f, 0, 8},
        {"an empty frame",
         {holes, framed, framed, framed, framed, framed, framed, framed, holes},
         40.f,
         780.f,
         1,
         7},
        {"rows 6 to 8 empty",
         {kFull, kFull, kFull, kFull, kFull, kFull, holes, holes, holes},
         40.f,
         675.f,
         0,
         5},
        {"cells without panels are not empty",
         {kFull, kFull, kFull, kFull, kFull, kFull, bare, bare, bare},
         40.f,
         780.f,
         0,
         8},
    };
    for (const Case& c : cases) {
        AWBoard* board = world.Build(Stage("", c.rows));
        EXPECT_EQ(board->getPosition().x, c.x) << c.name;
        EXPECT_EQ(board->getPosition().y, c.y) << c.name;
        EXPECT_EQ(board->m_TopRow, c.top) << c.name;
        EXPECT_EQ(board->m_BottomRow, c.bottom) << c.name;
        world.Remove(board);
    }
    // The middle column of a placed full board stands in the middle of the screen.
    AWBoard* board = world.Build(Stage(""));
    // Column 4 lies 4 * 70 = 280 right of the board's x of 40, which gives 320, half of the width.
    const AWBlock* middle = BoardWorld::Cell(board, 4, 0)->m_Item;
    EXPECT_EQ(middle->getParent()->convertToWorldSpace(middle->getPosition()), (eng::Vec2{320.f, 780.f}));
}

TEST_F(BoardBuildTest, LaterBoardsStandOneScreenWidthBeyondTheOneBefore) {
    struct Case {
        const char* name;
        std::vector<const char*> next;  // per board but the last
        std::vector<eng::Vec2> offsets;
        std::vector<eng::Vec2> positions;
    };
    // An offset is the way back to the first board, so a position is the first position minus the
    // offset. For right, then down, 40 + 640 = 680 and 780 - 640 = 140. A step up or down is 640
    // as well, the width and not the height.
    const Case cases[] = {
        {"one board", {}, {{0, 0}}, {{40, 780}}},
        {"four boards upwards",
         {"up", "up", "up"},
         {{0, 0}, {0, -640}, {0, -1280}, {0, -1920}},
         {{40, 780}, {40, 1420}, {40, 2060}, {40, 2700}}},
        {"right, then down",
         {"right", "down"},
         {{0, 0}, {-640, 0}, {-640, 640}},
         {{40, 780}, {680, 780}, {680, 140}}},
        {"left", {"left"}, {{0, 0}, {640, 0}}, {{40, 780}, {-600, 780}}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> stages;
        for (size_t i = 0; i < c.offsets.size(); ++i)
            stages.push_back(Stage(i < c.next.size() ? std::string("next ") + c.next[i] + "\n" : ""));
        // The views point into the strings of stages, so the vector must stay alive and unchanged
        // while they are in use.
        world.Provide(1, std::vector<std::string_view>(stages.begin(), stages.end()));
        AWBoardManager* boards = world.Play(1);
        ASSERT_EQ(boards->m_Boards.size(), c.offsets.size()) << c.name << ": " << boards->m_strBuildError;
        ASSERT_EQ(boards->m_DivideInfos.size(), c.offsets.size()) << c.name;
        EXPECT_EQ(boards->m_CurBoard, boards->m_Boards[0]);
        for (size_t i = 0; i < c.offsets.size(); ++i) {
            EXPECT_EQ(boards->m_Boards[i]->m_BoardIndex, static_cast<int>(i)) << c.name;
            EXPECT_EQ(boards->m_DivideInfos[i]->offset, c.offsets[i]) << c.name << " board " << i;
            EXPECT_EQ(boards->m_Boards[i]->getPosition(), c.positions[i]) << c.name << " board " << i;
        }
    }
}

TEST_F(BoardBuildTest, AStageStopsAfterItsFourthBoard) {
    std::vector<std::string> stages(5, Stage("next up\n"));
    // The fourth text still asks for a next board and a fifth is provided, so only the limit can
    // end the chain at four.
    stages.back() = Stage("");
    world.Provide(1, std::vector<std::string_view>(stages.begin(), stages.end()));
    EXPECT_EQ(world.Play(1)->m_Boards.size(), 4u);
}

TEST_F(BoardBuildTest, AStageThatCannotBePlayedBuildsNothingAndGoesBackToTheMap) {
    // A floor value outside the vocabulary, as a damaged record could carry.
    auto withNoFloor = StageFromGrid(Stage(""));
    // Index 3 + 2 * 9 is cell (3, 2), the one the expected reason names; items[6] below is cell
    // (6, 0) in the same way.
    withNoFloor->panels[3 + 2 * 9].Add(new PanelData{7, 1, 0, {}});
    auto withNoKind = StageFromGrid(Stage(""));
    withNoKind->items[6] = static_cast<int>(BlockType::CondItem_Last);

    struct Case {
        const char* name;
        int stage;
        std::unique_ptr<AWTableStage> first;
        const char* reason;
    };
    // The array is not const because each record is moved out of its case into the table cache.
    // The colour cases count per difficulty: weights 1 and 2 leave two colours in play, which is
    // too few here, although world.Build accepts a board with a single colour.
    Case cases[] = {
        {"no stage file", 99999, nullptr, "stage 99999: no stage record"},
        {"a later board without its file", 1, StageFromGrid(Stage("next up\n")), "stage/1_1.stg"},
        {"a floor value no class makes", 1, std::move(withNoFloor),
         "cell (3,2) has the floor unknown (7), which no class makes"},
        {"a value no class makes", 1, std::move(withNoKind),
         "cell (6,0) has the piece CondItem_Last (6), which no class makes"},
        {"two colours", 1, StageFromGrid(Stage("weights 1 0 0 0 2 0\n")), "difficulty 0 brings 2 colours"},
        {"one colour at the easiest only", 1, StageFromGrid(Stage("weights.easy 0 0 0 3 0 0\n")),
         "difficulty 2 brings 1 colour;"},
    };
    for (Case& c : cases) {
        // Puts the record straight into the cache under its stage number, so that Play finds it
        // there. The case without a record relies on a stage number that has none.
        if (c.first) {
            AWTableManager* tables = AWTableManager::Instance();
            tables->m_Cache.clear();
            tables->m_CacheStage = c.stage;
            tables->m_Cache[c.stage] = std::move(c.first);
        }
        AWBoardManager* boards = world.Play(c.stage);
        EXPECT_TRUE(boards->m_Boards.empty()) << c.name;
        EXPECT_EQ(boards->m_CurBoard, nullptr) << c.name;
        EXPECT_NE(boards->m_strBuildError.find(c.reason), std::string::npos)
            << c.name << ": " << boards->m_strBuildError;
        EXPECT_EQ(AWUISystem::GetPtr()->GetCurState(), UIState::MainMenu) << c.name;
        EXPECT_EQ(boards->getParent(), nullptr) << c.name;
    }
}

}  // namespace
