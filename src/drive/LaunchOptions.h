#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The command line of the `vellora` executable.
struct LaunchOptions {
    enum class Profile { Phone, Tablet };

    bool headless = false;
    bool offscreen = false;         // real GL through SDL's offscreen driver
    std::string screenshot;         // PNG of the last frame
    bool fixedDt = false;           // the virtual clock in a window
    std::optional<int64_t> frames;  // run this many frames, then exit 0
    std::optional<uint32_t> seed;
    std::string saveDir;
    std::string assetsDir;
    std::string lang;
    Profile profile = Profile::Phone;
    bool trace = false;
    std::optional<int> stage;  // start this stage once the game has started
    std::string inputFile;     // a script of timed inputs (AWInputScript)
    bool dumpBoard = false;    // print the boards after the last frame
    bool dumpUi = false;       // print what a player could touch after the last frame
    bool help = false;

    // `--bot`: the automatic player plays stages headless (see AWBotRunner.h).
    bool bot = false;
    std::vector<int> botStages;
    // `--stages -`: a pool's worker, which reads its stage lists from stdin (AWBotPool.h).
    bool botStagesFromInput = false;
    uint32_t botSeeds = 1;  // attempts per stage, seeds 1..N
    int botJobs = 1;
    double botMaxSeconds = 900.0;  // game time of one attempt before it counts as a hang
    // Wall-clock time of one attempt before it counts as a hang: frames that take long, or
    // game time that stands still, end the attempt too.
    double botMaxWallSeconds = 60.0;
    // The first of the flags above given, so that one without --bot is refused.
    const char* botFlag = nullptr;
};

// One command-line flag. A flag without a value name is a switch; `apply`
// returns false for a value it refuses.
struct LaunchFlag {
    const char* name;
    const char* valueName;  // null for a switch
    const char* help;
    bool (*apply)(LaunchOptions& options, std::string_view value);
};

// Every flag, in the order the usage line lists them.
const std::vector<LaunchFlag>& launchFlags();

struct LaunchParse {
    bool ok = false;
    std::string error;  // what was wrong, for the line before the usage line
    LaunchOptions options;
};

// Accepts "--flag value" and "--flag=value". Unknown flags, missing values and
// values a flag refuses are errors.
LaunchParse parseLaunchOptions(int argc, const char* const* argv);

// "usage: vellora [--headless] [--frames N] ..."
std::string launchUsage(std::string_view program = "vellora");
// The usage line followed by one line per flag.
std::string launchHelp(std::string_view program = "vellora");

// The asset folder a run reads: --assets, or the build's own.
std::string launchAssetRoot(const LaunchOptions& options);
// Empty when `root` holds a built asset tree; otherwise one line that names the folder
// and says how to build it.
std::string checkAssetRoot(const std::string& root);
// Empty when `folder` is a folder this run can write its saves to (made when missing);
// otherwise one line that says what is wrong with it.
std::string checkSaveFolder(const std::string& folder);
// Empty when the device mapping knows the language of --lang; otherwise one line that
// says the game starts in English.
std::string checkDeviceLanguage(const LaunchOptions& options);
