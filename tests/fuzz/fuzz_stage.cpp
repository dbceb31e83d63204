// Any text as a stage file, plain and scrambled: the reader keeps every value
// within its bounds, and the belt settings of its layers read or are refused
// with a reason.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "VelloraKeys.h"
#include "tables/AWBeltLayout.h"
#include "tables/AWCommon.h"
#include "tables/AWTableStage.h"

namespace {

void read(std::string_view text) {
    AWTableStage stage;
    if (!stage.LoadFromText(text)) return;
    for (const AWTableStage::Field& field : AWTableStage::Fields()) {
        if (field.kind != AWTableStage::Kind::Int && field.kind != AWTableStage::Kind::Ints) continue;
        const auto* values = static_cast<const int32_t*>(field.at(stage));
        for (int i = 0; i < field.count; ++i)
            if (!field.range.Holds(values[i])) __builtin_trap();
    }
    for (const MissionInfo* goal : stage.missionInfo)
        if (!stagebounds::kGoalCount.Holds(goal->count)) __builtin_trap();
    for (const auto& cell : stage.panels)
        for (const PanelData* panel : cell) {
            if (panel->type != static_cast<int32_t>(PanelType::ConveyerBelt)) continue;
            AWBeltSetting belt;
            std::string why;
            if (!AWParseBeltSetting(panel->addData, belt, &why) && why.empty()) __builtin_trap();
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = [] {
        AWCommon::Instance()->Start();
        return true;
    }();
    (void)started;
    read(std::string_view(reinterpret_cast<const char*>(data), size));
    read(AWDecode::Unscramble(vellora::kStageKey, data, size));
    return 0;
}
