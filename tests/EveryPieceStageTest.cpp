#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "board/AWStageSupport.h"
#include "drive/AWBoardDump.h"
#include "fixtures/board/BoardWorld.h"
#include "fixtures/ui/DumpLines.h"
#include "tables/AWTableManager.h"
#include "tables/AWTableStage.h"

namespace {

// A fixture stage in the game's JSON format, built as stage 7 through the board manager.
class EveryPieceStageTest : public ::testing::Test {
protected:
    BoardWorld world;
    void SetUp() override { ASSERT_TRUE(world.Ready()) << world.harness.lastFailure(); }
    // The stage's one board, or null (with a failure) when it is refused or does not build.
    AWBoard* PlayFixture(const char* name) {
        std::ifstream in(std::string(VELLORA_SOURCE_ROOT) + "/tests/fixtures/stages/" + name,
                         std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        auto record = std::make_unique<AWTableStage>();
        EXPECT_TRUE(record->LoadFromText(text)) << name;
        EXPECT_EQ(AWStageRefusal(*record, 7, 0), "");
        AWTableManager* tables = AWTableManager::Instance();
        tables->m_Cache.clear();
        tables->m_CacheStage = 7;
        tables->m_Cache[7] = std::move(record);
        AWBoardManager* boards = world.Play(7);
        EXPECT_EQ(boards->m_Boards.size(), 1u) << boards->m_strBuildError;
        return boards->m_Boards.size() == 1 ? boards->m_Boards[0] : nullptr;
    }
};

// A stage written in the game's own JSON format with every piece and panel kind that spawns, moves or is
// collected: it builds as a stage, and the dump names each kind where it stands.
TEST_F(EveryPieceStageTest, AJsonStageOfEveryKindBuildsAndDumpsThem) {
    AWBoard* board = PlayFixture("every_piece.json");
    ASSERT_NE(board, nullptr);
    const std::vector<std::string> lines = dumplines::Lines(AWDumpBoard(*board, 0));
    ASSERT_GE(lines.size(), 20u);
    // Creators and the spawn-square marker hold no piece; the pieces start as the stage places them.
    EXPECT_EQ(lines[1], "## ## ## ## ## ## ## ## ##");
    EXPECT_EQ(lines[2].substr(0, 24), "-1 -2 -3 -4 -5 -6 -d -s ");
    // In orange, which the stage never draws: no line can take them before the dump.
    EXPECT_EQ(lines[3].substr(0, 18), "Oj Ot Om Oc -+ -@ ");
    EXPECT_EQ(lines[3].substr(24), "##");
    EXPECT_EQ(lines[10], "panels");
    EXPECT_EQ(lines[11], "cn cf cs ct c1 c2 c3 ck c4");
    EXPECT_EQ(lines[13].substr(24), "c5");
    EXPECT_EQ(lines[14].substr(0, 2), "<1");
    EXPECT_EQ(lines[18].substr(24), "^^");
    EXPECT_EQ(lines[19], "vv vv vv vv vv vv vv >1 vv");
}

// Every obstacle panel kind and a hidden stone, in the game's JSON format: it builds, lays the stone, and the
// panel rows name each kind with its layers.
TEST_F(EveryPieceStageTest, AJsonStageOfEveryObstacleBuildsAndDumpsThem) {
    AWBoard* board = PlayFixture("every_obstacle.json");
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->m_StoneLayers.size(), 1u);
    const std::vector<std::string> lines = dumplines::Lines(AWDumpBoard(*board, 0));
    ASSERT_GE(lines.size(), 20u);
    EXPECT_EQ(lines[10], "panels");
    EXPECT_EQ(lines[11], "l2 i2 b3 n1 r4 qG t2 s3 sc");
    EXPECT_EQ(lines[13].substr(0, 8), "kA3 kB3 ");
    EXPECT_EQ(lines[13].substr(14), "w2 w2 -- jm --");
    EXPECT_EQ(lines[14].substr(0, 8), "kC3 kD3 ");
}

// Belts, rings, magic-colour floors, a ghost and a jelly monster in the game's JSON format: nothing is
// refused, and the dump names each where it stands.
TEST_F(EveryPieceStageTest, AJsonStageOfBeltsRingsGhostsAndMonstersBuildsAndDumpsThem) {
    AWBoard* board = PlayFixture("every_creature.json");
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->m_ConveyerBelts.size(), 9u);
    EXPECT_EQ(board->m_RingPanels.size(), 1u);
    EXPECT_EQ(board->m_MagicColorCells.size(), 1u);
    const std::vector<std::string> lines = dumplines::Lines(AWDumpBoard(*board, 0));
    ASSERT_GE(lines.size(), 20u);
    EXPECT_EQ(lines[2].substr(3, 2), "-g");
    EXPECT_EQ(lines[2].substr(9, 2), "Ra");
    EXPECT_EQ(lines[10], "panels");
    EXPECT_EQ(lines[12].substr(21, 2), "mc");
    EXPECT_EQ(lines[13].substr(15, 2), "gR");
    EXPECT_EQ(lines[15], "== == == == == == == == ==");
}

}  // namespace
