/*
 * Reads the game's tables from semicolon-separated text into rows keyed by column name, and serves
 * single cells and typed records from them. Build loads each table through Parse and ParseText,
 * which fill a row list and an index from id to row position, and then the Update methods turn
 * some of those rows into records. FindCell and getValue go through the index to the row and its
 * column. The records are allocated here and owned by the instance until Clear, so pointers handed
 * out end with it.
 */
#include "tables/AWCSVSystem.h"

#include <climits>
#include <cstring>

#include "VelloraKeys.h"
#include "eng/base/Log.h"

namespace {

// Indexed by the number of eCSV_DataType, so the order here must follow that enum.
constexpr const char* kFilePaths[AWCSVSystem::kTableCount] = {
    "data/achieve_data.aw", "data/leader_data.aw", "data/reward_gold.aw", "data/level_target.aw",
    "data/howto.aw",        "data/basic_text.aw",  "data/small_text.aw",  "data/tutorial_level.aw",
    "data/setting.aw",      "data/score_data.aw",  "data/fortune.aw",     "data/site.aw",
};

// Names each table once. The order matters only for loading, as the records are built after the
// last table is in.
constexpr eCSV_DataType kLoadOrder[AWCSVSystem::kTableCount] = {
    eCSV_DataType::LevelTarget, eCSV_DataType::RewardGold,    eCSV_DataType::BasicText,
    eCSV_DataType::Howto,       eCSV_DataType::SmallText,     eCSV_DataType::Setting,
    eCSV_DataType::ScoreData,   eCSV_DataType::TutorialLevel, eCSV_DataType::AchieveData,
    eCSV_DataType::LeaderData,  eCSV_DataType::Fortune,       eCSV_DataType::Site,
};

bool IsDelimiter(char c, const char* delimiters) {
    // The tables split on one character: no string search for every character of them.
    if (delimiters[0] != '\0' && delimiters[1] == '\0') return c == delimiters[0];
    // strchr also finds the closing zero of the delimiter string, so a zero byte in the text has
    // to be ruled out first.
    return c != '\0' && std::strchr(delimiters, c) != nullptr;
}

// Drops blanks at the end only, among them the '\r' that a CRLF line leaves on its last cell;
// leading blanks stay.
std::string_view TrimEnd(std::string_view cell) {
    while (!cell.empty()) {
        const char c = cell.back();
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') break;
        cell.remove_suffix(1);
    }
    return cell;
}

// Guards the arrays against an enum value cast from a number outside the tables.
bool ValidTable(eCSV_DataType table) {
    const int t = static_cast<int>(table);
    return t >= 0 && t < AWCSVSystem::kTableCount;
}

const std::string* CellOf(const AWCSVSystem::Row& row, const char* column) {
    auto it = row.find(column);
    return it == row.end() ? nullptr : &it->second;
}

// A builder meeting a row without one of its columns reads 0 or "".
int IntCell(const AWCSVSystem::Row& row, const char* column) {
    const std::string* cell = CellOf(row, column);
    return cell ? AWCSVSystem::ToInt(*cell) : 0;
}

std::string TextCell(const AWCSVSystem::Row& row, const char* column) {
    const std::string* cell = CellOf(row, column);
    return cell ? *cell : std::string();
}

}  // namespace

AWCSVSystem* AWCSVSystem::m_pInstance = nullptr;

// The first call creates an instance with empty tables; they hold nothing until Build has run on
// it.
AWCSVSystem* AWCSVSystem::Instance() {
    if (!m_pInstance) m_pInstance = new AWCSVSystem();
    return m_pInstance;
}

// Ends all records and cell pointers taken from the instance. A later Instance() starts again with
// empty tables.
void AWCSVSystem::release() {
    delete m_pInstance;
    m_pInstance = nullptr;
}

AWCSVSystem::~AWCSVSystem() { Clear(); }

const char* AWCSVSystem::FilePath(eCSV_DataType table) {
    return ValidTable(table) ? kFilePaths[static_cast<int>(table)] : "";
}

