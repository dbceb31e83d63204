// usage ASSETS: what the built stages of an asset tree use (goal families and
// kinds, floor kinds, piece kinds, the mystery and tree settings), with the
// first stage of each in the order a player meets them; exit 1 when something
// the game can do is on no stage, or a kind's first stage does not teach it.
#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "PackUtil.h"
#include "Registry.h"
#include "VelloraKeys.h"
#include "stage_json.h"
#include "stage_reach.h"
#include "tables/AWCSVSystem.h"
#include "tables/AWCommon.h"
#include "tables/AWDecode.h"
#include "tables/AWTableStage.h"

namespace {

struct Board {
    int stage = 0;
    std::unique_ptr<AWTableStage> record;
};

// Main stages first, then the side sets in their order.
int PlayOrder(int stage) { return stage <= AWGameDefine::kMaxMainStages ? stage : 1000000 + stage; }

std::vector<Board> ReadBoards(const pack::fs::path& stageDir) {
    std::vector<Board> boards;
    std::error_code ec;
    for (const auto& entry : pack::fs::directory_iterator(stageDir, ec)) {
        if (entry.path().extension() != ".stg") continue;
        const std::string stem = entry.path().stem().string();
        const int stage = std::atoi(stem.substr(0, stem.find('_')).c_str());
        const auto bytes = pack::ReadFile(entry.path());
        if (stage <= 0 || !bytes) continue;
        auto record = std::make_unique<AWTableStage>();
        if (!record->LoadFromText(pack::StageText(entry.path().string(), *bytes))) continue;
        boards.push_back({stage, std::move(record)});
    }
    std::sort(boards.begin(), boards.end(),
              [](const Board& a, const Board& b) { return PlayOrder(a.stage) < PlayOrder(b.stage); });
    return boards;
}

// The stages that have tutorial steps.
std::set<int> TaughtStages(const pack::fs::path& assets) {
    std::set<int> stages;
    const auto bytes = pack::ReadFile(assets / AWCSVSystem::FilePath(eCSV_DataType::TutorialLevel));
    if (!bytes) return stages;
    const std::string text = AWDecode::Unscramble(
        vellora::kCsvKey, reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
    AWCSVSystem::RowList rows;
    AWCSVSystem::Index index;
    AWCSVSystem::ParseText(text, rows, index);
    for (const auto& row : rows)
        if (const auto level = row.find("level"); level != row.end())
            stages.insert(AWCSVSystem::ToInt(level->second));
    return stages;
}

// One thing a stage can use, and the stages that use it in play order.
struct Use {
    std::string category;
    std::string name;
    bool required = true;
    // What a player is taught it as: the first stage of any kind of the group has
    // tutorial steps. Empty for what needs no word (plain floor, the pieces matches make).
    std::string group;
    std::vector<int> stages;
};

class Usage {
public:
    Usage() {
        for (const auto& e : MissionTypeNames())
            add("goal family", e.name);
        for (const auto& e : MissionKindNames())
            if (e.value != MissionKind::OrderN) add("goal kind", e.name);
        for (const auto& e : MissionKindNames())
            if (e.value >= MissionKind::Line && e.value <= MissionKind::Rainbow_Rainbow)
                find("goal kind", e.name)->group =
                    IsCombination(e.value) ? "combination goal" : "special goal";
        for (const auto& e : PanelTypeNames())
            add("floor kind", e.name).group = FloorGroup(e.value, e.name);
        for (const auto& e : BlockTypeNames())
            if (e.value != BlockType::None && e.value != BlockType::CondItem_Last)
                add("piece kind", e.name).group = PieceGroup(e.value, e.name);
        for (const auto& e : MysterySettingTypeNames())
            add("mystery setting", e.name).required = e.value != MysterySettingType::Mystery_Last_Test;
        for (const auto& e : S_TreeSettingTypeNames())
            add("tree setting", e.name).required = e.value != S_TreeSettingType::Last_Test;
    }

    void Add(int stage, const AWTableStage& s, const pack::WeightRows& weights) {
        const pack::StageReach reach(s, weights);
        for (const MissionInfo* goal : s.missionInfo) {
            mark("goal family", VocabName(MissionTypeNames(), static_cast<MissionType>(goal->type)), stage);
            mark("goal kind", VocabName(MissionKindNames(), static_cast<MissionKind>(goal->kind)), stage);
        }
        for (int cell = 0; cell < AWTableStage::kCells; ++cell) {
            for (const PanelData* p : s.panels[cell])
                mark("floor kind", VocabName(PanelTypeNames(), static_cast<PanelType>(p->type)), stage);
            // The fall directions are what the editor's DropDir layers become.
            if (s.dropDirections[cell] != 0) mark("floor kind", "DropDir", stage);
        }
        // A hidden stone of type n is the floor kind Stone_0n.
        for (const HiddenInfo* stone : s.hiddenInfo)
            if (s.isStoneMission && stone->type >= 1 && stone->type <= 3)
                mark("floor kind", ("Stone_0" + std::to_string(stone->type)).c_str(), stage);
        for (const auto& e : BlockTypeNames())
            if (reach.Places(e.value) || reach.Spawns(e.value)) mark("piece kind", e.name, stage);
        if (reach.MysteryComes())
            mark("mystery setting",
                 VocabName(MysterySettingTypeNames(), static_cast<MysterySettingType>(s.Mystery_SettingType)),
                 stage);
        if (std::any_of(std::begin(s.panels), std::end(s.panels), [](const List<PanelData*>& cell) {
                return std::any_of(cell.begin(), cell.end(), [](const PanelData* p) {
                    return p->type == static_cast<int32_t>(PanelType::S_Tree);
                });
            }))
            mark("tree setting",
                 VocabName(S_TreeSettingTypeNames(), static_cast<S_TreeSettingType>(s.S_Tree_SettingType)),
                 stage);
    }

    // Prints the table on stdout and the faults on stderr; answers the number of faults.
    int Report(const std::set<int>& taught) const {
        int faults = 0;
        for (const Use& use : m_Uses) {
            if (use.stages.empty()) {
                std::printf("%-16s %-24s -\n", use.category.c_str(), use.name.c_str());
                if (!use.required) continue;
                std::fprintf(stderr, "vellora-pack usage: %s %s is on no stage\n", use.category.c_str(),
                             use.name.c_str());
                ++faults;
                continue;
            }
            std::printf("%-16s %-24s first %-6d in %zu stage%s", use.category.c_str(), use.name.c_str(),
                        use.stages.front(), use.stages.size(), use.stages.size() == 1 ? "" : "s");
            if (use.group.empty()) {
                std::printf("\n");
                continue;
            }
            const int first = FirstOfGroup(use.group);
            std::printf(", taught as %s on stage %d%s\n", use.group.c_str(), first,
                        taught.count(first) ? "" : " (no tutorial)");
        }
        std::set<std::string> groups;
        for (const Use& use : m_Uses) {
            if (use.group.empty() || use.stages.empty() || !groups.insert(use.group).second) continue;
            const int first = FirstOfGroup(use.group);
            if (taught.count(first)) continue;
            std::fprintf(stderr,
                         "vellora-pack usage: the first %s comes on stage %d, which has no tutorial\n",
                         use.group.c_str(), first);
            ++faults;
        }
        return faults;
    }

private:
    static bool IsCombination(MissionKind kind) {
        return kind != MissionKind::Line && kind != MissionKind::Cross && kind != MissionKind::Bomb &&
               kind != MissionKind::Rainbow;
    }

    // Kinds a player meets as one thing share a group: the four quarters of a
    // cake, the ends of a warp, the shapes of a hidden stone.
    static std::string FloorGroup(PanelType type, const char* name) {
        const std::string n = name;
        switch (type) {
            case PanelType::Default_Full:
            case PanelType::Default_Empty:
            case PanelType::Fixed_Block:
            case PanelType::DropDir:
            case PanelType::Creator_Empty:  // an invisible spawn square
                return {};
            case PanelType::Warp_In:
            case PanelType::Warp_Out:
                return "warp";
            case PanelType::Stone_01:
            case PanelType::Stone_02:
            case PanelType::Stone_03:
                return "hidden stone";
            default:
                break;
        }
        if (n.rfind("Cake_", 0) == 0) return "cake";
        if (n.rfind("JewelTree_", 0) == 0) return "jewel tree";
        return n;
    }

    // Matches make the specials from the first stages on; the six foods are one thing to do.
    static std::string PieceGroup(BlockType type, const char* name) {
        if (type >= BlockType::Normal && type <= BlockType::Rainbow) return {};
        if (type >= BlockType::Misson_Food1 && type <= BlockType::Misson_Food6) return "food";
        return name;
    }

    int FirstOfGroup(const std::string& group) const {
        int first = 0;
        for (const Use& use : m_Uses)
            if (use.group == group && !use.stages.empty() &&
                (first == 0 || PlayOrder(use.stages.front()) < PlayOrder(first)))
                first = use.stages.front();
        return first;
    }

    Use* find(const char* category, const char* name) {
        for (Use& use : m_Uses)
            if (use.category == category && use.name == name) return &use;
        return nullptr;
    }

    Use& add(const char* category, const char* name) {
        m_Uses.push_back({category, name, true, {}, {}});
        return m_Uses.back();
    }

    void mark(const char* category, const char* name, int stage) {
        if (name == nullptr) return;
        if (Use* use = find(category, name); use && (use->stages.empty() || use->stages.back() != stage))
            use->stages.push_back(stage);
    }

    std::vector<Use> m_Uses;
};

int Run(const pack::Args& args) {
    if (args.size() != 1) return pack::UsageError("usage", "one asset folder is needed");
    const pack::fs::path assets = args[0];
    std::error_code ec;
    if (!pack::fs::is_directory(assets / "stage", ec))
        return pack::UsageError("usage", "'" + args[0] + "' holds no stage folder");
    pack::StartVocabulary();
    const pack::WeightRows weights = pack::WeightRows::Read(assets / "stage" / "Item");
    Usage usage;
    for (const Board& board : ReadBoards(assets / "stage"))
        usage.Add(board.stage, *board.record, weights);
    const int faults = usage.Report(TaughtStages(assets));
    return faults == 0 ? pack::kOk : pack::kContentError;
}

}  // namespace

VELLORA_PACK_COMMAND("usage", "usage ASSETS", Run);
