/*
 * Turns the command line into LaunchOptions through one table of flags, which also yields the
 * usage line and the help text. parseLaunchOptions looks up each flag, settles where its value
 * comes from and calls its setter, which returns false for a bad value. Rules that join several
 * flags are checked after the loop, so they hold whatever order the flags come in. The check
 * functions at the end look at the folders and the language, and return an empty string when there
 * is nothing to report.
 */
#include "drive/LaunchOptions.h"

#include <charconv>
#include <filesystem>
#include <limits>
#include <utility>

#include <unistd.h>

#include "app/AWGameManager.h"
#include "drive/AWBotStages.h"
#include "eng/base/Log.h"
#include "eng/platform/Device.h"

namespace {

// Takes the whole text or nothing: "12x", an empty text or a number outside minimum to maximum
// returns false and leaves the target as it was.
template <class T>
bool parseNumber(std::string_view text, T minimum, T maximum, T& out) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc{} || ptr != end || value < minimum || value > maximum) return false;
    out = value;
    return true;
}

bool setFrames(LaunchOptions& o, std::string_view v) {
    int64_t n = 0;
    if (!parseNumber<int64_t>(v, 0, std::numeric_limits<int32_t>::max(), n)) return false;
    o.frames = n;
    return true;
}

bool setSeed(LaunchOptions& o, std::string_view v) {
    uint32_t n = 0;
    if (!parseNumber<uint32_t>(v, 0, std::numeric_limits<uint32_t>::max(), n)) return false;
    o.seed = n;
    return true;
}

bool setStage(LaunchOptions& o, std::string_view v) {
    int n = 0;
    // Only the range of an int is checked; no stage table is asked here.
    if (!parseNumber<int>(v, 1, std::numeric_limits<int>::max(), n)) return false;
    o.stage = n;
    return true;
}

bool setSaveDir(LaunchOptions& o, std::string_view v) {
    if (v.empty()) return false;
    o.saveDir = v;
    return true;
}

bool setAssetsDir(LaunchOptions& o, std::string_view v) {
    std::error_code ec;
    if (v.empty() || !std::filesystem::is_directory(std::filesystem::path(v), ec)) return false;
    // Absolute: the file layer resolves a name against the root and the texture cache resolves
    // the result again, which a relative root would prefix twice.
    const std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(v), ec);
    if (ec) return false;
    // With /work as the current folder, out/../assets becomes /work/out/../assets and then
    // /work/assets.
    o.assetsDir = absolute.lexically_normal().string();
    return true;
}

bool setLang(LaunchOptions& o, std::string_view v) {
    // Only a code that normalizes to nothing is refused. One the game has no texts for passes here
    // and is reported by checkDeviceLanguage.
    if (eng::Device::normalizeLanguageCode(v).empty()) return false;
    o.lang = v;
    return true;
}

bool setProfile(LaunchOptions& o, std::string_view v) {
    if (v == "phone") {
        o.profile = LaunchOptions::Profile::Phone;
    } else if (v == "tablet") {
        o.profile = LaunchOptions::Profile::Tablet;
    } else {
        return false;
    }
    return true;
}

bool setBotStages(LaunchOptions& o, std::string_view v) {
    // Both fields are set anew each time, so the last --stages wins: a list after "-" turns
    // reading from stdin off again, and a list before "-" is dropped.
    o.botStagesFromInput = v == "-";
    o.botStages.clear();
    if (!o.botStagesFromInput) {
        BotStageList list = ParseBotStages(v);
        if (!list.ok) return false;
        o.botStages = std::move(list.stages);
    }
    // Keeps the first bot flag given, which the parser names when --bot is missing: --jobs 2
    // --seeds 3 alone gives "--jobs needs --bot".
    o.botFlag = o.botFlag ? o.botFlag : "--stages";
    return true;
}

bool setBotSeeds(LaunchOptions& o, std::string_view v) {
    if (!parseNumber<uint32_t>(v, 1, 1000000, o.botSeeds)) return false;
    o.botFlag = o.botFlag ? o.botFlag : "--seeds";
    return true;
}

bool setBotJobs(LaunchOptions& o, std::string_view v) {
    if (!parseNumber<int>(v, 1, 256, o.botJobs)) return false;
    o.botFlag = o.botFlag ? o.botFlag : "--jobs";
    return true;
}

// Above 0 and at most a day: the frame count of an attempt stays far inside its range.
bool setSeconds(LaunchOptions& o, std::string_view v, double& out, const char* flag) {
    double seconds = 0;
    // The range test lets nan through, since nan compares false with both limits; !(seconds > 0)
    // refuses it along with 0.
    if (!parseNumber<double>(v, 0.0, 86400.0, seconds) || !(seconds > 0)) return false;
    out = seconds;
    o.botFlag = o.botFlag ? o.botFlag : flag;
    return true;
}

