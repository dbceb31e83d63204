#include <gtest/gtest.h>

#include <string>

#include "board/AWBoard.h"
#include "board/AWCell.h"
#include "fixtures/board/BoardWorld.h"
#include "fixtures/board/PlaySupport.h"
#include "pieces/AWBlock.h"
#include "pieces/AWBlockManager.h"
#include "pieces/AWPanel.h"
#include "tables/AWTableStage.h"

namespace {

using BM = AWBlockManager;

// Which operation asks a kind's rule, with the line test as its caller asks it.
struct Kind {
    const char* name;
    int onBoard;
    bool (*ask)(BM&, AWCell*, bool checkLine);
    void (*move)(BM&);
    int32_t AWTableStage::*min;
    int32_t AWTableStage::*max;
    int32_t AWTableStage::*interval;
    int32_t AWTableStage::*count;
    bool* (*line)(AWTableStage&);
    bool linesAlways;
    bool inBonusTime;
};

const Kind kKinds[] = {
    {"spiral", BM::kSpiral, [](BM& m, AWCell* c, bool l) { return m.IsCreateSpiral(c, l); },
     [](BM& m) { m.Spiral_IntervalApply(); }, &AWTableStage::Spiral_MinExist, &AWTableStage::Spiral_MaxExist,
     &AWTableStage::Spiral_Interval, &AWTableStage::Spiral_SpawnCnt,
     [](AWTableStage& s) { return s.SpiralSpawnLine; }, false, true},
    {"donut", BM::kDonut, [](BM& m, AWCell* c, bool) { return m.IsCreateDonut(c); },
     [](BM& m) { m.Donut_IntervalApply(); }, &AWTableStage::Donut_MinExist, &AWTableStage::Donut_MaxExist,
     &AWTableStage::Donut_Interval, &AWTableStage::Donut_SpawnCnt,
     [](AWTableStage& s) { return s.DonutSpawnLine; }, true, true},
    {"time bomb", BM::kTimeBomb, [](BM& m, AWCell* c, bool l) { return m.IsCreateTimeBomb(c, l); },
     [](BM& m) { m.TimeBomb_IntervalApply(); }, &AWTableStage::TimeBomb_MinExist,
     &AWTableStage::TimeBomb_MaxExist, &AWTableStage::TimeBomb_Interval, &AWTableStage::TimeBomb_SpawnCnt,
     [](AWTableStage& s) { return s.TimeBombSpawnLine; }, false, false},
    {"mystery", BM::kMystery, [](BM& m, AWCell* c, bool) { return m.IsCreateMystery(c); },
     [](BM& m) { m.Mystery_IntervalApply(); }, &AWTableStage::Mystery_MinExist,
     &AWTableStage::Mystery_MaxExist, &AWTableStage::Mystery_Interval, &AWTableStage::Mystery_SpawnCnt,
     [](AWTableStage& s) { return s.MysterySpawnLine; }, true, false},
    {"chameleon", BM::kChameleon, [](BM& m, AWCell* c, bool) { return m.IsCreateChameleon(c); },
     [](BM& m) { m.Chameleon_IntervalApply(); }, &AWTableStage::Chameleon_MinExist,
     &AWTableStage::Chameleon_MaxExist, &AWTableStage::Chameleon_Interval, &AWTableStage::Chameleon_SpawnCnt,
     [](AWTableStage& s) { return s.ChameleonSpawnLine; }, true, false},
    {"key", BM::kKey, [](BM& m, AWCell* c, bool l) { return m.IsCreateKey(c, l); },
     [](BM& m) { m.Key_IntervalApply(); }, &AWTableStage::Key_MinExist, &AWTableStage::Key_MaxExist,
     &AWTableStage::Key_Interval, &AWTableStage::Key_SpawnCnt, [](AWTableStage& s) { return s.KeySpawnLine; },
     false, false},
};

class SpawnRuleTest : public ::testing::Test {
protected:
    BoardWorld world;
    AWBoard* board = nullptr;
    void SetUp() override {
        ASSERT_TRUE(world.Ready()) << world.harness.lastFailure();
        board = world.Build(play::PatternGrid());
        // A key comes only to a board with a bottle cage waiting; any panel stands in for one.
        board->m_BottleCages.push_back(board->m_Cells[40]->m_DefaultPanel);
    }
    AWTableStage& Stage() { return *board->m_TableStage; }
    BM& Manager() { return *board->m_BlockManager; }
    void Rule(const Kind& k, int min, int max, int interval, int count) {
        Stage().*k.min = min;
        Stage().*k.max = max;
        Stage().*k.interval = interval;
        Stage().*k.count = count;
        bool* line = k.line(Stage());
        std::fill(line, line + AWTableStage::kLines, true);
    }
};

// A sequence as data: 'y' and 'n' ask (a yes puts one more piece of the kind on the board), 'm' is a move.
TEST_F(SpawnRuleTest, MinimumMaximumIntervalAndCountPerMoveShapeEachKindsArrivals) {
    struct Case {
        const char* what;
        int min, max, interval, count;
        const char* script;
    };
    const Case cases[] = {
        // Below the minimum every spawn may make one; from there on one per move up to the maximum.
        {"min 2 max 5 count 1", 2, 5, 0, 1, "yyn m yn m yn m yn m n"},
        {"count 2 per move", 0, 9, 0, 2, "yyn m yyn"},
        // The move of a creation counts 1, so an interval of 2 skips one move.
        {"interval 2", 0, 9, 2, 1, "n m n m yn m n m yn"},
        {"max 0 never", 3, 0, 0, 3, "n m n"},
        {"neither min nor count", 0, 4, 0, 0, "n m n"},
    };
    for (const Kind& k : kKinds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(k.name) + ": " + c.what);
            Manager().Init();
            Rule(k, c.min, c.max, c.interval, c.count);
            AWCell* cell = board->m_Cells[4];
            for (const char* op = c.script; *op; ++op) {
                if (*op == ' ') continue;
                if (*op == 'm') {
                    k.move(Manager());
                    continue;
                }
                const bool yes = k.ask(Manager(), cell, true);
                ASSERT_EQ(yes, *op == 'y') << "at '" << op << "'";
                if (yes) ++Manager().m_OnBoardCount[k.onBoard];
            }
        }
    }
}

