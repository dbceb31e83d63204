// One engine frame with 2,000 nodes, 2,000 running action sequences and 200
// named jobs. Reports the time per frame and the heap allocations of a
// steady frame, counted by the replaced operator new (eng/testkit/AllocationCounter.h).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "eng/actions/Actions.h"
#include "eng/core/Engine.h"
#include "eng/core/Scene.h"
#include "eng/testkit/Harness.h"

#include "eng/testkit/AllocationCounter.h"

namespace {

using namespace eng;

constexpr int kGroups = 20;
constexpr int kNodesPerGroup = 100;  // 2,000 animated leaves
constexpr int kJobs = 200;

// The actions and jobs below capture `this`, so a Scenario has to stay at one address for as long
// as its engine ticks.
struct Scenario {
    testkit::Harness harness;
    uint64_t calls = 0;
    float jobTime = 0.f;

    Scenario() {
        Scene* scene = harness.runEmptyScene();
        int index = 0;
        for (int g = 0; g < kGroups; ++g) {
            Node* group = Node::create();
            group->setPosition(static_cast<float>(g * 30), 100.f);
            scene->addChild(group, g % 3);
            // `index` runs on across the groups, 0 to 1999, while `n` restarts in each; leaf 5 of
            // group 2 has index 205.
            for (int n = 0; n < kNodesPerGroup; ++n, ++index) {
                Node* leaf = Node::create();
                leaf->setContentSize({20.f, 20.f});
                leaf->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
                // Ten leaves to a row, 20 apart: n = 37 lands at (140, 60) within its group.
                leaf->setPosition(static_cast<float>(n % 10) * 20.f, static_cast<float>(n / 10) * 20.f);
                group->addChild(leaf, n % 4 - 2);
                // Staggered lengths so that the sequences sit in different children.
                const float d = 0.2f + static_cast<float>(index % 7) * 0.05f;
                // Each round undoes itself, +10 then -10 and 1.5 then back to 1, so leaves don't
                // drift however long the benchmark runs. A round lasts 4.5 * d, 0.9 s for the
                // shortest d of 0.2.
                leaf->runAction(RepeatForever::create(
                    Sequence::create(MoveBy::create(d, Vec2{10.f, 0.f}), ScaleTo::create(d, 1.5f),
                                     DelayTime::create(d / 2.f), CallFunc::create([this] { ++calls; }),
                                     MoveBy::create(d, Vec2{-10.f, 0.f}), ScaleTo::create(d, 1.f))));
                if (index < kJobs) {
                    // Only the leaves of groups 0 and 1 get a job, each under its own name.
                    leaf->schedule([this](float dt) { jobTime += dt; }, "sch_bench_" + std::to_string(index));
                }
            }
        }
        harness.runFrames(120);  // settle: every sequence has gone round once
    }
};

void BM_EngineFrame(benchmark::State& state) {
    Scenario scenario;
    Engine& engine = scenario.harness.engine();

    // Counted in a loop of its own, after the scene is built, so neither set-up nor the benchmark
    // library's bookkeeping enters the figure.
    const uint64_t before = eng::testkit::allocations();
    constexpr int kProbeFrames = 600;
    for (int i = 0; i < kProbeFrames; ++i)
        engine.tick();
    const uint64_t steadyAllocations = eng::testkit::allocations() - before;

    for (auto _ : state)
        engine.tick();

    // Divided as a double, so rare allocations still show: 3 in 600 frames give 0.005.
    state.counters["allocs_per_frame"] = static_cast<double>(steadyAllocations) / kProbeFrames;
    state.counters["nodes"] = kGroups * kNodesPerGroup;
    // Read from the engine after the timed loop, so it shows what is still running rather than
    // what was set up.
    state.counters["actions"] = static_cast<double>(engine.getActionManager().getNumberOfRunningActions());
    state.counters["jobs"] = static_cast<double>(engine.getScheduler().jobCount());
    benchmark::DoNotOptimize(scenario.calls);
    benchmark::DoNotOptimize(scenario.jobTime);
}

BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
