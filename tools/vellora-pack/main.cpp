/*
 * Finds the command whose name equals the first argument and passes it the arguments after that;
 * its result becomes the exit code. Help prints the command list and succeeds, while a missing or
 * unknown command prints it and returns the usage error.
 */
#include <cstdio>
#include <string>

#include "Registry.h"

namespace {

void PrintUsage() {
    std::fprintf(stderr, "usage: vellora-pack <command> [arguments]\ncommands:\n");
    for (const pack::Command& command : pack::Commands())
        std::fprintf(stderr, "  %s\n", command.usage.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        PrintUsage();
        return pack::kUsageError;
    }
    const std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        PrintUsage();
        return pack::kOk;
    }
    for (const pack::Command& command : pack::Commands()) {
        if (command.name == name) return command.fn(pack::Args(argv + 2, argv + argc));
    }
    std::fprintf(stderr, "vellora-pack: unknown command '%s'\n", name.c_str());
    PrintUsage();
    return pack::kUsageError;
}
