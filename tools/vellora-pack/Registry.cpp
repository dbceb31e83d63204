/*
 * Keeps the commands, lint checks and build steps that register themselves at start-up, and hands
 * them out sorted. The Register functions append to three static lists, and the public getters
 * return sorted copies of them. UsageError searches the command list itself to find the usage text
 * of a name. Diagnostics stands apart from the lists: it prints each error as it arrives and
 * counts it.
 */
#include "Registry.h"

#include <algorithm>
#include <cstdio>

namespace pack {

namespace {

// Function-local statics: registration runs during static initialisation,
// in whatever order the files were linked.
std::vector<Command>& CommandList() {
    static std::vector<Command> list;
    return list;
}
std::vector<LintCheck>& LintList() {
    static std::vector<LintCheck> list;
    return list;
}
std::vector<BuildStep>& BuildList() {
    static std::vector<BuildStep> list;
    return list;
}

template <typename T>
std::vector<T> Sorted(std::vector<T> list) {
    // Plain character order: "csv" comes before "stages", and that before "weights".
    std::sort(list.begin(), list.end(), [](const T& a, const T& b) { return a.name < b.name; });
    return list;
}

}  // namespace

void Diagnostics::error(const std::string& file, int line, const std::string& message) {
    ++m_errors;
    if (line > 0)
        std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), line, message.c_str());
    else
        std::fprintf(stderr, "%s: %s\n", file.c_str(), message.c_str());
}

// The result carries no news; it gives the macro's static bool a value, and initialising that bool
// is what makes the call run.
bool RegisterCommand(const char* name, const char* usage, CommandFn fn) {
    CommandList().push_back({name, usage, fn});
    return true;
}

bool RegisterLint(const char* name, LintFn fn) {
    LintList().push_back({name, fn});
    return true;
}

bool RegisterBuildStep(const char* name, BuildFn fn) {
    BuildList().push_back({name, fn});
    return true;
}

std::vector<Command> Commands() { return Sorted(CommandList()); }
std::vector<LintCheck> LintChecks() { return Sorted(LintList()); }
std::vector<BuildStep> BuildSteps() { return Sorted(BuildList()); }

// An empty why prints the usage line alone, and an unregistered name prints no usage line.
int UsageError(const std::string& name, const std::string& why) {
    if (!why.empty()) std::fprintf(stderr, "vellora-pack %s: %s\n", name.c_str(), why.c_str());
    for (const Command& command : CommandList())
        if (command.name == name) std::fprintf(stderr, "usage: vellora-pack %s\n", command.usage.c_str());
    return kUsageError;
}

}  // namespace pack
