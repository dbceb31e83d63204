// Any text as sim.conf: every key keeps a value its rule allows (its default
// or one the text gave), and every refused line is one problem naming it.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "sdk/sim/SimSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const sdk::sim::Settings settings = sdk::sim::Settings::Parse(text, sdk::sim::SimKeys(), "sim.conf");
    for (const sdk::sim::KeyRule& rule : sdk::sim::SimKeys()) {
        const std::string value = settings.Text(rule.name);
        if (!settings.IsSet(rule.name) && value != rule.fallback) __builtin_trap();
        switch (rule.kind) {
            case sdk::sim::KeyRule::Kind::Number: {
                const double n = settings.Number(rule.name);
                if (!std::isfinite(n) || (settings.IsSet(rule.name) && (n < rule.min || n > rule.max)))
                    __builtin_trap();
                break;
            }
            case sdk::sim::KeyRule::Kind::Flag:
                if (value != "0" && value != "1") __builtin_trap();
                break;
            case sdk::sim::KeyRule::Kind::Choice:
                if (settings.IsSet(rule.name) && value.find('|') != std::string::npos) __builtin_trap();
                break;
        }
    }
    for (const std::string& problem : settings.Problems())
        if (problem.rfind("sim.conf:", 0) != 0) __builtin_trap();
    return 0;
}
