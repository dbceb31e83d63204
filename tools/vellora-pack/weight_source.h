#pragma once
#include <filesystem>
#include <span>

#include "Registry.h"

// The two weight tables as we write them: content/Item/<name>.json, the
// game's own JSON ({"List_Prob": [[...], ...]}), one row per setting type.
namespace pack {

struct WeightSource {
    const char* name;           // "S_TreeData"
    int rows;                   // setting types
    int columns;                // weights per row
    std::span<const int> belt;  // columns that must weigh something on a belt; empty when none
};

std::span<const WeightSource> WeightSources();

}  // namespace pack
