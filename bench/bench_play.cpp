// The bot's play as `vellora-headless --bot --stages 1-30 --seeds 2 --jobs 1` plays it, in this
// process: every stage built for its first attempt (seed 1), which sizes the pools for it, then retried
// in place for a second attempt (seed 2). Counted (eng/testkit/AllocationCounter.h): the heap
// allocations of the retries, each with its rebuild and every frame it plays, and the frames that
// allocate at all; the first attempts' beside them, for what building a stage the first time costs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "GameLogs.h"
#include "drive/AWBotReport.h"
#include "drive/AWBotRunner.h"
#include "eng/testkit/AllocationCounter.h"
#include "eng/testkit/Harness.h"

namespace {

constexpr int kFirstStage = 1;
constexpr int kLastStage = 30;

eng::testkit::Harness::Options PhoneProfile() {
    eng::testkit::Harness::Options options;
    options.assetRoot = VELLORA_DEFAULT_ASSET_ROOT;
    // The phone profile the game runs with.
    options.frameSize = {720.f, 1280.f};
    options.dpi = 320;
    return options;
}

void BM_BotRetries(benchmark::State& state) {
    eng::testkit::Harness harness(PhoneProfile());
    bench::CallLogsOffAsInTheGame();
    AWBotDrawNothing();
    AWBotSession session(900.0, 60.0, nullptr);
    if (!session.Start()) {
        state.SkipWithError(("the bot did not start: " + session.Error()).c_str());
        return;
    }
    // A retry's first frame counts with the rebuild before it; the frames after it on their own.
    bool counting = false, firstFrame = false;
    uint64_t frameStart = 0, frames = 0, allocatingFrames = 0, rebuildAllocations = 0, worst = 0;
    session.SetFrameObserver([&] {
        const uint64_t now = eng::testkit::allocations();
        if (counting && firstFrame) {
            rebuildAllocations += now - frameStart;
            firstFrame = false;
        } else if (counting) {
            ++frames;
            allocatingFrames += now > frameStart ? 1 : 0;
            worst = std::max(worst, now - frameStart);
        }
        frameStart = now;
    });
    uint64_t firstAllocations = 0, retryAllocations = 0;
    int64_t moves = 0, attempts = 0;
    for (auto _ : state) {
        for (int stage = kFirstStage; stage <= kLastStage; ++stage) {
            counting = false;
            const uint64_t before = eng::testkit::allocations();
            const BotAttempt first = session.Play(stage, 1, true);
            const uint64_t between = eng::testkit::allocations();
            firstAllocations += between - before;
            if (first.result == BotAttempt::Result::Hang || !session.Error().empty()) {
                state.SkipWithError(("stage " + std::to_string(stage) + ": " + session.Error()).c_str());
                return;
            }
            counting = firstFrame = true;
            frameStart = between;
            const BotAttempt retry = session.Play(stage, 2, false);
            retryAllocations += eng::testkit::allocations() - between;
            moves += retry.moves;
            ++attempts;
        }
    }
    const double n = double(attempts);
    state.counters["retries"] = n;
    state.counters["retry_moves"] = double(moves);
    state.counters["retry_allocs"] = double(retryAllocations);
    state.counters["retry_allocs_per_move"] = moves ? double(retryAllocations) / double(moves) : 0.0;
    state.counters["rebuild_allocs"] = double(rebuildAllocations);
    state.counters["later_frames"] = double(frames);
    state.counters["allocating_frames"] = double(allocatingFrames);
    state.counters["worst_frame_allocs"] = double(worst);
    state.counters["first_attempt_allocs"] = double(firstAllocations);
}
BENCHMARK(BM_BotRetries)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
