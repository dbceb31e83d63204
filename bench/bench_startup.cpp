// Start-up to the first frame in which the stage map is the shown screen, a
// fresh save folder each time, so every run writes the fresh save file as a
// first start does.
// - "cold": a new process of the game, as a player starts it and as
//   scripts/measure-startup.sh times it: from the spawn to its `ui-state 2`
//   trace line. Exec, loading the libraries and faulting in their pages are
//   part of it, and no start inside this process has them.
// - "uncached": the launch handler and the frames in this process, every
//   cache a new process starts without emptied first (textures, sprite
//   frames, programs, font faces, fonts, glyph images): the game's own work
//   of a new start. The virtual clock runs the logo's 0.1 s and 0.7 s steps
//   and the fade as the game would; the figure is the wall time of the work,
//   not the simulated 1.3 s.
// - "warm": the same, keeping what the run before left in those caches.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "app/AWApplication.h"
#include "eng/core/Engine.h"
#include "eng/platform/TempDir.h"
#include "eng/render/GraphicsReset.h"
#include "eng/testkit/Harness.h"
#include "eng/text/Font.h"
#include "eng/text/FontFace.h"
#include "eng/text/GlyphAtlas.h"
#include "ui/AWUISystem.h"

extern char** environ;

namespace {

eng::testkit::Harness::Options Options() {
    eng::testkit::Harness::Options options;
    options.assetRoot = VELLORA_DEFAULT_ASSET_ROOT;
    return options;
}

// What a new process has not made yet; the game before is gone, so nothing uses any of it.
void ForgetWhatANewProcessLacks() {
    eng::resetGraphicsResources();
    eng::TtfFont::clearCache();
    eng::BMFont::clearCache();
    eng::GlyphAtlas::shared().clear();
    eng::FontFace::clearCache();
}

bool OnTheMap() {
    const AWUISystem* screens = AWUISystem::GetPtr();
    return screens && screens->GetCurState() == UIState::MainMenu;
}

void BM_StartupToStageMap(benchmark::State& state, bool uncached) {
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (uncached) ForgetWhatANewProcessLacks();
        {
            eng::testkit::Harness harness(Options());
            AWApplication app;
            state.ResumeTiming();
            if (!harness.launch(app)) {
                state.SkipWithError("the launch failed");
                break;
            }
            frames = 0;
            while (!OnTheMap() && frames < 600) {
                harness.step(eng::kDefaultFrameInterval);
                ++frames;
            }
            state.PauseTiming();
            if (!OnTheMap()) {
                state.SkipWithError("the stage map never came");
                break;
            }
        }
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
}
BENCHMARK_CAPTURE(BM_StartupToStageMap, uncached, true)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(BM_StartupToStageMap, warm, false)->Unit(benchmark::kMillisecond)->Iterations(20);

// One start of a new game process, timed from its spawn to its stage map's trace line; it is
// killed there. False when it cannot start or ends before the map.
bool StartOneProcess(double& seconds, double& cpuSeconds) {
    const eng::TempDir save("vellora-bench-startup");
    int out[2];
    if (!save.ok() || pipe(out) != 0) return false;
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&files, out[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&files, out[0]);
    posix_spawn_file_actions_addclose(&files, out[1]);
    std::string game = VELLORA_GAME_EXE, saveDir = save.path();
    char headless[] = "--headless", trace[] = "--trace", framesFlag[] = "--frames", frames[] = "600",
         saveFlag[] = "--save-dir";
    char* argv[] = {game.data(), headless, trace, framesFlag, frames, saveFlag, saveDir.data(), nullptr};
    pid_t pid = 0;
    const auto started = std::chrono::steady_clock::now();
    const bool spawned = posix_spawn(&pid, game.c_str(), &files, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&files);
    close(out[1]);
    bool onTheMap = false;
    if (spawned) {
        FILE* lines = fdopen(out[0], "r");
        char line[512];
        while (lines && std::fgets(line, sizeof line, lines)) {
            if (std::string(line) == "trace: ui-state 2\n") {
                onTheMap = true;
                break;
            }
        }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        kill(pid, SIGKILL);
        int status = 0;
        rusage used{};
        wait4(pid, &status, 0, &used);
        cpuSeconds = static_cast<double>(used.ru_utime.tv_sec + used.ru_stime.tv_sec) +
                     static_cast<double>(used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1e6;
        if (lines) std::fclose(lines);
    } else {
        close(out[0]);
    }
    return onTheMap;
}

void BM_StartupToStageMap_NewProcess(benchmark::State& state) {
    double cpu = 0.0;
    for (auto _ : state) {
        double seconds = 0.0, cpuSeconds = 0.0;
        if (!StartOneProcess(seconds, cpuSeconds)) {
            state.SkipWithError("the game did not reach the stage map (" VELLORA_GAME_EXE ")");
            break;
        }
        state.SetIterationTime(seconds);
        cpu += cpuSeconds;
    }
    // The child's processor time (user and system) up to its kill, per start.
    if (state.iterations() > 0)
        state.counters["child_cpu_ms"] = cpu * 1e3 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StartupToStageMap_NewProcess)
    ->Name("BM_StartupToStageMap/cold")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
