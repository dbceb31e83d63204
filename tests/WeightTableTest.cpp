/*
 * Checks how rows of weights in JSON text become totals, and how a number r below a row's total
 * selects a column by walking those weights. Tables are loaded from inline text and then totalled,
 * because the picks are made against the totals. PickColumn is tested with r given directly, so
 * its cases are exact; DrawColumn gets its own number, so its cases fix the seed or accept any
 * weighted column.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "services/RandomSeed.h"
#include "tables/MysteryData.h"
#include "tables/S_TreeData.h"

namespace {

// EXPECT rather than ASSERT, because gtest's fatal assertions only work in functions returning
// void.
MysteryData mystery(const std::string& rows) {
    MysteryData table;
    EXPECT_TRUE(table.LoadFromText("{\"List_Prob\": " + rows + "}"));
    table.InitTotal();
    return table;
}

S_TreeData tree(const std::string& rows) {
    S_TreeData table;
    EXPECT_TRUE(table.LoadFromText("{\"List_Prob\": " + rows + "}"));
    table.InitTotal();
    return table;
}

TEST(WeightTable, RowsAndTotals) {
    // The first row sums to 1213, but its belt total is 13: the 100s in columns 5 to 15 and 19 do
    // not count on a belt. Entries that are negative, text or fractional become 0 and keep their
    // place, and a sum past INT_MAX stays at INT_MAX.
    const MysteryData table = mystery(R"([
        [1, 1, 1, 1, 1, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 2, 2, 2, 100, 2],
        [], "row", [3, -4, "5", 6.5, 7], [2147483647, 2147483647]])");
    // Stops here on a wrong count, as m_Rows[3] below would index past the end.
    ASSERT_EQ(table.RowCount(), 5);
    EXPECT_EQ(table.m_RowSizes, (std::vector<int32_t>{21, 0, 0, 5, 2}));
    EXPECT_EQ(table.m_Rows[3], (std::vector<int32_t>{3, 0, 0, 0, 7}));
    EXPECT_EQ(table.m_Totals, (std::vector<int32_t>{1213, 0, 0, 10, INT_MAX}));
    EXPECT_EQ(table.m_BeltTotals, (std::vector<int32_t>{13, 0, 0, 10, INT_MAX}));
}

TEST(WeightTable, FilesThatAreNoObjectFail) {
    // The last text nests 150000 arrays, which must be refused without exhausting the stack.
    for (const std::string& text :
         {std::string(), std::string("[[1, 2]]"), std::string("{\"List_Prob\": [[1, 2]]"), std::string("7"),
          "{\"List_Prob\": " + std::string(150000, '[')}) {
        MysteryData table;
        EXPECT_FALSE(table.LoadFromText(text)) << text.substr(0, 40);
    }
    // A byte order mark and trailing text are tolerated, and a List_Prob that is no array loads as
    // zero rows.
    S_TreeData empty;
    EXPECT_TRUE(empty.LoadFromText("\xEF\xBB\xBF{\"List_Prob\": 5} trailing"));
    empty.InitTotal();
    EXPECT_EQ(empty.RowCount(), 0);
    EXPECT_TRUE(empty.m_Totals.empty());
}

TEST(WeightTable, MysteryDrawsWalkTheColumns) {
    const MysteryData table = mystery(
        "[[10, 0, 0, 0, 5], [0, 1, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5], [0], [4]]");
    struct Case {
        int row;
        int r;
        bool belt;
        int column;
    };
    // Row 1 weighs column 1 by 1, column 5 by 9 and column 21 by 5, so r 0 gives 1, r 1 to 9 give
    // 5 and r 10 to 14 give 21.
    const Case cases[] = {
        {0, 0, true, 0},
        {0, 9, true, 0},
        {0, 10, true, 4},
        {0, 14, true, 4},
        {0, 14, false, 4},
        {1, 0, false, 1},
        {1, 1, false, 5},
        {1, 9, false, 5},
        {1, 10, false, 21},
        {1, 14, false, 21},
        // The ice-cage column 5 is no outcome on a belt, and past the belt
        // total comes a normal piece.
        {1, 0, true, 1},
        {1, 1, true, 0},
        // A row whose total is 0, no such row, r outside the total.
        {2, 0, false, 0},
        {4, 0, false, 0},
        {-1, 0, false, 0},
        {0, -1, false, 0},
        {0, 15, false, 0},
        // A row shorter than the belt columns.
        {3, 3, true, 0},
        {3, 0, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(table.PickColumn(c.row, c.r, c.belt), c.column)
            << "row " << c.row << " r " << c.r << (c.belt ? " belt" : "");
}

TEST(WeightTable, TreeDrawsGiveTheirPieces) {
    const S_TreeData table =
        tree("[[0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7], [0, 0, 0, 0, 0, 3], [], [0, 1]]");
    for (int r = 0; r < 7; ++r)
        EXPECT_EQ(table.PickColumn(0, r), 14);
    EXPECT_EQ(S_TreeData::ColumnOutcome(14).type, BlockType::Key);
    EXPECT_EQ(S_TreeData::ColumnOutcome(14).color, ColorType::Rnd);
    EXPECT_EQ(table.PickColumn(1, 2), 5);
    EXPECT_EQ(S_TreeData::ColumnOutcome(5).type, BlockType::Rainbow);
    EXPECT_EQ(S_TreeData::ColumnOutcome(5).color, ColorType::None);
    EXPECT_EQ(S_TreeData::ColumnOutcome(13).type, BlockType::Ghost);
    EXPECT_EQ(table.PickColumn(2, 0), 0) << "an empty row";
    EXPECT_EQ(table.PickColumn(7, 0), 0) << "no such row";
    // Columns run from 0 to 14; an index outside them falls back to a normal piece of random
    // colour.
    for (int column : {-1, 15, 40}) {
        EXPECT_EQ(S_TreeData::ColumnOutcome(column).type, BlockType::Normal);
        EXPECT_EQ(S_TreeData::ColumnOutcome(column).color, ColorType::Rnd);
    }
}

TEST(WeightTable, SeededDrawsTakeTheRemainderOfTheNextNumber) {
    // Eight weights of 5 total 40, so remainder 25 falls in column 5, which covers 25 to 29.
    const S_TreeData table = tree("[[5, 5, 5, 5, 5, 5, 5, 5], [0]]");
    RandomSeed::setSeed(1);
    // The sequence after seed 1 is 480994080, 938288345: remainders 0 and 25 of 40.
    EXPECT_EQ(table.DrawColumn(0, true), 0);
    EXPECT_EQ(table.DrawColumn(0, true), 5);
    // A row without weight draws nothing from the sequence.
    RandomSeed::setSeed(1);
    EXPECT_EQ(table.DrawColumn(1, true), 0);
    EXPECT_EQ(table.DrawColumn(9, true), 0);
    // Still the first number after the seed, which proves both draws left the sequence alone.
    EXPECT_EQ(RandomSeed::next(), 480994080);

    const MysteryData belt = mystery("[[10, 0, 0, 0, 5]]");
    // Unseeded draws have no fixed result, so only membership in the two weighted columns is
    // checked.
    for (int i = 0; i < 50; ++i) {
        const int column = belt.DrawColumn(0, false, true);
        EXPECT_TRUE(column == 0 || column == 4) << column;
    }
}

}  // namespace