List<std::string> AWCSVSystem::split_n(std::string_view text, const char* delimiters) {
    // Count first so the list is allocated once.
    std::size_t count = 0;
    bool inToken = false;
    // Counts the places where a token begins, by the same rule as Tokenize: "a;;b" gives 2.
    for (char c : text) {
        const bool delimiter = IsDelimiter(c, delimiters);
        if (!delimiter && !inToken) ++count;
        inToken = !delimiter;
    }
    List<std::string> tokens;
    tokens.reserve(count);
    Tokenize(text, tokens, delimiters);
    return tokens;
}

// Appends to tokens without clearing it. Runs of delimiters count as one and those at either end
// vanish, so no token is ever empty: ";a;;b" gives "a" and "b". Use split where the position of a
// field matters.
void AWCSVSystem::Tokenize(std::string_view text, List<std::string>& tokens, const char* delimiters) {
    std::size_t start = 0;
    while (start < text.size()) {
        while (start < text.size() && IsDelimiter(text[start], delimiters))
            ++start;
        std::size_t end = start;
        while (end < text.size() && !IsDelimiter(text[end], delimiters))
            ++end;
        if (end > start) tokens.Add(std::string(text.substr(start, end - start)));
        start = end;
    }
}

// Unlike split_n this keeps empty fields: "a;;b" gives "a", "" and "b", and an empty text gives
// one empty field.
List<std::string> AWCSVSystem::split(std::string_view text, const char* delimiters) {
    List<std::string> fields;
    std::size_t start = 0;
    // Runs one past the last character, so that the end of the text closes the last field just as
    // a delimiter would.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || IsDelimiter(text[i], delimiters)) {
            fields.Add(std::string(text.substr(start, i - start)));
            start = i + 1;
        }
    }
    // Only the last field can carry the '\r' of a CRLF line end.
    while (!fields.empty() && !fields.back().empty() && fields.back().back() == '\r')
        fields.back().pop_back();
    return fields;
}

