// The cascade, headless, on stage 1 in play. A board recoloured from a seeded
// generator (lines all over it, as after a lucky swap) settles through the
// matching, bursts, merges, specials and refills; once it waits, the next seed
// recolours it. Every frame of every settle is timed on its own, the matching
// frames and the heavy first frames after a recolouring included, and its heap
// allocations are counted (AllocationCounter.h). Reported per frame: median,
// 99th percentile, mean and worst wall time, allocations; per settle: frames.
// The recolouring stands in for the player's swap and is not a frame. One
// warm-up cascade runs first; the pools were grown when the stage was built.
// The boards' goals cannot be met and their moves do not run out, so every
// cascade ends in the wait step.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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
#include "ui/AWPopupSystem.h"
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
        // Play starts once the goals popup has gone; measured frames come after.
        if (!harness.runUntil([this] {
                const AWPopupSystem* popups = AWPopupSystem::Instance();
                return !board->m_bBuilt && !(popups && popups->IsOpen());
            }))
            return false;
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
    // Colours drawn without the repair, from the stage's own colours: lines all over the board,
    // then the matching step.
    void Scramble(uint32_t seed) {
        eng::seedSharedRandom(seed);
        const int colors = static_cast<int>(board->m_Colors.size());
        for (AWCell* cell : board->m_Cells) {
            if (!cell->m_Item || cell->m_Item->m_BlockType != BlockType::Normal) continue;
            cell->m_Item->SetColor(board->m_Colors[static_cast<size_t>(Random_Int(0, colors))]);
            cell->m_MatchCheck = true;
        }
        board->SetStep(StepType::Matching);
    }
};

// Frame times and allocations, kept in storage reserved before the first timed frame.
struct FrameLog {
    std::vector<double> micros;
    uint64_t allocations = 0;
    int64_t allocatingFrames = 0;

    explicit FrameLog(size_t frames) { micros.reserve(frames); }

    // Timed and counted: one frame of the game, nothing else.
    void Step(Game& game) {
        const uint64_t before = bench::allocations();
        const auto start = std::chrono::steady_clock::now();
        game.harness.step(eng::kDefaultFrameInterval);
        const auto end = std::chrono::steady_clock::now();
        const uint64_t made = bench::allocations() - before;
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        allocations += made;
        allocatingFrames += made > 0 ? 1 : 0;
    }

    void Report(benchmark::State& state) const {
        if (micros.empty()) return;
        std::vector<double> sorted = micros;
        std::sort(sorted.begin(), sorted.end());
        const auto at = [&](double q) {
            return sorted[std::min(sorted.size() - 1, static_cast<size_t>(q * double(sorted.size())))];
        };
        double sum = 0;
        for (double m : sorted)
            sum += m;
        state.counters["median_us"] = at(0.5);
        state.counters["p99_us"] = at(0.99);
        state.counters["mean_us"] = sum / double(sorted.size());
        state.counters["max_us"] = sorted.back();
        state.counters["frames"] = double(sorted.size());
        state.counters["allocs_per_frame"] = double(allocations) / double(sorted.size());
        state.counters["allocating_frames"] = double(allocatingFrames);
    }
};

constexpr int kFrames = 2000;

void BM_CascadeFrames(benchmark::State& state) {
    Game game;
    if (!game.Start(state)) return;
    game.Scramble(5000);
    if (game.Settle() < 0) {
        state.SkipWithError("the warm-up cascade did not settle");
        return;
    }
    FrameLog log(kFrames);
    uint32_t seed = 1;
    int settles = 0, settleFrames = 0, worst = 0;
    for (auto _ : state) {
        log.micros.clear();
        log.allocations = 0;
        log.allocatingFrames = 0;
        while (static_cast<int>(log.micros.size()) < kFrames) {
            game.Scramble(seed++);
            int frames = 0;
            do {
                log.Step(game);
                ++frames;
            } while (!game.Still() && frames < kMaxFrames && static_cast<int>(log.micros.size()) < kFrames);
            if (!game.Still() && frames >= kMaxFrames) {
                state.SkipWithError("a cascade did not settle");
                return;
            }
            if (game.Still()) {
                ++settles;
                settleFrames += frames;
                worst = std::max(worst, frames);
            } else {
                // The last settle is cut at the frame budget; let it end untimed.
                game.Settle();
            }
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
    Game game;
    if (!game.Start(state)) return;
    FrameLog log(kFrames);
    for (auto _ : state) {
        log.micros.clear();
        while (static_cast<int>(log.micros.size()) < kFrames)
            log.Step(game);
    }
    log.Report(state);
}
BENCHMARK(BM_WaitingFrames)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
