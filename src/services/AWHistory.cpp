/*
 * Collects one record for each cleared or failed stage in memory, grouped by stage, and turns
 * those groups into CSV text and back. Adding a record touches no file: Save formats both groups
 * and rewrites both files whole, while Load reads each file and replaces the group that belongs to
 * it. Load therefore belongs before the first record of a run, and Save after the last one worth
 * keeping. Clears and failures share one parser and one formatter, and a small lambda supplies the
 * three columns in which they differ.
 */
#include "services/AWHistory.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "eng/platform/Bridge.h"
#include "eng/platform/Device.h"
#include "tables/AWCSVSystem.h"

namespace {

// Column titles in CP949, as the testers' spreadsheets expect.
constexpr const char* kTitleStage = "\xbd\xba\xc5\xd7\xc0\xcc\xc1\xf6 \xb9\xf8\xc8\xa3";  // stage number
constexpr const char* kTitleClearScore = "\xc5\xac\xb8\xae\xbe\xee \xc1\xa1\xbc\xf6";     // clear score
constexpr const char* kTitleMovesLeft = "\xb3\xb2\xc0\xba \xc0\xcc\xb5\xbf";              // moves left
constexpr const char* kTitleStars = "\xc8\xb9\xb5\xe6 \xba\xb0";                          // stars gained
constexpr const char* kTitleDifficulty = "\xb3\xad\xc0\xcc\xb5\xb5";                      // difficulty
constexpr const char* kTitleFailScore = "\xbd\xc7\xc6\xd0 \xc1\xa1\xbc\xf6";              // score at failure
constexpr const char* kTitleFailReason = "\xbd\xc7\xc6\xd0 \xbf\xf8\xc0\xce";             // fail reason
constexpr const char* kTitleGoalsLeft = "\xb3\xb2\xc0\xba \xb8\xf1\xc7\xa5";              // goals left
// Four titles in one string. Joined takes it as a single part and its own commas divide it, so six
// titles and this one make the ten columns of a row.
constexpr const char* kDummyTitles = "Dummy_0,Dummy_1,Dummy_2,Dummy_3";

// The position is the goal kind, from 1 for "red" to 41 for "cake". Raising kMissionKindCount
// without adding a name still compiles but leaves a null pointer at the end, which
// GetString_Mission would then turn into a string.
constexpr const char* kMissionNames[AWHistory::kMissionKindCount] = {
    "",
    "red",
    "yellow",
    "green",
    "blue",
    "purple",
    "white",
    "cheese",
    "shield",
    "rock",
    "cage",
    "ice cage",
    "color_block",
    "bottle",
    "s_tree",
    "line",
    "line_line",
    "cross",
    "cross_line",
    "cross_cross",
    "bomb",
    "bomb_line",
    "bomb_cross",
    "bomb_bomb",
    "rainbow",
    "rainbow_line",
    "rainbow_cross",
    "rainbow_bomb",
    "rainbow_rainbow",
    "timebomb",
    "shade",
    "food_1",
    "food_2",
    "food_3",
    "food_4",
    "food_5",
    "food_6",
    "jump_mon",
    "snow",
    "paint",
    "hidden",
    "cake",
};

// The position is the reason code: 0 gives "move 0 - continue 1" and 3 gives "jumpmon". A new
// reason goes at the end, since one put in between would shift the codes after it.
constexpr const char* kFailReasons[] = {
    "move 0 - continue 1", "move 0 - continue 2",
    "move 0 - continue 3", "jumpmon",
    "jumpmon - move 0",    "timebomb",
    "timebomb - move 0",
};

std::string RightTrimmed(std::string text) {
    const std::size_t end = text.find_last_not_of(" \t\r\n");
    // Text of nothing but blanks has no last character to keep, so it is erased from 0. Otherwise
    // "easy\r" has its last kept character at 3 and is cut from 4, which drops the carriage return
    // of a file saved with Windows line ends.
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}

// The field of a line, or "" past its end.
std::string Field(const List<std::string>& fields, std::size_t index) {
    return index < fields.size() ? RightTrimmed(fields[index]) : std::string();
}

int IntField(const List<std::string>& fields, std::size_t index) {
    return AWCSVSystem::ToInt(Field(fields, index));
}

// The comma depends on the text so far, not on the position, so the first part must not be empty:
// {"", "a"} would lose a column. Both uses start with a title or a stage number.
std::string Joined(const std::vector<std::string>& parts) {
    std::string line;
    for (const std::string& part : parts) {
        if (!line.empty()) line += ',';
        line += part;
    }
    return line + "\n";
}

// Without the storage folder nothing is read or written: the file would
// otherwise land wherever the process runs.
bool ReadText(const char* name, std::string& text) {
    const std::string folder = AWHistory::getExternStoragePath();
    if (folder.empty()) return false;
    std::FILE* file = std::fopen((folder + name).c_str(), "r");
    if (!file) return false;
    // Emptied only once the file is open, so a failed call leaves the caller's text as it was.
    text.clear();
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, got);
    std::fclose(file);
    return true;
}

