/*
 * Checks when actions step, how leftover time passes from one to the next and where they leave
 * their node, then compares the ease curves with tables. Most tests share a fixture with one node
 * in an empty scene and move time by hand through the harness. An action's first step counts no
 * time, so many tests call step(0) first and then pass exact amounts. Where only the end state
 * matters, they advance well past the end instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eng/actions/Actions.h"
#include "eng/core/Engine.h"
#include "eng/core/Scene.h"
#include "eng/input/EventDispatcher.h"
#include "eng/testkit/Harness.h"

using namespace eng;

namespace {

// The harness is a member, so each test gets a fresh engine. The node is a plain pointer to a
// child of the running scene, not retained here, so it must not be used once the scene has let it
// go.
struct ActionFixture : ::testing::Test {
    testkit::Harness harness;
    Node* node = nullptr;

    void SetUp() override {
        Scene* scene = harness.runEmptyScene();
        node = Node::create();
        scene->addChild(node);
    }
    Engine& engine() { return harness.engine(); }
};

}  // namespace

// The first step comes at the next action update with elapsed 0, so a delay
// of 0.1 s fires on the frame where the accumulated frame times reach 0.1.
TEST(ActionTiming, DelayThenCallFiresOnTheExpectedTick) {
    struct Case {
        float fps;
        uint64_t expectedFrame;
    };
    // Frame 1 counts as elapsed 0. At 60 fps another 6 frames make 0.1 s, so the call comes on
    // frame 7; at 30 fps another 3 do, so it comes on frame 4.
    for (const Case& c : {Case{60.f, 7}, Case{30.f, 4}}) {
        // The expected frames are absolute counts, so each case needs an engine whose count starts
        // afresh.
        testkit::Harness local;
        Scene* scene = local.runEmptyScene();
        Node* target = Node::create();
        scene->addChild(target);
        local.engine().setAnimationInterval(1.f / c.fps);
        uint64_t firedOn = 0;
        target->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] {
                                               firedOn = local.engine().getFrameCount() +
                                                         1;  // counted at frame end
                                           })));
        local.runFrames(12);
        EXPECT_EQ(firedOn, c.expectedFrame) << "at " << c.fps << " fps";
    }
}

TEST_F(ActionFixture, FirstStepHasElapsedZero) {
    node->setPosition(0.f, 0.f);
    node->runAction(MoveBy::create(1.f, Vec2{60.f, 0.f}));
    EXPECT_FLOAT_EQ(node->getPositionX(), 0.f) << "runAction must not step";
    harness.step(0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0.f) << "the first step's dt is not counted";
    harness.step(0.5f);
    // Only the second half second counts: half of a one-second move of 60 is 30. Had the first
    // step counted too, x would be 60.
    EXPECT_FLOAT_EQ(node->getPositionX(), 30.f);
}

TEST_F(ActionFixture, ActionRunInsideTouchCallbackRunsOnTheNextActionUpdate) {
    bool ran = false;
    bool ranInsideCallback = false;
    node->setContentSize({100.f, 100.f});
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event*) {
        node->runAction(Sequence::create(CallFunc::create([&] { ran = true; })));
        // Copied straight after runAction, to show that starting an action does not run even an
        // instant one. The action update later in the same frame does.
        ranInsideCallback = ran;
        return true;
    };
    engine().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, node);
    harness.runFrames(1);
    harness.touchDown({10.f, 10.f});  // dispatch and the action update happen in this one frame
    EXPECT_FALSE(ranInsideCallback);
    EXPECT_TRUE(ran);
}

TEST_F(ActionFixture, SequenceCarriesOvershootIntoTheNextChild) {
    node->setPosition(0.f, 0.f);
    node->runAction(Sequence::create(DelayTime::create(0.02f), MoveBy::create(0.1f, Vec2{100.f, 0.f})));
    harness.step(0.f);
    harness.step(0.03f);  // 0.01 s past the delay
    // The 0.01 s left over is a tenth of the 0.1 s move, so x is 10 of 100. If the overshoot were
    // dropped, x would still be 0.
    EXPECT_NEAR(node->getPositionX(), 10.f, 1e-3f);
}

TEST_F(ActionFixture, InstantChildrenRunInTheStepThatReachesThem) {
    std::vector<std::string> calls;
    auto call = [&calls](const char* name) {
        return CallFunc::create([&calls, name] { calls.emplace_back(name); });
    };
    // The trailing nullptr must be accepted as well; the other sequences here are built without
    // one.
    node->runAction(Sequence::create(DelayTime::create(0.02f), call("a"), call("b"), DelayTime::create(0.02f),
                                     call("c"), nullptr));
    harness.step(0.f);
    EXPECT_TRUE(calls.empty());
    // The delays end at 0.02 s and 0.04 s, so this one step passes both and must make all three
    // calls in order.
    harness.step(0.05f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionFixture, StoppedOrFinishedActionCanRunAgain) {
    int calls = 0;
    Action* move =
        Sequence::create(MoveBy::create(0.1f, Vec2{10.f, 0.f}), CallFunc::create([&calls] { ++calls; }));
    // The same object is run three times, so the test holds a reference of its own; otherwise the
    // action could be freed when its first run ends. The release at the end balances this.
    move->retain();

    node->runAction(move);
    harness.advance(0.5);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10.f);

    node->runAction(move);  // finished: starts over from where the node is
    harness.advance(0.5);
    EXPECT_EQ(calls, 2);
    EXPECT_FLOAT_EQ(node->getPositionX(), 20.f);

    node->runAction(move);
    harness.step(0.f);
    // Half of the 0.1 s move: x goes from 20 to 25, and the call behind the move is not reached,
    // so the count stays at 2 until the next full run.
    harness.step(0.05f);
    node->stopAction(move);
    EXPECT_NEAR(node->getPositionX(), 25.f, 1e-3f);
    node->runAction(move);  // stopped half way: a full run from 25
    harness.advance(0.5);
    EXPECT_EQ(calls, 3);
    EXPECT_NEAR(node->getPositionX(), 35.f, 1e-3f);
    move->release();
}

TEST_F(ActionFixture, SpawnLastsAsLongAsItsLongestChild) {
    bool done = false;
    auto* spawn = Spawn::create(MoveBy::create(0.1f, Vec2{10.f, 0.f}), DelayTime::create(0.3f));
    EXPECT_FLOAT_EQ(spawn->getDuration(), 0.3f);
    node->runAction(Sequence::create(spawn, CallFunc::create([&done] { done = true; })));
    harness.step(0.f);
    // At 0.2 s the move is long over, but the spawn lasts max(0.1, 0.3) = 0.3 s, so the sequence
    // may not go on to its call until the next 0.1 s.
    harness.step(0.2f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10.f) << "the short child finishes on its own";
    EXPECT_FALSE(done);
    harness.step(0.1f);
    EXPECT_TRUE(done);
}

TEST_F(ActionFixture, RepeatsCountRoundsAndCarryOvershoot) {
    int repeated = 0;
    node->runAction(Repeat::create(
        Sequence::create(DelayTime::create(0.1f), CallFunc::create([&repeated] { ++repeated; })), 3));
    harness.step(0.f);
    harness.step(0.25f);  // two rounds in one step
    EXPECT_EQ(repeated, 2);
    // Far more time than the one remaining round needs: the count must stop at 3 and the action
    // must end.
    harness.step(1.f);
    EXPECT_EQ(repeated, 3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    int forever = 0;
    node->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.1f), CallFunc::create([&forever] { ++forever; }))));
    harness.step(0.f);
    harness.step(0.15f);  // first round ends, 0.05 s carried into the next
    EXPECT_EQ(forever, 1);
    // The 0.05 s carried over and this 0.05 s make a full round. Without the carry the count would
    // still be 1.
    harness.step(0.05f);
    EXPECT_EQ(forever, 2);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionFixture, ReverseUndoesByActionsAndSequences) {
    node->setPosition(5.f, 5.f);
    node->setScale(2.f);
    auto* forward =
        Sequence::create(MoveBy::create(0.1f, Vec2{10.f, 0.f}), MoveBy::create(0.1f, Vec2{0.f, 20.f}),
                         ScaleBy::create(0.1f, 3.f), RotateBy::create(0.1f, 45.f));
    // Running the sequence and then its reverse must bring the node back: the scale, for one, goes
    // from 2 to 6 and back to 2. The eight parts of 0.1 s take 0.8 s, which the one-second advance
    // covers.
    node->runAction(Sequence::create(forward, forward->reverse()));
    harness.advance(1.0);
    EXPECT_NEAR(node->getPositionX(), 5.f, 1e-4f);
    EXPECT_NEAR(node->getPositionY(), 5.f, 1e-4f);
    EXPECT_NEAR(node->getScaleX(), 2.f, 1e-5f);
    EXPECT_NEAR(node->getRotation(), 0.f, 1e-4f);
    // A MoveTo is given only its target, not an offset that could be negated, so it has no
    // reverse.
    EXPECT_EQ(MoveTo::create(0.1f, Vec2{1.f, 1.f})->reverse(), nullptr);
}

TEST_F(ActionFixture, StopByTagAndByPointerLeaveTheOthers) {
    auto* moveX = MoveBy::create(1.f, Vec2{100.f, 0.f});
    moveX->setTag(1);
    auto* moveY = MoveBy::create(1.f, Vec2{0.f, 100.f});
    moveY->setTag(2);
    auto* spin = RotateBy::create(1.f, 90.f);
    node->runAction(moveX);
    node->runAction(moveY);
    node->runAction(spin);
    EXPECT_EQ(node->getActionByTag(2), moveY);
    // Uses up the step that counts no time, so nothing has moved when the two actions are stopped.
    // The 0.5 s that follows then takes the remaining one half way, to y 50, while x and rotation
    // stay at 0.
    harness.step(0.f);
    node->stopActionByTag(1);
    node->stopAction(spin);
    harness.step(0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0.f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 50.f);
    EXPECT_FLOAT_EQ(node->getRotation(), 0.f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionFixture, RemoveSelfEndsItsSequence) {
    bool after = false;
    node->runAction(Sequence::create(RemoveSelf::create(), CallFunc::create([&after] { after = true; })));
    harness.runFrames(2);
    // Checked through the scene rather than the node, since the node may no longer exist after its
    // removal.
    EXPECT_EQ(harness.scene()->getChildrenCount(), 0u);
    EXPECT_FALSE(after) << "clean-up stops the sequence that removed the node";
}

TEST_F(ActionFixture, VisualActionsReachTheirEnds) {
    node->setOpacity(200);
    node->setColor({10, 20, 30});
    node->setVisible(true);
    node->runAction(FadeOut::create(0.1f));
    node->runAction(TintTo::create(0.1f, 200, 100, 0));
    node->runAction(Blink::create(0.1f, 3));
    node->runAction(JumpBy::create(0.1f, Vec2{30.f, 0.f}, 50.f, 2));
    // The 0.2 s delay outlasts the 0.1 s actions started above, so Place has the last word over
    // the jump's position and Hide over the blink's visibility.
    node->runAction(Sequence::create(DelayTime::create(0.2f), Place::create({7.f, 8.f}), Hide::create()));
    harness.step(0.f);
    harness.step(0.05f);
    EXPECT_LT(node->getOpacity(), 200);
    harness.advance(0.3);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(node->getColor(), (Color3B{200, 100, 0}));
    EXPECT_EQ(node->getPosition(), (Vec2{7.f, 8.f}));
    EXPECT_FALSE(node->isVisible());
}

TEST_F(ActionFixture, BezierPassesThroughItsEnd) {
    node->setPosition(100.f, 100.f);
    // The points are offsets from the start. Half way, the cubic's weights are 1/8, 3/8, 3/8 and
    // 1/8, so x gains 18.75 + 6.25 = 25 and y gains 18.75 + 18.75 = 37.5, which gives (125,
    // 137.5).
    node->runAction(BezierBy::create(0.2f, {Vec2{0.f, 50.f}, Vec2{50.f, 50.f}, Vec2{50.f, 0.f}}));
    harness.step(0.f);
    harness.step(0.1f);
    EXPECT_NEAR(node->getPositionX(), 125.f, 1e-3f);  // symmetric curve: half way in x
    EXPECT_NEAR(node->getPositionY(), 137.5f, 1e-3f);
    harness.step(0.1f);
    EXPECT_EQ(node->getPosition(), (Vec2{150.f, 100.f}));
}

TEST(Ease, ValuesAtQuarterPoints) {
    struct Case {
        EaseKind kind;
        float at[5];
    };
    // Each Out row mirrors its In row, as 1 - in(1 - t): QuadIn is 0.0625 at 0.25 and QuadOut is
    // 0.9375 at 0.75. The Back curves leave the range 0 to 1 on purpose, so results must not be
    // clamped.
    const Case cases[] = {
        {EaseKind::QuadIn, {0.f, 0.0625f, 0.25f, 0.5625f, 1.f}},
        {EaseKind::QuadOut, {0.f, 0.4375f, 0.75f, 0.9375f, 1.f}},
        {EaseKind::QuadInOut, {0.f, 0.125f, 0.5f, 0.875f, 1.f}},
        {EaseKind::CubicIn, {0.f, 0.015625f, 0.125f, 0.421875f, 1.f}},
        {EaseKind::CubicOut, {0.f, 0.578125f, 0.875f, 0.984375f, 1.f}},
        {EaseKind::CubicInOut, {0.f, 0.0625f, 0.5f, 0.9375f, 1.f}},
        {EaseKind::BackIn, {0.f, -0.0641366f, -0.0876975f, 0.1825903f, 1.f}},
        {EaseKind::BackOut, {0.f, 0.8174097f, 1.0876975f, 1.0641366f, 1.f}},
        {EaseKind::BackInOut, {0.f, -0.0996818f, 0.5f, 1.0996818f, 1.f}},
        {EaseKind::BounceIn, {0.f, 0.02734375f, 0.234375f, 0.52734375f, 1.f}},
        {EaseKind::BounceOut, {0.f, 0.47265625f, 0.765625f, 0.97265625f, 1.f}},
        {EaseKind::BounceInOut, {0.f, 0.1171875f, 0.5f, 0.8828125f, 1.f}},
        {EaseKind::SineIn, {0.f, 0.0761205f, 0.2928932f, 0.6173166f, 1.f}},
        {EaseKind::SineOut, {0.f, 0.3826834f, 0.7071068f, 0.9238795f, 1.f}},
        {EaseKind::SineInOut, {0.f, 0.1464466f, 0.5f, 0.8535534f, 1.f}},
    };
    const float ts[5] = {0.f, 0.25f, 0.5f, 0.75f, 1.f};
    for (const Case& c : cases) {
        for (int i = 0; i < 5; ++i) {
            const float v = easeValue(c.kind, ts[i]);
            // The ends are compared exactly, because an eased action must start and finish on its
            // true values; the points between allow for rounding.
            if (i == 0 || i == 4) {
                EXPECT_EQ(v, c.at[i]) << easeName(c.kind) << " must be exact at " << ts[i];
            } else {
                EXPECT_NEAR(v, c.at[i], 1e-5f) << easeName(c.kind) << " at " << ts[i];
            }
        }
    }
}

TEST(Ease, RateCurvesAtQuarterPoints) {
    const float ts[5] = {0.f, 0.25f, 0.5f, 0.75f, 1.f};
    // With rate 2, In is t squared and Out is the square root of t, so 0.25 gives 0.0625 and 0.5.
    // InOut squeezes the In curve into the first half, where 0.25 gives 0.5 × 0.5² = 0.125, and
    // mirrors it in the second.
    const float in[5] = {0.f, 0.0625f, 0.25f, 0.5625f, 1.f};
    const float out[5] = {0.f, 0.5f, 0.7071068f, 0.8660254f, 1.f};
    const float inOut[5] = {0.f, 0.125f, 0.5f, 0.875f, 1.f};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(easeRateValue(RateKind::In, ts[i], 2.f), in[i], 1e-6f);
        EXPECT_NEAR(easeRateValue(RateKind::Out, ts[i], 2.f), out[i], 1e-6f);
        EXPECT_NEAR(easeRateValue(RateKind::InOut, ts[i], 2.f), inOut[i], 1e-6f);
    }
}

TEST_F(ActionFixture, EasedActionsEndExactlyAndReverse) {
    node->setPosition(0.f, 0.f);
    node->runAction(EaseBackOut::create(MoveTo::create(0.3f, Vec2{33.3f, -7.1f})));
    node->runAction(EaseIn::create(ScaleTo::create(0.3f, 0.37f), 2.5f));
    harness.advance(0.5);
    // Exact equality, not a tolerance: once past the 0.3 s end, the node must sit on the target
    // itself, even after a curve that overshoots.
    EXPECT_EQ(node->getPosition(), (Vec2{33.3f, -7.1f}));
    EXPECT_EQ(node->getScaleX(), 0.37f);

    ActionInterval* reversed = EaseBounceIn::create(MoveBy::create(0.2f, Vec2{4.f, 0.f}))->reverse();
    ASSERT_NE(reversed, nullptr);
    // Reversing swaps the curve as well as the move: played backwards, a bounce at the start
    // becomes a bounce at the end.
    EXPECT_STREQ(reversed->typeName(), "EaseBounceOut");
    node->runAction(reversed);
    harness.advance(0.5);
    // The reversed move is by -4 from where the first part ended: 33.3 - 4 = 29.3.
    EXPECT_NEAR(node->getPositionX(), 29.3f, 1e-4f);
}
