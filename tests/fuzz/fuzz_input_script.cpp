// Any text as an input script: it is read or refused with a short, printable
// reason that names its line, and what it reads is in time order.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "drive/AWInputScript.h"
#include "eng/base/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AWInputScript script;
    if (!script.Parse(std::string_view(reinterpret_cast<const char*>(data), size))) {
        const std::string& why = script.Error();
        if (why.rfind("line ", 0) != 0 || why.size() > 200 || !script.Inputs().empty()) __builtin_trap();
        // Printable already: no control character, no byte of no character.
        if (eng::printable(why) != why) __builtin_trap();
        return 0;
    }
    double last = 0.0;
    for (const AWInputScript::stInput& input : script.Inputs()) {
        if (!(input.seconds >= last) || input.seconds > 86400.0) __builtin_trap();
        last = input.seconds;
    }
    return 0;
}
