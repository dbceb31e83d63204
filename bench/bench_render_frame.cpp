// The game's own in-game frame drawn offscreen with real GL (llvmpipe) at the
// game's frame size, 720 x 1280: a stage in play (BenchStage.h) with its board, top bar,
// boosters and background, as `vellora --offscreen --stage 4` draws it. Two
// cases: a board waiting for the player, and busy frames of cascades (a board
// recoloured into lines, as in bench_cascade). Every frame is timed on its
// own, from the frame's start to the end of its GPU work (glFinish), and
// reported with median and 99th percentile; its CPU time counts every thread
// of the process (llvmpipe rasterises on threads of its own) and the main
// thread alone; heap allocations and draw calls of the frames beside. With an
// argument, the waiting board has that many lightning rays of the game's shared
// line mesh across it as well, each asking for a new shape ten times a second.
#include <memory>

#include "BenchStage.h"
#include "effects/AWLightningBolt.h"
#include "effects/AWLineMesh.h"
#include "effects/AWParticleManager.h"
#include "eng/gl/Gl.h"
#include "eng/testkit/RenderCapture.h"

namespace {

constexpr size_t kFrames = 600;

eng::testkit::Harness::Options GameFrame() {
    eng::testkit::Harness::Options options = bench::BenchStage::Options();
    // The phone profile the game opens with.
    options.frameSize = {720.f, 1280.f};
    options.dpi = 320;
    return options;
}

struct DrawnStage {
    bench::BenchStage stage{GameFrame()};
    eng::testkit::RenderCapture capture{stage.harness, eng::testkit::RenderCapture::Mode::Offscreen};

    bool Start(benchmark::State& state) {
        if (!capture.ok()) {
            state.SkipWithError(("no offscreen GL context: " + capture.error()).c_str());
            return false;
        }
        if (!stage.Start(state)) return false;
        // The capture's per-command records are for tests; the game's own frames keep none.
        capture.renderer().setRecordingEnabled(false);
        // Past the first frames, whose sheets' pixels are decoded when first drawn.
        stage.harness.runFrames(60);
        eng::gl::finish();
        return true;
    }
    // Rays from the board's middle to its cells, row by row; their refresh timers differ,
    // so the mesh rebuilds on most frames, as in play.
    void SetRays(int count) {
        AWLineMesh* mesh = AWParticleManager::Instance()->m_pLineMesh;
        eng::Node* field = stage.board->m_GameField;
        if (!mesh || !field) return;
        while (static_cast<int>(m_rays.size()) < count) {
            const int i = static_cast<int>(m_rays.size());
            auto ray = std::make_unique<Ray>();
            ray->node = eng::Node::create();
            field->addChild(ray->node);
            ray->bolt = std::make_unique<AWLightningBolt>();
            ray->bolt->Start(ray->node);
            ray->bolt->SetEnds({320.f, 480.f, 0.f},
                               {35.f + float(i % 9) * 70.f, 200.f + float((i / 9) % 9) * 70.f, 0.f});
            mesh->AddLightBolt(ray->bolt.get());
            ray->bolt->Update(mesh);
            m_rays.push_back(std::move(ray));
            stage.harness.runFrames(1);
        }
        // The arrays have grown and every job has run.
        stage.harness.runFrames(30);
        eng::gl::finish();
    }
    ~DrawnStage() {
        if (AWLineMesh* mesh = AWParticleManager::Instance()->m_pLineMesh)
            for (const auto& ray : m_rays)
                mesh->PopLightBolt(ray->bolt.get());
    }
    void Report(benchmark::State& state, const bench::FrameLog& log) {
        log.Report(state);
        state.counters["draw_calls"] = capture.renderer().getDrawnBatches();
        state.counters["rays"] = static_cast<double>(m_rays.size());
    }

private:
    struct Ray {
        eng::Node* node = nullptr;
        std::unique_ptr<AWLightningBolt> bolt;
    };
    std::vector<std::unique_ptr<Ray>> m_rays;
};

void BM_InGameFrameWaiting(benchmark::State& state) {
    DrawnStage drawn;
    if (!drawn.Start(state)) return;
    drawn.SetRays(static_cast<int>(state.range(0)));
    bench::FrameLog log(kFrames);
    for (auto _ : state) {
        log.Clear();
        while (log.micros.size() < kFrames)
            log.Step(drawn.stage, [] { eng::gl::finish(); });
    }
    drawn.Report(state, log);
}
// 0 rays; a rainbow's or the colour thunder's rays to one colour of a full board; a ray to every cell.
BENCHMARK(BM_InGameFrameWaiting)
    ->Arg(0)
    ->Arg(20)
    ->Arg(81)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

void BM_InGameFrameCascading(benchmark::State& state) {
    DrawnStage drawn;
    if (!drawn.Start(state)) return;
    // One warm-up cascade: the pieces' sheets are decoded when first drawn. Its frames' GPU work
    // ends here, or its backlog would land in the first timed frame.
    drawn.stage.Scramble(5000);
    drawn.stage.Settle();
    eng::gl::finish();
    bench::FrameLog log(kFrames);
    for (auto _ : state) {
        log.Clear();
        if (!bench::LogCascades(drawn.stage, log, kFrames, [] { eng::gl::finish(); })) {
            state.SkipWithError("a cascade did not settle");
            return;
        }
    }
    drawn.Report(state, log);
}
BENCHMARK(BM_InGameFrameCascading)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
