// Lint of the plain CSV tables under content/data/.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "PackUtil.h"
#include "Registry.h"
#include "tables/AWCSVSystem.h"

namespace {

// The form a cell's text must have. A new value needs a case in both KindHolds, which tests it,
// and KindName, which words the error.
enum class Kind { Text, Int, Decimal, IntList };

struct Column {
    const char* name;
    Kind kind;
};

// The first entry of columns must be the id column, because LintTable requires the header to start
// with that name. The numbers in textRows are row ids, not line numbers.
struct Schema {
    eCSV_DataType table;
    std::vector<Column> columns;  // columns the game reads; others may follow
    bool languages = false;       // one text column per language
    std::set<int> textRows = {};  // rows whose cells are text whatever the column kind
};

const std::vector<Schema>& Schemas() {
    using K = Kind;
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid. Column names are matched with case, which is why LevelTarget has its own lower-case
    // index.
    static const std::vector<Schema> schemas = {
        {eCSV_DataType::AchieveData,
         {{"Index", K::Int},
          {"ios_name", K::Text},
          {"id", K::Text},
          {"name_en", K::Text},
          {"type", K::Int},
          {"clear_value", K::Int},
          {"point", K::Int}}},
        {eCSV_DataType::LeaderData,
         {{"Index", K::Int}, {"ios_name", K::Text}, {"id", K::Text}, {"name_en", K::Text}, {"type", K::Int}}},
        {eCSV_DataType::RewardGold, {{"Index", K::Int}, {"gold", K::Int}}},
        {eCSV_DataType::LevelTarget, {{"index", K::Int}, {"mission", K::Int}}},
        {eCSV_DataType::Howto,
         {{"Index", K::Int},
          {"type", K::Int},
          {"no", K::Int},
          {"text_height", K::Int},
          {"text_color", K::Int},
          {"gap", K::Int}}},
        {eCSV_DataType::BasicText, {{"Index", K::Int}}, true},
        {eCSV_DataType::SmallText, {{"Index", K::Int}}, true},
        {eCSV_DataType::TutorialLevel,
         {{"Index", K::Int},
          {"level", K::Int},
          {"next", K::Int},
          {"act", K::Int},
          {"target", K::Int},
          {"mask", K::IntList},
          {"pivot", K::Int},
          {"spine", K::Int}},
         true},
        {eCSV_DataType::Setting,
         {{"Index", K::Int},
          {"param1", K::Decimal},
          {"param2", K::Decimal},
          {"param3", K::Decimal},
          {"param4", K::Decimal},
          {"param5", K::Decimal}},
         false,
         {12, 17, 18, 19}},
        {eCSV_DataType::ScoreData, {{"Index", K::Int}, {"score", K::Int}}},
        {eCSV_DataType::Fortune, {{"Index", K::Int}}, true},
        {eCSV_DataType::Site, {{"Index", K::Int}}, true},
    };
    return schemas;
}

std::string StemOf(eCSV_DataType table) {
    std::string path = AWCSVSystem::FilePath(table);  // "data/<stem>.aw"
    // Drops the 5 characters of "data/" and the 3 of ".aw". For "data/abc.aw", 11 characters long,
    // it takes 3 characters from position 5 and gives "abc".
    return path.substr(5, path.size() - 8);
}

// The parts are views into the given text, which must outlive them. "a;;b" gives three parts with
// an empty one in the middle, and an empty text gives one empty part.
std::vector<std::string_view> SplitKeepingEmpty(std::string_view text, char delimiter) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        // The loop runs one step past the last character so that the final part is pushed too; the
        // size test comes first to keep that step from reading beyond the text.
        if (i == text.size() || text[i] == delimiter) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

bool IsInt(std::string_view cell) {
    // Takes off one minus sign at most, so "-" alone and "--5" both fail, as does "+5".
    if (!cell.empty() && cell[0] == '-') cell.remove_prefix(1);
    return !cell.empty() &&
           std::all_of(cell.begin(), cell.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsDecimal(std::string_view cell) {
    const std::size_t dot = cell.find('.');
    if (dot == std::string_view::npos) return IsInt(cell);
    const std::string_view whole = cell.substr(0, dot);
    const std::string_view fraction = cell.substr(dot + 1);
    // Digits are required after the dot but not before it: ".5" and "-.5" pass, "5." fails, and
    // "1.2.3" fails because its second dot lands in the fraction.
    return (whole.empty() || whole == "-" || IsInt(whole)) && !fraction.empty() &&
           std::all_of(fraction.begin(), fraction.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "-" stands for no cells (a cell cannot be empty).
bool IsIntList(std::string_view cell) {
    if (cell == "-") return true;
    // An empty item isn't an integer, so "3,,4", a trailing comma and an empty cell are all
    // refused.
    for (std::string_view item : SplitKeepingEmpty(cell, ','))
        if (!IsInt(item)) return false;
    return true;
}

bool KindHolds(Kind kind, std::string_view cell) {
    switch (kind) {
        case Kind::Int:
            return IsInt(cell);
        case Kind::Decimal:
            return IsDecimal(cell);
        case Kind::IntList:
            return IsIntList(cell);
        case Kind::Text:
            return true;
    }
    // Reached only by a value outside the enumerators. Leaving default out of the switch lets a
    // compiler warn when a new Kind lacks a case.
    return true;
}

const char* KindName(Kind kind) {
    switch (kind) {
        case Kind::Int:
            return "an integer";
        case Kind::Decimal:
            return "a decimal number";
        case Kind::IntList:
            return "integers separated by commas (or -)";
        case Kind::Text:
            return "text";
    }
    return "text";
}

// Board steps (target 1) name cells 0 to 80, counted from the bottom-left; the game skips others.
void LintTutorialRow(const pack::fs::path& file, int line, const std::vector<std::string_view>& cells,
                     const std::map<std::string_view, std::size_t>& position, pack::Diagnostics& diag) {
    constexpr int kLastCell = 80;
    auto cell = [&](const char* column) -> std::string_view {
        auto at = position.find(column);
        // A column missing from the header reads as empty here, since LintTable has already
        // reported it. The index is in range because LintTable passes on only rows with as many
        // cells as the header.
        return at == position.end() ? std::string_view{} : cells[at->second];
    };
    if (cell("target") != "1") return;
    const std::string_view mask = cell("mask");
    // The game reads a mask of "-" as cell 0.
    if (mask == "-") diag.error(file, line, "a board step (target 1) needs its mask cells");
    // A malformed list is left to the column check in LintTable, which avoids a second error for
    // the same cell. A mask of "0,80,81" gives one error, for 81.
    if (mask != "-" && IsIntList(mask))
        for (std::string_view item : SplitKeepingEmpty(mask, ','))
            if (const int n = AWCSVSystem::ToInt(item); n < 0 || n > kLastCell)
                diag.error(file, line, "mask cell " + std::to_string(n) + " is off the board (0 to 80)");
    const std::string_view pivotCell = cell("pivot");
    if (!IsInt(pivotCell)) return;
    const int pivot = AWCSVSystem::ToInt(pivotCell);
    // Any act other than 5 is treated as a swap. A pivot of -1 therefore passes with act 5 and is
    // an error with the rest, while 81 is an error for both.
    const bool swap = cell("act") != "5";
    if (pivot > kLastCell || pivot < -1 || (swap && pivot < 0))
        diag.error(file, line,
                   "pivot " + std::to_string(pivot) +
                       (swap ? " of a swap step must be a cell, 0 to 80"
                             : " is off the board (0 to 80, or -1 for none)"));
}

void LintTable(const pack::fs::path& file, const Schema& schema, pack::Diagnostics& diag) {
    // Owns the text that the lines, header names and cells below all point into, so it must stay
    // alive and unchanged until the function ends.
    const auto content = pack::ReadFile(file);
    if (!content) {
        diag.error(file, 0, "missing: the game loads this table at start-up");
        return;
    }
    // The size and byte-order mark checks don't return, so the rest of the table is still linted.
    // A mark also makes the first column name differ, which adds a further error below.
    if (content->size() > static_cast<std::size_t>(AWDecode::kMaxPlainLength))
        diag.error(file, 0, "above the game's limit of 131072 bytes");
    if (content->starts_with("\xEF\xBB\xBF"))
        diag.error(file, 1, "byte-order mark: it would join the first column name");

    std::vector<std::string_view> lines = SplitKeepingEmpty(*content, '\n');
    // "a\nb\nc\n" splits into four parts, the last one empty. Just that one is removed, so an
    // extra line feed at the end is still reported as an empty line.
    if (!lines.empty() && lines.back().empty()) lines.pop_back();  // the final line feed
    if (lines.size() < 3) {
        diag.error(file, 0, "needs the column names, a note line and at least one row");
        return;
    }

    for (std::size_t l = 0; l < lines.size(); ++l) {
        // Line numbers in messages start at 1 while the vector starts at 0, hence the added 1 here
        // and in the row loop.
        if (lines[l].find('\r') != std::string_view::npos)
            diag.error(file, static_cast<int>(l + 1), "carriage return: write LF line ends");
        if (lines[l].empty())
            diag.error(file, static_cast<int>(l + 1),
                       "empty line: the game skips it, so the rows after it shift");
    }

    const std::vector<std::string_view> header = SplitKeepingEmpty(lines[0], ';');
    std::map<std::string_view, std::size_t> position;
    for (std::size_t j = 0; j < header.size(); ++j) {
        if (header[j].empty())
            diag.error(file, 1, "empty column name");
        else if (!position.emplace(header[j], j).second)
            diag.error(file, 1, "column '" + std::string(header[j]) + "' appears twice");
    }
    // Copied because the language columns are appended for this run, while the schema itself is
    // shared and const.
    std::vector<Column> required = schema.columns;
    if (schema.languages)
        for (const char* language : AWCSVSystem::kTextColumns)
            required.push_back({language, Kind::Text});
    if (!header.empty() && header[0] != std::string_view(schema.columns[0].name))
        diag.error(file, 1, std::string("the first column must be '") + schema.columns[0].name + "'");
    for (const Column& column : required)
        if (!position.contains(column.name))
            diag.error(file, 1, std::string("missing column '") + column.name + "'");

    std::map<int, int> firstLineOfId;
    // Starts at 2 to pass over the column names and the note line, whose content isn't checked as
    // a row.
    for (std::size_t l = 2; l < lines.size(); ++l) {
        const int line = static_cast<int>(l + 1);
        if (lines[l].empty()) continue;
        const std::vector<std::string_view> cells = SplitKeepingEmpty(lines[l], ';');
        // The checks below index header and cells with the same positions, so a row of another
        // length has to be skipped after its error.
        if (cells.size() != header.size()) {
            diag.error(file, line,
                       "row has " + std::to_string(cells.size()) + " cells, the header names " +
                           std::to_string(header.size()) + " columns");
            continue;
        }
        for (std::size_t j = 0; j < cells.size(); ++j) {
            const std::string column(header[j]);
            // For "ab " the last non-blank is at 1 while the last position is 2, so it's reported.
            // A cell of blanks alone finds no such character and is reported as well.
            if (cells[j].empty())
                diag.error(file, line, "empty cell in column '" + column + "' (write \"-\")");
            else if (cells[j].find_last_not_of(" \t") != cells[j].size() - 1)
                diag.error(file, line,
                           "cell in column '" + column + "' ends in blanks, which the game drops");
        }
        if (!IsInt(cells[0])) {
            diag.error(file, line, "the row id '" + std::string(cells[0]) + "' is not an integer");
        } else {
            // Ids are compared after conversion, not as text. The map keeps the first line seen,
            // so a third use of an id still points back to the first.
            const int id = AWCSVSystem::ToInt(cells[0]);
            if (auto [it, fresh] = firstLineOfId.emplace(id, line); !fresh)
                diag.error(file, line,
                           "id " + std::to_string(id) + " repeats line " + std::to_string(it->second));
        }
        const bool textRow = schema.textRows.contains(AWCSVSystem::ToInt(cells[0]));
        for (const Column& column : required) {
            // Missing columns and empty cells have had their own errors by now, and skipping them
            // keeps one mistake from being reported twice.
            auto at = position.find(column.name);
            // The id column was checked above.
            if (at == position.end() || at->second == 0 || cells[at->second].empty() || textRow) continue;
            if (!KindHolds(column.kind, cells[at->second]))
                diag.error(file, line,
                           std::string("column '") + column.name + "' must hold " + KindName(column.kind) +
                               ", not '" + std::string(cells[at->second]) + "'");
        }
        if (schema.table == eCSV_DataType::TutorialLevel) LintTutorialRow(file, line, cells, position, diag);
    }
}

// Checks in both directions: first that each table in the schema list has a proper file, then that
// each .csv file directly in the data folder belongs to a listed table. Subfolders aren't entered.
void LintCsv(const pack::fs::path& contentDir, pack::Diagnostics& diag) {
    const pack::fs::path dataDir = contentDir / "data";
    std::set<std::string> known;
    for (const Schema& schema : Schemas()) {
        known.insert(StemOf(schema.table));
        LintTable(dataDir / (StemOf(schema.table) + ".csv"), schema, diag);
    }
    std::error_code ec;
    // With the error code overload a missing folder gives an empty loop instead of an exception;
    // the first loop has by then reported the tables as missing.
    for (const auto& entry : pack::fs::directory_iterator(dataDir, ec)) {
        if (entry.path().extension() == ".csv" && !known.contains(entry.path().stem().string()))
            diag.error(entry.path(), 0, "no table of the game has this name");
    }
}

}  // namespace

// Has to stay in this source file, since LintCsv sits in an unnamed namespace and can't be named
// from another one.
VELLORA_PACK_LINT("csv", LintCsv);
