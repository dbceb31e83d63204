// Lint of our stages (content/stages) and the two weight tables (content/Item).
#include <algorithm>
#include <map>
#include <set>
#include <string>

#include <rapidjson/document.h>

#include "PackUtil.h"
#include "Registry.h"
#include "app/AWGameDefine.h"
#include "stage_json.h"
#include "stage_source.h"
#include "tables/AWCSVSystem.h"
#include "tables/AWCommon.h"
#include "weight_source.h"

namespace {

constexpr int kSide = 9;

struct Place {
    const pack::fs::path& file;
    int line;
    pack::Diagnostics& diag;
    void error(const std::string& message) const { diag.error(file, line, message); }
};

bool hasPanel(const AWTableStage& s, int cell, PanelType type) {
    return std::any_of(s.panels[cell].begin(), s.panels[cell].end(),
                       [type](const PanelData* p) { return p->type == static_cast<int32_t>(type); });
}

bool isHole(const AWTableStage& s, int cell) { return hasPanel(s, cell, PanelType::Default_Empty); }
bool isFixed(const AWTableStage& s, int cell) {
    return isHole(s, cell) || hasPanel(s, cell, PanelType::Fixed_Block);
}

std::string cellName(int cell) {
    return "cell (" + std::to_string(cell % kSide) + ", " + std::to_string(cell / kSide) + ")";
}

// A neighbour of a cell by an offset in its own frame (Top is (0, -1)),
// turned by its direction of fall; -1 off the board.
int neighbour(const AWTableStage& s, int cell, int dc, int dr) {
    int c = dc;
    int r = dr;
    switch (s.dropDirections[cell]) {
        case 1:
            c = -dc;
            r = -dr;
            break;
        case 2:
            c = dr;
            r = -dc;
            break;
        case 3:
            c = -dr;
            r = dc;
            break;
        default:
            break;
    }
    c += cell % kSide;
    r += cell / kSide;
    return c < 0 || c >= kSide || r < 0 || r >= kSide ? -1 : c + r * kSide;
}

int nextOf(const AWTableStage& s, int cell) { return neighbour(s, cell, 0, 1); }

// Where a cell takes its pieces from: up its fall, over holes; -1 off the board.
int sourceOf(const AWTableStage& s, int cell) {
    int source = neighbour(s, cell, 0, -1);
    for (int steps = 0; source >= 0 && isHole(s, source) && steps < AWTableStage::kCells; ++steps)
        source = neighbour(s, source, 0, -1);
    return source >= 0 && isHole(s, source) ? -1 : source;
}

bool spawns(const AWTableStage& s, int cell) {
    const int line = s.dropDirections[cell] <= 1 ? cell % kSide : cell / kSide;
    return s.defaultSpawnLine[line];
}

// The cells where the board's refill starts: the last cell of each fall
// before the edge, a fixed cell or a hole.
bool isDropStart(const AWTableStage& s, int cell) {
    const int next = nextOf(s, cell);
    if (next < 0) return true;
    int walked = next;
    for (int steps = 0; walked >= 0 && walked != cell && isHole(s, walked) && steps < AWTableStage::kCells;
         ++steps)
        walked = nextOf(s, walked);
    if (walked < 0 || walked == cell || isFixed(s, walked)) return true;
    return isFixed(s, next);
}

// Each refill runs from a drop start up its fall; a cell it never reaches is
// never filled again. A fall that ends at a fixed cell goes on from the side.
void checkRefill(const AWTableStage& s, const Place& at) {
    std::vector<bool> reached(AWTableStage::kCells, false);
    for (int start = 0; start < AWTableStage::kCells; ++start) {
        if (isFixed(s, start) || !isDropStart(s, start)) continue;
        std::set<int> chain;
        for (int cur = start;;) {
            if (!chain.insert(cur).second) {
                at.error(cellName(start) + ": its pieces fall in a ring");
                break;
            }
            reached[static_cast<std::size_t>(cur)] = true;
            const int source = sourceOf(s, cur);
            if (source < 0) {
                if (!spawns(s, cur)) at.error(cellName(cur) + " gets no new pieces: its line does not spawn");
                break;
            }
            if (isFixed(s, source)) {
                const int left = neighbour(s, cur, -1, -1);
                const int right = neighbour(s, cur, 1, -1);
                if ((left < 0 || isFixed(s, left)) && (right < 0 || isFixed(s, right)))
                    at.error(cellName(cur) + " lies under a fixed cell with nothing beside it to fall from");
                break;
            }
            cur = source;
        }
    }
    for (int cell = 0; cell < AWTableStage::kCells; ++cell)
        if (!isFixed(s, cell) && !reached[static_cast<std::size_t>(cell)])
            at.error(cellName(cell) + " is never refilled: no fall leads through it");
}

int colorsInPlay(const int32_t* weights) {
    return static_cast<int>(
        std::count_if(weights, weights + AWTableStage::kColors, [](int32_t w) { return w > 0; }));
}

void checkRecord(AWTableStage& s, const Place& at) {
    if (s.limit_Move <= 0 || s.moves[0] <= 0) at.error("moves must be above 0");
    if (s.moves[1] < 0 || s.moves[2] < 0)
        at.error("the moves added at difficulties 1 and 2 cannot be negative");
    if (!(0 < s.scoreStar1 && s.scoreStar1 < s.scoreStar2 && s.scoreStar2 < s.scoreStar3))
        at.error("stars need three rising scores above 0");
    if (s.missionInfo.empty()) at.error("a board needs a goal");
    const int32_t* rows[] = {s.hardProbability, s.normalProbability, s.easyProbability};
    for (const int32_t* row : rows) {
        if (std::any_of(row, row + AWTableStage::kColors, [](int32_t w) { return w < 0; }))
            at.error("colour weights cannot be negative");
        if (colorsInPlay(row) < 3) at.error("every difficulty needs at least three colours");
    }
    for (const MissionInfo* goal : s.missionInfo) {
        if (goal->count <= 0) at.error("a goal needs a count above 0");
        const int kind = goal->kind;
        const bool colour =
            kind >= static_cast<int>(MissionKind::Red) && kind <= static_cast<int>(MissionKind::Orange);
        for (const int32_t* row : rows)
            if (colour && row[kind - 1] <= 0)
                at.error(std::string("the goal colour ") +
                         VocabName(MissionKindNames(), static_cast<MissionKind>(kind)) +
                         " never comes at some difficulty");
    }
    for (int cell = 0; cell < AWTableStage::kCells; ++cell) {
        if (s.panels[cell].empty()) at.error(cellName(cell) + " has no floor layer");
        for (const PanelData* p : s.panels[cell])
            if (!VocabName(PanelTypeNames(), static_cast<PanelType>(p->type)))
                at.error(cellName(cell) + " has a layer of no known kind");
        if (!VocabName(BlockTypeNames(), static_cast<BlockType>(s.items[cell])))
            at.error(cellName(cell) + " starts with a piece of no known kind");
        if (!VocabName(ColorTypeNames(), static_cast<ColorType>(s.colors[cell])))
            at.error(cellName(cell) + " has no known colour");
        if (s.dropDirections[cell] < 0 || s.dropDirections[cell] > 3)
            at.error(cellName(cell) + ": a direction of fall is 0 to 3");
    }
    for (const HiddenInfo* stone : s.hiddenInfo) {
        if (stone->type < 1 || stone->type > 3) at.error("a hidden stone's type is 1 to 3");
        if (stone->rot < 0 || stone->rot > 3) at.error("a hidden stone's rotation is 0 to 3");
        if (stone->x < 0 || stone->x >= kSide || stone->y < 0 || stone->y >= kSide)
            at.error("a hidden stone lies outside the board");
    }
    if (std::none_of(std::begin(s.defaultSpawnLine), std::end(s.defaultSpawnLine), [](bool b) { return b; }))
        at.error("a board needs at least one spawn line");
    if (std::all_of(s.dropDirections, s.dropDirections + AWTableStage::kCells,
                    [](int32_t d) { return d >= 0 && d <= 3; }))
        checkRefill(s, at);

    // What the build writes must load back as the same record.
    const std::string json = pack::StageToJson(s, false);
    AWTableStage back;
    if (!back.LoadFromText(json) || pack::StageToJson(back, false) != json)
        at.error("the stage file written for this board does not load back the same");
    if (json.size() > static_cast<std::size_t>(AWDecode::kMaxPlainLength))
        at.error("the stage file is above the game's limit of 131072 bytes");
}

bool isStageNumber(int n) {
    if (n >= 1 && n <= AWGameDefine::kMaxMainStages) return true;
    for (int set = 1; set < AWGameDefine::kStageModeCount; ++set) {
        const int base = AWGameDefine::kStageBase[set];
        if (n > base && n <= base + AWGameDefine::kSideSetSpan) return true;
    }
    return false;
}

// level_target lists exactly the stages that have files, with the goal
// family of their first board.
void checkTargets(const pack::fs::path& contentDir, const std::vector<pack::StageSource>& stages,
                  pack::Diagnostics& diag) {
    const pack::fs::path table = contentDir / "data" / "level_target.csv";
    const auto text = pack::ReadFile(table);
    if (!text) return;  // the CSV lint reports a missing table
    AWCSVSystem::RowList rows;
    AWCSVSystem::Index index;
    AWCSVSystem::ParseText(*text, rows, index);
    std::map<int, const pack::StageSource*> byNumber;
    for (const auto& stage : stages)
        byNumber[stage.number] = &stage;
    for (const auto& [id, row] : index) {
        const auto it = byNumber.find(id);
        if (it == byNumber.end()) {
            diag.error(table, 0, "stage " + std::to_string(id) + " has no file in content/stages");
            continue;
        }
        const auto mission = rows[static_cast<std::size_t>(row)].find("mission");
        if (mission != rows[static_cast<std::size_t>(row)].end() &&
            AWCSVSystem::ToInt(mission->second) != it->second->boards.front().record->missionType)
            diag.error(table, 0,
                       "stage " + std::to_string(id) + ": mission differs from its first board's goals");
    }
    for (const auto& stage : stages)
        if (index.find(stage.number) == index.end())
            diag.error(contentDir / "stages" / (std::to_string(stage.number) + ".stage"), 0,
                       "the stage is missing from level_target");
}

void LintStages(const pack::fs::path& contentDir, pack::Diagnostics& diag) {
    pack::StartVocabulary();
    const std::vector<pack::StageSource> stages = pack::ReadStageSources(contentDir, diag);
    for (const auto& stage : stages) {
        const pack::fs::path file = contentDir / "stages" / (std::to_string(stage.number) + ".stage");
        if (!isStageNumber(stage.number))
            diag.error(file, 0, "no stage set holds stage " + std::to_string(stage.number));
        for (const auto& board : stage.boards)
            checkRecord(*board.record, Place{file, board.line, diag});
    }
    checkTargets(contentDir, stages, diag);
}

void LintWeights(const pack::fs::path& contentDir, pack::Diagnostics& diag) {
    for (const pack::WeightSource& table : pack::WeightSources()) {
        const pack::fs::path file = contentDir / "Item" / (std::string(table.name) + ".json");
        const auto text = pack::ReadFile(file);
        if (!text) {
            diag.error(file, 0, "the weight table is missing");
            continue;
        }
        rapidjson::Document doc;
        if (!AWTableStage::ParseDocument(*text, doc)) {
            diag.error(file, 0, "not a JSON object");
            continue;
        }
        const rapidjson::Value& root = doc;  // const iterators compare without ambiguity
        auto list = root.FindMember("List_Prob");
        if (list == root.MemberEnd() || !list->value.IsArray()) {
            diag.error(file, 0, "List_Prob, an array of rows, is missing");
            continue;
        }
        const auto& rows = list->value;
        if (static_cast<int>(rows.Size()) != table.rows)
            diag.error(file, 0,
                       "holds " + std::to_string(rows.Size()) +
                           " rows, one per setting type: " + std::to_string(table.rows));
        for (rapidjson::SizeType r = 0; r < rows.Size(); ++r) {
            const std::string row = "row " + std::to_string(r);
            if (!rows[r].IsArray() || static_cast<int>(rows[r].Size()) != table.columns) {
                diag.error(file, 0, row + " needs " + std::to_string(table.columns) + " weights");
                continue;
            }
            int64_t total = 0;
            int64_t belt = 0;
            for (rapidjson::SizeType c = 0; c < rows[r].Size(); ++c) {
                const auto& w = rows[r][c];
                if (!w.IsInt() || w.GetInt() < 0) {
                    diag.error(file, 0, row + ": weights are whole numbers, 0 or more");
                    break;
                }
                total += w.GetInt();
                if (std::find(table.belt.begin(), table.belt.end(), static_cast<int>(c)) != table.belt.end())
                    belt += w.GetInt();
            }
            if (total <= 0 || total > INT32_MAX)
                diag.error(file, 0, row + ": the weights must add up to more than 0");
            if (!table.belt.empty() && belt <= 0)
                diag.error(file, 0, row + ": the piece columns must weigh something for a belt cell");
        }
    }
}

}  // namespace

VELLORA_PACK_LINT("stages", LintStages);
VELLORA_PACK_LINT("weights", LintWeights);
