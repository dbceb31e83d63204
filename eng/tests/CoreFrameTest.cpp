/*
 * Drives the engine's frame loop through a test harness and checks the order of steps inside a
 * frame, the delta time handed out under the virtual and the real clock, and the moment at which
 * stopping, launching, replacing a scene and ending take effect. Each fixture test starts with an
 * empty running scene and a frame count of zero, queues or schedules work, steps frames and
 * compares what was recorded. Requests made between frames are expected to wait for the next frame
 * rather than act at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "eng/actions/Actions.h"
#include "eng/core/Application.h"
#include "eng/core/Engine.h"
#include "eng/core/Scene.h"
#include "eng/input/EventDispatcher.h"
#include "eng/platform/Device.h"
#include "eng/testkit/Harness.h"

using namespace eng;

namespace {

struct FrameFixture : ::testing::Test {
    std::vector<std::string> log;  // outlives the harness: nodes log their destruction
    testkit::Harness harness;
    // Borrowed: the fixture takes no reference, so a test that makes the engine let go of the
    // scene must retain it first to look at it afterwards.
    Scene* scene = nullptr;
    void SetUp() override { scene = harness.runEmptyScene(); }
    Engine& engine() { return harness.engine(); }
};

// Records its own update, draw and destruction.
class Witness : public Node {
public:
    static Witness* create(std::vector<std::string>* log) {
        auto* w = new Witness();
        // Set before the node is handed out, because the destructor writes through this pointer
        // without a null check.
        w->m_log = log;
        w->autorelease();
        return w;
    }
    ~Witness() override { m_log->push_back("freed"); }
    void update(float) override { m_log->push_back("update"); }
    void draw(Renderer*, const Mat4&, uint32_t) override { m_log->push_back("draw"); }

private:
    std::vector<std::string>* m_log = nullptr;
};

// Background stops animation, foreground starts it: what the game's handlers do.
class PausingApp : public Application {
public:
    std::vector<std::string> calls;
    bool applicationDidFinishLaunching() override {
        calls.push_back("launch");
        return true;
    }
    void applicationDidEnterBackground() override {
        calls.push_back("background");
        Engine::instance().stopAnimation();
    }
    void applicationWillEnterForeground() override {
        calls.push_back("foreground");
        Engine::instance().startAnimation();
    }
    void initContextAttributes() override {
        calls.push_back("attributes");
        // The fifth value, 24, is the one the launch test reads back as depthBits.
        setContextAttributes({8, 8, 8, 8, 24, 8, 0});
    }
};

}  // namespace

TEST_F(FrameFixture, StepsRunInTheFixedOrder) {
    Witness* witness = Witness::create(&log);
    scene->addChild(witness);
    witness->scheduleUpdate();
    witness->schedule([this](float) { log.push_back("job"); }, "job");
    // A round shorter than a frame: the call comes once per frame.
    witness->runAction(RepeatForever::create(
        Sequence::create(CallFunc::create([this] { log.push_back("action"); }), DelayTime::create(0.001f))));
    auto* touches = EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [this](Touch*, Event*) {
        log.push_back("touch");
        Witness::create(&log);  // autoreleased: freed when the frame ends
        return false;
    };
    engine().getEventDispatcher().addEventListenerWithSceneGraphPriority(touches, witness);
    // A warm-up frame. Whatever it logs is dropped, so the comparison covers the next frame alone.
    harness.runFrames(1);
    log.clear();

    // The touch is queued before the main-thread call, yet "main" is expected first: the frame's
    // own order decides, not the order of queuing.
    engine().getInputQueue().pushTouch(InputEvent::Kind::TouchBegan, 0, {1.f, 1.f});
    engine().runOnMainThread([this] { log.push_back("main"); });
    harness.runFrames(1);
    // The single "freed" comes from the witness made in the touch handler, which had no parent.
    // The scene still holds the other one.
    EXPECT_EQ(log, (std::vector<std::string>{"main", "touch", "action", "update", "job", "draw", "freed"}));
}

TEST_F(FrameFixture, VirtualClockAdvancesExactlyOneIntervalPerFrame) {
    EXPECT_EQ(engine().getAnimationInterval(), 0.016666668f);
    const int64_t deviceStart = Device::instance().currentTimeMillis();
    harness.runFrames(60);
    EXPECT_EQ(engine().getFrameCount(), 60u);
    EXPECT_EQ(engine().getDeltaTime(), 0.016666668f);
    // The float interval is widened before multiplying, because the total adds that same rounded
    // float. With an exact 1/60 the sum would be off by far more than 1e-12.
    EXPECT_NEAR(engine().getTotalVirtualTime(), 60.0 * static_cast<double>(0.016666668f), 1e-12);
    // Sixty frames must give a full 1000 ms. A clock that cut each frame to whole milliseconds
    // would reach only 60 * 16 = 960.
    EXPECT_EQ(Device::instance().currentTimeMillis() - deviceStart, 1000);
}

TEST_F(FrameFixture, RealClockClampsLongFrames) {
    engine().setClock(Engine::Clock::Real);
    harness.step(5.f);
    EXPECT_FLOAT_EQ(engine().getDeltaTime(), kMaxRealDelta);
    // 0.02 is passed on unchanged, so what was cut from the long frame is not carried into this
    // one.
    harness.step(0.02f);
    EXPECT_FLOAT_EQ(engine().getDeltaTime(), 0.02f);
}

TEST_F(FrameFixture, StoppedAnimationRunsNoFrameAndResumesWithOneInterval) {
    int runs = 0;
    scene->schedule([&](float) { ++runs; }, "job");
    engine().stopAnimation();
    harness.runFrames(5);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(engine().getFrameCount(), 0u);
    // Needed for the check to mean anything: under the virtual clock a frame lasts one interval
    // however long the step is.
    engine().setClock(Engine::Clock::Real);
    engine().startAnimation();
    harness.step(3.f);  // a long pause must not arrive as one huge dt
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(engine().getDeltaTime(), engine().getAnimationInterval());
}

TEST_F(FrameFixture, LifecycleEventsReachTheApplicationThroughTheQueue) {
    PausingApp app;
    EXPECT_TRUE(harness.launch(app));
    EXPECT_EQ(Application::getContextAttributes().depthBits, 24);
    int runs = 0;
    scene->schedule([&](float) { ++runs; }, "job");
    harness.runFrames(2);
    harness.background();
    harness.runFrames(10);
    EXPECT_EQ(runs, 2) << "no job runs while in the background";
    harness.foreground();
    // foreground() steps a frame itself, which takes the count from 2 to 3 with no runFrames call
    // in between.
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(app.calls, (std::vector<std::string>{"attributes", "launch", "background", "foreground"}));
}

TEST_F(FrameFixture, MainThreadQueueAcceptsOtherThreads) {
    int ran = 0;
    std::thread worker([this, &ran] {
        for (int i = 0; i < 100; ++i)
            engine().runOnMainThread([&ran] { ++ran; });
    });
    // Joining first puts all 100 calls in the queue before the frame. The counter can be a plain
    // int because the worker only queues the closures; they run on this thread in runFrames.
    worker.join();
    EXPECT_EQ(ran, 0);
    harness.runFrames(1);
    EXPECT_EQ(ran, 100);
}

TEST_F(FrameFixture, ReplacedSceneTakesOverBeforeTheNextVisit) {
    Scene* next = Scene::create();
    bool oldRunning = true;
    scene->schedule([&](float) { oldRunning = scene->isRunning(); }, "probe");
    // Keeps the old scene alive past its replacement, so its state can still be read. The release
    // at the end pairs with this.
    scene->retain();
    engine().replaceScene(next);
    // replaceScene only notes the request; the swap happens inside the next frame, after the old
    // scene's jobs have run.
    EXPECT_EQ(engine().getRunningScene(), scene);
    harness.runFrames(1);
    EXPECT_EQ(engine().getRunningScene(), next);
    EXPECT_TRUE(next->isRunning());
    EXPECT_TRUE(oldRunning) << "the old scene ran its frame";
    EXPECT_FALSE(scene->isRunning());
    EXPECT_FALSE(scene->isScheduled("probe")) << "the old scene is cleaned up";
    scene->release();
}

TEST_F(FrameFixture, EndStopsTheLoop) {
    scene->schedule([this](float) { engine().end(); }, "quit");
    harness.runFrames(3);
    EXPECT_TRUE(engine().isEnded());
    // The job ends the loop during the first of three requested frames. That frame still counts,
    // the other two do not run.
    EXPECT_EQ(engine().getFrameCount(), 1u);
    EXPECT_EQ(engine().getRunningScene(), nullptr);
}
