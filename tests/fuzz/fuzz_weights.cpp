// Any text as one of the stage folder's two weight tables: every row can be
// drawn from, whatever its weights, without leaving the table.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tables/MysteryData.h"
#include "tables/S_TreeData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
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
    return 0;
}