TEST_F(SpawnRuleTest, SpawnLinesBottleCagesAndBonusTimeHoldAKindBack) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        Manager().Init();
        Rule(k, 5, 9, 0, 5);
        bool* line = k.line(Stage());
        line[2] = false;
        AWCell* off = board->m_Cells[2];
        AWCell* on = board->m_Cells[3];
        // Creators ask without the line: spirals, time bombs and keys then ignore it.
        EXPECT_EQ(k.ask(Manager(), off, false), !k.linesAlways);
        EXPECT_FALSE(k.ask(Manager(), off, true));
        EXPECT_TRUE(k.ask(Manager(), on, true));
        board->m_MatchState = MatchState::BonusTime;
        EXPECT_EQ(k.ask(Manager(), on, true), k.inBonusTime);
        board->m_MatchState = MatchState::Playing;
    }
    Manager().Init();
    Rule(kKinds[5], 5, 9, 0, 5);
    board->m_BottleCages.clear();
    EXPECT_FALSE(Manager().IsCreateKey(board->m_Cells[3], false)) << "a key without a bottle cage";
}

TEST_F(SpawnRuleTest, ATopSpawnSquareTakesTheFirstKindThatIsDue) {
    struct Case {
        const char* due;
        BlockType made;
    };
    // In the order spiral, donut, time bomb, mystery, chameleon (then key, whose piece comes with the
    // bottle cages); each row turns off the one before.
    const Case cases[] = {
        {"spiral donut timebomb mystery chameleon", BlockType::Spiral},
        {"donut timebomb mystery chameleon", BlockType::Donut},
        {"timebomb mystery chameleon", BlockType::TimeBomb},
        {"mystery chameleon", BlockType::Mystery},
        {"chameleon", BlockType::Chameleon},
        {"", BlockType::Normal},
    };
    const std::string words[] = {"spiral", "donut", "timebomb", "mystery", "chameleon"};
    AWCell* top = board->m_Cells[4];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.due[0] ? c.due : "none due");
        top->ItemDestroy();
        Manager().Init();
        for (size_t i = 0; i < std::size(words); ++i)
            Rule(kKinds[i], std::string(c.due).find(words[i]) != std::string::npos ? 1 : 0, 9, 0, 0);
        ASSERT_TRUE(top->TopSpawnItem());
        ASSERT_NE(top->m_Item, nullptr);
        EXPECT_EQ(top->m_Item->m_BlockType, c.made);
        // Spirals and donuts come without a colour, the others draw one.
        const bool colourless = c.made == BlockType::Spiral || c.made == BlockType::Donut;
        EXPECT_EQ(top->m_Item->m_ColorType == ColorType::None, colourless);
    }
}

}  // namespace
