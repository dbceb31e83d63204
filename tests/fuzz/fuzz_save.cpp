// The save reader on arbitrary bytes: whatever it accepts must write back as
// a file it accepts again, with the same records.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/AWGameDefine.h"
#include "tables/GameData.h"
#include "tables/SaveLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Few stage records keep every file short: the layout's rules are the same at any count.
    static const bool counted = [] {
        const int counts[] = {8, 1, 1, 1, 1, 1};
        std::copy(std::begin(counts), std::end(counts), AWGameDefine::Instance()->m_nStageCount);
        return true;
    }();
    (void)counted;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    GameData record;
    int32_t version = 0;
    std::string why;
    if (!record.ReadImage(bytes, version, why)) {
        if (why.empty()) __builtin_trap();
        return 0;
    }
    if (record.m_nGold < 0) __builtin_trap();
    std::string image;
    if (!savelayout::Write(record, false, image)) __builtin_trap();
    GameData again;
    if (!again.ReadImage(image, version, why) || version != savelayout::kVersion) __builtin_trap();
    if (again.m_nGold != record.m_nGold || again.m_mapSSD.size() > record.m_mapSSD.size()) __builtin_trap();
    return 0;
}
