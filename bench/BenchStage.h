#pragma once
// A stage in play (stage 4, which has no tutorial steps to wait on) on the headless harness, for the
// benchmarks: the real game launched, the goals popup gone, goals that cannot be met and moves that do not
// run out (so every cascade ends in the wait step), and a recolouring that stands in for a lucky swap.
// FrameLog times frames one by one.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <functional>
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
#include "eng/testkit/AllocationCounter.h"
#include "eng/testkit/Harness.h"
#include "pieces/AWBlock.h"
#include "services/RandomSeed.h"
#include "tables/AWTableStage.h"
#include "ui/AWPopupSystem.h"
#include "ui/AWUISystem.h"

namespace bench {

constexpr int kMaxSettleFrames = 3000;
// Stages 1 to 3 teach with tutorial steps that wait for a tap.
constexpr int kStage = 4;

struct BenchStage {
    eng::testkit::Harness harness;
    AWApplication app;
    AWBoard* board = nullptr;

    explicit BenchStage(eng::testkit::Harness::Options options = Options()) : harness(options) {}

    static eng::testkit::Harness::Options Options() {
        eng::testkit::Harness::Options options;
        options.assetRoot = VELLORA_DEFAULT_ASSET_ROOT;
        return options;
    }
    bool Start(benchmark::State& state) {
        if (Launch()) return true;
        state.SkipWithError("the stage did not come into play");
        return false;
    }
    bool Launch() {
        if (!harness.launch(app)) return false;
        if (!harness.runUntil([] {
                const AWUISystem* screens = AWUISystem::GetPtr();
                return screens && screens->GetCurState() == UIState::MainMenu && !screens->IsFading();
            }))
            return false;
        AWGameManager::Instance()->SetStage(kStage, false, eCurrentStage_Mode::Main);
        AWGameManager::Instance()->Force_Change(kStage);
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
        for (int frame = 0; frame < kMaxSettleFrames; ++frame) {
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

inline double cpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Frames timed one by one, with their heap allocations, kept in storage reserved before the
// first timed frame. The process's CPU time counts every thread (llvmpipe rasterises on its own).
struct FrameLog {
    std::vector<double> micros;
    double processCpu = 0, threadCpu = 0;
    uint64_t allocationCount = 0;
    int64_t allocatingFrames = 0;

    explicit FrameLog(size_t frames) { micros.reserve(frames); }
    void Clear() {
        micros.clear();
        processCpu = threadCpu = 0;
        allocationCount = 0;
        allocatingFrames = 0;
    }
    // Timed and counted: one frame, ended by `finish` (a glFinish when drawing), nothing else.
    template <class Finish>
    void Step(BenchStage& stage, Finish finish) {
        const uint64_t before = eng::testkit::allocations();
        const double cpu0 = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID),
                     thread0 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        const auto start = std::chrono::steady_clock::now();
        stage.harness.step(eng::kDefaultFrameInterval);
        finish();
        const auto end = std::chrono::steady_clock::now();
        processCpu += cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
        threadCpu += cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - thread0;
        const uint64_t made = eng::testkit::allocations() - before;
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        allocationCount += made;
        allocatingFrames += made > 0 ? 1 : 0;
    }
    void Step(BenchStage& stage) {
        Step(stage, [] {});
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
        const double n = double(sorted.size());
        state.counters["median_us"] = at(0.5);
        state.counters["p99_us"] = at(0.99);
        state.counters["mean_us"] = sum / n;
        state.counters["max_us"] = sorted.back();
        state.counters["cpu_us"] = processCpu * 1e6 / n;
        state.counters["main_thread_cpu_us"] = threadCpu * 1e6 / n;
        state.counters["frames"] = n;
        state.counters["allocs_per_frame"] = double(allocationCount) / n;
        state.counters["allocating_frames"] = double(allocatingFrames);
    }
};

// Busy frames: recolour, settle, again, until `frames` frames of settles are logged. The last
// settle is cut at the budget and ends untimed. Returns false when a cascade never settles.
template <class Finish>
bool LogCascades(BenchStage& stage, FrameLog& log, size_t frames, Finish finish, int* settles = nullptr,
                 int* settleFrames = nullptr, int* worst = nullptr) {
    uint32_t seed = 1;
    while (log.micros.size() < frames) {
        stage.Scramble(seed++);
        int n = 0;
        do {
            log.Step(stage, finish);
            ++n;
        } while (!stage.Still() && n < kMaxSettleFrames && log.micros.size() < frames);
        if (stage.Still()) {
            if (settles) ++*settles;
            if (settleFrames) *settleFrames += n;
            if (worst) *worst = std::max(*worst, n);
        } else if (n >= kMaxSettleFrames || stage.Settle() < 0) {
            return false;
        }
    }
    return true;
}

}  // namespace bench
