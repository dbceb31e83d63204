#include "stage_source.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "PackUtil.h"
#include "tables/AWCommon.h"

namespace pack {

namespace {

constexpr int kSide = 9;
constexpr int kMaxBoards = 4;

template <typename E>
std::optional<E> findName(std::span<const VocabEntry<E>> table, std::string_view name) {
    for (const auto& entry : table)
        if (name == entry.name) return entry.value;
    return std::nullopt;
}

struct Weights {
    bool set = false;
    std::array<int32_t, AWTableStage::kColors> w{};
};

struct Goal {
    MissionType type;
    MissionKind kind;
    int32_t count;
};

struct Grid {
    int line = 0;  // the keyword line; 0 when absent
    std::vector<std::string> rows;
};

struct BoardDraft {
    int line = 0;
    Weights weights[3];
    std::vector<Goal> goals;
    std::array<bool, kSide> spawn;
    int next = 1;
    int nextLine = 0;
    Grid cells;
    Grid fall;
    BoardDraft() { spawn.fill(true); }
};

struct StageDraft {
    std::array<int32_t, 3> moves{};
    int movesLine = 0;
    std::array<int32_t, 3> stars{};
    Weights weights[3];
    std::vector<BoardDraft> boards;
};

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
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

class Reader {
public:
    Reader(const fs::path& file, Diagnostics& diag) : m_file(file), m_diag(diag) {}

    std::optional<StageDraft> read(const std::string& text) {
        StageDraft stage;
        Grid* grid = nullptr;
        std::istringstream in(text);
        std::string raw;
        for (int line = 1; std::getline(in, raw); ++line) {
            const std::string_view content = std::string_view(raw).substr(0, raw.find('#'));
            std::vector<std::string> t = tokens(content);
            if (t.empty()) continue;
            if (grid != nullptr) {
                std::string row;
                for (const auto& part : t)
                    row += part;
                grid->rows.push_back(row);
                if (row.size() != kSide)
                    error(line, "a grid row holds 9 cells, this one " + std::to_string(row.size()));
                if (grid->rows.size() == kSide) grid = nullptr;
                continue;
            }
            grid = keyword(stage, t, line);
        }
        if (grid != nullptr)
            error(grid->line, "the grid ends after " + std::to_string(grid->rows.size()) + " of 9 rows");
        if (stage.boards.empty()) error(0, "a stage needs at least one board");
        if (m_failed) return std::nullopt;
        return stage;
    }

    bool failed() const { return m_failed; }
    void error(int line, const std::string& message) {
        m_diag.error(m_file, line, message);
        m_failed = true;
    }

private:
    // Handles one keyword line; answers the grid that the next rows fill.
    Grid* keyword(StageDraft& stage, const std::vector<std::string>& t, int line) {
        const std::string& key = t[0];
        BoardDraft* board = stage.boards.empty() ? nullptr : &stage.boards.back();
        if (key == "board") {
            if (t.size() != 1) error(line, "board takes nothing after it");
            if (stage.boards.size() == kMaxBoards) error(line, "a stage has at most four boards");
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
            const int level = key == "weights" ? 0 : key == "weights.normal" ? 1 : 2;
            Weights& w = (board != nullptr ? board->weights : stage.weights)[level];
            numbers(t, line, w.w.data(), AWTableStage::kColors);
            w.set = true;
            return nullptr;
        }
        static const std::set<std::string> boardKeys = {"goal", "spawn", "next", "cells", "fall"};
        if (!boardKeys.count(key)) {
            error(line, "unknown keyword '" + key + "'");
            return nullptr;
        }
        if (board == nullptr) {
            error(line, "'" + key + "' belongs inside a board (start one with 'board')");
            return nullptr;
        }
        if (key == "goal") {
            goal(*board, t, line);
            return nullptr;
        }
        if (key == "spawn") {
            spawn(*board, t, line);
            return nullptr;
        }
        if (key == "next") {
            static const std::map<std::string, int> dirs = {
                {"up", 2}, {"down", 3}, {"left", 4}, {"right", 5}};
            const auto it = t.size() == 2 ? dirs.find(t[1]) : dirs.end();
            if (it == dirs.end())
                error(line, "next takes up, down, left or right");
            else
                board->next = it->second;
            board->nextLine = line;
            return nullptr;
        }
        if (key == "cells" || key == "fall") {
            Grid& grid = key == "cells" ? board->cells : board->fall;
            if (t.size() != 1) error(line, key + " takes nothing after it; its 9 rows follow");
            if (grid.line != 0) error(line, "a second " + key + " grid for this board");
            grid = Grid{line, {}};
            return &grid;
        }
        return nullptr;
    }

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
        const std::string typeName = t.size() == 4 ? t[1] : "OrderN";
        const auto type = findName(MissionTypeNames(), typeName);
        const auto kind = findName(MissionKindNames(), t[t.size() - 2]);
        const auto count = number(t.back());
        if (!type) error(line, "'" + typeName + "' is not a goal family");
        if (!kind) error(line, "'" + t[t.size() - 2] + "' is not a goal kind");
        if (!count) error(line, "'" + t.back() + "' is not a whole number");
        if (type && kind && count) board.goals.push_back({*type, *kind, *count});
    }

