/*
 * Turns a stage record into JSON text, and the bytes of a stage file into plain text. StageToJson
 * goes through the record's field table in order; writeValue uses each field's kind to read its
 * untyped memory, and hands lists to writeElement one element at a time. The compact and the
 * indented form share these writers, so they differ only in spacing. Names come from the
 * vocabulary, so StartVocabulary has to run before a record is written.
 */
#include "stage_json.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "VelloraKeys.h"
#include "tables/AWCommon.h"
#include "tables/AWTableStage.h"

namespace pack {

namespace {

using Kind = AWTableStage::Kind;
using Vocab = AWTableStage::Vocab;
using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// Null means the value has no name in its vocabulary, or the field has none at all; writeName
// takes that as the sign to write the number, so an unknown value is kept rather than lost.
const char* nameOf(Vocab vocab, int32_t value) {
    switch (vocab) {
        case Vocab::Panel:
            return VocabName(PanelTypeNames(), static_cast<PanelType>(value));
        case Vocab::Block:
            return VocabName(BlockTypeNames(), static_cast<BlockType>(value));
        case Vocab::Color:
            return VocabName(ColorTypeNames(), static_cast<ColorType>(value));
        case Vocab::MissionType:
            return VocabName(MissionTypeNames(), static_cast<MissionType>(value));
        case Vocab::MissionKind:
            return VocabName(MissionKindNames(), static_cast<MissionKind>(value));
        case Vocab::Mystery:
            return VocabName(MysterySettingTypeNames(), static_cast<MysterySettingType>(value));
        case Vocab::STree:
            return VocabName(S_TreeSettingTypeNames(), static_cast<S_TreeSettingType>(value));
        case Vocab::None:
            break;
    }
    return nullptr;
}

void writeName(Writer& w, Vocab vocab, int32_t value) {
    if (const char* name = nameOf(vocab, value))
        w.String(name);
    else
        w.Int(value);
}

void writeInt(Writer& w, const char* key, int32_t value) {
    w.Key(key);
    w.Int(value);
}

bool isList(Kind kind) { return kind == Kind::Panels || kind == Kind::Missions || kind == Kind::Hiddens; }

// The panel list has one element for each cell, even a cell without layers, because an element's
// position is what tells its cell. Kinds that are not lists give 0.
std::size_t listSize(Kind kind, const AWTableStage& stage) {
    switch (kind) {
        case Kind::Panels:
            return AWTableStage::kCells;
        case Kind::Missions:
            return stage.missionInfo.size();
        case Kind::Hiddens:
            return stage.hiddenInfo.size();
        default:
            return 0;
    }
}

// One element of a list field: a cell's layers, a goal or a hidden stone.
void writeElement(Writer& w, Kind kind, const AWTableStage& stage, std::size_t i) {
    w.StartObject();
    if (kind == Kind::Panels) {
        w.Key("listinfo");
        w.StartArray();
        for (const PanelData* panel : stage.panels[i]) {
            w.StartObject();
            w.Key("paneltype");
            writeName(w, Vocab::Panel, panel->type);
            writeInt(w, "defence", panel->defence);
            writeInt(w, "value", panel->value);
            // The only key left out when it has nothing to say; the others are written even when
            // they are 0.
            if (!panel->addData.empty()) {
                w.Key("addData");
                w.String(panel->addData.c_str());
            }
            w.EndObject();
        }
        w.EndArray();
    } else if (kind == Kind::Missions) {
        const MissionInfo* goal = stage.missionInfo[i];
        w.Key("type");
        writeName(w, Vocab::MissionType, goal->type);
        w.Key("kind");
        writeName(w, Vocab::MissionKind, goal->kind);
        writeInt(w, "count", goal->count);
    } else {
        const HiddenInfo* stone = stage.hiddenInfo[i];
        writeInt(w, "type", stone->type);
        writeInt(w, "rot", stone->rot);
        writeInt(w, "x", stone->x);
        writeInt(w, "y", stone->y);
    }
    w.EndObject();
}

void writeValue(Writer& w, const AWTableStage::Field& field, AWTableStage& stage) {
    // The pointer has no type, so each cast below must match field.kind.
    void* at = field.at(stage);
    switch (field.kind) {
        case Kind::Int:
            w.Int(*static_cast<int32_t*>(at));
            return;
        case Kind::Int64:
            w.Int64(*static_cast<int64_t*>(at));
            return;
        case Kind::Bool:
            w.Bool(*static_cast<bool*>(at));
            return;
        case Kind::Name:
            writeName(w, field.vocab, *static_cast<int32_t*>(at));
            return;
        default:
            break;
    }
    w.StartArray();
    // Only one of the two loops writes anything: a list kind matches none of these three tests,
    // and an array kind has a listSize of 0.
    for (int i = 0; i < field.count; ++i) {
        if (field.kind == Kind::Ints) w.Int(static_cast<int32_t*>(at)[i]);
        if (field.kind == Kind::Bools) w.Bool(static_cast<bool*>(at)[i]);
        if (field.kind == Kind::Names) writeName(w, field.vocab, static_cast<int32_t*>(at)[i]);
    }
    for (std::size_t i = 0; i < listSize(field.kind, stage); ++i)
        writeElement(w, field.kind, stage, i);
    w.EndArray();
}

// Compact JSON of what write puts out.
template <typename Fn>
std::string compact(Fn write) {
    // Each call has its own buffer and writer, so the result is one complete JSON value. The
    // indented form relies on this when it joins such pieces with its own commas.
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    write(w);
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace

void StartVocabulary() {
    AWCommon* common = AWCommon::Instance();
    // An empty panel dictionary stands for a vocabulary not yet started, which makes repeated
    // calls harmless.
    if (common->m_dicPanelType.empty()) common->Start();
}

// Takes the record as non-const because field.at hands out writable pointers; nothing here changes
// it. The lint compares two compact results as text, so the output must depend on the record
// alone.
std::string StageToJson(AWTableStage& stage, bool pretty) {
    const auto fields = AWTableStage::Fields();
    if (!pretty) {
        return compact([&](Writer& w) {
                   w.StartObject();
                   for (const AWTableStage::Field& field : fields) {
                       w.Key(field.key);
                       writeValue(w, field, stage);
                   }
                   w.EndObject();
               }) +
               "\n";
    }
    // One key per line, and a list of objects one element per line.
    std::string out = "{\n";
    for (std::size_t f = 0; f < fields.size(); ++f) {
        const AWTableStage::Field& field = fields[f];
        out += "  \"" + std::string(field.key) + "\": ";
        // An empty list also gives 0 and so goes through writeValue, which writes it as [].
        const std::size_t n = isList(field.kind) ? listSize(field.kind, stage) : 0;
        if (n > 0) {
            out += "[\n";
            for (std::size_t i = 0; i < n; ++i) {
                out += "    " + compact([&](Writer& w) { writeElement(w, field.kind, stage, i); });
                // A comma follows every element but the last, as JSON allows none at the end: with
                // three elements, 0 and 1 get one and 2 does not.
                out += i + 1 < n ? ",\n" : "\n";
            }
            out += "  ]";
        } else {
            out += compact([&](Writer& w) { writeValue(w, field, stage); });
        }
        out += f + 1 < fields.size() ? ",\n" : "\n";
    }
    return out + "}\n";
}

std::string StageText(const std::string& path, const std::string& bytes) {
    // Only the ending of the path decides, in lower case. The length is tested first because
    // size() - 4 would wrap round for a shorter path.
    if (path.size() >= 4 && path.compare(path.size() - 4, 4, ".stg") == 0)
        return AWDecode::Unscramble(vellora::kStageKey, reinterpret_cast<const uint8_t*>(bytes.data()),
                                    bytes.size());
    return bytes;
}

}  // namespace pack
