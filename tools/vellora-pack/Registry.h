#pragma once
#include <filesystem>
#include <string>
#include <vector>

// vellora-pack's registries. Each subcommand, lint check and build step lives
// in its own file and registers itself with one of the macros below, so that
// adding one never edits another file.
namespace pack {

namespace fs = std::filesystem;

// Exit codes of every subcommand.
inline constexpr int kOk = 0;
inline constexpr int kContentError = 1;
inline constexpr int kUsageError = 2;

// Collects content errors, printed at once as "file:line: message" (or
// "file: message" when no line applies).
class Diagnostics {
public:
    void error(const std::string& file, int line, const std::string& message);
    void error(const fs::path& file, int line, const std::string& message) {
        error(file.string(), line, message);
    }
    int errors() const { return m_errors; }

private:
    int m_errors = 0;
};

using Args = std::vector<std::string>;
using CommandFn = int (*)(const Args& args);
// Checks the plain content under dir; reports through diag.
using LintFn = void (*)(const fs::path& contentDir, Diagnostics& diag);
// Writes its part of the asset tree; reports through diag.
using BuildFn = void (*)(const fs::path& contentDir, const fs::path& outDir, Diagnostics& diag);

struct Command {
    std::string name;
    std::string usage;
    CommandFn fn;
};
struct LintCheck {
    std::string name;
    LintFn fn;
};
struct BuildStep {
    std::string name;
    BuildFn fn;
};

bool RegisterCommand(const char* name, const char* usage, CommandFn fn);
bool RegisterLint(const char* name, LintFn fn);
bool RegisterBuildStep(const char* name, BuildFn fn);

// In name order, so that output and build order do not depend on link order.
std::vector<Command> Commands();
std::vector<LintCheck> LintChecks();
std::vector<BuildStep> BuildSteps();

// Prints "usage: vellora-pack <usage of name>" to stderr and answers kUsageError.
int UsageError(const std::string& name, const std::string& why);

}  // namespace pack

#define VELLORA_PACK_CONCAT_(a, b) a##b
#define VELLORA_PACK_CONCAT(a, b) VELLORA_PACK_CONCAT_(a, b)
#define VELLORA_PACK_COMMAND(name, usage, fn)                                \
    static const bool VELLORA_PACK_CONCAT(vellora_pack_command_, __LINE__) = \
        ::pack::RegisterCommand(name, usage, fn)
#define VELLORA_PACK_LINT(name, fn) \
    static const bool VELLORA_PACK_CONCAT(vellora_pack_lint_, __LINE__) = ::pack::RegisterLint(name, fn)
#define VELLORA_PACK_BUILD_STEP(name, fn) \
    static const bool VELLORA_PACK_CONCAT(vellora_pack_build_, __LINE__) = ::pack::RegisterBuildStep(name, fn)
