// The cascade, headless, on stage 1 in play: boards recoloured from a seeded
// generator (so they hold ready-made lines) settle through refill, matching,
// bursts and specials; reported are the frames to settle and the wall time
// per frame. A second case times one frame of a busy board (falls, bursts,
// score labels) and counts its heap allocations (AllocationCounter.h), once
// warm-up cascades have grown the pools. The boards' goals cannot be met and
// their moves do not run out, so every cascade ends in the wait step.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "app/AWApplication.h"
#include "app/AWGameManager.h"
#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "board/AWCell.h"
#include "board/AWMission.h"
#include "board/AWMissionSystem.h"
#include "eng/audio/AudioEngine.h"
#include "eng/audio/NullAudioBackend.h"
#include "eng/base/Random.h"
#include "eng/core/Engine.h"
#include "eng/testkit/Harness.h"
#include "pieces/AWBlock.h"
#include "services/RandomSeed.h"
#include "tables/AWTableStage.h"
#include "ui/AWUISystem.h"

#include "AllocationCounter.h"

namespace {

constexpr int kMaxFrames = 3000;

struct Game {
    eng::testkit::Harness harness{Options()};
    AWApplication app;
    AWBoard* board = nullptr;

    static eng::testkit::Harness::Options Options() {
        eng::testkit::Harness::Options options;
        options.assetRoot = VELLORA_DEFAULT_ASSET_ROOT;
        return options;
    }
    bool Start(benchmark::State& state) {
        if (Launch()) return true;
        state.SkipWithError("stage 1 did not come into play");
        return false;
    }
    bool Launch() {
        if (!harness.launch(app)) return false;
        if (!harness.runUntil([] {
                const AWUISystem* screens = AWUISystem::GetPtr();
                return screens && screens->GetCurState() == UIState::MainMenu && !screens->IsFading();
            }))
            return false;
        AWGameManager::Instance()->SetStage(1, false, eCurrentStage_Mode::Main);
        AWGameManager::Instance()->Force_Change(1);
        board = AWBoardManager::Instance()->m_CurBoard;
        if (!board) return false;
        Endless();
        // The headless audio's call log is for tests; a window's backend keeps none.
        if (eng::NullAudioBackend* audio = eng::AudioEngine::instance().nullBackend())
            audio->setLogging(false);
        return Settle() >= 0;
    }
    // Goals that cannot be met and moves that do not run out: every cascade ends in the wait
    // step instead of the clear or over state.
    void Endless() {
        constexpr int kUnreachable = 1 << 30;
        if (board->m_Mission) {
            for (MissionInfo* goal : board->m_Mission->m_Missions)
                goal->count = kUnreachable;
        }
        for (MissionInfo* goal : AWMissionSystem::Instance()->m_Missions)
            if (goal) goal->count = kUnreachable;
        AWBoard* first = board->m_FirstBoard ? board->m_FirstBoard : board;
        if (first->m_TableStage) first->m_TableStage->limit_Move = kUnreachable;
    }
    bool Still() const {
        return board->m_StepType == StepType::Wait && !board->m_bSwitching && board->IsBoardStill();
    }
    int Settle() {
        for (int frame = 0; frame < kMaxFrames; ++frame) {
            if (Still()) return frame;
            harness.step(eng::kDefaultFrameInterval);
        }
        return -1;
    }
    // Cascades until the pools hold what a cascade needs (specials, their sprites, labels);
    // before that a frame may still grow a pool.
    void WarmUp() {
        for (uint32_t seed = 5000; seed < 5010; ++seed) {
            Scramble(seed);
            Settle();
        }
    }
    // Colours drawn without the repair: lines all over the board, then the matching step.
    void Scramble(uint32_t seed) {
        eng::seedSharedRandom(seed);
        for (AWCell* cell : board->m_Cells) {
            if (!cell->m_Item || cell->m_Item->m_BlockType != BlockType::Normal) continue;
            cell->m_Item->SetColor(static_cast<ColorType>(Random_Int(1, 5)));
            cell->m_MatchCheck = true;
        }
        board->SetStep(StepType::Matching);
    }
};

void BM_SettleFromReadyMadeLines(benchmark::State& state) {
    Game game;
    if (!game.Start(state)) return;
    uint32_t seed = 1;
    int64_t frames = 0;
    int worst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        game.Scramble(seed++);
        state.ResumeTiming();
        const int n = game.Settle();
        if (n < 0) {
            state.SkipWithError("a cascade did not settle");
            return;
        }
        frames += n;
        worst = std::max(worst, n);
    }
    state.counters["frames_to_settle"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    state.counters["worst_frames"] = worst;
    state.counters["us_per_frame"] = benchmark::Counter(
        static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
        benchmark::Counter::kIs1000);
}
BENCHMARK(BM_SettleFromReadyMadeLines)->Unit(benchmark::kMillisecond)->Iterations(40);

// One timed frame per iteration, its allocations counted; busy boards are scrambled into a cascade first.
void TimedFrames(benchmark::State& state, bool busy) {
    Game game;
    if (!game.Start(state)) return;
    game.WarmUp();
    uint32_t seed = 100;
    uint64_t allocations = 0;
    int64_t allocatingFrames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (busy && game.Still()) {
            game.Scramble(seed++);
            // Into the cascade: bursts running, first falls started.
            for (int i = 0; i < 16; ++i)
                game.harness.step(eng::kDefaultFrameInterval);
        }
        const uint64_t before = bench::allocations();
        state.ResumeTiming();
        game.harness.step(eng::kDefaultFrameInterval);
        state.PauseTiming();
        const uint64_t made = bench::allocations() - before;
        allocations += made;
        allocatingFrames += made > 0 ? 1 : 0;
        state.ResumeTiming();
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    // Frames that allocated at all: a pool growing past its most-ever-used shows here.
    state.counters["allocating_frames"] = static_cast<double>(allocatingFrames);
}
BENCHMARK_CAPTURE(TimedFrames, busy, true)->Unit(benchmark::kMicrosecond)->Iterations(2000)->Repetitions(3);
BENCHMARK_CAPTURE(TimedFrames, waiting, false)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace

BENCHMARK_MAIN();
