// Build steps: content/stages (.stage and .json) -> <out>/stage/<n>.stg and <n>_<i>.stg;
// content/Item/<table>.json -> <out>/stage/Item/<table>.data.
#include <set>

#include "PackUtil.h"
#include "Registry.h"
#include "VelloraKeys.h"
#include "stage_json.h"
#include "stage_source.h"
#include "tables/AWDecode.h"
#include "weight_source.h"

namespace {

bool writeScrambled(const pack::fs::path& target, const std::string& plain) {
    const std::vector<uint8_t> bytes = AWDecode::Scramble(vellora::kStageKey, plain);
    return pack::WriteFileIfChanged(
        target, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Writes one file per board, noting each target, then deletes the .stg files that were not among
// them.
void BuildStages(const pack::fs::path& contentDir, const pack::fs::path& outDir, pack::Diagnostics& diag) {
    pack::StartVocabulary();
    std::set<pack::fs::path> written;
    for (const auto& stage : pack::ReadStageSources(contentDir, diag)) {
        for (std::size_t i = 0; i < stage.boards.size(); ++i) {
            const pack::fs::path target = outDir / pack::StageAssetName(stage.number, static_cast<int>(i));
            // A board written as JSON is packed as it stands; a source board as its record.
            const auto& board = stage.boards[i];
            // An empty json marks a source board, and only then is record dereferenced.
            const std::string plain =
                board.json.empty() ? pack::StageToJson(*board.record, false) : board.json;
            if (!writeScrambled(target, plain)) diag.error(target, 0, "cannot write the file");
            // This path and the ones listed below are both normalised, so that the set compares
            // like with like: ./out/stage/1.stg is kept as out/stage/1.stg.
            written.insert(target.lexically_normal());
        }
    }
    // A stage that was removed or lost a board must not linger in the tree.
    if (diag.errors() > 0) return;
    // Reached only without errors: a source that failed to load could be missing from written, and
    // its last good file would then be deleted. The build steps share diag, so an error in the csv
    // step holds the clean-up back too.
    std::error_code ec;
    // The listing does not descend, so stage/Item is left alone.
    for (const auto& entry : pack::fs::directory_iterator(outDir / "stage", ec))
        if (entry.path().extension() == ".stg" && !written.count(entry.path().lexically_normal()))
            pack::fs::remove(entry.path(), ec);
}

// Goes by the list of tables, not by the folder: a listed table without its JSON file is an error,
// and an unlisted file is ignored.
void BuildWeights(const pack::fs::path& contentDir, const pack::fs::path& outDir, pack::Diagnostics& diag) {
    for (const pack::WeightSource& table : pack::WeightSources()) {
        const pack::fs::path source = contentDir / "Item" / (std::string(table.name) + ".json");
        const auto plain = pack::ReadFile(source);
        if (!plain) {
            diag.error(source, 0, "cannot read the file");
            continue;
        }
        const pack::fs::path target = outDir / "stage" / "Item" / (std::string(table.name) + ".data");
        if (!writeScrambled(target, *plain)) diag.error(target, 0, "cannot write the file");
    }
}

}  // namespace

VELLORA_PACK_BUILD_STEP("stages", BuildStages);
VELLORA_PACK_BUILD_STEP("weights", BuildWeights);
