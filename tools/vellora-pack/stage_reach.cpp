/*
 * Works out from one stage record and two weight tables which pieces and layers can turn up on a
 * board, and where pieces can stand. ReadTable turns a table file into rows of weights; a setting
 * type in the record picks the row, and a kind counts as given when one of its columns there is
 * above zero. Questions about mystery boxes run one way: MysteryGives and MakesLayer ask
 * MysteryComes, which asks TreeGives, which asks neither of them. The object holds references to
 * the record and the weights, so both must outlive it.
 */
#include "stage_reach.h"

#include <algorithm>
#include <iterator>

#include <rapidjson/document.h>

#include "PackUtil.h"
#include "VelloraKeys.h"
#include "tables/AWDecode.h"
#include "tables/AWStageChecks.h"
#include "tables/AWStageCounts.h"

namespace pack {

namespace {

// Cells are numbered row by row, column + row * 9, so cell 22 is column 4 of row 2.
constexpr int kSide = 9;

// The mystery table's columns that leave each piece (the weight table's column meanings).
struct Columns {
    BlockType kind;
    std::vector<int> columns;
};
const std::vector<Columns>& MysteryPieces() {
    // A column may stand under several kinds. Columns 1 and 6 count for both line pieces, so a
    // weight in column 1 alone makes Line_X and Line_Y reachable.
    static const std::vector<Columns> list = {
        {BlockType::Normal, {0, 5, 19}}, {BlockType::Line_X, {1, 3, 6, 8}}, {BlockType::Line_Y, {1, 6}},
        {BlockType::Bomb, {2, 7}},       {BlockType::Rainbow, {4, 9}},      {BlockType::JellyBear, {16}},
        {BlockType::Spiral, {17}},       {BlockType::TimeBomb, {18}},       {BlockType::Chameleon, {20}},
    };
    return list;
}
struct LayerColumns {
    PanelType kind;
    std::vector<int> columns;
};
const std::vector<LayerColumns>& MysteryLayers() {
    // Columns 5 to 9 and 19 are in the piece list too: the same outcome counts there as a piece
    // and here as a layer.
    static const std::vector<LayerColumns> list = {
        {PanelType::Ice_Cage, {5, 6, 7, 8, 9}},
        {PanelType::Bread_Block, {10, 11, 12, 13, 14}},
        {PanelType::IceCream_Block, {15}},
        {PanelType::Lolly_Cage, {19}},
    };
    return list;
}
// The tree table's columns, in order.
constexpr BlockType kTreePieces[] = {
    BlockType::Normal,  BlockType::Line_X,    BlockType::Line_Y,   BlockType::Line_C,    BlockType::Bomb,
    BlockType::Rainbow, BlockType::Donut,     BlockType::Spiral,   BlockType::JellyBear, BlockType::TimeBomb,
    BlockType::Mystery, BlockType::Chameleon, BlockType::JellyMon, BlockType::Ghost,     BlockType::Key,
};

std::vector<std::vector<int>> ReadRows(const std::string& text) {
    std::vector<std::vector<int>> rows;
    rapidjson::Document doc;
    if (!AWTableStage::ParseDocument(text, doc)) return rows;
    const rapidjson::Value& root = doc;
    const auto list = root.FindMember("List_Prob");
    if (list == root.MemberEnd() || !list->value.IsArray()) return rows;
    for (const auto& row : list->value.GetArray()) {
        // The row is added before its type is checked, so an entry that is no array stays as an
        // empty row and the rows after it keep their index, which the setting types rely on.
        std::vector<int>& out = rows.emplace_back();
        if (!row.IsArray()) continue;
        // A weight that is no integer becomes 0 instead of being skipped, or the later columns
        // would shift.
        for (const auto& w : row.GetArray())
            out.push_back(w.IsInt() ? w.GetInt() : 0);
    }
    return rows;
}

std::vector<std::vector<int>> ReadTable(const std::filesystem::path& folder, const std::string& name) {
    // Plain JSON wins when both files exist. If it is there but does not parse, the result is no
    // rows; the .data file is not tried.
    if (const auto plain = ReadFile(folder / (name + ".json"))) return ReadRows(*plain);
    const auto bytes = ReadFile(folder / (name + ".data"));
    if (!bytes) return {};
    return ReadRows(AWDecode::Unscramble(vellora::kStageKey, reinterpret_cast<const uint8_t*>(bytes->data()),
                                         bytes->size()));
}

// A column past the end of a short row counts as weight 0: in a row of 16 weights, column 16 gives
// nothing.
bool AnyWeight(const std::vector<int>& row, const std::vector<int>& columns) {
    return std::any_of(columns.begin(), columns.end(), [&row](int c) {
        return c < static_cast<int>(row.size()) && row[static_cast<std::size_t>(c)] > 0;
    });
}

}  // namespace

WeightRows WeightRows::Read(const std::filesystem::path& folder) {
    return {ReadTable(folder, "MysteryData"), ReadTable(folder, "S_TreeData")};
}

StageReach::StageReach(const AWTableStage& stage, const WeightRows& weights)
    : m_Stage(stage), m_Weights(weights), m_Layout(stage) {}

bool StageReach::Places(BlockType kind) const { return stagecounts::Items(m_Stage, kind) > 0; }

bool StageReach::LineEnters(const bool* line) const {
    const std::vector<int> tops = m_Layout.TopSpawnCells();
    // Only the column of a spawn cell matters: cell 13 is column 4, so it asks line[4]. The array
    // must hold nine flags.
    return std::any_of(tops.begin(), tops.end(), [line](int cell) { return line[cell % kSide]; });
}

// Looks only at what the creators list, not at whether they can ever make it; Spawns adds
// AWCanEverCreate for that.
bool StageReach::CreatorMakes(BlockType kind) const {
    for (int cell = 0; cell < AWTableStage::kCells; ++cell) {
        const std::vector<BlockType> kinds = AWCreatorKinds(m_Layout.CreatorOf(cell));
        if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end()) return true;
    }
    return false;
}

