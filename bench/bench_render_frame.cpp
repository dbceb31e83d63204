// One in-game-like frame drawn offscreen with real GL at 640 x 1136: 600
// sprites of one sheet (some moving, scaling or fading), 40 outlined labels
// and 3 particle systems; with an argument, that many lightning rays of the
// game's shared line mesh across the board as well, each asking for a new
// shape ten times a second. Reports the time per frame, including the GPU
// work (every frame ends with glFinish), and the heap allocations of a
// steady frame, counted by the replaced operator new below.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "effects/AWLightningBolt.h"
#include "effects/AWLineMesh.h"
#include "effects/AWParticleManager.h"
#include "eng/actions/Actions.h"
#include "eng/base/Value.h"
#include "eng/core/Engine.h"
#include "eng/core/Scene.h"
#include "eng/gl/Gl.h"
#include "eng/particles/ParticleSystemQuad.h"
#include "eng/render/Image.h"
#include "eng/render/Sprite.h"
#include "eng/render/SpriteFrame.h"
#include "eng/render/TextureCache.h"
#include "eng/testkit/Harness.h"
#include "eng/testkit/RenderCapture.h"
#include "eng/text/Label.h"

#include "AllocationCounter.h"

namespace {

using namespace eng;

constexpr int kSprites = 600;
constexpr int kLabels = 40;
constexpr int kParticleSystems = 3;

testkit::Harness::Options frameOptions() {
    testkit::Harness::Options o;
    o.frameSize = {640.f, 1136.f};
    return o;
}

ValueMap sparks(float angle) {
    ValueMap d;
    auto set = [&d](const char* key, double v) { d[key] = Value(v); };
    set("maxParticles", 150);
    set("duration", -1);
    set("emitterType", 0);
    set("angle", angle);
    set("angleVariance", 30);
    set("speed", 200);
    set("speedVariance", 60);
    set("gravityy", -200);
    set("particleLifespan", 1.5);
    set("particleLifespanVariance", 0.5);
    set("emissionRate", 100);
    set("startParticleSize", 30);
    set("finishParticleSize", 8);
    set("startColorRed", 1);
    set("startColorGreen", 0.8);
    set("startColorBlue", 0.4);
    set("startColorAlpha", 1);
    set("finishColorRed", 1);
    set("finishColorAlpha", 0);
    set("blendFuncSource", 770);
    set("blendFuncDestination", 1);
    return d;
}

struct Scenario {
    testkit::Harness harness{frameOptions()};
    testkit::RenderCapture capture{harness, testkit::RenderCapture::Mode::Offscreen};
    bool ok = false;

    Scenario() {
        if (!capture.ok()) {
            std::fprintf(stderr, "bench_render_frame: %s\n", capture.error().c_str());
            return;
        }
        harness.engine().getView().setDesignResolutionSize(640.f, 1136.f, ResolutionPolicy::FIXED_WIDTH);
        Scene* scene = harness.runEmptyScene();

        // One 512 x 512 sheet of 64 x 64 cells, as the play sheets are.
        Image sheet;
        sheet.initFilled(512, 512, Color4B::TRANSPARENT_BLACK);
        for (int i = 0; i < 64; ++i) {
            const Color4B c{uint8_t(60 + (i * 37) % 190), uint8_t(60 + (i * 71) % 190),
                            uint8_t(60 + (i * 13) % 190), 255};
            sheet.fillRect((i % 8) * 64 + 4, (i / 8) * 64 + 4, 56, 56, c);
        }
        Texture2D* texture = TextureCache::instance().addImage(sheet, "bench-sheet");

        // A 9 x 9 board of pieces and floor, plus decorations and falling pieces.
        for (int i = 0; i < kSprites; ++i) {
            const int cell = i % 64;
            Sprite* s = Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(
                texture, Rect{float(cell % 8) * 64, float(cell / 8) * 64, 64, 64}));
            s->setPosition(35.f + float(i % 9) * 70.f, 200.f + float((i / 9) % 12) * 70.f);
            s->setLocalZOrder(i / 81);
            if (i % 5 == 0) {
                s->runAction(RepeatForever::create(Sequence::create(MoveBy::create(0.5f, Vec2{0.f, -70.f}),
                                                                    MoveBy::create(0.5f, Vec2{0.f, 70.f}))));
            } else if (i % 7 == 0) {
                s->runAction(RepeatForever::create(
                    Sequence::create(ScaleTo::create(0.3f, 1.2f), ScaleTo::create(0.3f, 1.f))));
            } else if (i % 11 == 0) {
                s->runAction(RepeatForever::create(
                    Sequence::create(FadeTo::create(0.4f, 80), FadeTo::create(0.4f, 255))));
            }
            scene->addChild(s);
        }
        for (int i = 0; i < kLabels; ++i) {
            Label* label =
                Label::createWithTTF(std::to_string(1000 + i * 37), "fonts/PoetsenOne-Regular.ttf", 28);
            if (!label) label = Label::createWithSystemFont(std::to_string(1000 + i * 37), "Ariel", 28);
            if (!label) continue;
            label->enableOutline(Color4B{40, 20, 0, 255}, 2);
            label->setPosition(60.f + float(i % 8) * 75.f, 1000.f + float(i / 8) * 26.f);
            label->setGlobalZOrder(2.f);
            scene->addChild(label);
        }
        for (int i = 0; i < kParticleSystems; ++i) {
            if (ParticleSystemQuad* p = ParticleSystemQuad::create(sparks(60.f + 30.f * i))) {
                p->setTexture(texture);
                p->setPosition(160.f + 160.f * i, 150.f);
                p->setGlobalZOrder(3.f);
                scene->addChild(p);
            }
        }
        // The rays' texture under the name the mesh asks the cache for.
        std::ifstream file(std::string(VELLORA_DEFAULT_ASSET_ROOT) + "/" + AWLineMesh::kTexture,
                           std::ios::binary);
        const std::vector<uint8_t> png{std::istreambuf_iterator<char>(file), {}};
        Image bolt;
        if (bolt.initWithEncodedData(png.data(), png.size()))
            TextureCache::instance().addImage(bolt, AWLineMesh::kTexture);
        AWParticleManager* effects = AWParticleManager::Instance();
        effects->Start();
        effects->SetLink_LineMesh(scene);
        // As the board manager does while a board is current.
        scene->schedule([effects](float dt) { effects->Update(dt); }, "bench_line_mesh");
        m_scene = scene;