void WriteText(const char* name, const std::string& text) {
    const std::string folder = AWHistory::getExternStoragePath();
    if (folder.empty()) return;
    // With an error code the call reports failure instead of throwing. A folder that could not be
    // made then shows up as a failed fopen below, and nothing is saved.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    std::FILE* file = std::fopen((folder + name).c_str(), "w");
    if (!file) return;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

// Both files hold stage, id and score first and the four dummies last;
// `middle` reads or writes the three columns between.
template <typename Record, typename ReadMiddle>
void ParseRecords(const std::string& text, DictionaryE<int, List<Record>>& records, ReadMiddle middle) {
    records.clear();
    const List<std::string> lines = AWHistory::split_n(text, "\n");
    for (std::size_t l = 1; l < lines.size(); ++l) {
        // Empty fields keep their column: a failure with no goals left must not
        // shift its difficulty into the goals column.
        const List<std::string> fields = AWCSVSystem::split(lines[l], ",");
        // Skips blank lines, such as what may follow the last line end. From two fields on a row
        // counts, and Field supplies "" for the columns it lacks.
        if (fields.size() < 2) continue;
        Record record;
        record.stage = IntField(fields, 0);
        record.id = IntField(fields, 1);
        record.score = IntField(fields, 2);
        middle(record, fields);
        // Columns 0 to 2 are common, 3 to 5 belong to `middle`, so the dummies are 6 to 9.
        for (std::size_t i = 0; i < 4; ++i)
            record.dummy[i] = Field(fields, 6 + i);
        records[record.stage].Add(record);
    }
}

template <typename Record, typename WriteMiddle>
std::string FormatRecords(const std::vector<std::string>& titles, DictionaryE<int, List<Record>>& records,
                          WriteMiddle middle) {
    std::string text = Joined(titles);
    for (auto& [stage, list] : records) {
        // Sorts the stored lists themselves, which is why the records come in by non-const
        // reference. Records made close together can share an id, and the stable sort keeps those
        // in the order they were added.
        std::stable_sort(list.begin(), list.end(),
                         [](const Record& a, const Record& b) { return a.id < b.id; });
        for (const Record& r : list) {
            std::vector<std::string> columns = {std::to_string(r.stage), std::to_string(r.id),
                                                std::to_string(r.score)};
            // `middle` returns a fresh vector for each record, so its strings can be moved out.
            for (std::string& column : middle(r))
                columns.push_back(std::move(column));
            columns.insert(columns.end(), std::begin(r.dummy), std::end(r.dummy));
            text += Joined(columns);
        }
    }
    return text;
}

template <typename Record>
Record NewRecord(int stage, int score) {
    Record record;
    record.stage = stage;
    record.id = AWHistory::GetID_FromCurTime();
    record.score = score;
    // A single space keeps the column visibly present in the file. Read back, it becomes "",
    // because Field trims it.
    for (std::string& dummy : record.dummy)
        dummy = " ";
    return record;
}

}  // namespace

AWHistory* AWHistory::m_pInstance = nullptr;

AWHistory* AWHistory::Instance() {
    if (!m_pInstance) m_pInstance = new AWHistory();
    return m_pInstance;
}

// Drops the records without saving them, so Save has to come first if they matter. The next
// Instance() starts over: enabled, empty and without a goals source.
void AWHistory::release() {
    if (m_pInstance) m_pInstance->Clear();
    delete m_pInstance;
    m_pInstance = nullptr;
}

// The scale runs downwards, from 0 for hard to 2 for easy. Another value gives "", which leaves
// the column empty but in place.
std::string AWHistory::GetString_Difficulty(int difficulty) {
    switch (difficulty) {
        case 0:
            return "hard";
        case 1:
            return "normal";
        case 2:
            return "easy";
        default:
            return std::string();
    }
}

std::string AWHistory::GetString_Mission(int kind) {
    return kind > 0 && kind < kMissionKindCount ? kMissionNames[kind] : std::string();
}

std::string AWHistory::GetString_FailReason(int reason) {
    constexpr int count = static_cast<int>(std::size(kFailReasons));
    return reason >= 0 && reason < count ? kFailReasons[reason] : std::string();
}

// Boards {red 5, cake 3} and {red 2} give kind 1 first, "red 5 ; red 2", then kind 41, " ; cake
// 3". The separator is a semicolon because a comma would split the text into further CSV columns.
std::string AWHistory::GetString_MissionLeft(const GoalsLeft& boards) {
    std::string text;
    for (int kind = 1; kind < kMissionKindCount; ++kind) {
        for (const auto& left : boards) {
            if (left[kind] == 0) continue;
            if (!text.empty()) text += " ; ";
            text += GetString_Mission(kind) + " " + std::to_string(left[kind]);
        }
    }
    return text;
}

int AWHistory::GetID_FromCurTime() {
    const float millis = static_cast<float>(eng::Device::instance().currentTimeMillis());
    return static_cast<int>(millis / 1000.0);
}

