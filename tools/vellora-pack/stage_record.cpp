// A board of a stage source as the game's stage record.
#include <algorithm>
#include <string_view>

#include "goal_check.h"
#include "stage_draft.h"
#include "tables/AWStageCounts.h"
#include "tables/AWStageTokens.h"

namespace pack {

namespace {

void addPanel(AWTableStage& s, int cell, PanelType type, int defence = 1, int value = 0) {
    auto* panel = new PanelData;
    panel->type = static_cast<int32_t>(type);
    // A hole gets defence 0 whatever the caller passes, including the default of 1.
    panel->defence = type == PanelType::Default_Empty ? 0 : defence;
    panel->value = value;
    s.panels[cell].Add(panel);
}

bool isColorless(BlockType type) {
    switch (type) {
        case BlockType::Rainbow:
        case BlockType::Donut:
        case BlockType::Spiral:
        case BlockType::BonusCross:
        case BlockType::BonusBom:
            return true;
        default:
            // This relies on the six foods being consecutive values.
            return type >= BlockType::Misson_Food1 && type <= BlockType::Misson_Food6;
    }
}

// One token of the cells grid; false when it is none.
bool cell(AWTableStage& s, int index, std::string_view token, std::string& why) {
    // No piece and no colour come first, so that holes, blocks and empty floor can return early. A
    // token refused further down leaves the cell like this too, with its floor already added.
    s.items[index] = static_cast<int32_t>(BlockType::None);
    s.colors[index] = static_cast<int32_t>(ColorType::None);
    if (token == "." || token == "##") {
        // A hole gets this one panel and no Default_Full; isHoleCell finds it by that panel later.
        addPanel(s, index, PanelType::Default_Empty);
        return true;
    }
    addPanel(s, index, PanelType::Default_Full);
    if (token == "x" || token == "xx") {
        addPanel(s, index, PanelType::Fixed_Block);
        return true;
    }
    // Two dots are floor without a piece, while a single dot is a hole.
    if (token == "..") return true;
    BlockType type = BlockType::Normal;
    ColorType color = ColorType::Rnd;
    // A single letter is a normal piece of that colour. "o" passes by all three branches and keeps
    // the values above: a normal piece of a drawn colour.
    if (token.size() == 1 && token != "o") {
        const auto c = AWStageTokens::ColorOfLetter(token[0]);
        if (!c || *c == ColorType::None || *c == ColorType::Rnd) return false;
        color = *c;
    } else if (token.size() == 2) {
        // In a pair the colour comes first and the kind second, so "Rn" is the normal piece that
        // "R" alone also gives.
        const auto c = AWStageTokens::ColorOfLetter(token[0]);
        const auto k = AWStageTokens::KindOfLetter(token[1]);
        if (!c || !k) return false;
        // Setting why gives applyCells a precise message. Where it stays empty, applyCells lists
        // the accepted tokens instead.
        if (isColorless(*k) && *c != ColorType::None) {
            why = "a colourless piece is written with '-'";
            return false;
        }
        if (*k == BlockType::Normal && *c == ColorType::None) {
            why = "a normal piece needs a colour, or '*' for a drawn one";
            return false;
        }
        type = *k;
        color = *c;
    } else if (token != "o") {
        return false;
    }
    s.items[index] = static_cast<int32_t>(type);
    s.colors[index] = static_cast<int32_t>(color);
    return true;
}

void copyLines(const KindRule& rule, bool* out) {
    // Without a "lines" word the record keeps the lines it has.
    if (rule.lines) std::copy(rule.lines->begin(), rule.lines->end(), out);
}

// The spawn rule keys of the kinds the record names by a common prefix.
struct RuleFields {
    const char* kind;
    bool* lines;
    int32_t* min;
    int32_t* max;
    int32_t* interval;
    int32_t* count;
};

void applyRules(AWTableStage& s, const BoardDraft& board) {
    // A null pointer marks something that cannot be set for that kind here: food has no minimum,
    // bears no lines. The names must match the keys that the reader stores in board.rules.
    const RuleFields fields[] = {
        {"food", s.foodSpawnLine, nullptr, &s.food_MaxExist, &s.food_Interval, &s.food_SpawnCnt},
        {"spiral", s.SpiralSpawnLine, &s.Spiral_MinExist, &s.Spiral_MaxExist, &s.Spiral_Interval,
         &s.Spiral_SpawnCnt},
        {"donut", s.DonutSpawnLine, &s.Donut_MinExist, &s.Donut_MaxExist, &s.Donut_Interval,
         &s.Donut_SpawnCnt},
        {"timebomb", s.TimeBombSpawnLine, &s.TimeBomb_MinExist, &s.TimeBomb_MaxExist, &s.TimeBomb_Interval,
         &s.TimeBomb_SpawnCnt},
        {"mystery", s.MysterySpawnLine, &s.Mystery_MinExist, &s.Mystery_MaxExist, &s.Mystery_Interval,
         &s.Mystery_SpawnCnt},
        {"chameleon", s.ChameleonSpawnLine, &s.Chameleon_MinExist, &s.Chameleon_MaxExist,
         &s.Chameleon_Interval, &s.Chameleon_SpawnCnt},
        {"key", s.KeySpawnLine, &s.Key_MinExist, &s.Key_MaxExist, &s.Key_Interval, &s.Key_SpawnCnt},
        {"bear", nullptr, nullptr, &s.Bear_MaxExist, &s.Bear_Interval, nullptr},
        {"icecream", nullptr, nullptr, nullptr, &s.IceCream_Interval, nullptr},
    };
    for (const RuleFields& f : fields) {
        const auto it = board.rules.find(f.kind);
        if (it == board.rules.end()) continue;
        const KindRule& rule = it->second;
        if (f.lines) copyLines(rule, f.lines);
        // Only words that were written are copied, so a value left out keeps what the record held
        // before, such as the bear maximum that MakeStageRecord sets first.
        auto take = [&rule](const char* word, int32_t* field) {
            const auto n = rule.numbers.find(word);
            if (field && n != rule.numbers.end()) *field = n->second;
        };
        take("min", f.min);
        take("max", f.max);
        take("interval", f.interval);
        take("count", f.count);
    }
    // Numbers whose fields fall outside the common pattern are set one by one, again only when
    // written.
    auto number = [&board](const char* kind, const char* word, int32_t& field) {
        const auto rule = board.rules.find(kind);
        if (rule == board.rules.end()) return;
        const auto n = rule->second.numbers.find(word);
        if (n != rule->second.numbers.end()) field = n->second;
    };
    number("timebomb", "start", s.TimeBomb_FirstCount);
    number("mystery", "prizes", s.Mystery_SettingType);
    number("icecream", "creator", s.IceCreamCreator_Interval);
    number("monster", "eats", s.frogCount);
}

void applyWeights(AWTableStage& s, const StageDraft& stage, const BoardDraft& board) {
    // A board with weights of its own uses only its own rows; a missing row
    // takes the next harder one.
    const bool own =
        std::any_of(std::begin(board.weights), std::end(board.weights), [](auto& w) { return w.set; });
    const Weights* source = own ? board.weights : stage.weights;
    // This order must match the levels of the source: 0 hard, 1 normal, 2 easy.
    int32_t* rows[3] = {s.hardProbability, s.normalProbability, s.easyProbability};
    const Weights* row = nullptr;
    for (int level = 0; level < 3; ++level) {
        // row remembers the last level that was set. With only the normal row given, the hard row
        // stays as the record had it and normal and easy both get the given one; with only the
        // hard row, all three get it.
        if (source[level].set) row = &source[level];
        if (row != nullptr) std::copy(row->w.begin(), row->w.end(), rows[level]);
    }
    // Which colours appear follows the hard row alone; a weight in just the normal or easy row
    // does not switch a colour on.
    for (int c = 0; c < AWTableStage::kColors; ++c)
        s.appearColor[c] = s.hardProbability[c] > 0;
}

void applyCells(AWTableStage& s, const BoardDraft& board, const ErrorFn& error) {
    if (board.cells.line == 0) error(board.line, "a board needs its cells grid");
    for (std::size_t r = 0; r < board.cells.rows.size(); ++r) {
        // A row of the wrong length is reported by the reader but still stored. Stopping at nine
        // keeps a tenth token from landing in the first cell of the next row.
        for (std::size_t c = 0; c < board.cells.rows[r].size() && c < kSide; ++c) {
            const std::string& token = board.cells.rows[r][c];
            std::string why;
            if (!cell(s, static_cast<int>(c + r * kSide), token, why))
                error(
                    board.cells.rowLine(r),
                    "'" + token + "' is no cell" +
                        (why.empty() ? " (o . x R Y G B P O, or .. ## xx and colour-kind pairs like Rn *t -d)"
                                     : ": " + why));
        }
    }
}

void applyFall(AWTableStage& s, const BoardDraft& board, const ErrorFn& error) {
    for (std::size_t r = 0; r < board.fall.rows.size(); ++r) {
        for (std::size_t c = 0; c < board.fall.rows[r].size() && c < kSide; ++c) {
            const std::string& token = board.fall.rows[r][c];
            // The position in the string is the value stored: v is 0, ^ is 1, > is 2 and < is 3.
            // The size is tested first, so token[0] is read only from a token of one character.
            const auto dir =
                token.size() == 1 ? std::string_view("v^><").find(token[0]) : std::string_view::npos;
            if (dir == std::string_view::npos)
                error(board.fall.rowLine(r), "'" + token + "' is no direction (v ^ > <)");
            else
                s.dropDirections[c + r * kSide] = static_cast<int32_t>(dir);
        }
    }
}

bool isHoleCell(const AWTableStage& s, int index) {
    return std::any_of(s.panels[index].begin(), s.panels[index].end(), [](const PanelData* p) {
        return p->type == static_cast<int32_t>(PanelType::Default_Empty);
    });
}

// Floor grids and panel lines, one layer each on top of what the cell holds, in file order.
void applyLayers(AWTableStage& s, const BoardDraft& board, const ErrorFn& error) {
    // Floors and panels sit in two lists; step.index points into the one that step.floor names.
    // Going by the steps keeps the order in which the file mixed them.
    for (const BoardDraft::LayerStep& step : board.layers) {
        if (!step.floor) {
            const PanelLine& p = board.panels[step.index];
            const int index = p.column + p.row * kSide;
            if (isHoleCell(s, index)) error(p.line, "a floor layer on a hole");
            // The record gets a copy of its own and the draft stays as it is. Copying the whole
            // PanelData also carries the extra text, which addPanel has no argument for.
            auto* panel = new PanelData(p.data);
            s.panels[index].Add(panel);
            continue;
        }
        const Grid& grid = board.floors[step.index];
        for (std::size_t r = 0; r < grid.rows.size(); ++r) {
            for (std::size_t c = 0; c < grid.rows[r].size() && c < kSide; ++c) {
                const std::string& token = grid.rows[r][c];
                // "--" leaves the cell without a layer from this grid.
                if (token == "--") continue;
                const int index = static_cast<int>(c + r * kSide);
                const auto layer = AWStageTokens::ParseLayer(token);
                if (!layer) {
                    error(grid.rowLine(r),
                          "'" + token + "' is no floor layer (see content/stages/README.md)");
                } else if (isHoleCell(s, index)) {
                    error(grid.rowLine(r), "'" + token + "': a floor layer on a hole");
                } else {
                    addPanel(s, index, layer->type, layer->defence, layer->value);
                }
            }
        }
    }
}

}  // namespace

std::unique_ptr<AWTableStage> MakeStageRecord(const StageDraft& stage, std::size_t index,
                                              const ErrorFn& error) {
    // index must be a board of the stage. Mistakes go to error and the work goes on, so a record
    // always comes back; the caller has to check whether anything was reported.
    const BoardDraft& board = stage.boards[index];
    auto s = std::make_unique<AWTableStage>();
    s->limit_Move = stage.moves[0];
    std::copy(stage.moves.begin(), stage.moves.end(), s->moves);
    s->scoreStar1 = stage.stars[0];
    s->scoreStar2 = stage.stars[1];
    s->scoreStar3 = stage.stars[2];
    applyWeights(*s, stage, board);
    // Cells come before layers: applyLayers stacks on the panels made here and looks among them
    // for holes.
    applyCells(*s, board, error);
    applyFall(*s, board, error);
    applyLayers(*s, board, error);
    std::copy(board.spawn.begin(), board.spawn.end(), s->defaultSpawnLine);

    for (const Goal& goal : board.goals) {
        auto* info = new MissionInfo;
        info->type = static_cast<int32_t>(goal.type);
        info->kind = static_cast<int32_t>(goal.kind);
        info->count = goal.count;
        s->missionInfo.Add(info);
        // A title family (Rock to Ice) counts what reports under OrderN, so it switches that on.
        const MissionType family = IsTitleFamily(goal.type) ? ReportFamily(goal.kind) : goal.type;
        // The switch pointer is null for a family that has none, and then there is nothing to turn
        // on.
        if (bool* on = stagecounts::FamilySwitch(*s, family)) *on = true;
    }
    // The first goal in the file decides the mission type of the whole board, so the order of
    // goals matters.
    if (!board.goals.empty()) s->missionType = static_cast<int32_t>(board.goals.front().type);
    for (const HiddenInfo& stone : board.stones)
        s->hiddenInfo.Add(new HiddenInfo(stone));
    if (board.tree) s->S_Tree_SettingType = *board.tree;
    // Four pieces fit into the record; pairs beyond the fourth are not copied.
    for (std::size_t i = 0; i < board.jewels.size() && i < 4; ++i) {
        s->JewelTreeItem[i] = static_cast<int32_t>(board.jewels[i].first);
        s->JewelTreeItemColor[i] = static_cast<int32_t>(board.jewels[i].second);
    }

    // The game reads a bear maximum of 0 as 1; write what it will hold.
    s->Bear_MaxExist = 1;
    applyRules(*s, board);
    // "bear max 0" has just overwritten the 1 set above, so it is raised again.
    if (s->Bear_MaxExist == 0) s->Bear_MaxExist = 1;

    s->divide_index = static_cast<int32_t>(index);
    s->divide_dir = board.next;
    const bool last = index + 1 == stage.boards.size();
    // The next keyword writes only 2 to 5, so 1 here means that the board names no next one. Each
    // board but the last must name one, and the last must not.
    if (last && board.next != 1) error(board.nextLine, "the last board has no next board");
    if (!last && board.next == 1) error(board.line, "say where the next board lies: next up|down|left|right");
    return s;
}

}  // namespace pack
