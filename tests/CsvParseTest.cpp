/*
 * Checks the table reader in three layers: text parsing and its small helpers on plain strings,
 * value lookup on tables put straight into the reader, and Build on scrambled files in an asset
 * folder of the test's own. Parse and Cell reduce a text to one looked-up string, so the format
 * rules fit in a list of cases. The lookup and build tests share AWCSVSystem's single instance and
 * release it at the end, or its tables would reach the next test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AWGameDefine.h"
#include "eng/base/Log.h"
#include "tables/AWCSVSystem.h"
#include "tests/fixtures/data/AssetDir.h"

namespace {

struct Parsed {
    AWCSVSystem::RowList rows;
    AWCSVSystem::Index index;
};

Parsed Parse(const std::string& text) {
    Parsed p;
    AWCSVSystem::ParseText(text, p.rows, p.index);
    return p;
}

// The cell under column of the first row with id, or "<none>".
std::string Cell(const Parsed& p, int id, const std::string& column) {
    auto at = p.index.find(id);
    // A missing id and a missing column give different words, so a case can tell which of the two
    // it met.
    if (at == p.index.end()) return "<no row>";
    const auto& row = p.rows[static_cast<std::size_t>(at->second)];
    auto cell = row.find(column);
    return cell == row.end() ? "<none>" : cell->second;
}

// The first non-empty line names the columns, the second is a note that is skipped, and rows start
// at the third. A row's id is the number in its first cell.
TEST(CsvParseTest, FormatRules) {
    struct Case {
        const char* name;
        std::string text;
        int id;
        std::string column;
        std::string expect;
    };
    // In "7;;x" the two separators count as one, so x is the second cell and lands in column a,
    // which leaves b without a value. A carriage return is trimmed from the end of a row's last
    // cell but stays in the last column name, which is why one case asks for "a\r". It also makes
    // a line non-empty: "\r\n" gives a row with id 0.
    const Case cases[] = {
        {"plain row", "id;a;b\nnote\n7;x;y\n", 7, "b", "y"},
        {"second line is skipped", "id;a\n5;skipped\n6;kept\n", 5, "a", "<no row>"},
        {"run of separators is one", "id;a;b\nnote\n7;;x\n", 7, "a", "x"},
        {"the shifted-out column is absent", "id;a;b\nnote\n7;;x\n", 7, "b", "<none>"},
        {"leading and trailing separators give no cell", "id;a\nnote\n;7;x;\n", 7, "a", "x"},
        {"trailing blanks are trimmed", "id;a\nnote\n7;x \t \n", 7, "a", "x"},
        {"leading blanks stay", "id;a\nnote\n7;  x\n", 7, "a", "  x"},
        {"carriage return leaves the cell", "id;a\r\nnote\r\n7;x\r\n", 7, "a\r", "x"},
        {"the last column name keeps its carriage return", "id;a\r\nnote\r\n7;x\r\n", 7, "a", "<none>"},
        {"empty lines do not count", "id;a\n\n\nnote\n\n7;x\n\n", 7, "a", "x"},
        {"empty line is not the note line", "id;a\n\n8;first\n9;second\n", 9, "a", "second"},
        {"first row of an id wins", "id;a\nnote\n7;first\n7;second\n", 7, "a", "first"},
        {"id from the leading digits", "id;a\nnote\n12abc;x\n", 12, "a", "x"},
        {"id of letters is 0", "id;a\nnote\nabc;x\n", 0, "a", "x"},
        {"blank, sign and digits", "id;a\nnote\n -3;x\n", -3, "a", "x"},
        {"a carriage-return line is a row with id 0", "id;a\nnote\n\r\n", 0, "id", ""},
        {"extra cells have no column", "id;a\nnote\n7;x;y;z\n", 7, "a", "x"},
        {"last line without line feed", "id;a\nnote\n7;x", 7, "a", "x"},
        {"later column of the same name replaces", "id;a;a\nnote\n7;x;y\n", 7, "a", "y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Cell(Parse(c.text), c.id, c.column), c.expect);
    }
}

TEST(CsvParseTest, TablesWithoutRows) {
    // The first four have no filled line after the note. The last has a data line, but its heading
    // names no column, so the row has nowhere to go.
    for (const char* text : {"", "id;a", "id;a\nnote", "id;a\nnote\n\n\n", ";;;\nnote\n7;x\n"}) {
        SCOPED_TRACE(text);
        const Parsed p = Parse(text);
        EXPECT_TRUE(p.rows.empty());
        EXPECT_TRUE(p.index.empty());
    }
}

TEST(CsvParseTest, RepeatedIdsStayInTheRowList) {
    const Parsed p = Parse("id;a\nnote\n7;first\n8;other\n7;second\n");
    ASSERT_EQ(p.rows.size(), 3u);
    EXPECT_EQ(p.rows[2].at("a"), "second");
    EXPECT_EQ(p.index.size(), 2u);
    // Positions in rows, not counts: 7 leads to the first row at 0, and the second row of 7, at 2,
    // is reached through rows alone.
    EXPECT_EQ(p.index.at(7), 0);
    EXPECT_EQ(p.index.at(8), 1);
}

TEST(CsvParseTest, SeparatorOnlyLineIsNoRow) {
    // Dropped, unlike a line holding just a carriage return, which counts as a row.
    const Parsed p = Parse("id;a\nnote\n;;;\n7;x\n");
    ASSERT_EQ(p.rows.size(), 1u);
    EXPECT_EQ(Cell(p, 7, "a"), "x");
}

TEST(CsvParseTest, SplitAndTokenize) {
    struct Case {
        std::string text;
        const char* delimiters;
        std::vector<std::string> expect;
    };
    // Each character of the delimiter text splits by itself, and empty pieces are dropped: "a,,b,"
    // gives a and b.
    const Case cases[] = {
        {"a,,b,", ",", {"a", "b"}},         {"", ",", {}},         {",,,", ",", {}},
        {"x;y\nz", ";\n", {"x", "y", "z"}}, {"one", ",", {"one"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const List<std::string> tokens = AWCSVSystem::split_n(c.text, c.delimiters);
        EXPECT_EQ(std::vector<std::string>(tokens.begin(), tokens.end()), c.expect);
        List<std::string> appended{"pre"};
        AWCSVSystem::Tokenize(c.text, appended, c.delimiters);
        EXPECT_EQ(appended.size(), c.expect.size() + 1);
    }
    // split, unlike split_n, keeps the empty piece between two commas. It takes a carriage return
    // off the end of the text only, as the next case shows.
    const List<std::string> fields = AWCSVSystem::split("a,,b\r", ",");
    EXPECT_EQ(std::vector<std::string>(fields.begin(), fields.end()),
              (std::vector<std::string>{"a", "", "b"}));
    const List<std::string> trailing = AWCSVSystem::split("a\r,b", ",");
    EXPECT_EQ(trailing[0], "a\r");
}

TEST(CsvParseTest, ToInt) {
    struct Case {
        const char* cell;
        int expect;
    };
    // Leading blanks and one sign are read, then digits up to the first other character; without
    // digits the answer is 0. Too large a number stops at the limit: 99999999999 gives 2147483647.
    const Case cases[] = {
        {"12", 12},
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {" -3", -3},
        {"+4", 4},
        {"-", 0},
        {"\t7", 7},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"99999999999", 2147483647},
        {"-99999999999", INT32_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AWCSVSystem::ToInt(c.cell), c.expect) << c.cell;
}

class CsvValueTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_csv = AWCSVSystem::Instance();
        // Both tables get the same text, so a different answer can come only from the table asked.
        // In the text itself the name holds a single backslash.
        const std::string text = "Index;name_en\nnote\n1;one\\two\n2;plain\n";
        for (eCSV_DataType t : {eCSV_DataType::BasicText, eCSV_DataType::SmallText}) {
            const int i = static_cast<int>(t);
            AWCSVSystem::ParseText(text, m_csv->m_vecRows[i], m_csv->m_mapIndex[i]);
        }
    }
    void TearDown() override { AWCSVSystem::release(); }
    AWCSVSystem* m_csv = nullptr;
};

TEST_F(CsvValueTest, BackslashIsALineBreakExceptInSmallText) {
    EXPECT_EQ(m_csv->getValue(eCSV_DataType::BasicText, 1, "name_en"), "one\ntwo");
    EXPECT_EQ(m_csv->getValue(eCSV_DataType::SmallText, 1, "name_en"), "one\\two");
}

TEST_F(CsvValueTest, MissingDataAnswersEmptyAndInsertsNothing) {
    struct Case {
        const char* name;
        eCSV_DataType table;
        int id;
        const char* column;
    };
    // SetUp fills two tables, so Setting is there but empty. 12 and -1 name no table and must be
    // refused before they are used as an index.
    const Case cases[] = {
        {"missing id", eCSV_DataType::BasicText, 99, "name_en"},
        {"missing column", eCSV_DataType::BasicText, 1, "name_kr"},
        {"empty table", eCSV_DataType::Setting, 1, "param1"},
        {"table number out of range", static_cast<eCSV_DataType>(12), 1, "name_en"},
        {"negative table number", static_cast<eCSV_DataType>(-1), 1, "name_en"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m_csv->getValue(c.table, c.id, c.column), "");
    }
    // A lookup with operator[] would add id 99 with position 0, and the next question about 99
    // would then find a row. The size of 2 shows that no such entry was made.
    EXPECT_EQ(m_csv->RowIndex(eCSV_DataType::BasicText).size(), 2u);
    // Asked again, the missing id still answers nothing, not the first row.
    EXPECT_EQ(m_csv->getValue(eCSV_DataType::BasicText, 99, "name_en"), "");
}

// What building the tables reports: only the errors count, not the file layer's notes.
std::string BuildErrors(AWCSVSystem& csv) {
    const bool logging = eng::isLogEnabled();
    eng::setLogEnabled(false);
    ::testing::internal::CaptureStderr();
    csv.Build();
    const std::string log = ::testing::internal::GetCapturedStderr();
    eng::setLogEnabled(logging);
    return log;
}

TEST(CsvBuildTest, MissingTableLogsItsFileOnceAndStaysEmpty) {
    AssetDir assets;
    // The one file written, so every other table has to show up in the log.
    assets.Write("data/setting.aw", AWDecode::Scramble(vellora::kCsvKey, "Index;param1\nnote\n4;9\n"));
    AWCSVSystem* csv = AWCSVSystem::Instance();
    const std::string log = BuildErrors(*csv);
    for (int t = 0; t < AWCSVSystem::kTableCount; ++t) {
        const auto table = static_cast<eCSV_DataType>(t);
        const std::string file = AWCSVSystem::FilePath(table);
        const std::size_t at = log.find(file);
        if (table == eCSV_DataType::Setting) {
            EXPECT_EQ(at, std::string::npos);
            EXPECT_EQ(csv->getValue(table, 4, "param1"), "9");
        } else {
            EXPECT_NE(at, std::string::npos) << file;
            EXPECT_EQ(log.find(file, at + 1), std::string::npos) << file << " logged twice";
            EXPECT_TRUE(csv->Rows(table).empty()) << file;
        }
    }
    AWCSVSystem::release();
    AWGameDefine::release();
}

// A table cut short would load as its first rows: it is left empty instead, so the code's own values stand.
TEST(CsvBuildTest, ADamagedTableIsReportedOnceAndNotReadInPart) {
    AssetDir assets;
    std::string text = "Index;param1\nnote\n";
    for (int id = 1; id <= 40; ++id)
        text += std::to_string(id) + ";" + std::to_string(id * 7) + "\n";
    const std::vector<uint8_t> whole = AWDecode::Scramble(vellora::kCsvKey, text);
    const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2));
    assets.Write("data/setting.aw", cut);
    AWCSVSystem* csv = AWCSVSystem::Instance();
    const std::string log = BuildErrors(*csv);
    const std::size_t at = log.find("data/setting.aw is damaged");
    EXPECT_NE(at, std::string::npos) << log;
    EXPECT_EQ(log.find("data/setting.aw", at + 1), std::string::npos) << "logged twice:\n" << log;
    EXPECT_TRUE(csv->Rows(eCSV_DataType::Setting).empty());
    // Id 1 stands in the first row, with value 7, so a partial read would have shown it here.
    EXPECT_EQ(csv->getValue(eCSV_DataType::Setting, 1, "param1"), "");
    AWCSVSystem::release();
    AWGameDefine::release();
}

}  // namespace
