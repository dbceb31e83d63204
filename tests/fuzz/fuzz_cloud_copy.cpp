// Any bytes as a downloaded cloud copy: what the check accepts reads into a
// record with every value inside its bounds and writes back as a file the
// check accepts again; what it refuses it names.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FewStages.h"
#include "tables/GameData.h"
#include "tables/SaveLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    UseFewStages();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    savelayout::Shape shape;
    std::string why;
    if (!savelayout::CheckCopy(bytes, shape, why)) {
        if (why.empty()) __builtin_trap();
        return 0;
    }
    if (shape.version < savelayout::kOldestVersion || shape.version > savelayout::kVersion) __builtin_trap();
    GameData record;
    int32_t version = 0;
    if (!record.ReadImage(bytes, version, why)) __builtin_trap();
    if (!savelayout::FirstOutOfBounds(record).empty()) __builtin_trap();
    std::string image;
    if (!savelayout::Write(record, false, image)) __builtin_trap();
    if (!savelayout::CheckCopy(image, shape, why)) __builtin_trap();
    return 0;
}