int AWCSVSystem::ToInt(std::string_view cell) {
    std::size_t i = 0;
    // The range from '\t' to '\r' covers tab, line feed, vertical tab, form feed and carriage
    // return.
    while (i < cell.size() && (cell[i] == ' ' || (cell[i] >= '\t' && cell[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < cell.size() && (cell[i] == '+' || cell[i] == '-')) negative = cell[i++] == '-';
    long long value = 0;
    for (; i < cell.size() && cell[i] >= '0' && cell[i] <= '9'; ++i) {
        // Saturate instead of overflowing on absurd cells.
        if (value <= static_cast<long long>(INT_MAX) + 1) value = value * 10 + (cell[i] - '0');
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// The first line names the columns, the second is skipped and data starts at the third, so fewer
// than three lines leave rows and index as they were. Blank lines are gone before this count, as
// split_n yields no empty token. New rows are appended to those already in the list.
void AWCSVSystem::ParseText(std::string_view text, RowList& rows, Index& index) {
    const List<std::string> lines = split_n(text, "\n");
    if (lines.size() < 3) return;
    const List<std::string> columns = split_n(lines[0], ";");
    if (columns.empty()) return;

    for (std::size_t l = 2; l < lines.size(); ++l) {
        const List<std::string> cells = split_n(lines[l], ";");
        // A line of separators only has no cell to key it by.
        if (cells.empty()) continue;
        // Cells are matched to columns by position, and split_n closes up empty ones, so a cell
        // after an empty one moves a column to the left. A row shorter than the header just lacks
        // its last columns.
        Row row;
        // Cells beyond the last column name have no column to live under.
        const std::size_t n = std::min(cells.size(), columns.size());
        for (std::size_t j = 0; j < n; ++j)
            row[columns[j]] = std::string(TrimEnd(cells[j]));
        // The first column is the id, whatever its name. It must be read before the row is moved
        // into the list on the next line. The index keeps a position rather than a pointer,
        // because the list may move its rows as it grows.
        const int id = ToInt(row[columns[0]]);
        rows.push_back(std::move(row));
        index.Add(id, static_cast<int>(rows.size()) - 1);
    }
}

// Loads with the table key and parses whatever text came back; an empty text adds no rows, so a
// missing table is not fatal to Build.
void AWCSVSystem::Parse(const std::string& path, RowList& rows, Index& index) {
    std::string text;
    // A damaged file has said so itself.
    if (Load(vellora::kCsvKey, path, text) != Loaded::Damaged && text.empty())
        eng::logError("tables: %s is missing or empty; its table stays empty", path.c_str());
    ParseText(text, rows, index);
}

void AWCSVSystem::Build() {
    for (eCSV_DataType table : kLoadOrder) {
        const int t = static_cast<int>(table);
        Parse(kFilePaths[t], m_vecRows[t], m_mapIndex[t]);
    }
    // The builders read the row lists through Rows, so they must come after the loop that fills
    // them.
    Update_treasure();
    Update_help();
    Update_score();
    Update_tutorial();
    Update_achivement();
    Update_leaderboard();
    Update_leveltarget();
}

// Returns nullptr for an unknown table, id or column alike. The pointer leads into the stored row
// and holds only as long as that row list is left unchanged.
const std::string* AWCSVSystem::FindCell(eCSV_DataType table, int id, std::string_view column) const {
    if (!ValidTable(table)) return nullptr;
    const int t = static_cast<int>(table);
    auto at = m_mapIndex[t].find(id);
    if (at == m_mapIndex[t].end()) return nullptr;
    const Row& row = m_vecRows[t][static_cast<std::size_t>(at->second)];
    auto cell = row.find(std::string(column));
    return cell == row.end() ? nullptr : &cell->second;
}

// Works on a copy, so the stored cell keeps its backslashes: "a\b" becomes two lines, except in
// SmallText, where it stays as written.
std::string AWCSVSystem::CellText(eCSV_DataType table, std::string_view cell) {
    std::string text(cell);
    if (BackslashIsLineBreak(table))
        for (char& c : text)
            if (c == '\\') c = '\n';
    return text;
}

// An absent cell and an empty one both answer ""; use FindCell to tell them apart.
std::string AWCSVSystem::getValue(eCSV_DataType table, int id, std::string_view column) const {
    const std::string* cell = FindCell(table, id, column);
    return cell ? CellText(table, *cell) : std::string();
}

void AWCSVSystem::Update_treasure() {
    for (const Row& row : Rows(eCSV_DataType::RewardGold))
        m_mapRewardGold.Add(IntCell(row, "Index"), IntCell(row, "gold"));
}

void AWCSVSystem::Update_help() {
    for (const Row& row : Rows(eCSV_DataType::Howto)) {
        const int index = IntCell(row, "Index");
        // The map is the sole owner of these records, so a repeated Index is skipped before
        // anything is allocated; otherwise Clear could not reach the second record.
        if (m_mapHelp.contains(index)) continue;
        auto* help = new stHelp();
        help->Index = index;
        help->type = IntCell(row, "type");
        help->no = IntCell(row, "no");
        help->text_height = IntCell(row, "text_height");
        help->text_color = IntCell(row, "text_color");
        help->gap = IntCell(row, "gap");
        m_mapHelp.Add(index, help);
    }
}

void AWCSVSystem::Update_score() {
    for (const Row& row : Rows(eCSV_DataType::ScoreData))
        m_mapScore.Add(IntCell(row, "Index"), IntCell(row, "score"));
}

void AWCSVSystem::Update_tutorial() {
    for (const Row& row : Rows(eCSV_DataType::TutorialLevel)) {
        auto* step = new stTutorial();
        step->Index = IntCell(row, "Index");
        step->level = IntCell(row, "level");
        step->next = IntCell(row, "next");
        step->act = IntCell(row, "act");
        step->target = IntCell(row, "target");
        step->level2 = IntCell(row, "level");
        List<std::string> items;
        // The mask cell holds numbers parted by commas: "3,4,5" becomes the list 3, 4, 5, and an
        // empty or missing cell leaves the mask empty.
        Tokenize(TextCell(row, "mask"), items, ",");
        for (const std::string& item : items)
            step->mask.Add(ToInt(item));
        step->pivot = IntCell(row, "pivot");
        step->spine = IntCell(row, "spine");
        // Steps are kept in a list in table order, so several may share a level; GetTutorial
        // relies on this order.
        m_ListTutorial.Add(step);
    }
}

void AWCSVSystem::Update_achivement() {
    for (const Row& row : Rows(eCSV_DataType::AchieveData)) {
        auto* record = new stAchivement();
        record->Index = IntCell(row, "Index");
        record->ios_name = TextCell(row, "ios_name");
        record->id = TextCell(row, "id");
        record->name_en = TextCell(row, "name_en");
        record->type = IntCell(row, "type");
        record->clear_value = IntCell(row, "clear_value");
        record->point = IntCell(row, "point");
        // Map and list share one record. A repeated Index needs no test here, since the list owns
        // the records and Clear deletes through it alone.
        m_mapAchivement.Add(record->Index, record);
        m_ListAchivement.Add(record);
    }
}

void AWCSVSystem::Update_leaderboard() {
    for (const Row& row : Rows(eCSV_DataType::LeaderData)) {
        const int index = IntCell(row, "Index");
        // As with the help records, only the map owns these, so a second row of an Index is passed
        // over before it is allocated.
        if (m_mapLeaderboard.contains(index)) continue;
        auto* record = new stLeaderboard();
        record->Index = index;
        record->ios_name = TextCell(row, "ios_name");
        record->id = TextCell(row, "id");
        record->name_en = TextCell(row, "name_en");
        record->type = IntCell(row, "type");
        m_mapLeaderboard.Add(index, record);
    }
}

void AWCSVSystem::Update_leveltarget() { CountStages(Rows(eCSV_DataType::LevelTarget), m_nStageCount); }

// Takes the highest stage number of each group as its count, so the order of the rows does not
// matter and gaps in the numbers are not noticed.
void AWCSVSystem::CountStages(const RowList& rows, int (&counts)[AWGameDefine::kStageModeCount]) {
    // Counts start at 0 and stay there for a set without rows.
    for (int& count : counts)
        count = 0;
    // The limit comes from AWGameDefine and not from the table, so it must be set there before the
    // rows are counted.
    const int mainLimit = AWGameDefine::Instance()->m_nStageCount[0];
    for (const Row& row : rows) {
        // Column names are matched with their case: this table is read by "index", the other
        // builders ask for "Index".
        const int n = IntCell(row, "index");
        // Numbers up to the limit belong to the main stages. A row without a number reads 0 and
        // cannot raise the count.
        if (n <= mainLimit) {
            counts[0] = std::max(counts[0], n);
            continue;
        }
        for (int set = 1; set < AWGameDefine::kStageModeCount; ++set) {
            const int base = AWGameDefine::kStageBase[set];
            // A side set covers the numbers from base + 1 to base + kSideSetSpan, and its count is
            // the offset from base: base + 7 means at least 7 stages. A number in no set's range
            // is ignored.
            if (n > base && n <= base + AWGameDefine::kSideSetSpan) {
                counts[set] = std::max(counts[set], n - base);
                break;
            }
        }
    }
}

// Parses into a reader of its own that ends with the call, so neither the shared instance nor its
// m_nStageCount is touched, and Build need not have run.
void AWCSVSystem::ReadStageCounts(int (&counts)[AWGameDefine::kStageModeCount]) {
    AWCSVSystem reader;
    const int t = static_cast<int>(eCSV_DataType::LevelTarget);
    reader.Parse(kFilePaths[t], reader.m_vecRows[t], reader.m_mapIndex[t]);
    CountStages(reader.m_vecRows[t], counts);
}

int AWCSVSystem::get_score(int id) { return m_mapScore[id]; }

// Replaces the contents of list with the steps of the level in table order. The steps still belong
// to this object, so the caller must not delete them or keep them past Clear.
void AWCSVSystem::GetTutorial(List<stTutorial*>& list, int level) const {
    list.clear();
    for (stTutorial* step : m_ListTutorial)
        if (step->level == level) list.Add(step);
}

bool AWCSVSystem::IsTutorial(int level) const {
    for (const stTutorial* step : m_ListTutorial)
        if (step->level == level) return true;
    return false;
}

// Deletes each record through its one owner and then empties the containers, so a second call,
// such as the one from the destructor, finds nothing left to delete. The row lists, the indexes
// and the plain number maps are left as they are.
void AWCSVSystem::Clear() {
    for (auto& [index, help] : m_mapHelp)
        delete help;
    m_mapHelp.clear();
    for (stTutorial* step : m_ListTutorial)
        delete step;
    m_ListTutorial.clear();
    // The list holds every achievement record; the map only the first of an Index.
    for (stAchivement* record : m_ListAchivement)
        delete record;
    m_ListAchivement.clear();
    m_mapAchivement.clear();
    for (auto& [index, record] : m_mapLeaderboard)
        delete record;
    m_mapLeaderboard.clear();
}