bool setBotMaxSeconds(LaunchOptions& o, std::string_view v) {
    return setSeconds(o, v, o.botMaxSeconds, "--max-seconds");
}

bool setBotMaxWallSeconds(LaunchOptions& o, std::string_view v) {
    return setSeconds(o, v, o.botMaxWallSeconds, "--max-wall-seconds");
}

}  // namespace

// Built on the first call and kept, so pointers to its entries stay good. The order of the entries
// is their order in the usage and the help, and a null value name marks a flag that takes no
// value. What a setter returns is its verdict: assigning true both turns a switch on and accepts
// it, while --screenshot and --input refuse an empty path.
const std::vector<LaunchFlag>& launchFlags() {
    // One line per flag.
    static const std::vector<LaunchFlag> flags = {
        {"--headless", nullptr, "no window; the virtual clock",
         [](LaunchOptions& o, std::string_view) { return o.headless = true; }},
        {"--offscreen", nullptr, "real GL into a frame buffer, no display needed",
         [](LaunchOptions& o, std::string_view) { return o.offscreen = true; }},
        {"--screenshot", "PATH", "write the last frame as a PNG",
         [](LaunchOptions& o, std::string_view v) { return !(o.screenshot = v).empty(); }},
        {"--fixed-dt", nullptr, "the virtual clock in a window",
         [](LaunchOptions& o, std::string_view) { return o.fixedDt = true; }},
        {"--frames", "N", "run N frames, then exit", setFrames},
        {"--seed", "N", "seed of the shared random generator", setSeed},
        {"--save-dir", "DIR", "folder of the save file", setSaveDir},
        {"--assets", "DIR", "asset root to read from", setAssetsDir},
        {"--lang", "CODE", "device language code (ko, de, fr, ...)", setLang},
        {"--profile", "phone|tablet", "screen size and density of the device", setProfile},
        {"--trace", nullptr, "print one line per notable event",
         [](LaunchOptions& o, std::string_view) { return o.trace = true; }},
        {"--stage", "N", "go straight to stage N once the game has started; --frames counts from there",
         setStage},
        {"--input", "FILE",
         "play the timed inputs of FILE (tap, swipe, drag, back), timed from the stage map's first frame "
         "(from play with --stage)",
         [](LaunchOptions& o, std::string_view v) { return !(o.inputFile = v).empty(); }},
        {"--dump-board", nullptr, "after the last frame, print every board of the stage in play",
         [](LaunchOptions& o, std::string_view) { return o.dumpBoard = true; }},
        {"--dump-ui", nullptr,
         "after the last frame, print the screen, the open popups and every control a "
         "player could touch",
         [](LaunchOptions& o, std::string_view) { return o.dumpUi = true; }},
        {"--bot", nullptr, "the automatic player plays the --stages headless, one line per attempt",
         [](LaunchOptions& o, std::string_view) { return o.bot = true; }},
        {"--stages", "LIST",
         "with --bot: stages to play, e.g. 1-30 or 1-3,7,10001; - reads them from stdin (a pool worker)",
         setBotStages},
        {"--seeds", "N", "with --bot: attempts per stage, with seeds 1..N (default 1)", setBotSeeds},
        {"--jobs", "N", "with --bot: worker processes (default 1)", setBotJobs},
        {"--max-seconds", "S", "with --bot: game time of an attempt before it counts as a hang (default 900)",
         setBotMaxSeconds},
        {"--max-wall-seconds", "S",
         "with --bot: wall-clock time of an attempt before it counts as a hang (default 60)",
         setBotMaxWallSeconds},
        {"--help", nullptr, "print this help",
         [](LaunchOptions& o, std::string_view) { return o.help = true; }},
    };
    return flags;
}

