#include <csignal>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "app/AWApplication.h"
#include "base/Trace.h"
#include "board/AWBoardManager.h"
#include "drive/AWBoardDump.h"
#include "drive/AWBotRunner.h"
#include "drive/AWInputScript.h"
#include "drive/AWStageLaunch.h"
#include "drive/AWUIDump.h"
#include "drive/LaunchOptions.h"
#include "eng/audio/AudioEngine.h"
#include "eng/audio/NullAudioBackend.h"
#include "eng/backend/sdl/SdlRun.h"
#include "eng/base/Log.h"
#include "eng/base/Random.h"
#include "eng/core/Engine.h"
#include "eng/particles/ParticleRandom.h"
#include "eng/platform/Device.h"
#include "eng/platform/FileUtils.h"
#include "sdk/activity/Activity.h"
#include "sdk/base/CallLog.h"
#include "services/RandomSeed.h"

namespace {

// A run without a display, or offscreen without --frames, lasts this many frames.
constexpr int64_t kFallbackFrames = 180;

volatile std::sig_atomic_t g_stopRequested = 0;

void onStopSignal(int) { g_stopRequested = 1; }

struct DeviceProfile {
    float width;
    float height;
    int dpi;
};

DeviceProfile profileFor(LaunchOptions::Profile profile) {
    // A 4.6-inch phone and a 9.7-inch tablet: one on each side of the 7-inch line.
    return profile == LaunchOptions::Profile::Tablet ? DeviceProfile{1536.f, 2048.f, 264}
                                                     : DeviceProfile{720.f, 1280.f, 320};
}

void configurePlatform(const LaunchOptions& options) {
    eng::FileUtils& files = eng::FileUtils::instance();
    files.setSearchPaths({launchAssetRoot(options)});
    if (!options.saveDir.empty()) files.setWritablePath(options.saveDir);
    if (!options.lang.empty()) eng::Device::instance().setLanguageOverride(options.lang);
    if (options.seed) {
        eng::seedSharedRandom(*options.seed);
        eng::seedParticleRandom(*options.seed);
        Effect_Seed(*options.seed);
    }
    const DeviceProfile device = profileFor(options.profile);
    eng::Device::instance().setDPI(device.dpi);
    eng::Engine::instance().getView().setFrameSize(device.width, device.height);
    // Nobody reads the silent backend's call log outside tests, and it grows with every sound.
    if (eng::NullAudioBackend* silent = eng::AudioEngine::instance().nullBackend()) silent->setLogging(false);
    // Nor the simulators' short call logs; their files under sim/ are written all the same.
    sdk::CallLog::setRecording(false);
    // The activity's side on the desktop; it reads sim.conf from the save folder set above.
    sdk::activity::install();
}

}  // namespace