bool StageReach::Spawns(BlockType kind) const {
    const AWTableStage& s = m_Stage;
    const auto rule = [this](int32_t max, const bool* line) { return max > 0 && LineEnters(line); };
    switch (kind) {
        case BlockType::Spiral:
            return rule(s.Spiral_MaxExist, s.SpiralSpawnLine) ||
                   (CreatorMakes(kind) && AWCanEverCreate(s, kind));
        case BlockType::TimeBomb:
            return rule(s.TimeBomb_MaxExist, s.TimeBombSpawnLine) ||
                   (CreatorMakes(kind) && AWCanEverCreate(s, kind));
        // Keys need AWCanEverCreate for both ways in, while spirals and time bombs need it only
        // for the creator.
        case BlockType::Key:
            return AWCanEverCreate(s, kind) && (rule(s.Key_MaxExist, s.KeySpawnLine) || CreatorMakes(kind));
        case BlockType::Donut:
            return rule(s.Donut_MaxExist, s.DonutSpawnLine);
        case BlockType::Mystery:
            return rule(s.Mystery_MaxExist, s.MysterySpawnLine);
        case BlockType::Chameleon:
            return rule(s.Chameleon_MaxExist, s.ChameleonSpawnLine);
        // Bears depend on a start panel alone; their maximum is not asked.
        case BlockType::JellyBear:
            for (int cell = 0; cell < AWTableStage::kCells; ++cell)
                if (m_Layout.Has(cell, PanelType::JellyBearStart)) return true;
            return false;
        default:
            break;
    }
    // The range test and the goal kind below both count on the six foods lying in a row:
    // Misson_Food3 is two after Misson_Food1, so it needs the goal kind two after StrawberryCake.
    if (kind < BlockType::Misson_Food1 || kind > BlockType::Misson_Food6) return false;
    // Foods come only for a food goal of their own kind, by a food line or a food creator.
    const int goalKind = static_cast<int>(MissionKind::StrawberryCake) + static_cast<int>(kind) -
                         static_cast<int>(BlockType::Misson_Food1);
    const bool goal =
        std::any_of(s.missionInfo.begin(), s.missionInfo.end(), [goalKind](const MissionInfo* g) {
            return g->type == static_cast<int32_t>(MissionType::Food) && g->kind == goalKind;
        });
    // Misson_Food1 stands for all six foods in these tests; only the goal test above tells them
    // apart.
    return goal && AWCanEverCreate(s, BlockType::Misson_Food1) &&
           (LineEnters(s.foodSpawnLine) || CreatorMakes(BlockType::Misson_Food1));
}