        // Past start-up: caches warm, particle systems full.
        harness.runFrames(180);
        gl::finish();
        ok = true;
    }

    // Rays from the board's middle to its cells, row by row; their refresh timers differ,
    // so the mesh rebuilds on most frames, as in play.
    void setRays(int count) {
        AWLineMesh* mesh = AWParticleManager::Instance()->m_pLineMesh;
        if (!mesh) return;
        while (static_cast<int>(m_rays.size()) > count) {
            mesh->PopLightBolt(m_rays.back()->bolt.get());
            m_rays.back()->node->removeFromParentAndCleanup(true);
            m_rays.pop_back();
        }
        while (static_cast<int>(m_rays.size()) < count) {
            const int i = static_cast<int>(m_rays.size());
            auto ray = std::make_unique<Ray>();
            ray->node = Node::create();
            m_scene->addChild(ray->node);
            ray->bolt = std::make_unique<AWLightningBolt>();
            ray->bolt->Start(ray->node);
            ray->bolt->SetEnds({320.f, 480.f, 0.f},
                               {35.f + float(i % 9) * 70.f, 200.f + float((i / 9) % 9) * 70.f, 0.f});
            mesh->AddLightBolt(ray->bolt.get());
            ray->bolt->Update(mesh);
            m_rays.push_back(std::move(ray));
            harness.runFrames(1);
        }
        // The arrays have grown and every job has run.
        harness.runFrames(30);
        gl::finish();
    }

private:
    struct Ray {
        Node* node = nullptr;
        std::unique_ptr<AWLightningBolt> bolt;
    };
    Scene* m_scene = nullptr;
    std::vector<std::unique_ptr<Ray>> m_rays;
};

void BM_InGameFrameOffscreen(benchmark::State& state) {
    static Scenario scenario;
    if (!scenario.ok) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    scenario.setRays(static_cast<int>(state.range(0)));
    uint64_t allocations = 0;
    uint64_t frames = 0;
    for (auto _ : state) {
        const uint64_t before = bench::allocations();
        scenario.harness.runFrames(1);
        gl::finish();
        allocations += bench::allocations() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = frames ? double(allocations) / double(frames) : 0.0;
    state.counters["batches"] = scenario.capture.renderer().getDrawnBatches();
    state.counters["commands"] = double(scenario.capture.lastFrameDraws().size());
}

}  // namespace

// 0 rays; a rainbow's or the colour thunder's rays to one colour of a full board; a ray to every cell.
BENCHMARK(BM_InGameFrameOffscreen)->Arg(0)->Arg(20)->Arg(81)->Unit(benchmark::kMillisecond)->MinTime(3.0);

BENCHMARK_MAIN();
