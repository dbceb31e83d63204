// The stage and weight-file readers on arbitrary text, plain and scrambled.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "VelloraKeys.h"
#include "tables/AWCommon.h"
#include "tables/AWTableStage.h"
#include "tables/MysteryData.h"
#include "tables/S_TreeData.h"

namespace {

void readAll(std::string_view text) {
    AWTableStage stage;
    stage.LoadFromText(text);

    S_TreeData tree;
    if (tree.LoadFromText(text)) {
        tree.InitTotal();
        for (int row = -1; row <= tree.RowCount(); ++row) {
            tree.PickColumn(row, 0);
            tree.PickColumn(row, row * 7919);
            tree.DrawColumn(row, true);
        }
    }
    MysteryData mystery;
    if (mystery.LoadFromText(text)) {
        mystery.InitTotal();
        for (int row = -1; row <= mystery.RowCount(); ++row) {
            for (bool belt : {false, true}) {
                mystery.PickColumn(row, row * 104729, belt);
                mystery.DrawColumn(row, true, belt);
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = [] {
        AWCommon::Instance()->Start();
        return true;
    }();
    (void)started;
    readAll(std::string_view(reinterpret_cast<const char*>(data), size));
    readAll(AWDecode::Unscramble(vellora::kStageKey, data, size));
    return 0;
}