// A setting type outside the table gives null, which the callers take as "gives nothing".
const std::vector<int>* StageReach::Row(const std::vector<std::vector<int>>& table, int row) const {
    return row >= 0 && row < static_cast<int>(table.size()) ? &table[static_cast<std::size_t>(row)] : nullptr;
}

bool StageReach::MysteryGives(BlockType kind) const {
    if (!MysteryComes()) return false;
    const std::vector<int>* row = Row(m_Weights.mystery, m_Stage.Mystery_SettingType);
    if (!row) return false;
    for (const Columns& c : MysteryPieces())
        if (c.kind == kind) return AnyWeight(*row, c.columns);
    return false;
}

bool StageReach::TreeGives(BlockType kind) const {
    if (stagecounts::Panels(m_Stage, PanelType::S_Tree) == 0) return false;
    const std::vector<int>* row = Row(m_Weights.tree, m_Stage.S_Tree_SettingType);
    if (!row) return false;
    // The position in kTreePieces is the column number, so Mystery reads column 10 and Key column
    // 14. The size test lets a shorter row end early.
    for (std::size_t c = 0; c < std::size(kTreePieces); ++c)
        if (kTreePieces[c] == kind && c < row->size() && (*row)[c] > 0) return true;
    return false;
}

bool StageReach::LeftBehind(BlockType kind) const {
    if (MysteryGives(kind) || TreeGives(kind)) return true;
    if (stagecounts::Panels(m_Stage, PanelType::JewelTree_A) == 0) return false;
    return std::find(std::begin(m_Stage.JewelTreeItem), std::end(m_Stage.JewelTreeItem),
                     static_cast<int32_t>(kind)) != std::end(m_Stage.JewelTreeItem);
}

// Reads only the mystery row. A tree counts here just through MysteryComes, when it can leave a
// mystery box.
bool StageReach::MakesLayer(PanelType kind) const {
    if (!MysteryComes()) return false;
    const std::vector<int>* row = Row(m_Weights.mystery, m_Stage.Mystery_SettingType);
    if (!row) return false;
    for (const LayerColumns& c : MysteryLayers())
        if (c.kind == kind) return AnyWeight(*row, c.columns);
    return false;
}

bool StageReach::MysteryComes() const {
    // TreeGives is asked directly. LeftBehind would lead through MysteryGives back to this method
    // and never end.
    return Places(BlockType::Mystery) || Spawns(BlockType::Mystery) || TreeGives(BlockType::Mystery);
}

bool StageReach::Holds(int cell) const { return !m_Layout.IsFixed(cell); }

int StageReach::LongestRun() const {
    int best = 0;
    for (int a = 0; a < kSide; ++a) {
        int row = 0;
        int column = 0;
        for (int b = 0; b < kSide; ++b) {
            // Pass a follows row a and column a at once, and a fixed cell sets its run back to 0.
            // A row blocked only at column 3 has runs of 3 and 5, so it offers 5.
            row = Holds(b + a * kSide) ? row + 1 : 0;
            column = Holds(a + b * kSide) ? column + 1 : 0;
            best = std::max({best, row, column});
        }
    }
    return best;
}

bool StageReach::HasCorner() const {
    const auto arm = [this](int c, int r, int dc, int dr) {
        for (int step = 1; step <= 2; ++step) {
            const int x = c + dc * step;
            const int y = r + dr * step;
            // The bounds come before Holds, because column 9 of row 0 would otherwise be read as
            // cell 9, the first of row 1.
            if (x < 0 || x >= kSide || y < 0 || y >= kSide || !Holds(x + y * kSide)) return false;
        }
        return true;
    };
    for (int cell = 0; cell < AWTableStage::kCells; ++cell) {
        const int c = cell % kSide;
        const int r = cell / kSide;
        if (!Holds(cell)) continue;
        // One arm each way is enough, five cells in all. A cell in column 1 has no left arm, since
        // its second step would be column -1, but may still use columns 2 and 3.
        if ((arm(c, r, -1, 0) || arm(c, r, 1, 0)) && (arm(c, r, 0, -1) || arm(c, r, 0, 1))) return true;
    }
    return false;
}

}  // namespace pack
