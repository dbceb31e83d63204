/*
 * Turns stage files into StageSource values with one record per board. A .stage file goes through
 * Reader, which collects its lines in a StageDraft, and MakeStageRecord then builds each board
 * from that draft; a .json stage loads its records directly, one file per board. Reader carries on
 * after most mistakes and remembers that there was one, so a single run can report several, and a
 * source is handed out only if none was found. ReadStageSources does this for a whole folder and
 * keeps one source per stage number.
 */
#include "stage_source.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>
#include <sstream>
#include <string_view>

#include "PackUtil.h"
#include "stage_draft.h"
#include "tables/AWCommon.h"

namespace pack {

namespace {

// The limit holds for both formats: "board" lines in a .stage file and the numbered files of a
// JSON stage.
constexpr int kMaxBoards = 4;

// Names must match exactly, upper and lower case included.
template <typename E>
std::optional<E> findName(std::span<const VocabEntry<E>> table, std::string_view name) {
    for (const auto& entry : table)
        if (name == entry.name) return entry.value;
    return std::nullopt;
}

// Any run of white space separates tokens, so indentation and the carriage return of a Windows
// line end vanish here.
std::vector<std::string> tokens(std::string_view line) {
    std::vector<std::string> out;
    std::istringstream in{std::string(line)};
    for (std::string t; in >> t;)
        out.push_back(t);
    return out;
}

std::optional<int32_t> number(const std::string& text) {
    int32_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be the number. "12a" stops early and is refused, as are an empty text,
    // "+5" and a value too large for 32 bits; "-3" passes, so callers check the range themselves.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

// The numbers each kind's line takes after its keyword, besides "lines".
const std::map<std::string, std::set<std::string>>& ruleWords() {
    // This table decides both which keywords are rule lines and which words each accepts.
    // applyRules looks kinds and words up by the same strings, so a new entry has no effect until
    // it is handled there too.
    static const std::map<std::string, std::set<std::string>> words = {
        {"food", {"lines", "max", "interval", "count"}},
        {"spiral", {"lines", "min", "max", "interval", "count"}},
        {"donut", {"lines", "min", "max", "interval", "count"}},
        {"timebomb", {"lines", "min", "max", "interval", "count", "start"}},
        {"mystery", {"lines", "min", "max", "interval", "count", "prizes"}},
        {"chameleon", {"lines", "min", "max", "interval", "count"}},
        {"key", {"lines", "min", "max", "interval", "count"}},
        {"bear", {"max", "interval"}},
        {"icecream", {"interval", "creator"}},
        {"monster", {"eats"}},
    };
    return words;
}

// One Reader serves one file: the failed flag is never cleared.
class Reader {
public:
    Reader(const fs::path& file, Diagnostics& diag) : m_file(file), m_diag(diag) {}

    std::optional<StageDraft> read(const std::string& text) {
        StageDraft stage;
        // While this is set, lines are rows of that grid and not keywords. It points into vectors
        // of the draft, which stays valid because boards and floors are added only by keyword, and
        // keyword is not called until the grid is full.
        Grid* grid = nullptr;
        std::istringstream in(text);
        std::string raw;
        for (int line = 1; std::getline(in, raw); ++line) {
            // Without a '#', find gives npos and substr keeps the whole line.
            const std::string_view content = std::string_view(raw).substr(0, raw.find('#'));
            std::vector<std::string> t = tokens(content);
            // Blank and comment lines are skipped inside a grid as well and do not count as rows.
            if (t.empty()) continue;
            if (grid != nullptr) {
                gridRow(*grid, t, line);
                // Rows with mistakes count too, so after nine of them the reader is back in step
                // with the keywords.
                if (grid->rows.size() == kSide) grid = nullptr;
                continue;
            }
            grid = keyword(stage, t, line, content);
        }
        // The file ended inside a grid. The message points to the grid's own line, where the count
        // of rows began.
        if (grid != nullptr)
            error(grid->line, "the grid ends after " + std::to_string(grid->rows.size()) + " of 9 rows");
        if (stage.boards.empty()) error(0, "a stage needs at least one board");
        if (m_failed) return std::nullopt;
        return stage;
    }

    bool failed() const { return m_failed; }
    // Also called from outside, for mistakes that MakeStageRecord finds, so that reading and
    // building share one flag.
    void error(int line, const std::string& message) {
        m_diag.error(m_file, line, message);
        m_failed = true;
    }

private:
    // A row is 9 tokens, or single characters written together ("ooooooooo").
    void gridRow(Grid& grid, const std::vector<std::string>& t, int line) {
        std::vector<std::string> row = t;
        // Anything but nine tokens is joined and split into characters: "ooooooooo" is one token
        // and becomes nine cells, and so does "ooo ooo ooo". Two-character tokens therefore work
        // only when all nine are written apart.
        if (t.size() != kSide) {
            std::string joined;
            for (const auto& part : t)
                joined += part;
            row.clear();
            for (char c : joined)
                row.emplace_back(1, c);
        }
        if (row.size() != kSide)
            error(line, "a grid row holds 9 cells, this one " + std::to_string(row.size()));
        // A row of the wrong length is stored as well, to keep the row count right; later loops
        // must not assume nine cells in it.
        grid.rows.push_back(std::move(row));
    }

    // Handles one keyword line; answers the grid that the next rows fill.
    Grid* keyword(StageDraft& stage, const std::vector<std::string>& t, int line, std::string_view content) {
        const std::string& key = t[0];
        // Valid only until stage.boards grows, which is why the "board" branch returns right after
        // adding one.
        BoardDraft* board = stage.boards.empty() ? nullptr : &stage.boards.back();
        if (key == "board") {
            if (t.size() != 1) error(line, "board takes nothing after it");
            if (stage.boards.size() == kMaxBoards) error(line, "a stage has at most four boards");
            // A board too many is still added, so that the lines after it go to a board of their
            // own and not to the fourth.
            stage.boards.emplace_back();
            stage.boards.back().line = line;
            return nullptr;
        }
        if (key == "moves" || key == "stars") {
            if (board != nullptr) error(line, key + " belongs before the first board");
            auto& values = key == "moves" ? stage.moves : stage.stars;
            numbers(t, line, values.data(), 3);
            if (key == "moves") stage.movesLine = line;
            return nullptr;
        }
        if (key == "weights" || key == "weights.normal" || key == "weights.easy") {
            // The levels are 0 hard, 1 normal and 2 easy, the order in which applyWeights reads
            // them.
            const int level = key == "weights" ? 0 : key == "weights.normal" ? 1 : 2;
            // The place in the file decides: before the first board the row is for the whole
            // stage, after it for the current board only.
            Weights& w = (board != nullptr ? board->weights : stage.weights)[level];
            numbers(t, line, w.w.data(), AWTableStage::kColors);
            w.set = true;
            return nullptr;
        }
        static const std::set<std::string> boardKeys = {"goal",  "spawn", "next",  "cells", "fall",
                                                        "floor", "panel", "stone", "tree",  "jewel"};
        const bool rule = ruleWords().count(key) > 0;
        // An unknown word is reported before the test for a board, so a misspelt keyword above the
        // first board is called unknown, not misplaced.
        if (!rule && !boardKeys.count(key)) {
            error(line, "unknown keyword '" + key + "'");
            return nullptr;
        }
        if (board == nullptr) {
            error(line, "'" + key + "' belongs inside a board (start one with 'board')");
            return nullptr;
        }
        if (rule) {
            kindRule(*board, t, line);
        } else if (key == "goal") {
            goal(*board, t, line);
        } else if (key == "spawn") {
            spawnLines(t, 1, line, board->spawn);
        } else if (key == "next") {
            next(*board, t, line);
        } else if (key == "panel") {
            panel(*board, t, line, content);
        } else if (key == "stone") {
            stone(*board, t, line);
        } else if (key == "tree") {
            const auto setting = t.size() == 2 ? findName(S_TreeSettingTypeNames(), t[1]) : std::nullopt;
            if (!setting) error(line, "tree takes one of Basic, Easy, Normal, Hard, Last_Test");
            // After a wrong name Basic only fills the place; the error has already made the file
            // fail.
            board->tree = static_cast<int32_t>(setting.value_or(S_TreeSettingType::Basic));
        } else if (key == "jewel") {
            jewel(*board, t, line);
        } else {
            return grid(*board, key, t, line);
        }
        return nullptr;
    }

    Grid* grid(BoardDraft& board, const std::string& key, const std::vector<std::string>& t, int line) {
        if (t.size() != 1) error(line, key + " takes nothing after it; its 9 rows follow");
        if (key == "floor") {
            board.floors.push_back(Grid{line, {}});
            // The step stores a position and not a pointer, since floors may move in memory when
            // another one is added.
            board.layers.push_back({true, board.floors.size() - 1});
            return &board.floors.back();
        }
        Grid& g = key == "cells" ? board.cells : board.fall;
        if (g.line != 0) error(line, "a second " + key + " grid for this board");
        g = Grid{line, {}};
        return &g;
    }

    // out must have room for n values. With the wrong count nothing is written, and a token that
    // is no number leaves its own slot as it was.
    void numbers(const std::vector<std::string>& t, int line, int32_t* out, int n) {
        if (static_cast<int>(t.size()) != n + 1) {
            error(line, t[0] + " takes " + std::to_string(n) + " numbers");
            return;
        }
        for (int i = 0; i < n; ++i) {
            const auto v = number(t[static_cast<std::size_t>(i) + 1]);
            if (!v)
                error(line, "'" + t[static_cast<std::size_t>(i) + 1] + "' is not a whole number");
            else
                out[i] = *v;
        }
    }

    void goal(BoardDraft& board, const std::vector<std::string>& t, int line) {
        if (t.size() != 3 && t.size() != 4) {
            error(line, "goal takes [family] kind count");
            return;
        }
        // "goal kind count" makes three tokens and means the family OrderN; with four, the family
        // is named first. Kind and count are the last two in both forms, so they are counted from
        // the end.
        const std::string typeName = t.size() == 4 ? t[1] : "OrderN";
        const auto type = findName(MissionTypeNames(), typeName);
        const auto kind = findName(MissionKindNames(), t[t.size() - 2]);
        const auto count = number(t.back());
        if (!type) error(line, "'" + typeName + "' is not a goal family");
        if (!kind) error(line, "'" + t[t.size() - 2] + "' is not a goal kind");
        if (!count) error(line, "'" + t.back() + "' is not a whole number");
        // A goal is kept only when all its parts were understood. Its line goes along so that
        // later messages can point to it.
        if (type && kind && count) board.goals.push_back({*type, *kind, *count, line});
    }

    // "all", "none" or line numbers from t[from] on, into lines; answers how many tokens it read.
    std::size_t spawnLines(const std::vector<std::string>& t, std::size_t from, int line,
                           std::array<bool, kSide>& lines) {
        // Starting from all false means that the lines given replace earlier ones instead of
        // adding to them.
        lines.fill(false);
        if (from < t.size() && (t[from] == "all" || t[from] == "none")) {
            lines.fill(t[from] == "all");
            return 1;
        }
        std::size_t used = 0;
        for (std::size_t i = from; i < t.size(); ++i, ++used) {
            const auto v = number(t[i]);
            if (!v) break;
            // A number out of range is reported but counts as read, so the caller still goes on at
            // the right token.
            if (*v < 0 || *v >= kSide)
                error(line, "'" + t[i] + "' is not a line number 0 to 8");
            else
                lines[static_cast<std::size_t>(*v)] = true;
        }
        if (used == 0) error(line, "give the lines: all, none or line numbers 0 to 8");
        return used;
    }

    void next(BoardDraft& board, const std::vector<std::string>& t, int line) {
        // The values start at 2, which leaves 1 free for a board without a next one, as
        // MakeStageRecord tests.
        static const std::map<std::string, int> dirs = {{"up", 2}, {"down", 3}, {"left", 4}, {"right", 5}};
        const auto it = t.size() == 2 ? dirs.find(t[1]) : dirs.end();
        if (it == dirs.end())
            error(line, "next takes up, down, left or right");
        else
            board.next = it->second;
        // Set even after a mistake, so that a message about this line has a place to point to.
        board.nextLine = line;
    }

    // food lines 3 4 5 max 2 interval 1 count 1, and the like for every spawned kind.
    void kindRule(BoardDraft& board, const std::vector<std::string>& t, int line) {
        const std::string& kind = t[0];
        if (board.rules.count(kind)) error(line, "a second " + kind + " line for this board");
        // For a repeated kind this is the rule already there, so the second line writes over the
        // first; the error above makes the file fail anyway.
        KindRule& rule = board.rules[kind];
        rule.line = line;
        const std::set<std::string>& words = ruleWords().at(kind);
        for (std::size_t i = 1; i < t.size();) {
            const std::string& word = t[i];
            if (!words.count(word)) {
                std::string known;
                for (const auto& w : words)
                    known += (known.empty() ? "" : ", ") + w;
                error(line, kind + " takes " + known + "; not '" + word + "'");
                // Stops at an unknown word, since it is not known whether the next token would be
                // its value.
                return;
            }
            if (word == "lines") {
                rule.lines.emplace();
                // Moves on by at least one token even when no line number follows, so the loop
                // always ends.
                i += 1 + spawnLines(t, i + 1, line, *rule.lines);
                continue;
            }
            if (i + 1 >= t.size()) {
                error(line, word + " needs a value");
                return;
            }
            const std::string& value = t[i + 1];
            // "prizes" takes the name of a setting where the other words take a number; it is
            // stored as that setting's value.
            if (word == "prizes") {
                const auto setting = findName(MysterySettingTypeNames(), value);
                if (!setting) error(line, "'" + value + "' is not a mystery setting (Mystery_Basic ...)");
                rule.numbers[word] =
                    static_cast<int32_t>(setting.value_or(MysterySettingType::Mystery_Basic));
            } else if (const auto n = number(value); !n || *n < 0) {
                error(line, word + " takes a whole number, 0 or more; not '" + value + "'");
            } else {
                rule.numbers[word] = *n;
            }
            i += 2;
        }
        // Bears are exempt because MakeStageRecord turns their maximum of 0 into 1.
        if (rule.numbers.count("max") && rule.numbers["max"] == 0 && kind != "bear")
            error(line, kind + ": with max 0 none ever comes");
    }

    // panel column row kind [defence [value [extra ...]]]
    void panel(BoardDraft& board, const std::vector<std::string>& t, int line, std::string_view content) {
        if (t.size() < 4) {
            error(line, "panel takes column row kind [defence [value [extra]]]");
            return;
        }
        PanelLine p;
        p.line = line;
        const auto column = number(t[1]);
        const auto row = number(t[2]);
        const auto type = findName(PanelTypeNames(), t[3]);
        if (!column || !row || *column < 0 || *column >= kSide || *row < 0 || *row >= kSide)
            error(line, "a panel's column and row are 0 to 8");
        if (!type) error(line, "'" + t[3] + "' is not a panel kind");
        // Bad values become 0 or Default_Full just so that reading can go on and report more; the
        // failed file gives no draft.
        p.column = column.value_or(0);
        p.row = row.value_or(0);
        p.data.type = static_cast<int32_t>(type.value_or(PanelType::Default_Full));
        p.data.defence = 1;
        // Token 4 is the defence and token 5 the value. Both may be left out; defence is then 1.
        for (std::size_t i = 4; i < 6 && i < t.size(); ++i) {
            const auto n = number(t[i]);
            if (!n) error(line, "'" + t[i] + "' is not a whole number");
            (i == 4 ? p.data.defence : p.data.value) = n.value_or(0);
        }
        if (t.size() > 6) {
            // The extra text is the rest of the line as written (a belt's JSON holds blanks).
            std::size_t at = 0;
            // Steps over the first six tokens in the text itself. Each search starts behind the
            // token before, so in "panel 3 3 ..." the second 3 is found in its own place. Joining
            // the tokens again would lose the blanks inside the extra text.
            for (std::size_t i = 0; i < 6; ++i) {
                at = content.find(t[i], at) + t[i].size();
            }
            const std::size_t begin = content.find_first_not_of(" \t", at);
            const std::size_t end = content.find_last_not_of(" \t\r");
            p.data.addData = std::string(content.substr(begin, end + 1 - begin));
        }
        board.panels.push_back(std::move(p));
        // Noted in the same list as the floor grids, which lets applyLayers stack both in the
        // order written.
        board.layers.push_back({false, board.panels.size() - 1});
    }

    // stone type rot column row: a hidden stone under the floor.
    void stone(BoardDraft& board, const std::vector<std::string>& t, int line) {
        // Zeros stay in place if the line is wrong; the stone is still added, but the file has
        // failed by then.
        int32_t v[4] = {};
        numbers(t, line, v, 4);
        board.stones.push_back(HiddenInfo{v[0], v[1], v[2], v[3]});
    }

    // jewel kind colour [kind colour ...]: what a jewel tree gives, up to four pieces.
    void jewel(BoardDraft& board, const std::vector<std::string>& t, int line) {
        // The keyword plus whole pairs is always an odd count: 3 tokens for one pair, 9 for four.
        if (t.size() < 3 || t.size() % 2 == 0 || t.size() > 9) {
            error(line, "jewel takes one to four pairs of piece kind and colour");
            return;
        }
        for (std::size_t i = 1; i + 1 < t.size(); i += 2) {
            const auto kind = findName(BlockTypeNames(), t[i]);
            const auto color = findName(ColorTypeNames(), t[i + 1]);
            if (!kind) error(line, "'" + t[i] + "' is not a piece kind");
            if (!color) error(line, "'" + t[i + 1] + "' is not a colour (RED ... ORANGE, Rnd)");
            if (kind && color) board.jewels.emplace_back(*kind, *color);
        }
    }

    fs::path m_file;
    // Kept by reference, so the diagnostics must outlive the reader.
    Diagnostics& m_diag;
    bool m_failed = false;
};

std::optional<StageSource> ReadJsonStage(const fs::path& file, int number, Diagnostics& diag) {
    StageSource source;
    source.number = number;
    source.file = file;
    for (int i = 0; i < kMaxBoards; ++i) {
        // Stage 12 is read from 12.json, then 12_1.json, 12_2.json and 12_3.json, whichever file
        // name led here.
        const fs::path path =
            file.parent_path() / (std::to_string(number) + (i == 0 ? "" : "_" + std::to_string(i)) + ".json");
        // The first gap ends the stage: without 12_2.json, 12_3.json is not read. The first board
        // is not tested, so a missing one is reported as unreadable below.
        if (i > 0 && !fs::exists(path)) break;
        const auto text = ReadFile(path);
        if (!text) {
            diag.error(path, 0, "cannot read the file");
            return std::nullopt;
        }
        auto record = std::make_unique<AWTableStage>();
        std::string why;
        if (!record->LoadFromText(*text, nullptr, &why)) {
            diag.error(path, 0, "not a JSON object: " + why);
            return std::nullopt;
        }
        source.boards.push_back({0, std::move(record), path, *text, {}});
    }
    return source;
}

}  // namespace

std::optional<int> StageNumberOf(const fs::path& file) {
    if (file.extension() != ".stage" && file.extension() != ".json") return std::nullopt;
    const std::string stem = file.stem().string();
    const auto n = number(stem);
    // Writing the number back must give the same name. "012" reads as 12 but comes back as "12"
    // and is refused, so two spellings cannot mean one stage; 0 and negative numbers are refused
    // too.
    if (!n || *n <= 0 || std::to_string(*n) != stem) return std::nullopt;
    return *n;
}

std::optional<StageSource> ReadStageSource(const fs::path& file, Diagnostics& diag) {
    Reader reader(file, diag);
    const auto number = StageNumberOf(file);
    if (!number) {
        reader.error(0, "a stage file is named by its stage number, like 12.stage or 12.json");
        return std::nullopt;
    }
    // A JSON stage reports straight to diag and leaves the reader unused.
    if (file.extension() == ".json") return ReadJsonStage(file, *number, diag);
    const auto text = ReadFile(file);
    if (!text) {
        reader.error(0, "cannot read the file");
        return std::nullopt;
    }
    auto draft = reader.read(*text);
    if (!draft) return std::nullopt;
    StageSource source;
    source.number = *number;
    source.file = file;
    // Passes what MakeStageRecord finds to the same reader, which marks the file as failed.
    const ErrorFn error = [&reader](int line, const std::string& message) { reader.error(line, message); };
    for (std::size_t i = 0; i < draft->boards.size(); ++i) {
        std::vector<int> goalLines;
        for (const Goal& goal : draft->boards[i].goals)
            goalLines.push_back(goal.line);
        source.boards.push_back(
            {draft->boards[i].line, MakeStageRecord(*draft, i, error), file, {}, goalLines});
    }
    // Needed a second time: read already gave up on its own mistakes, but building the boards may
    // have added new ones.
    if (reader.failed()) return std::nullopt;
    return source;
}

std::vector<StageSource> ReadStageSources(const fs::path& contentDir, Diagnostics& diag) {
    std::vector<fs::path> files;
    std::error_code ec;
    // Further boards of a JSON stage (12_1.json) come with its first board.
    for (const auto& entry : fs::directory_iterator(contentDir / "stages", ec)) {
        const fs::path& path = entry.path();
        if (!entry.is_regular_file()) continue;
        if (path.extension() == ".stage" ||
            (path.extension() == ".json" && path.stem().string().find('_') == std::string::npos))
            files.push_back(path);
    }
    // Sorts by number, so 2 comes before 12, which plain names would turn round. Files of the same
    // number end up side by side, ".json" before ".stage", and the duplicate check below needs
    // that. Names without a valid number count as 0 and come first.
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        return std::make_pair(StageNumberOf(a).value_or(0), a.extension().string()) <
               std::make_pair(StageNumberOf(b).value_or(0), b.extension().string());
    });
    std::vector<StageSource> out;
    for (const fs::path& file : files) {
        auto source = ReadStageSource(file, diag);
        if (!source) continue;
        // Looking at the last source is enough because of the sorting. Of 12.json and 12.stage the
        // JSON one is kept and the other reported; if the JSON one failed to load, it is not in
        // out and the .stage file is taken.
        if (!out.empty() && out.back().number == source->number) {
            diag.error(file, 0,
                       "stage " + std::to_string(source->number) + " is also written as " +
                           out.back().file.filename().string());
            continue;
        }
        out.push_back(std::move(*source));
    }
    return out;
}

// Stage 12 gives "stage/12.stg" for board 0 and "stage/12_2.stg" for board 2, the same pattern as
// the JSON file names.
std::string StageAssetName(int stage, int board) {
    return "stage/" + std::to_string(stage) + (board == 0 ? "" : "_" + std::to_string(board)) + ".stg";
}

}  // namespace pack
