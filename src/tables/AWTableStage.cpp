/*
 * Turns the JSON text of a stage file into a record. A constant table gives each key its kind,
 * vocabulary, size and place in the record; ReadRoot walks the table in order and readField stores
 * each value found. Reading is lenient: an absent or mistyped key keeps the constructor's default,
 * apart from a special rule for moves, and a number out of bounds is clamped and reported. Text
 * that does not parse, or whose root is not an object, fails the load. The record owns the layers,
 * goals and stones allocated on the way.
 */
#include "tables/AWTableStage.h"

#include <algorithm>
#include <cstring>

#include <rapidjson/document.h>

#include "eng/base/Json.h"
#include "eng/base/Log.h"
#include "tables/AWCommon.h"
#include "tables/AWTableManager.h"

namespace {

using Kind = AWTableStage::Kind;
using Vocab = AWTableStage::Vocab;
using Field = AWTableStage::Field;
using Value = rapidjson::Value;

// Makes one table row from a member's name. The same name becomes the JSON key and, through a
// lambda without captures, the member's address, so renaming a member also changes the key that
// files must use.
#define STAGE_FIELD(name, kind, vocab, count)                                        \
    Field {                                                                          \
#name, kind, vocab, count, [](AWTableStage & s) -> void* { return &s.name; } \
    }
#define INT_FIELD(name) STAGE_FIELD(name, Kind::Int, Vocab::None, 1)
// For rows whose numbers have limits; the other rows leave the range to Field's own default.
#define BOUNDED_FIELD(name, kind, count, range)                                                   \
    Field {                                                                                       \
#name, kind, Vocab::None, count, [](AWTableStage & s) -> void* { return &s.name; }, range \
    }

// The order counts in one place: limit_Move has to stand before moves, because ReadRoot copies it
// there when the file has no usable moves. The count of 0 for goals and hidden stones is not a
// limit, as their readers never look at it.
constexpr Field kFields[] = {
    STAGE_FIELD(panels, Kind::Panels, Vocab::Panel, AWTableStage::kCells),
    STAGE_FIELD(items, Kind::Names, Vocab::Block, AWTableStage::kCells),
    STAGE_FIELD(colors, Kind::Names, Vocab::Color, AWTableStage::kCells),
    INT_FIELD(divide_index),
    INT_FIELD(divide_dir),
    STAGE_FIELD(defaultSpawnLine, Kind::Bools, Vocab::None, AWTableStage::kLines),
    STAGE_FIELD(foodSpawnLine, Kind::Bools, Vocab::None, AWTableStage::kLines),
    STAGE_FIELD(SpiralSpawnLine, Kind::Bools, Vocab::None, AWTableStage::kLines),
    STAGE_FIELD(DonutSpawnLine, Kind::Bools, Vocab::None, AWTableStage::kLines),
    STAGE_FIELD(TimeBombSpawnLine, Kind::Bools, Vocab::None, AWTableStage::kLines),
    STAGE_FIELD(MysterySpawnLine, Kind::Bools, Vocab::None, AWTableStage::kLines),
    STAGE_FIELD(ChameleonSpawnLine, Kind::Bools, Vocab::None, AWTableStage::kLines),
    STAGE_FIELD(KeySpawnLine, Kind::Bools, Vocab::None, AWTableStage::kLines),
    STAGE_FIELD(appearColor, Kind::Bools, Vocab::None, AWTableStage::kColors),
    STAGE_FIELD(scoreStar1, Kind::Int64, Vocab::None, 1),
    STAGE_FIELD(scoreStar2, Kind::Int64, Vocab::None, 1),
    STAGE_FIELD(scoreStar3, Kind::Int64, Vocab::None, 1),
    BOUNDED_FIELD(limit_Move, Kind::Int, 1, stagebounds::kMoves),
    BOUNDED_FIELD(moves, Kind::Ints, 3, stagebounds::kMoves),
    BOUNDED_FIELD(hardProbability, Kind::Ints, AWTableStage::kColors, stagebounds::kColorWeight),
    BOUNDED_FIELD(normalProbability, Kind::Ints, AWTableStage::kColors, stagebounds::kColorWeight),
    BOUNDED_FIELD(easyProbability, Kind::Ints, AWTableStage::kColors, stagebounds::kColorWeight),
    STAGE_FIELD(dropDirections, Kind::Ints, Vocab::None, AWTableStage::kCells),
    STAGE_FIELD(missionType, Kind::Name, Vocab::MissionType, 1),
    STAGE_FIELD(isOrderNMission, Kind::Bool, Vocab::None, 1),
    STAGE_FIELD(isOrderSMission, Kind::Bool, Vocab::None, 1),
    STAGE_FIELD(isWaferMission, Kind::Bool, Vocab::None, 1),
    STAGE_FIELD(isFoodMission, Kind::Bool, Vocab::None, 1),
    STAGE_FIELD(isBearMission, Kind::Bool, Vocab::None, 1),
    STAGE_FIELD(isIceCreamMission, Kind::Bool, Vocab::None, 1),
    STAGE_FIELD(isJamMission, Kind::Bool, Vocab::None, 1),
    STAGE_FIELD(isStoneMission, Kind::Bool, Vocab::None, 1),
    STAGE_FIELD(isGodFaceMission, Kind::Bool, Vocab::None, 1),
    STAGE_FIELD(missionInfo, Kind::Missions, Vocab::None, 0),
    STAGE_FIELD(hiddenInfo, Kind::Hiddens, Vocab::None, 0),
    INT_FIELD(food_MaxExist),
    INT_FIELD(food_Interval),
    INT_FIELD(food_SpawnCnt),
    INT_FIELD(Spiral_MinExist),
    INT_FIELD(Spiral_MaxExist),
    INT_FIELD(Spiral_Interval),
    INT_FIELD(Spiral_SpawnCnt),
    INT_FIELD(Donut_MinExist),
    INT_FIELD(Donut_MaxExist),
    INT_FIELD(Donut_Interval),
    INT_FIELD(Donut_SpawnCnt),
    INT_FIELD(TimeBomb_MinExist),
    INT_FIELD(TimeBomb_MaxExist),
    INT_FIELD(TimeBomb_Interval),
    INT_FIELD(TimeBomb_SpawnCnt),
    INT_FIELD(TimeBomb_FirstCount),
    INT_FIELD(Bear_MaxExist),
    INT_FIELD(Bear_Interval),
    INT_FIELD(IceCream_Interval),
    INT_FIELD(IceCreamCreator_Interval),
    STAGE_FIELD(Mystery_SettingType, Kind::Name, Vocab::Mystery, 1),
    INT_FIELD(Mystery_MinExist),
    INT_FIELD(Mystery_MaxExist),
    INT_FIELD(Mystery_Interval),
    INT_FIELD(Mystery_SpawnCnt),
    INT_FIELD(Chameleon_MinExist),
    INT_FIELD(Chameleon_MaxExist),
    INT_FIELD(Chameleon_Interval),
    INT_FIELD(Chameleon_SpawnCnt),
    INT_FIELD(Key_MinExist),
    INT_FIELD(Key_MaxExist),
    INT_FIELD(Key_Interval),
    INT_FIELD(Key_SpawnCnt),
    INT_FIELD(frogCount),
    STAGE_FIELD(S_Tree_SettingType, Kind::Name, Vocab::STree, 1),
    STAGE_FIELD(JewelTreeItem, Kind::Names, Vocab::Block, 4),
    STAGE_FIELD(JewelTreeItemColor, Kind::Names, Vocab::Color, 4),
};

#undef BOUNDED_FIELD
#undef INT_FIELD
#undef STAGE_FIELD

// Lets a table row carry its vocabulary as plain data, with this switch choosing the matching
// AWCommon lookup. Vocab::None has no names and gives 0.
int32_t lookUp(Vocab vocab, std::string_view name) {
    const AWCommon& common = *AWCommon::Instance();
    switch (vocab) {
        case Vocab::Panel:
            return static_cast<int32_t>(common.GetPanelType(name));
        case Vocab::Block:
            return static_cast<int32_t>(common.GetBlockType(name));
        case Vocab::Color:
            return static_cast<int32_t>(common.GetColorType(name));
        case Vocab::MissionType:
            return static_cast<int32_t>(common.GetMissionType(name));
        case Vocab::MissionKind:
            return static_cast<int32_t>(common.GetMissionKind(name));
        case Vocab::Mystery:
            return static_cast<int32_t>(common.GetMysterySettingType(name));
        case Vocab::STree:
            return static_cast<int32_t>(common.GetS_TreeSettingType(name));
        case Vocab::None:
            break;
    }
    return 0;
}

// A member of the wrong type is treated as absent; a name that the object
// holds twice counts once, first member first.
const Value* member(const Value& object, const char* key) {
    const auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

// IsInt rejects fractions, strings and numbers beyond 32 bits, so 2.5 and 3000000000 both give the
// fallback and are not cut down to fit.
int32_t intOr(const Value& object, const char* key, int32_t fallback) {
    const Value* v = member(object, key);
    return v != nullptr && v->IsInt() ? v->GetInt() : fallback;
}

// The values read outside their bounds: the first one named, the rest counted.
class Clamps {
public:
    // A null out still clamps but reports nothing. Otherwise the string must outlive this object,
    // because the destructor writes to it.
    explicit Clamps(std::string* out) : m_out(out) {}
    // How many values follow the first is known only once reading ends, so the message is
    // completed here. Three values out of bounds give the first one's text and then " (and 2
    // more)".
    ~Clamps() {
        if (m_out && m_more > 0) *m_out += " (and " + std::to_string(m_more) + " more)";
    }
    Clamps(const Clamps&) = delete;
    Clamps& operator=(const Clamps&) = delete;

    // Takes 64 bits so that the range is checked before the value is narrowed to 32.
    int32_t Take(const char* key, int64_t v, stagebounds::Range range) {
        if (range.Holds(v)) return static_cast<int32_t>(v);
        const int32_t kept = range.Clamp(v);
        // Empty text means that no value has been named yet, so the caller has to pass an empty
        // string to see the first one.
        if (m_out && m_out->empty())
            *m_out = std::string(key) + " " + std::to_string(v) + " is outside " + range.Text() +
                     "; read as " + std::to_string(kept);
        else
            ++m_more;
        return kept;
    }

private:
    std::string* m_out;
    int m_more = 0;
};

const Value* stringMember(const Value& object, const char* key) {
    const Value* v = member(object, key);
    return v != nullptr && v->IsString() ? v : nullptr;
}

// Goes by the stored length, so an embedded zero does not end the text. The view points into the
// JSON document and must not be kept beyond it.
std::string_view text(const Value& v) { return {v.GetString(), v.GetStringLength()}; }

// Array elements fill entries from 0 on; an element of the wrong type leaves
// its entry as it was.
template <typename T, typename Take>
void fillArray(const Value& array, T* out, int count, Take take) {
    // The shorter side decides: 50 elements for 81 places leave entries 50 to 80 at their
    // defaults, and elements past the count are ignored.
    const auto n = std::min<rapidjson::SizeType>(array.Size(), static_cast<rapidjson::SizeType>(count));
    for (rapidjson::SizeType i = 0; i < n; ++i)
        take(array[i], out[i]);
}

void readPanels(const Value& cells, AWTableStage& stage, Clamps& clamps) {
    const auto n = std::min<rapidjson::SizeType>(cells.Size(), AWTableStage::kCells);
    for (rapidjson::SizeType cell = 0; cell < n; ++cell) {
        // A cell's board index is its position in the array, so an unusable entry is skipped
        // without shifting the cells after it.
        if (!cells[cell].IsObject()) continue;
        const Value* layers = member(cells[cell], "listinfo");
        if (layers == nullptr || !layers->IsArray()) continue;
        for (const Value& layer : layers->GetArray()) {
            // A layer without a kind names nothing the board could build.
            const Value* type = layer.IsObject() ? stringMember(layer, "paneltype") : nullptr;
            if (type == nullptr) continue;
            auto* panel = new PanelData;
            panel->type = lookUp(Vocab::Panel, text(*type));
            // An absent defence is taken as 0 and then goes through the same bounds check as a
            // written one.
            panel->defence = clamps.Take("defence", intOr(layer, "defence", 0), stagebounds::kDefence);
            panel->value = intOr(layer, "value", 0);
            if (const Value* add = stringMember(layer, "addData")) panel->addData.assign(text(*add));
            // From here the record owns the layer, and its destructor deletes it.
            stage.panels[cell].Add(panel);
        }
    }
}

// A goal that is left out leaves no gap, so a goal's place in missionInfo can differ from its
// place in the file.
void readMissions(const Value& goals, AWTableStage& stage, Clamps& clamps) {
    for (const Value& goal : goals.GetArray()) {
        // A goal without its family or target is left out rather than read as
        // a colour goal nobody wrote.
        const Value* type = goal.IsObject() ? stringMember(goal, "type") : nullptr;
        const Value* kind = goal.IsObject() ? stringMember(goal, "kind") : nullptr;
        if (type == nullptr || kind == nullptr) continue;
        auto* info = new MissionInfo;
        info->type = lookUp(Vocab::MissionType, text(*type));
        info->kind = lookUp(Vocab::MissionKind, text(*kind));
        info->count = clamps.Take("count", intOr(goal, "count", 0), stagebounds::kGoalCount);
        stage.missionInfo.Add(info);
    }
}

// Any object becomes a stone, even an empty one. That one gets type 0, for which
// stoneshape::Offsets has no shape, so stoneshape::Laid will not lay it.
void readHiddens(const Value& stones, AWTableStage& stage) {
    for (const Value& stone : stones.GetArray()) {
        if (!stone.IsObject()) continue;
        auto* info = new HiddenInfo;
        info->type = intOr(stone, "type", 0);
        info->rot = intOr(stone, "rot", 0);
        info->x = intOr(stone, "x", 0);
        info->y = intOr(stone, "y", 0);
        stage.hiddenInfo.Add(info);
    }
}

// Reads one field; false when its key is absent or of the wrong type.
bool readField(const Field& field, const Value& v, AWTableStage& stage, Clamps& clamps) {
    // The address has no type, and the casts below trust the row's kind. A row whose kind does not
    // match its member would still compile and then write the wrong number of bytes or the wrong
    // type.
    void* at = field.at(stage);
    // Single values are finished in this switch. The array kinds leave it by the default case,
    // share one IsArray test and are handled in the second switch.
    switch (field.kind) {
        case Kind::Int:
            if (!v.IsInt()) return false;
            *static_cast<int32_t*>(at) = clamps.Take(field.key, v.GetInt(), field.range);
            return true;
        case Kind::Int64:
            // The member is 64 bits wide, but IsInt admits only 32-bit integers; a larger number
            // counts as the wrong type and leaves the default.
            if (!v.IsInt()) return false;
            *static_cast<int64_t*>(at) = clamps.Take(field.key, v.GetInt(), field.range);
            return true;
        case Kind::Bool:
            if (!v.IsBool()) return false;
            *static_cast<bool*>(at) = v.GetBool();
            return true;
        case Kind::Name:
            if (!v.IsString()) return false;
            *static_cast<int32_t*>(at) = lookUp(field.vocab, text(v));
            return true;
        default:
            break;
    }
    if (!v.IsArray()) return false;
    switch (field.kind) {
        case Kind::Ints:
            fillArray(v, static_cast<int32_t*>(at), field.count, [&](const Value& e, int32_t& out) {
                // An element of another type keeps its default: for hardProbability, [10, "x", 20]
                // leaves entry 1 at the constructor's 30.
                if (e.IsInt()) out = clamps.Take(field.key, e.GetInt(), field.range);
            });
            break;
        // Unlike the number and name arrays, an element of the wrong type overwrites its entry,
        // with false. On a new record that changes nothing, since these entries start out false.
        case Kind::Bools:
            // Only the literal true counts as true.
            fillArray(v, static_cast<bool*>(at), field.count,
                      [](const Value& e, bool& out) { out = e.IsTrue(); });
            break;
        case Kind::Names:
            fillArray(v, static_cast<int32_t*>(at), field.count, [&field](const Value& e, int32_t& out) {
                if (e.IsString()) out = lookUp(field.vocab, text(e));
            });
            break;
        case Kind::Panels:
            readPanels(v, stage, clamps);
            break;
        case Kind::Missions:
            readMissions(v, stage, clamps);
            break;
        case Kind::Hiddens:
            readHiddens(v, stage);
            break;
        default:
            break;
    }
    // An array counts as read even when it is empty or holds no usable element, so an empty moves
    // array does not trigger the fallback to limit_Move in ReadRoot.
    return true;
}

}  // namespace

std::span<const Field> AWTableStage::Fields() { return kFields; }

// These are the values a stage gets for keys its file leaves out, so changing one alters each
// stage file that relies on it. Take care with those that are not zero, such as divide_dir 1,
// TimeBomb_FirstCount 15 and the two ice cream intervals of 1.
AWTableStage::AWTableStage()
    : items{},
      colors{},
      divide_index(0),
      divide_dir(1),
      defaultSpawnLine{},
      foodSpawnLine{},
      SpiralSpawnLine{},
      DonutSpawnLine{},
      TimeBombSpawnLine{},
      MysterySpawnLine{},
      ChameleonSpawnLine{},
      KeySpawnLine{},
      appearColor{},
      scoreStar1(0),
      scoreStar2(0),
      scoreStar3(0),
      limit_Move(0),
      moves{},
      dropDirections{},
      missionType(0),
      isOrderNMission(false),
      isOrderSMission(false),
      isWaferMission(false),
      isFoodMission(false),
      isBearMission(false),
      isIceCreamMission(false),
      isJamMission(false),
      isStoneMission(false),
      isGodFaceMission(false),
      food_MaxExist(0),
      food_Interval(0),
      food_SpawnCnt(0),
      Spiral_MinExist(0),
      Spiral_MaxExist(0),
      Spiral_Interval(0),
      Spiral_SpawnCnt(0),
      Donut_MinExist(0),
      Donut_MaxExist(0),
      Donut_Interval(0),
      Donut_SpawnCnt(0),
      TimeBomb_MinExist(0),
      TimeBomb_MaxExist(0),
      TimeBomb_Interval(0),
      TimeBomb_SpawnCnt(0),
      TimeBomb_FirstCount(15),
      Bear_MaxExist(0),
      Bear_Interval(0),
      IceCream_Interval(1),
      IceCreamCreator_Interval(1),
      Mystery_SettingType(0),
      Mystery_MinExist(0),
      Mystery_MaxExist(0),
      Mystery_Interval(0),
      Mystery_SpawnCnt(0),
      Chameleon_MinExist(0),
      Chameleon_MaxExist(0),
      Chameleon_Interval(0),
      Chameleon_SpawnCnt(0),
      Key_MinExist(0),
      Key_MaxExist(0),
      Key_Interval(0),
      Key_SpawnCnt(0),
      frogCount(11),
      S_Tree_SettingType(0) {
    // Equal weights above 0 mean that, in a file without these keys, ColorsInPlay counts all
    // kColors colours.
    std::fill(std::begin(hardProbability), std::end(hardProbability), 30);
    std::fill(std::begin(normalProbability), std::end(normalProbability), 30);
    std::fill(std::begin(easyProbability), std::end(easyProbability), 30);
    std::fill(std::begin(JewelTreeItem), std::end(JewelTreeItem), 1);            // Line_X
    std::fill(std::begin(JewelTreeItemColor), std::end(JewelTreeItemColor), 7);  // Rnd
}

// The layers, goals and stones were allocated one by one by the readers above; pointers to them
// that callers still hold die with the record.
AWTableStage::~AWTableStage() {
    for (auto& cell : panels)
        for (PanelData* panel : cell)
            delete panel;
    for (MissionInfo* info : missionInfo)
        delete info;
    for (HiddenInfo* info : hiddenInfo)
        delete info;
}

bool AWTableStage::ParseDocument(std::string_view text, rapidjson::Document& doc, std::string* why) {
    std::string reason;
    if (!eng::json::parse(text, doc, reason, eng::json::Trailing::Ignored)) {
        if (why) *why = reason;
        return false;
    }
    // The readers depend on this test: rapidjson allows FindMember only on an object, and ReadRoot
    // starts with it on the root.
    if (doc.IsObject()) return true;
    if (why) *why = "the root value is not an object";
    return false;
}

// The pointer must lead to kColors entries. Weights of 30, 30 and otherwise 0 give 2, and a
// negative weight counts as not in play.
int AWTableStage::ColorsInPlay(const int32_t* weights) {
    return static_cast<int>(std::count_if(weights, weights + kColors, [](int32_t w) { return w > 0; }));
}

bool AWTableStage::Load(const std::string& path) {
    std::string text;
    // A missing plain file ends here without a log line; an empty scrambled one goes on and fails
    // in the parse.
    if (!AWTableManager::ReadText(path, text)) return false;
    std::string clamped;
    std::string why;
    if (!LoadFromText(text, &clamped, &why)) {
        // A missing file reads as no text, which the board build names itself.
        if (!text.empty()) eng::logError("stage: %s: %s", path.c_str(), why.c_str());
        return false;
    }
    // Clamped values are logged, but the record is still good to use, so the load succeeds.
    if (!clamped.empty()) eng::logError("stage: %s: %s", path.c_str(), clamped.c_str());
    return true;
}

// Works on text already in memory and logs nothing: the messages go to clamped and why, and either
// may be null. The JSON document lives only for this call, so the record must copy what it keeps.
bool AWTableStage::LoadFromText(std::string_view text, std::string* clamped, std::string* why) {
    rapidjson::Document doc;
    if (!ParseDocument(text, doc, why)) return false;
    ReadRoot(doc, clamped);
    return true;
}

// Expects a newly built record, as nothing is reset first. On a used one, absent keys would keep
// their old values, and layers, goals and stones would join those already there.
void AWTableStage::ReadRoot(const rapidjson::Value& root, std::string* clamped) {
    // Its destructor runs when this method returns, so the message is complete before the caller
    // looks at it.
    Clamps clamps(clamped);
    for (const Field& field : kFields) {
        const Value* v = member(root, field.key);
        // Absent and mistyped keys both end up as false here, and the two rules below treat them
        // alike.
        const bool read = v != nullptr && readField(field, *v, *this, clamps);
        // The table has already dealt with limit_Move at this point, so a file with only a
        // limit_Move that was kept as 25 gets 25 in all three entries.
        if (std::strcmp(field.key, "moves") == 0 && !read)
            std::fill(std::begin(moves), std::end(moves), limit_Move);
        // A 0 written in the file becomes 1, while an absent key keeps the default 0; only the
        // read flag tells the two apart.
        if (std::strcmp(field.key, "Bear_MaxExist") == 0 && read && Bear_MaxExist == 0) Bear_MaxExist = 1;
    }
}
