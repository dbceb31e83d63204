// Lint of our stages (content/stages) and the two weight tables (content/Item).
#include <algorithm>
#include <map>
#include <set>
#include <string>

#include <rapidjson/document.h>

#include "PackUtil.h"
#include "Registry.h"
#include "app/AWGameDefine.h"
#include "goal_check.h"
#include "stage_json.h"
#include "stage_layout.h"
#include "stage_reach.h"
#include "stage_source.h"
#include "tables/AWCSVSystem.h"
#include "tables/AWCommon.h"
#include "tables/AWStageChecks.h"
#include "tables/AWStageCounts.h"
#include "tables/StageBounds.h"
#include "weight_source.h"

namespace {

constexpr int kSide = 9;

// Carries the spot a problem is reported at, so the checks below need only a message. It holds
// references: the path and the Diagnostics have to outlive it, which they do while it is a
// temporary inside one call.
struct Place {
    const pack::fs::path& file;
    int line;
    pack::Diagnostics& diag;
    void error(const std::string& message) const { diag.error(file, line, message); }
};

using pack::BoardLayout;

std::string cellName(int cell) { return BoardLayout::CellName(cell); }

// Each refill runs from a drop start up its fall; a cell it never reaches is
// never filled again. A fall that ends at a fixed cell goes on from the side;
// one that reaches a creator takes its pieces from it.
void checkRefill(const AWTableStage& s, const Place& at) {
    const BoardLayout board(s);
    // Shared by all the walks below, so falls that merge through warps or turned directions add up
    // to one picture of which cells get refilled.
    std::vector<bool> reached(AWTableStage::kCells, false);
    for (int start = 0; start < AWTableStage::kCells; ++start) {
        if (!board.IsDropStart(start)) continue;
        std::set<int> chain;
        for (int cur = start;;) {
            // The set belongs to this walk alone, so a cell shared with another fall is no ring.
            // Meeting a cell twice in one walk is, and without the break the loop would never end.
            if (!chain.insert(cur).second) {
                at.error(cellName(start) + ": its pieces fall in a ring");
                break;
            }
            reached[static_cast<std::size_t>(cur)] = true;
            // A negative source means the board's edge, reached directly or past holes, so new
            // pieces can enter only here and the cell's own line must spawn.
            const int source = board.Source(cur);
            if (source < 0) {
                if (!board.Spawns(cur))
                    at.error(cellName(cur) + " gets no new pieces: its line does not spawn");
                break;
            }
            // This has to come before the IsFixed test: creators count as fixed too, and would
            // otherwise be judged by the cells beside them.
            if (board.IsCreator(source)) {
                // The marker makes pieces by the spawn rules, which ask the spawn line.
                if (board.CreatorOf(source) == PanelType::Creator_Empty && !board.Spawns(cur))
                    at.error(cellName(cur) + " gets no new pieces: its line does not spawn");
                break;
            }
            // Source gives a warp exit its own entrance, and then the walk goes on through the
            // pair. An entrance that leads to another cell feeds nothing here, while one whose
            // exit is missing is walked through like an ordinary cell.
            if (board.IsWarpIn(source) && board.WarpExitOf(source) != cur && board.WarpExitOf(source) >= 0) {
                at.error(cellName(cur) + " lies under a warp entrance, which feeds only its exit");
                break;
            }
            if (board.IsFixed(source)) {
                // The two cells diagonally up the fall, in this cell's own frame, so the test
                // holds for all four directions. One that is on the board and not fixed is enough;
                // a neighbour off the board counts as closed.
                const int left = board.Neighbour(cur, -1, -1);
                const int right = board.Neighbour(cur, 1, -1);
                if ((left < 0 || board.IsFixed(left)) && (right < 0 || board.IsFixed(right)))
                    at.error(cellName(cur) + " lies under a fixed cell with nothing beside it to fall from");
                break;
            }
            cur = source;
        }
    }
    // Runs after all the walks, since a cell missed by one fall may be reached by another. Fixed
    // cells hold no piece and need no refill.
    for (int cell = 0; cell < AWTableStage::kCells; ++cell)
        if (!board.IsFixed(cell) && !reached[static_cast<std::size_t>(cell)])
            at.error(cellName(cell) + " is never refilled: no fall leads through it");
}

// Every kind the stage lets in must have a way onto the board.
void checkSpawnedKinds(const AWTableStage& s, const pack::StageReach& reach, const Place& at) {
    // Ties the word used in messages to the kind's limit and spawn line. The line is a pointer
    // into the record, so a row is good only while the record lives.
    struct Kind {
        const char* word;
        BlockType type;
        int32_t max;
        const bool* line;
        bool creators;  // a creator of the kind may bring it instead of a line
    };
    const Kind kinds[] = {
        {"spiral", BlockType::Spiral, s.Spiral_MaxExist, s.SpiralSpawnLine, true},
        {"donut", BlockType::Donut, s.Donut_MaxExist, s.DonutSpawnLine, false},
        {"timebomb", BlockType::TimeBomb, s.TimeBomb_MaxExist, s.TimeBombSpawnLine, true},
        {"mystery", BlockType::Mystery, s.Mystery_MaxExist, s.MysterySpawnLine, false},
        {"chameleon", BlockType::Chameleon, s.Chameleon_MaxExist, s.ChameleonSpawnLine, false},
        {"key", BlockType::Key, s.Key_MaxExist, s.KeySpawnLine, true},
    };
    for (const Kind& k : kinds) {
        // A limit of 0 or less keeps the kind out of the stage, so it does not matter where its
        // line begins.
        if (k.max <= 0) continue;
        // One way in is enough. Creators are asked about only for the spiral, the timebomb and the
        // key; a donut, mystery or chameleon has to come by its line.
        if (!reach.LineEnters(k.line) && !(k.creators && reach.CreatorMakes(k.type)))
            at.error(std::string(k.word) + ": none can come, no line of it begins where new pieces enter" +
                     (k.creators ? " and no creator makes it" : ""));
    }
    if (s.Key_MaxExist > 0 && stagecounts::Panels(s, PanelType::Bottle_Cage) == 0)
        at.error("key: keys come only to a board with a bottle cage");
}

// Every bounded value of the record within its bounds; false after reporting one that is not.
bool checkBounds(AWTableStage& s, const Place& at) {
    // Only ever goes from true to false, so one bad value marks the whole record while the rest
    // are still checked and reported.
    bool inside = true;
    const auto check = [&](const std::string& what, int64_t v, stagebounds::Range range) {
        if (range.Holds(v)) return;
        at.error(what + " " + std::to_string(v) + " is outside " + range.Text());
        inside = false;
    };
    for (const AWTableStage::Field& field : AWTableStage::Fields()) {
        // The pointer is untyped, so field.kind alone tells what lies behind it. The cast in each
        // case must match the kind, or the value would be read with the wrong size.
        void* v = field.at(s);
        switch (field.kind) {
            case AWTableStage::Kind::Int:
                check(field.key, *static_cast<int32_t*>(v), field.range);
                break;
            case AWTableStage::Kind::Int64:
                check(field.key, *static_cast<int64_t*>(v), field.range);
                break;
            case AWTableStage::Kind::Ints:
                for (int i = 0; i < field.count; ++i)
                    check(field.key, static_cast<int32_t*>(v)[i], field.range);
                break;
            // Flags, names and lists have no number to compare here. The numbers inside the goal
            // and layer lists are checked after this loop, and names in checkRecord.
            default:
                break;
        }
    }
    for (const MissionInfo* goal : s.missionInfo)
        check("a goal count", goal->count, stagebounds::kGoalCount);
    for (int cell = 0; cell < AWTableStage::kCells; ++cell)
        for (const PanelData* p : s.panels[cell])
            check(cellName(cell) + ": a layer's defence", p->defence, stagebounds::kDefence);
    return inside;
}

// Goals no play can meet, each reported at its own line when the source names it.
void checkGoals(const AWTableStage& s, const pack::WeightRows& weights, const Place& at, bool source,
                const std::vector<int>& goalLines) {
    // problem.goal is an index into the goals, and goalLines runs parallel to them. When it has no
    // entry for that goal, the problem is reported at the board's own line.
    for (const pack::GoalProblem& problem : pack::GoalProblems(s, weights, source))
        Place{at.file, problem.goal < goalLines.size() ? goalLines[problem.goal] : at.line, at.diag}.error(
            problem.why);
}

// Runs every check of one board and lets later checks go on after an error, so a single run shows
// as much as possible. Two steps depend on earlier results: the refill walk needs valid
// directions, and the reload test needs all values in bounds. source is true for a board that came
// without JSON text.
void checkRecord(AWTableStage& s, const pack::WeightRows& weights, const Place& at, bool source,
                 const std::vector<int>& goalLines) {
    const bool inside = checkBounds(s, at);
    if (s.limit_Move <= 0 || s.moves[0] <= 0) at.error("moves must be above 0");
    if (s.moves[1] < 0 || s.moves[2] < 0)
        at.error("the moves added at difficulties 1 and 2 cannot be negative");
    // The comparison is strict at each step: 100, 200, 300 passes, while 100, 100, 300 does not.
    if (!(0 < s.scoreStar1 && s.scoreStar1 < s.scoreStar2 && s.scoreStar2 < s.scoreStar3))
        at.error("stars need three rising scores above 0");
    if (s.missionInfo.empty()) at.error("a board needs a goal");
    // One weight row per difficulty. The messages do not say which row is at fault, so the same
    // one may appear up to three times.
    const int32_t* rows[] = {s.hardProbability, s.normalProbability, s.easyProbability};
    for (const int32_t* row : rows) {
        if (std::any_of(row, row + AWTableStage::kColors, [](int32_t w) { return w < 0; }))
            at.error("colour weights cannot be negative");
        if (AWTableStage::ColorsInPlay(row) < stagebounds::kMinColors)
            at.error("every difficulty needs at least three colours: with fewer, no refill ever settles");
    }
    checkGoals(s, weights, at, source, goalLines);
    for (const MissionInfo* goal : s.missionInfo) {
        const int kind = goal->kind;
        // Guards the index below: row[kind - 1] is read only for a colour kind, since && stops
        // before it for the others, whose numbers may lie outside the weight row. Red, the first
        // colour, has to be 1 for it to land on the row's first weight.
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
        // A value is known when the vocabulary has a name for it. The vocabulary must therefore be
        // filled before this runs, which LintStages sees to first.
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
    // BoardLayout takes a direction it does not know as a plain fall down but looks up its spawn
    // line by row, so walking such a board would report faults that follow only from the bad
    // direction, already reported above.
    if (std::all_of(s.dropDirections, s.dropDirections + AWTableStage::kCells,
                    [](int32_t d) { return d >= 0 && d <= 3; }))
        checkRefill(s, at);
    for (const std::string& problem : AWStageRuleProblems(s))
        at.error(problem);
    checkSpawnedKinds(s, pack::StageReach(s, weights), at);

    // What the build writes must load back as the same record; a value out of bounds
    // would come back clamped, and is reported above.
    const std::string json = pack::StageToJson(s, false);
    AWTableStage back;
    // inside is tested first, so an out-of-bounds record is not even loaded. Comparing the two
    // texts covers every field StageToJson writes, without a comparison per field.
    if (inside && (!back.LoadFromText(json) || pack::StageToJson(back, false) != json))
        at.error("the stage file written for this board does not load back the same");
    // Measures the compact form, including its closing line break.
    if (json.size() > static_cast<std::size_t>(AWDecode::kMaxPlainLength))
        at.error("the stage file is above the game's limit of 131072 bytes");
}

// A side set begins just after its base: with a base of 1000 and a span of 50, 1001 to 1050 would
// belong to it and 1000 would not. Set 0 is left out of the loop because the main range is tested
// on its own.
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
    // Points into stages, which must not change while the map is in use. If two sources share a
    // number, the later one is kept.
    std::map<int, const pack::StageSource*> byNumber;
    for (const auto& stage : stages)
        byNumber[stage.number] = &stage;
    // The index leads from a stage number to the position of its row in rows. This loop finds rows
    // without a stage; the one at the end finds stages without a row.
    for (const auto& [id, row] : index) {
        const auto it = byNumber.find(id);
        if (it == byNumber.end()) {
            diag.error(table, 0, "stage " + std::to_string(id) + " has no file in content/stages");
            continue;
        }
        const auto mission = rows[static_cast<std::size_t>(row)].find("mission");
        // A row with no mission column passes here. Taking the first board needs every stage
        // source to hold at least one.
        if (mission != rows[static_cast<std::size_t>(row)].end() &&
            AWCSVSystem::ToInt(mission->second) != it->second->boards.front().record->missionType)
            diag.error(table, 0,
                       "stage " + std::to_string(id) + ": mission differs from its first board's goals");
    }
    for (const auto& stage : stages)
        if (index.find(stage.number) == index.end())
            diag.error(stage.file, 0, "the stage is missing from level_target");
}

void LintStages(const pack::fs::path& contentDir, pack::Diagnostics& diag) {
    // Comes before the sources are read, because the stage reader turns names into values with
    // this vocabulary.
    pack::StartVocabulary();
    const pack::WeightRows weights = pack::WeightRows::Read(contentDir / "Item");
    const std::vector<pack::StageSource> stages = pack::ReadStageSources(contentDir, diag);
    for (const auto& stage : stages) {
        const pack::fs::path& file = stage.file;
        if (!isStageNumber(stage.number))
            diag.error(file, 0, "no stage set holds stage " + std::to_string(stage.number));
        for (const auto& board : stage.boards) {
            // An empty json marks a board that has no JSON text of its own, and that is what
            // checkRecord receives as source.
            checkRecord(*board.record, weights, Place{board.file, board.line, diag}, board.json.empty(),
                        board.goalLines);
            // checkRecord measures the record as written anew in compact form. This measures the
            // text the board came with, which may be longer through its spacing.
            if (board.json.size() > static_cast<std::size_t>(AWDecode::kMaxPlainLength))
                diag.error(board.file, 0, "the stage file is above the game's limit of 131072 bytes");
        }
    }
    // Needs the whole list of stages, so it runs once after all boards are checked.
    checkTargets(contentDir, stages, diag);
}

void LintWeights(const pack::fs::path& contentDir, pack::Diagnostics& diag) {
    for (const pack::WeightSource& table : pack::WeightSources()) {
        const pack::fs::path file = contentDir / "Item" / (std::string(table.name) + ".json");
        const auto text = pack::ReadFile(file);
        if (!text) {
            diag.error(file, 0, "the weight table is missing");
            // Each failure up to the rows skips only this table; the next one is still read.
            continue;
        }
        rapidjson::Document doc;
        std::string why;
        if (!AWTableStage::ParseDocument(*text, doc, &why)) {
            diag.error(file, 0, "not a JSON object: " + why);
            continue;
        }
        const rapidjson::Value& root = doc;  // const iterators compare without ambiguity
        auto list = root.FindMember("List_Prob");
        if (list == root.MemberEnd() || !list->value.IsArray()) {
            diag.error(file, 0, "List_Prob, an array of rows, is missing");
            continue;
        }
        const auto& rows = list->value;
        // A wrong number of rows does not end the check: the rows that are there are still looked
        // at one by one.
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
            // Sums are kept in 64 bits so they cannot wrap before the test below: two weights of
            // 2000000000 make 4000000000, which is above INT32_MAX and is reported, where a 32-bit
            // sum would overflow.
            int64_t total = 0;
            int64_t belt = 0;
            for (rapidjson::SizeType c = 0; c < rows[r].Size(); ++c) {
                const auto& w = rows[r][c];
                // Ends the row at its first bad weight, so the sums below cover only the columns
                // before it: 5, -1, 3 leaves a total of 5.
                if (!w.IsInt() || w.GetInt() < 0) {
                    diag.error(file, 0, row + ": weights are whole numbers, 0 or more");
                    break;
                }
                total += w.GetInt();
                // table.belt lists column indices, so belt is the part of the total that lies in
                // those columns.
                if (std::find(table.belt.begin(), table.belt.end(), static_cast<int>(c)) != table.belt.end())
                    belt += w.GetInt();
            }
            if (total <= 0 || total > INT32_MAX)
                diag.error(file, 0, row + ": the weights must add up to more than 0");
            // A table that names no belt columns is exempt. For the others a good total is not
            // enough, as all of it may lie outside the belt columns.
            if (!table.belt.empty() && belt <= 0)
                diag.error(file, 0, row + ": the piece columns must weigh something for a belt cell");
        }
    }
}

}  // namespace

VELLORA_PACK_LINT("stages", LintStages);
VELLORA_PACK_LINT("weights", LintWeights);
