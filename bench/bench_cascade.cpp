// The cascade, headless, on a stage in play (BenchStage.h). A board recoloured from a seeded
// generator (lines all over it, as after a lucky swap) settles through the
// matching, bursts, merges, specials and refills; once it waits, the next seed
// recolours it. Every frame of every settle is timed on its own, the matching
// frames and the heavy first frames after a recolouring included, and its heap
// allocations are counted (eng/testkit/AllocationCounter.h). Reported per frame: median,
// 99th percentile, mean and worst wall time, CPU time, allocations; per
// settle: frames. The recolouring stands in for the player's swap and is not a
// frame. One warm-up cascade runs first; the pools were grown when the stage
// was built.
#include "BenchStage.h"

namespace {

constexpr size_t kFrames = 2000;

void BM_CascadeFrames(benchmark::State& state) {
    bench::BenchStage stage;
    if (!stage.Start(state)) return;
    stage.Scramble(5000);
    if (stage.Settle() < 0) {
        state.SkipWithError("the warm-up cascade did not settle");
        return;
    }
    bench::FrameLog log(kFrames);
    int settles = 0, settleFrames = 0, worst = 0;
    for (auto _ : state) {
        log.Clear();
        if (!bench::LogCascades(
                stage, log, kFrames, [] {}, &settles, &settleFrames, &worst)) {
            state.SkipWithError("a cascade did not settle");
            return;
        }
    }
    log.Report(state);
    state.counters["settles"] = settles;
    state.counters["frames_per_settle"] = settles ? double(settleFrames) / settles : 0.0;
    state.counters["worst_settle"] = worst;
}
BENCHMARK(BM_CascadeFrames)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// A board that waits for the player: the frame a player sees most.
void BM_WaitingFrames(benchmark::State& state) {
    bench::BenchStage stage;
    if (!stage.Start(state)) return;
    bench::FrameLog log(kFrames);
    for (auto _ : state) {
        log.Clear();
        while (log.micros.size() < kFrames)
            log.Step(stage);
    }
    log.Report(state);
}
BENCHMARK(BM_WaitingFrames)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
