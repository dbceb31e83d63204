// lint DIR and build --content DIR --out DIR: run every registered check and step.
#include <cstdio>

#include "PackUtil.h"
#include "Registry.h"

namespace {

// The checks share one Diagnostics and the loop goes on after an error, so one run lists the
// errors of every check.
int RunLint(const pack::fs::path& contentDir) {
    pack::Diagnostics diag;
    for (const pack::LintCheck& check : pack::LintChecks())
        check.fn(contentDir, diag);
    if (diag.errors() > 0) {
        std::fprintf(stderr, "lint: %d error(s) in %s\n", diag.errors(), contentDir.string().c_str());
        return pack::kContentError;
    }
    return pack::kOk;
}

int Lint(const pack::Args& args) {
    if (args.size() != 1) return pack::UsageError("lint", "one content folder is needed");
    std::error_code ec;
    if (!pack::fs::is_directory(args[0], ec))
        return pack::UsageError("lint", "'" + args[0] + "' is not a folder");
    return RunLint(args[0]);
}

int Build(const pack::Args& input) {
    pack::Args args = input;
    std::optional<std::string> content;
    std::optional<std::string> out;
    // A flag without a value, a missing flag and a leftover argument all end in the same message.
    if (!pack::TakeOption(args, "--content", content) || !pack::TakeOption(args, "--out", out) || !content ||
        !out || !args.empty())
        return pack::UsageError("build", "--content and --out are needed");
    std::error_code ec;
    if (!pack::fs::is_directory(*content, ec))
        return pack::UsageError("build", "'" + *content + "' is not a folder");

    // Content errors end the build here, before any step has written to the out folder.
    if (const int lint = RunLint(*content); lint != pack::kOk) return lint;
    pack::Diagnostics diag;
    // Steps run in name order and go on after a failure; the shared diag lets a later step see
    // earlier errors, which the clean-up in BuildStages relies on.
    for (const pack::BuildStep& step : pack::BuildSteps())
        step.fn(*content, *out, diag);
    return diag.errors() > 0 ? pack::kContentError : pack::kOk;
}

}  // namespace

VELLORA_PACK_COMMAND("lint", "lint DIR", Lint);
VELLORA_PACK_COMMAND("build", "build --content DIR --out DIR", Build);
