// The save reader on arbitrary bytes: whatever it accepts, or salvages from
// bytes it refuses, must write back as a file it accepts again, with every
// value inside its bounds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FewStages.h"
#include "tables/GameData.h"
#include "tables/SaveLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    UseFewStages();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    GameData record;
    int32_t version = 0;
    std::string why;
    if (!record.ReadImage(bytes, version, why)) {
        if (why.empty()) __builtin_trap();
        savelayout::Shape shape;
        if (!savelayout::Salvage(bytes, shape)) return 0;
        GameData salvaged;
        savelayout::Read(bytes, shape, salvaged);
        savelayout::ClampToBounds(salvaged);
        std::string image;
        if (!savelayout::Write(salvaged, false, image) || !savelayout::Check(image, shape, why))
            __builtin_trap();
        if (!savelayout::FirstOutOfBounds(salvaged).empty()) __builtin_trap();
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
