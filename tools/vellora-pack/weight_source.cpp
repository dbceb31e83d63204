/*
 * Ties each weight table's name to its row and column counts.
 */
#include "weight_source.h"

#include "tables/MysteryData.h"
#include "tables/S_TreeData.h"

namespace pack {

std::span<const WeightSource> WeightSources() {
    // Static because the returned span only points into this array.
    static const WeightSource sources[] = {
        {"S_TreeData", 5, S_TreeData::kColumns, {}},
        {"MysteryData", 10, MysteryData::kColumns, MysteryData::kBeltColumns},
    };
    return sources;
}

}  // namespace pack