int main(int argc, char** argv) {
    const LaunchParse parsed = parseLaunchOptions(argc, argv);
    if (!parsed.ok) {
        std::fprintf(stderr, "vellora: %s\n%s\n", eng::printable(parsed.error).c_str(),
                     launchUsage().c_str());
        return 2;
    }
    const LaunchOptions& options = parsed.options;
    if (options.help) {
        std::fputs(launchHelp().c_str(), stdout);
        return 0;
    }
    vellora::setTraceEnabled(options.trace);
    // Without its assets the game would run with hundreds of missing files; say why once.
    if (const std::string missing = checkAssetRoot(launchAssetRoot(options)); !missing.empty()) {
        std::fprintf(stderr, "vellora: %s\n", eng::printable(missing).c_str());
        return 2;
    }
    // A bot without --save-dir plays in a folder of its own.
    const std::string saveFolder = options.saveDir.empty() && !options.bot
                                       ? eng::FileUtils::instance().getWritablePath()
                                       : options.saveDir;
    if (const std::string bad = saveFolder.empty() ? "" : checkSaveFolder(saveFolder); !bad.empty()) {
        std::fprintf(stderr, "vellora: %s\n", bad.c_str());
        return 2;
    }
    if (const std::string unknown = checkDeviceLanguage(options); !unknown.empty())
        std::fprintf(stderr, "vellora: %s\n", unknown.c_str());
    if (options.bot) {
        std::signal(SIGINT, onStopSignal);
        std::signal(SIGTERM, onStopSignal);
        return AWRunBot(options, configurePlatform, [] { return g_stopRequested != 0; });
    }
    std::optional<AWInputScript> script;
    if (!options.inputFile.empty()) {
        // Played from the stage map, or from play when the run goes straight into a stage.
        script.emplace(options.stage ? AWInputScript::Start::Play : AWInputScript::Start::Map);
        if (!script->Load(options.inputFile)) {
            std::fprintf(stderr, "vellora: --input %s\n", eng::printable(script->Error()).c_str());
            return 2;
        }
    }

    configurePlatform(options);
    eng::Engine& engine = eng::Engine::instance();
    engine.setClock(eng::Engine::Clock::Virtual);

    std::optional<int64_t> frames = options.frames;
    // Real GL offscreen, or in a window when a display exists.
    const bool withGl = !options.headless && (options.offscreen || eng::sdl::displayAvailable());
    if (!options.screenshot.empty() && !withGl) {
        std::fprintf(stderr, "vellora: --screenshot needs --offscreen or a display\n%s\n",
                     launchUsage().c_str());
        return 2;
    }
    if ((!options.headless && !withGl) || (options.offscreen && !frames)) {
        if (!frames) frames = kFallbackFrames;
        if (!withGl && eng::sdl::windowBackend())
            std::fprintf(
                stderr,
                "vellora: no display; running headless for %lld frames (--offscreen draws without one)\n",
                static_cast<long long>(*frames));
        else if (!withGl)
            std::fprintf(stderr, "vellora: this build has no window; running headless for %lld frames\n",
                         static_cast<long long>(*frames));
    }

    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);

    // With --stage the frame budget counts the stage's frames.
    std::optional<AWStageLaunch> stageLaunch;
    if (options.stage) stageLaunch.emplace(*options.stage);
    auto goOn = [&](int64_t frame) {
        return stageLaunch ? stageLaunch->BeforeFrame(frames) : (!frames || frame < *frames);
    };

    AWApplication* app = AWApplication_CreateHook(nullptr);
    bool launched = true;
    int status = 0;
    if (withGl) {
        eng::sdl::RunConfig run;
        run.offscreen = options.offscreen;
        run.frames = stageLaunch ? std::nullopt : frames;
        run.screenshotPath = options.screenshot;
        run.fixedDt = options.fixedDt;
        run.stopRequested = [&] { return g_stopRequested != 0 || (stageLaunch && !goOn(0)); };
        if (script) run.beforeFrame = [&] { script->BeforeFrame(engine.getTotalVirtualTime()); };
        // The launch handler makes the window before the scene's first texture.
        status = eng::sdl::run(run, [&] {
            if (app->launch()) return;
            launched = false;
            engine.end();
        });
    } else {
        launched = app->launch();
        for (int64_t frame = 0; launched && goOn(frame) && !engine.isEnded(); ++frame) {
            if (g_stopRequested) {
                VELLORA_TRACE("stop requested");
                engine.end();
                break;
            }
            if (script) script->BeforeFrame(engine.getTotalVirtualTime());
            engine.tick();
        }
    }
    if (!launched) {
        std::fprintf(stderr, "vellora: the game did not start\n");
        if (status == 0) status = 1;
    }

    if (stageLaunch && !stageLaunch->Error().empty()) {
        std::fprintf(stderr, "vellora: %s\n", eng::printable(stageLaunch->Error()).c_str());
        status = 1;
    }
    if (options.dumpUi) std::fputs(AWDumpUI().c_str(), stdout);
    if (options.dumpBoard && AWBoardManager::Instance())
        std::fputs(AWDumpBoards(*AWBoardManager::Instance()).c_str(), stdout);
    std::fprintf(stderr, "vellora: %llu frames, virtual time %.6f s\n",
                 static_cast<unsigned long long>(engine.getFrameCount()), engine.getTotalVirtualTime());
    engine.end();
    VELLORA_TRACE("engine ended");
    eng::Engine::destroyInstance();
    AWApplication_DestroyHook();
    return status;
}
