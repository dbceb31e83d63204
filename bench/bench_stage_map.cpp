// The stage map in the real game, headless, with the build's assets: its
// build at start-up (every item of the scroll made once), its opening at each
// return from a stage (rows, the jump, every node brought up to date), and a
// frame of the whole scene with the map shown. The argument is the number of
// main stages: 30 as the shipped table has, 700 the most a table may hold.
#include <benchmark/benchmark.h>

#include "GameLogs.h"
#include "eng/testkit/AllocationCounter.h"

#include "app/AWApplication.h"
#include "app/AWGameDefine.h"
#include "eng/core/Engine.h"
#include "eng/core/Scene.h"
#include "eng/testkit/Harness.h"
#include "ui/AWNodeFactory.h"
#include "ui/AWUIMainMenu.h"
#include "ui/AWUISystem.h"

namespace {

// The game launched and on its map; the map under test is made with `stages` stages.
class MapWorld {
public:
    explicit MapWorld(int stages) : m_Harness(Options()) {
        bench::CallLogsOffAsInTheGame();
        if (!m_Harness.launch(m_App)) return;
        m_bReady = m_Harness.runUntil(
            [] {
                const AWUISystem* s = AWUISystem::GetPtr();
                return s && s->GetCurState() == UIState::MainMenu && !s->IsFading();
            },
            600);
        AWGameDefine::Instance()->m_nStageCount[0] = stages;
    }
    bool Ready() const { return m_bReady; }
    eng::testkit::Harness& Harness() { return m_Harness; }

private:
    static eng::testkit::Harness::Options Options() {
        eng::testkit::Harness::Options options;
        options.assetRoot = VELLORA_DEFAULT_ASSET_ROOT;
        return options;
    }
    eng::testkit::Harness m_Harness;
    AWApplication m_App;
    bool m_bReady = false;
};

void BM_MapBuild(benchmark::State& state) {
    MapWorld world(static_cast<int>(state.range(0)));
    if (!world.Ready()) {
        state.SkipWithError("the game never reached the map");
        return;
    }
    for (auto _ : state) {
        AWUIMainMenu* map = AWCreateNode<AWUIMainMenu>(0);
        benchmark::DoNotOptimize(map);
        state.PauseTiming();
        world.Harness().runFrames(1);  // the autorelease pool takes it
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MapBuild)->Arg(30)->Arg(700)->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_MapOpenAndFrame(benchmark::State& state, bool frame) {
    MapWorld world(static_cast<int>(state.range(0)));
    if (!world.Ready()) {
        state.SkipWithError("the game never reached the map");
        return;
    }
    AWUIMainMenu* map = AWCreateNode<AWUIMainMenu>(0);
    map->retain();
    map->Open();
    world.Harness().scene()->addChild(map, 50);
    world.Harness().runFrames(30);
    const uint64_t before = eng::testkit::allocations();
    for (auto _ : state) {
        if (frame) {
            world.Harness().runFrames(1);
            continue;
        }
        // A switch to the map as the screen manager makes it: off with clean-up, open, on again.
        map->Close();
        map->removeFromParentAndCleanup(true);
        map->Open();
        world.Harness().scene()->addChild(map, 50);
    }
    state.counters["allocs_per_iteration"] = benchmark::Counter(
        static_cast<double>(eng::testkit::allocations() - before) / static_cast<double>(state.iterations()));
    map->removeFromParentAndCleanup(true);
    map->release();
}
BENCHMARK_CAPTURE(BM_MapOpenAndFrame, open, false)
    ->Arg(30)
    ->Arg(700)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(200);
BENCHMARK_CAPTURE(BM_MapOpenAndFrame, frame, true)->Arg(30)->Arg(700)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
