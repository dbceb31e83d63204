/*
 * Pins down when scheduled jobs, per-frame updates and actions run, and when they stop. Tests
 * attach work to nodes, advance time through the harness by whole frames or by chosen steps, and
 * then compare a log or a counter. A job is identified by its node together with a key, and it
 * runs while that node is in the scene and not paused. Callbacks may change the schedule in the
 * middle of a tick. Many of them write to fixture members or locals by reference, so these must
 * outlive the last frame that can call them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eng/actions/Actions.h"
#include "eng/core/Engine.h"
#include "eng/core/Scene.h"
#include "eng/particles/ParticleSystemQuad.h"
#include "eng/testkit/Harness.h"

using namespace eng;

namespace {

struct SchedulerFixture : ::testing::Test {
    testkit::Harness harness;
    Scene* scene = nullptr;
    Node* node = nullptr;
    std::vector<std::string> calls;

    void SetUp() override {
        scene = harness.runEmptyScene();
        // The node goes into the running scene at once, because the jobs of a node outside it
        // would wait.
        node = addNode();
    }
    Node* addNode() {
        Node* n = Node::create();
        scene->addChild(n);
        return n;
    }
    // The callback captures the fixture and appends to its log, so it must not be called after the
    // fixture is gone. The name is copied into the closure.
    SchedulerFunc record(const std::string& name) {
        return [this, name](float) { calls.push_back(name); };
    }
};

// A node that logs its update and its two selector methods under its own name, so the order of
// calls across several nodes can be read from one list. It borrows the caller's vector, which has
// to outlive it.
class Ticker : public Node {
public:
    static Ticker* create(std::vector<std::string>* log, std::string name) {
        auto* t = new Ticker();
        t->m_log = log;
        t->m_name = std::move(name);
        // The caller gets an autoreleased node and must add it to a parent or retain it to keep
        // it.
        t->autorelease();
        return t;
    }
    void update(float dt) override {
        lastDt = dt;
        m_log->push_back(m_name + ".update");
    }
    void tick(float) { m_log->push_back(m_name + ".tick"); }
    void other(float) { m_log->push_back(m_name + ".other"); }
    float lastDt = 0.f;

private:
    std::vector<std::string>* m_log = nullptr;
    std::string m_name;
};

}  // namespace

TEST_F(SchedulerFixture, JobRemovingItselfIsNotCalledAgain) {
    int runs = 0;
    node->schedule(
        [&](float) {
            ++runs;
            // The job is removed while its own closure is still running. Later frames must skip
            // it, so three frames give one run.
            node->unschedule("self");
        },
        "self");
    harness.runFrames(3);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(node->isScheduled("self"));
}

TEST_F(SchedulerFixture, JobsAddedDuringATickStartOnTheNextTick) {
    node->schedule(
        [&](float) {
            calls.push_back("a");
            // The check keeps later ticks from scheduling "b" again. The first frame logs a, and
            // the second logs a and then b.
            if (!node->isScheduled("b")) node->schedule(record("b"), "b");
        },
        "a");
    harness.runFrames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
    harness.runFrames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "a", "b"}));
}

TEST_F(SchedulerFixture, JobRemovedDuringATickIsNotCalledInIt) {
    Node* other = addNode();
    node->schedule(
        [&](float) {
            calls.push_back("first");
            other->unschedule("second");
        },
        "first");
    // Scheduled after "first", so its turn comes later in the same tick. By then it has been
    // removed, and it misses even the first frame.
    other->schedule(record("second"), "second");
    harness.runFrames(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "first"}));
}

TEST_F(SchedulerFixture, SchedulingAnExistingKeyUpdatesItInPlace) {
    node->schedule(record("a1"), "a");
    node->schedule(record("b"), "b");
    // The new callback takes over the existing slot, so "a" stays ahead of "b" instead of moving
    // to the end.
    node->schedule(record("a2"), "a");
    EXPECT_EQ(harness.engine().getScheduler().jobKeysForTarget(node), (std::vector<std::string>{"a", "b"}));
    harness.runFrames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a2", "b"}));

    // Same key on another node is another job.
    Node* other = addNode();
    other->schedule(record("other-a"), "a");
    EXPECT_TRUE(node->isScheduled("a"));
    EXPECT_TRUE(other->isScheduled("a"));
}

TEST_F(SchedulerFixture, JobRescheduledFromItsOwnCallbackTakesTheNewCallback) {
    node->schedule(
        [&](float) {
            calls.push_back("old");
            node->schedule(record("new"), "k");  // must not destroy the running closure
        },
        "k");
    // The replacement waits for the next tick, so the three frames log old, new, new and the first
    // frame does not run both.
    harness.runFrames(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"old", "new", "new"}));
}

TEST_F(SchedulerFixture, TickOrderIsActionsThenUpdatesByPriorityThenJobs) {
    auto* late = Ticker::create(&calls, "late");
    auto* early = Ticker::create(&calls, "early");
    auto* second = Ticker::create(&calls, "second");
    scene->addChild(late);
    scene->addChild(early);
    scene->addChild(second);
    // Scheduled before the updates and the action, yet expected last: the kind of work decides the
    // order, not the time of scheduling.
    node->schedule(record("job"), "job");
    late->scheduleUpdateWithPriority(5);
    early->scheduleUpdateWithPriority(-1);
    // Same priority as late, so the tie is settled by the order of scheduling. Lower numbers run
    // first, which puts early's -1 ahead of both.
    second->scheduleUpdateWithPriority(5);
    // The one-second delay keeps the repeating sequence from coming round again within the single
    // frame, so "action" is logged once.
    node->runAction(RepeatForever::create(
        Sequence::create(CallFunc::create([&] { calls.push_back("action"); }), DelayTime::create(1.f))));
    harness.runFrames(1);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"action", "early.update", "late.update", "second.update", "job"}));
}

TEST_F(SchedulerFixture, MemberSelectorsAreKeyedByMember) {
    auto* t = Ticker::create(&calls, "t");
    scene->addChild(t);
    t->schedule(&Ticker::tick);
    // Scheduling the same member again updates the existing job, so the frame logs one t.tick, not
    // two.
    t->schedule(&Ticker::tick);
    t->schedule(&Ticker::other);
    EXPECT_TRUE(t->isScheduled(&Ticker::tick));
    harness.runFrames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"t.tick", "t.other"}));
    t->unschedule(&Ticker::tick);
    EXPECT_FALSE(t->isScheduled(&Ticker::tick));
    harness.runFrames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"t.tick", "t.other", "t.other"}));
}

TEST_F(SchedulerFixture, IntervalRepeatAndDelay) {
    std::vector<float> handed;
    // The arguments after the callback are interval, repeat count, delay and key. Repeats come on
    // top of the first call, so 2 means three calls in total.
    node->schedule([&](float dt) { handed.push_back(dt); }, 0.1f, 2, 0.3f, "timed");
    // Fourteen steps of 0.05 s make 0.7 s. The calls fall due at about 0.3, 0.4 and 0.5 s, and the
    // time left over shows that no fourth one follows. Each call is handed the delay or interval
    // it waited for, not the 0.05 s step.
    for (int i = 0; i < 14; ++i)
        harness.step(0.05f);
    // After 0.3 s the delayed call, then two repeats 0.1 s apart.
    EXPECT_EQ(handed, (std::vector<float>{0.3f, 0.1f, 0.1f}));
    EXPECT_FALSE(node->isScheduled("timed"));

    int once = 0;
    node->scheduleOnce([&](float) { ++once; }, 0.f, "once");
    harness.runFrames(3);
    EXPECT_EQ(once, 1);
}

TEST_F(SchedulerFixture, TimeScaleAppliesToActionsSelectorsAndJobs) {
    auto* t = Ticker::create(&calls, "t");
    scene->addChild(t);
    float jobDt = 0.f;
    node->schedule([&](float dt) { jobDt = dt; }, "job");
    t->scheduleUpdate();
    harness.engine().setTimeScale(0.5f);
    node->setPosition(0.f, 0.f);
    node->runAction(MoveBy::create(1.f, Vec2{100.f, 0.f}));
    // A step of no length gets the action's first tick over, so the whole of the next step counts
    // as movement. At half speed 0.4 s becomes 0.2 s, and 0.2 of a 100-unit move is 20.
    harness.step(0.f);
    harness.step(0.4f);
    EXPECT_FLOAT_EQ(jobDt, 0.2f);
    EXPECT_FLOAT_EQ(t->lastDt, 0.2f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 20.f);
}

TEST_F(SchedulerFixture, PausedTargetsAreSkippedAndResume) {
    auto* t = Ticker::create(&calls, "t");
    scene->addChild(t);
    t->scheduleUpdate();
    t->schedule(record("job"), "job");
    t->setPosition(0.f, 0.f);
    t->runAction(MoveBy::create(1.f, Vec2{100.f, 0.f}));
    harness.step(0.f);
    // Pausing the node holds its update, its job and its action together, so the next half second
    // leaves both the log and the position as they were.
    t->pause();
    harness.step(0.5f);
    EXPECT_EQ(calls, (std::vector<std::string>{"t.update", "job"}));
    EXPECT_FLOAT_EQ(t->getPositionX(), 0.f);
    t->resume();
    harness.step(0.5f);
    EXPECT_EQ(calls, (std::vector<std::string>{"t.update", "job", "t.update", "job"}));
    // The action goes on from where it stopped: 0.5 s of a one-second move is 50. Catching up on
    // the paused time would have given 100.
    EXPECT_FLOAT_EQ(t->getPositionX(), 50.f);
}

TEST_F(SchedulerFixture, NodeOutsideTheSceneWaitsUntilItEnters) {
    Node* loose = Node::create();
    // Without a parent, nothing else would keep the node alive across the frames below. The
    // matching release() comes once the scene holds it.
    loose->retain();
    int runs = 0;
    loose->schedule([&](float) { ++runs; }, "job");
    harness.runFrames(2);
    EXPECT_EQ(runs, 0);
    scene->addChild(loose);
    harness.runFrames(2);
    // The two frames spent outside the scene are not made up for, so the count is 2 and not 4.
    EXPECT_EQ(runs, 2);
    loose->release();
}

TEST_F(SchedulerFixture, RemovalWithCleanupStopsEverythingWithoutKeepsIt) {
    struct Case {
        bool cleanup;
        bool survives;
    };
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        Node* parent = addNode();
        Node* child = Node::create();
        parent->addChild(child);
        // The job holds a reference to this local, so the parent must be removed and released
        // before the loop body ends.
        int runs = 0;
        child->schedule([&](float) { ++runs; }, "job");
        child->runAction(RepeatForever::create(MoveBy::create(1.f, Vec2{1.f, 0.f})));
        // Removal drops the scene's reference. This one keeps the subtree alive so that it can be
        // added again.
        parent->retain();
        // The flag is given for the parent, but the job and the action belong to the child, so
        // this also checks that cleanup reaches down the subtree.
        scene->removeChild(parent, c.cleanup);
        harness.runFrames(2);
        EXPECT_EQ(runs, 0) << "a removed subtree is paused either way";
        scene->addChild(parent);
        harness.runFrames(2);
        // Coming back into the scene resumes what was kept. Without cleanup the job runs in both
        // frames, and after cleanup there is nothing left to run.
        EXPECT_EQ(child->isScheduled("job"), c.survives);
        EXPECT_EQ(child->getNumberOfRunningActions(), c.survives ? 1u : 0u);
        EXPECT_EQ(runs, c.survives ? 2 : 0);
        parent->removeFromParent();
        parent->release();
    }
}

// A pooled effect's emitters schedule their update each time they are handed out; the entries
// they need are made with them, so handing them out and back in play allocates none.
TEST_F(SchedulerFixture, EmittersHandedOutAndBackInPlayMakeNoUpdateEntry) {
    ValueMap definition;
    definition["maxParticles"] = 4;
    definition["particleLifespan"] = 1.f;
    definition["duration"] = -1.f;
    // More emitters than the scheduler's own stock of entries, as the effect pool holds.
    constexpr int kEmitters = 200;
    std::vector<ParticleSystemQuad*> emitters;
    for (int i = 0; i < kEmitters; ++i) {
        ParticleSystemQuad* emitter = ParticleSystemQuad::create(definition);
        ASSERT_NE(emitter, nullptr);
        // The swap job keeps taking emitters out of the scene, so the test holds its own reference
        // to each until the end.
        emitter->retain();
        emitters.push_back(emitter);
    }
    Scheduler& scheduler = harness.engine().getScheduler();
    // Taken once the emitters exist and before any enters the scene, so that entries made with
    // them are counted and any made during play would show as growth.
    const size_t made = scheduler.updateEntryCount();
    // In every frame one half goes back and the other comes out, from a job, as the game does it.
    int frame = 0;
    node->schedule(
        [&](float) {
            for (int i = 0; i < kEmitters; ++i) {
                ParticleSystemQuad* emitter = emitters[static_cast<size_t>(i)];
                // Frame 0 adds the even emitters, and the odd ones have no parent yet, hence the
                // check below. Frame 1 adds the odd ones and removes the even ones, so an emitter
                // is never added while it is still in the scene.
                if ((i + frame) % 2 == 0)
                    scene->addChild(emitter);
                else if (emitter->getParent())
                    emitter->removeFromParentAndCleanup(true);
            }
            ++frame;
        },
        "swap");
    harness.runFrames(6);
    EXPECT_EQ(frame, 6);
    EXPECT_EQ(scheduler.updateEntryCount(), made);
    // The job uses the emitters, so it is stopped before they are released.
    node->unschedule("swap");
    for (ParticleSystemQuad* emitter : emitters) {
        // The last swap left the odd emitters in the scene and the even ones out of it, so this
        // call also meets emitters without a parent.
        emitter->removeFromParentAndCleanup(true);
        emitter->release();
    }
}