    void spawn(BoardDraft& board, const std::vector<std::string>& t, int line) {
        board.spawn.fill(false);
        if (t.size() == 2 && (t[1] == "all" || t[1] == "none")) {
            board.spawn.fill(t[1] == "all");
            return;
        }
        if (t.size() < 2) error(line, "spawn takes all, none or line numbers 0 to 8");
        for (std::size_t i = 1; i < t.size(); ++i) {
            const auto v = number(t[i]);
            if (!v || *v < 0 || *v >= kSide)
                error(line, "'" + t[i] + "' is not a line number 0 to 8");
            else
                board.spawn[static_cast<std::size_t>(*v)] = true;
        }
    }

    fs::path m_file;
    Diagnostics& m_diag;
    bool m_failed = false;
};

void setFlag(AWTableStage& s, MissionType type) {
    switch (type) {
        case MissionType::OrderN:
            s.isOrderNMission = true;
            break;
        case MissionType::OrderS:
            s.isOrderSMission = true;
            break;
        case MissionType::Wafer:
            s.isWaferMission = true;
            break;
        case MissionType::Food:
            s.isFoodMission = true;
            break;
        case MissionType::Bear:
            s.isBearMission = true;
            break;
        case MissionType::IceCream:
            s.isIceCreamMission = true;
            break;
        case MissionType::Jam:
            s.isJamMission = true;
            break;
        case MissionType::Cake:
            s.isGodFaceMission = true;
            break;
        case MissionType::Hidden:
            s.isStoneMission = true;
            break;
        default:
            break;  // these families always count
    }
}

void addPanel(AWTableStage& s, int cell, PanelType type) {
    auto* panel = new PanelData;
    panel->type = static_cast<int32_t>(type);
    panel->defence = type == PanelType::Default_Empty ? 0 : 1;
    s.panels[cell].Add(panel);
}

ColorType colorLetter(char c) {
    switch (c) {
        case 'R':
            return ColorType::RED;
        case 'Y':
            return ColorType::YELLOW;
        case 'G':
            return ColorType::GREEN;
        case 'B':
            return ColorType::BLUE;
        case 'P':
            return ColorType::PURPLE;
        case 'O':
            return ColorType::ORANGE;
        default:
            return ColorType::None;
    }
}

std::unique_ptr<AWTableStage> makeRecord(const StageDraft& stage, std::size_t index, Reader& reader) {
    const BoardDraft& board = stage.boards[index];
    auto s = std::make_unique<AWTableStage>();
    s->limit_Move = stage.moves[0];
    std::copy(stage.moves.begin(), stage.moves.end(), s->moves);
    s->scoreStar1 = stage.stars[0];
    s->scoreStar2 = stage.stars[1];
    s->scoreStar3 = stage.stars[2];

    // A board with weights of its own uses only its own rows; a missing row
    // takes the next harder one.
    const bool own =
        std::any_of(std::begin(board.weights), std::end(board.weights), [](auto& w) { return w.set; });
    const Weights* source = own ? board.weights : stage.weights;
    int32_t* rows[3] = {s->hardProbability, s->normalProbability, s->easyProbability};
    const Weights* row = nullptr;
    for (int level = 0; level < 3; ++level) {
        if (source[level].set) row = &source[level];
        if (row != nullptr) std::copy(row->w.begin(), row->w.end(), rows[level]);
    }
    for (int c = 0; c < AWTableStage::kColors; ++c)
        s->appearColor[c] = s->hardProbability[c] > 0;

    if (board.cells.line == 0) reader.error(board.line, "a board needs its cells grid");
    for (std::size_t r = 0; r < board.cells.rows.size(); ++r) {
        for (std::size_t c = 0; c < board.cells.rows[r].size() && c < kSide; ++c) {
            const int cell = static_cast<int>(c + r * kSide);
            const char ch = board.cells.rows[r][c];
            s->items[cell] = static_cast<int32_t>(BlockType::Normal);
            s->colors[cell] = static_cast<int32_t>(ColorType::Rnd);
            if (ch == '.' || ch == 'x') {
                s->items[cell] = static_cast<int32_t>(BlockType::None);
                s->colors[cell] = static_cast<int32_t>(ColorType::None);
            }
            if (ch == '.') {
                addPanel(*s, cell, PanelType::Default_Empty);
                continue;
            }
            addPanel(*s, cell, PanelType::Default_Full);
            if (ch == 'x') {
                addPanel(*s, cell, PanelType::Fixed_Block);
            } else if (const ColorType color = colorLetter(ch); color != ColorType::None) {
                s->colors[cell] = static_cast<int32_t>(color);
            } else if (ch != 'o') {
                reader.error(board.cells.line + 1 + static_cast<int>(r),
                             std::string("'") + ch + "' is no cell (o . x or R Y G B P O)");
            }
        }
    }
    for (std::size_t r = 0; r < board.fall.rows.size(); ++r) {
        for (std::size_t c = 0; c < board.fall.rows[r].size() && c < kSide; ++c) {
            const auto dir = std::string_view("v^><").find(board.fall.rows[r][c]);
            if (dir == std::string_view::npos)
                reader.error(board.fall.line + 1 + static_cast<int>(r),
                             std::string("'") + board.fall.rows[r][c] + "' is no direction (v ^ > <)");
            else
                s->dropDirections[c + r * kSide] = static_cast<int32_t>(dir);
        }
    }
    std::copy(board.spawn.begin(), board.spawn.end(), s->defaultSpawnLine);

    for (const Goal& goal : board.goals) {
        auto* info = new MissionInfo;
        info->type = static_cast<int32_t>(goal.type);
        info->kind = static_cast<int32_t>(goal.kind);
        info->count = goal.count;
        s->missionInfo.Add(info);
        setFlag(*s, goal.type);
    }
    if (!board.goals.empty()) s->missionType = static_cast<int32_t>(board.goals.front().type);

    // The game reads a bear maximum of 0 as 1; write what it will hold.
    s->Bear_MaxExist = 1;
    s->divide_index = static_cast<int32_t>(index);
    s->divide_dir = board.next;
    const bool last = index + 1 == stage.boards.size();
    if (last && board.next != 1) reader.error(board.nextLine, "the last board has no next board");
    if (!last && board.next == 1)
        reader.error(board.line, "say where the next board lies: next up|down|left|right");
    return s;
}

}  // namespace