std::string AWHistory::getExternStoragePath() {
    const eng::BridgeMethod* method = eng::Bridge::findStaticMethod(
        eng::Bridge::kActivityClass, "getExternStorageDir", "()Ljava/lang/String;");
    if (!method) return std::string();
    std::string folder = eng::Bridge::callStaticString(method);
    if (folder.empty()) return std::string();
    // The result ends in '/' whatever the activity returns, since ReadText and WriteText append
    // the bare file name to it.
    if (folder.back() != '/') folder += '/';
    return folder + "Android/data/" + kPackageId + "/files/";
}

List<std::string> AWHistory::split_n(const std::string& text, const char* separators) {
    return AWCSVSystem::split_n(text, separators);
}

void AWHistory::Load() {
    Load_ClearData();
    Load_FailData();
}

void AWHistory::Save() {
    Save_ClearData();
    Save_FailData();
}

void AWHistory::Load_ClearData() {
    std::string text;
    // A file that cannot be read leaves the records in memory untouched; only text that was read
    // replaces them.
    if (m_bEnable && ReadText(kClearFile, text)) ReadClearText(text);
}

void AWHistory::Load_FailData() {
    std::string text;
    if (m_bEnable && ReadText(kFailFile, text)) ReadFailText(text);
}

void AWHistory::Save_ClearData() {
    if (m_bEnable) WriteText(kClearFile, ClearText());
}

void AWHistory::Save_FailData() {
    if (m_bEnable) WriteText(kFailFile, FailText());
}

// Columns 3 to 5 here and in ReadFailText must follow the order in which ClearText and FailText
// write them.
void AWHistory::ReadClearText(const std::string& text) {
    ParseRecords(text, m_mapClear, [](sHTClearData& r, const List<std::string>& fields) {
        r.moveLeft = IntField(fields, 3);
        r.stars = IntField(fields, 4);
        r.difficulty = Field(fields, 5);
    });
}

void AWHistory::ReadFailText(const std::string& text) {
    ParseRecords(text, m_mapFail, [](sHTFailData& r, const List<std::string>& fields) {
        r.failReason = Field(fields, 3);
        r.missionLeft = Field(fields, 4);
        r.difficulty = Field(fields, 5);
    });
}

std::string AWHistory::ClearText() {
    return FormatRecords(
        {kTitleStage, "ID", kTitleClearScore, kTitleMovesLeft, kTitleStars, kTitleDifficulty, kDummyTitles},
        m_mapClear, [](const sHTClearData& r) {
            return std::vector<std::string>{std::to_string(r.moveLeft), std::to_string(r.stars),
                                            r.difficulty};
        });
}

std::string AWHistory::FailText() {
    // One title per column, the fail reason included, so the titles stand over their data.
    return FormatRecords({kTitleStage, "ID", kTitleFailScore, kTitleFailReason, kTitleGoalsLeft,
                          kTitleDifficulty, kDummyTitles},
                         m_mapFail, [](const sHTFailData& r) {
                             return std::vector<std::string>{r.failReason, r.missionLeft, r.difficulty};
                         });
}

void AWHistory::Add_ClearData(int stage, int score, int moveLeft, int stars, int difficulty) {
    if (!m_bEnable) return;
    Add_ClearData_Interior(stage, score, moveLeft, stars, GetString_Difficulty(difficulty));
}

void AWHistory::Add_FailData(int stage, int score, int failReason, int difficulty) {
    if (!m_bEnable) return;
    // The goals are asked for at this moment, so the failure has to be recorded while the failed
    // stage is still the one in play. While recording is off, the source is not called.
    const std::string left = m_GoalsLeftSource ? GetString_MissionLeft(m_GoalsLeftSource()) : std::string();
    Add_FailData_Interior(stage, score, GetString_FailReason(failReason), left,
                          GetString_Difficulty(difficulty));
}

// Takes the difficulty as text, which Test uses to leave it empty. The texts given here and to
// Add_FailData_Interior are written unquoted, so they must hold no comma or line end.
void AWHistory::Add_ClearData_Interior(int stage, int score, int moveLeft, int stars,
                                       const std::string& difficulty) {
    if (!m_bEnable) return;
    sHTClearData record = NewRecord<sHTClearData>(stage, score);
    record.moveLeft = moveLeft;
    record.stars = stars;
    record.difficulty = difficulty;
    m_mapClear[stage].Add(record);
}

void AWHistory::Add_FailData_Interior(int stage, int score, const std::string& failReason,
                                      const std::string& missionLeft, const std::string& difficulty) {
    if (!m_bEnable) return;
    sHTFailData record = NewRecord<sHTFailData>(stage, score);
    record.failReason = failReason;
    record.missionLeft = missionLeft;
    record.difficulty = difficulty;
    m_mapFail[stage].Add(record);
}

void AWHistory::Clear() {
    m_mapClear.clear();
    m_mapFail.clear();
}

// Adds seven records, two each for stages 1 and 2 and three for stage 3, with scores of 1000, 2000
// and 3000. They join the real records, so the next Save writes them too.
void AWHistory::Test() {
    if (!m_bEnable) return;
    for (int stage : {1, 1, 2, 2, 3, 3, 3})
        Add_ClearData_Interior(stage, 1000 * stage, 5, 3, std::string());
}
