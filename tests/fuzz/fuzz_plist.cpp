// Any text as an XML property list: the reader stays within its nesting bound,
// and every value it hands back converts to every scalar kind.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "eng/platform/Plist.h"

namespace {

void walk(const eng::Value& value, int depth) {
    if (depth > 200) __builtin_trap();
    (void)value.asInt();
    (void)value.asFloat();
    (void)value.asBool();
    (void)value.asString();
    for (const eng::Value& child : value.asValueVector())
        walk(child, depth + 1);
    for (const auto& [key, child] : value.asValueMap())
        walk(child, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const eng::ValueMap map =
        eng::plist::parseDictionary(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const auto& [key, value] : map)
        walk(value, 1);
    return 0;
}
