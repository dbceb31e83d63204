// The stage map standing idle in a desktop window, as `vellora` shows it: the whole game on the
// SDL backend and whatever GL the display gives (llvmpipe under Xvfb: run it as
// `xvfb-run -s "-screen 0 1280x1024x24" build/release/bench/bench_window_frame`). Every frame is
// timed from its start to the end of its GPU work (glFinish after the swap), the window's wait for
// the next frame left out; its CPU time counts every thread (llvmpipe rasterises on its own) and the
// main thread alone. Argument 0: the window draws at its own size; 1: a fixed-size capture was
// asked for (`--screenshot`), so the frame is drawn at the game's 720 x 1280 and scaled into the
// window, as every window did before.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "app/AWApplication.h"
#include "eng/audio/AudioEngine.h"
#include "eng/backend/sdl/SdlRun.h"
#include "eng/core/Engine.h"
#include "eng/gl/Gl.h"
#include "eng/platform/Device.h"
#include "eng/platform/FileUtils.h"
#include "eng/platform/TempDir.h"
#include "sdk/activity/Activity.h"
#include "sdk/base/CallLog.h"
#include "ui/AWPopupSystem.h"
#include "ui/AWUISystem.h"

namespace {

constexpr int kMeasured = 600;
// The logo, the fade to the map and the daily reward's opening, then a second to settle.
constexpr int kWarmUp = 360;

double cpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

bool MapShown() {
    const AWUISystem* screens = AWUISystem::GetPtr();
    return screens && screens->GetCurState() == UIState::MainMenu && !screens->IsFading();
}

void BM_WindowIdleMap(benchmark::State& state) {
    if (!eng::sdl::displayAvailable()) {
        state.SkipWithError("no display (run it under xvfb-run)");
        return;
    }
    const bool fixedCapture = state.range(0) == 1;
    eng::TempDir saves("vellora-bench-window");
    eng::FileUtils& files = eng::FileUtils::instance();
    files.setSearchPaths({VELLORA_DEFAULT_ASSET_ROOT});
    files.setWritablePath(saves.path());
    // The phone profile the game runs with.
    eng::Device::instance().setDPI(320);
    eng::Engine::instance().getView().setFrameSize(720.f, 1280.f);
    sdk::CallLog::setRecording(false);
    sdk::activity::install();

    std::vector<double> millis;
    millis.reserve(kMeasured);
    int frame = 0;
    bool mapIdle = false;
    double processCpu = 0, threadCpu = 0, process0 = 0, thread0 = 0;
    std::chrono::steady_clock::time_point start;
    eng::sdl::RunConfig run;
    run.fixedDt = true;
    run.frames = kWarmUp + kMeasured;
    if (fixedCapture) run.screenshotPath = saves.path() + "capture.png";
    run.beforeFrame = [&] {
        // The daily reward a new save opens goes; the map then stands idle.
        if (frame == kWarmUp - 60)
            if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->CloseAll();
        if (frame == kWarmUp) mapIdle = MapShown();
        start = std::chrono::steady_clock::now();
        process0 = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        thread0 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    };
    run.afterFrame = [&] {
        eng::gl::finish();
        if (frame++ < kWarmUp) return;
        millis.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        processCpu += cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process0;
        threadCpu += cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - thread0;
    };
    for (auto _ : state) {
        AWApplication* app = AWApplication_CreateHook(nullptr);
        const int status = eng::sdl::run(run, [&] {
            if (!app->launch()) eng::Engine::instance().end();
        });
        if (status != 0) {
            state.SkipWithError("the window did not open");
            return;
        }
    }
    eng::Engine::instance().end();
    eng::Engine::destroyInstance();
    AWApplication_DestroyHook();
    if (!mapIdle || millis.empty()) {
        state.SkipWithError("the stage map was not shown idle");
        return;
    }
    std::vector<double> sorted = millis;
    std::sort(sorted.begin(), sorted.end());
    const auto at = [&](double q) {
        return sorted[std::min(sorted.size() - 1, static_cast<size_t>(q * double(sorted.size())))];
    };
    const double n = double(sorted.size());
    state.counters["median_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["cpu_ms"] = processCpu * 1e3 / n;
    state.counters["main_thread_cpu_ms"] = threadCpu * 1e3 / n;
    state.counters["frames"] = n;
}
BENCHMARK(BM_WindowIdleMap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
