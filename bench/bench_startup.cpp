// Start-up, headless: from the launch handler to the first frame in which the
// stage map is the shown screen. The virtual clock runs the logo's 0.1 s and
// 0.7 s steps and the fade as the game would; the figure is the wall time of
// the work, not the simulated 1.3 s. A fresh save folder each time, so every
// run writes the fresh save file as a first start does. "Cold" empties the
// engine's texture, frame and program caches first, as a new process has
// them; "warm" keeps the sheets decoded by the run before.
#include <benchmark/benchmark.h>

#include "app/AWApplication.h"
#include "eng/core/Engine.h"
#include "eng/render/GraphicsReset.h"
#include "eng/testkit/Harness.h"
#include "ui/AWUISystem.h"

namespace {

eng::testkit::Harness::Options Options() {
    eng::testkit::Harness::Options options;
    options.assetRoot = VELLORA_DEFAULT_ASSET_ROOT;
    return options;
}

bool OnTheMap() {
    const AWUISystem* screens = AWUISystem::GetPtr();
    return screens && screens->GetCurState() == UIState::MainMenu;
}

void BM_StartupToStageMap(benchmark::State& state, bool cold) {
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (cold) eng::resetGraphicsResources();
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
BENCHMARK_CAPTURE(BM_StartupToStageMap, cold, true)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(BM_StartupToStageMap, warm, false)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
