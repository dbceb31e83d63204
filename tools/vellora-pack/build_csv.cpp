// Build step: content/data/<table>.csv -> <out>/data/<table>.aw.
#include "PackUtil.h"
#include "Registry.h"
#include "VelloraKeys.h"
#include "tables/AWDecode.h"

namespace {

// Packs each table on its own: a failed one is reported and skipped, and the error count in diag
// still makes the build fail.
void BuildCsv(const pack::fs::path& contentDir, const pack::fs::path& outDir, pack::Diagnostics& diag) {
    std::error_code ec;
    for (const auto& entry : pack::fs::directory_iterator(contentDir / "data", ec)) {
        // The match is exact, so a name ending in .CSV is passed over.
        if (entry.path().extension() != ".csv") continue;
        const auto plain = pack::ReadFile(entry.path());
        if (!plain) {
            diag.error(entry.path(), 0, "cannot read the file");
            continue;
        }
        const std::vector<uint8_t> bytes = AWDecode::Scramble(vellora::kCsvKey, *plain);
        const pack::fs::path target = outDir / "data" / (entry.path().stem().string() + ".aw");
        // The view borrows bytes, which lives until the write is done.
        if (!pack::WriteFileIfChanged(
                target, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())))
            diag.error(target, 0, "cannot write the file");
    }
}

}  // namespace

VELLORA_PACK_BUILD_STEP("csv", BuildCsv);
