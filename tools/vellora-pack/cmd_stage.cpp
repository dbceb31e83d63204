// stage FILE: a stage file as the game loads it, printed as JSON.
#include <cstdio>

#include <rapidjson/document.h>

#include "PackUtil.h"
#include "Registry.h"
#include "stage_json.h"
#include "tables/AWTableStage.h"

namespace {

// Checks the text with ParseDocument first, for the reason it gives in why; doc is not used again,
// and LoadFromText starts from the same text.
int Stage(const pack::Args& args) {
    if (args.size() != 1) return pack::UsageError("stage", "one FILE is needed");
    const std::string& path = args[0];
    pack::Diagnostics diag;
    const auto bytes = pack::ReadFile(path);
    if (!bytes) {
        diag.error(path, 0, "cannot read the file");
        return pack::kContentError;
    }
    const std::string text = pack::StageText(path, *bytes);
    rapidjson::Document doc;
    std::string why;
    if (!AWTableStage::ParseDocument(text, doc, &why)) {
        // The size is that of the text StageText returned, which need not be the size of the file.
        diag.error(path, 0, why + " (the text is " + std::to_string(text.size()) + " bytes)");
        return pack::kContentError;
    }
    pack::StartVocabulary();
    AWTableStage stage;
    stage.LoadFromText(text);
    const std::string json = pack::StageToJson(stage, true);
    // Printed only after the load, so a parse error leaves stdout empty.
    std::fwrite(json.data(), 1, json.size(), stdout);
    return pack::kOk;
}

}  // namespace

VELLORA_PACK_COMMAND("stage", "stage FILE(.stg|.json)", Stage);