std::optional<int> StageNumberOf(const fs::path& file) {
    if (file.extension() != ".stage") return std::nullopt;
    const std::string stem = file.stem().string();
    const auto n = number(stem);
    if (!n || *n <= 0 || std::to_string(*n) != stem) return std::nullopt;
    return *n;
}

std::optional<StageSource> ReadStageSource(const fs::path& file, Diagnostics& diag) {
    Reader reader(file, diag);
    const auto number = StageNumberOf(file);
    if (!number) {
        reader.error(0, "a stage file is named by its stage number, like 12.stage");
        return std::nullopt;
    }
    const auto text = ReadFile(file);
    if (!text) {
        reader.error(0, "cannot read the file");
        return std::nullopt;
    }
    auto draft = reader.read(*text);
    if (!draft) return std::nullopt;
    StageSource source;
    source.number = *number;
    for (std::size_t i = 0; i < draft->boards.size(); ++i)
        source.boards.push_back({draft->boards[i].line, makeRecord(*draft, i, reader)});
    if (reader.failed()) return std::nullopt;
    return source;
}

std::vector<StageSource> ReadStageSources(const fs::path& contentDir, Diagnostics& diag) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(contentDir / "stages", ec))
        if (entry.is_regular_file() && entry.path().extension() == ".stage") files.push_back(entry.path());
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        return StageNumberOf(a).value_or(0) < StageNumberOf(b).value_or(0);
    });
    std::vector<StageSource> out;
    for (const fs::path& file : files)
        if (auto source = ReadStageSource(file, diag)) out.push_back(std::move(*source));
    return out;
}

std::string StageAssetName(int stage, int board) {
    return "stage/" + std::to_string(stage) + (board == 0 ? "" : "_" + std::to_string(board)) + ".stg";
}

}  // namespace pack