LaunchParse parseLaunchOptions(int argc, const char* const* argv) {
    LaunchParse result;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string_view value;
        bool inlineValue = false;
        // Cuts at the first '=' only, so --save-dir=a=b gives the value a=b. An argument without
        // leading dashes is left whole and fails the lookup.
        if (const size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inlineValue = true;
        }
        const LaunchFlag* flag = nullptr;
        for (const LaunchFlag& f : launchFlags()) {
            if (arg == f.name) flag = &f;
        }
        if (!flag) {
            // Uses argv[i] and not arg, so the message shows the argument as typed, with any
            // =value.
            result.error = "unknown option " + eng::printable(argv[i]);
            return result;
        }
        if (!flag->valueName) {
            // Asks inlineValue rather than whether the value is empty, so --trace= is refused too.
            if (inlineValue) {
                result.error = std::string(flag->name) + " takes no value";
                return result;
            }
        } else if (!inlineValue) {
            if (i + 1 >= argc) {
                result.error = std::string(flag->name) + " needs " + flag->valueName;
                return result;
            }
            // Takes the next argument whatever it looks like: --save-dir --trace names a folder
            // "--trace". Moving i on keeps the loop from reading the value as a flag.
            value = argv[++i];
        }
        if (!flag->apply(result.options, value)) {
            result.error = "bad value for " + std::string(flag->name) + ": \"" + eng::printable(value) + "\"";
            return result;
        }
    }
    const LaunchOptions& o = result.options;
    // A list that comes from stdin is still empty at this point, hence the last condition.
    if (o.bot && o.botStages.empty() && !o.botStagesFromInput) {
        result.error = "--bot needs --stages";
        return result;
    }
    // An explicit --jobs 1 passes, as it asks for one process anyway.
    if (o.botStagesFromInput && o.botJobs > 1) {
        result.error = "--stages - plays in one process: it takes no --jobs";
        return result;
    }
    if (!o.bot && o.botFlag) {
        result.error = std::string(o.botFlag) + " needs --bot";
        return result;
    }
    result.ok = true;
    return result;
}

std::string launchUsage(std::string_view program) {
    std::string line = "usage: " + std::string(program);
    for (const LaunchFlag& f : launchFlags()) {
        line += " [";
        line += f.name;
        if (f.valueName) {
            line += ' ';
            line += f.valueName;
        }
        line += ']';
    }
    return line;
}

std::string launchHelp(std::string_view program) {
    std::string text = launchUsage(program) + "\n";
    for (const LaunchFlag& f : launchFlags()) {
        std::string left = std::string("  ") + f.name + (f.valueName ? std::string(" ") + f.valueName : "");
        // Short entries are padded and long ones never cut: "  --seed N" has 10 characters and
        // gets 18 spaces, so the help texts line up.
        if (left.size() < 28) left.resize(28, ' ');
        text += left + " " + f.help + "\n";
    }
    return text;
}

std::string launchAssetRoot(const LaunchOptions& options) {
    return options.assetsDir.empty() ? std::string(VELLORA_DEFAULT_ASSET_ROOT) : options.assetsDir;
}

std::string checkAssetRoot(const std::string& root) {
    // One file of each builder: the content packer's tables and the asset generator's sheets.
    for (const char* marker : {"data/setting.aw", "pack/pack_sprite.plist"}) {
        std::error_code ec;
        // The error_code form answers false for a path it cannot look up instead of throwing, so a
        // wrong root ends in the message below. The first marker not found decides it.
        if (std::filesystem::is_regular_file(std::filesystem::path(root) / marker, ec)) continue;
        return "the asset folder " + root + " holds no built assets (" + marker +
               " is missing); build them with `make` (the `assets` target writes " +
               std::string(VELLORA_DEFAULT_ASSET_ROOT) + "), or name a built folder with --assets";
    }
    return {};
}

// Makes the folder and its missing parents as a side effect. An empty result means that it exists
// and can be written to.
std::string checkSaveFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    const std::string shown = eng::printable(folder);
    std::error_code ec;
    // Tested before create_directories, so that a plain file in the way gets a message of its own.
    if (fs::exists(folder, ec) && !fs::is_directory(folder, ec))
        return "the save folder " + shown + " is a file, not a folder; name another with --save-dir";
    fs::create_directories(folder, ec);
    // Judged by whether the folder is there, not by what create_directories returns, which is
    // false for a folder that already existed.
    if (!fs::is_directory(folder, ec))
        return "the save folder " + shown + " cannot be made" +
               (ec ? " (" + ec.message() + ")" : std::string()) + "; name another with --save-dir";
    // A folder can exist and still refuse new files: making one takes both write and search
    // permission.
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return "the save folder " + shown + " cannot be written to; name another with --save-dir";
    return {};
}

std::string checkDeviceLanguage(const LaunchOptions& options) {
    if (options.lang.empty()) return {};
    // The lookup uses the normalized code; the message shows both it and the text as given, so a
    // reader can see how the value was understood.
    const std::string code = eng::Device::normalizeLanguageCode(options.lang);
    if (AWGameManager::LanguageOfDeviceCode(code)) return {};
    return "--lang " + eng::printable(options.lang) + ": the game has no texts in \"" + code +
           "\" (it knows " + AWGameManager::DeviceLanguageCodes() + "); it starts in English";
}
