/*
 * Sends touches and back key presses through a harness-run engine and checks which listeners the
 * dispatcher calls, and in what order. The fixture's listeners append "<name>.<phase>" entries to
 * one shared log, so a test can compare a whole sequence and an extra call fails just as a missing
 * one does. Tests build nodes, attach listeners, mostly run a frame so that the tree has been
 * drawn, and then inject input. Some count registered listeners or destroyed callback captures
 * instead, to check when the dispatcher lets go of them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "eng/core/Engine.h"
#include "eng/core/Scene.h"
#include "eng/input/EventDispatcher.h"
#include "eng/input/Touch.h"
#include "eng/testkit/Harness.h"

using namespace eng;

namespace {

// Each test gets its own fixture, so the harness, the scene pointer and the log start anew. A test
// that loops over cases has to reset log, listeners and scene itself.
struct TouchFixture : ::testing::Test {
    testkit::Harness harness;
    Scene* scene = nullptr;
    std::vector<std::string> log;

    void SetUp() override { scene = harness.runEmptyScene(); }
    EventDispatcher& dispatcher() { return harness.engine().getEventDispatcher(); }

    // A node with a listener that logs every phase as "<name>.<phase>".
    EventListenerTouchOneByOne* listen(Node* node, const std::string& name, bool claims, bool swallows) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallows);
        // The name is captured by value because the callbacks outlive this call, while the
        // parameter may refer to a temporary made from a literal. The returned flag decides
        // whether the later phases of the touch come to this listener.
        l->onTouchBegan = [this, name, claims](Touch*, Event*) {
            log.push_back(name + ".began");
            return claims;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + ".moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + ".ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { log.push_back(name + ".cancelled"); };
        // Without a node the listener is returned unregistered, so that the caller can add it with
        // a fixed priority.
        if (node) {
            dispatcher().addEventListenerWithSceneGraphPriority(l, node);
        }
        return l;
    }
    // Siblings with equal z draw in the order they were added, so with the default z a later node
    // lies above an earlier one and is asked first. The logging callbacks test no bounds, so where
    // a touch lands does not affect the log.
    Node* addNode(float globalZ = 0.f) {
        Node* n = Node::create();
        n->setGlobalZOrder(globalZ);
        scene->addChild(n);
        return n;
    }
};

using Log = std::vector<std::string>;

}  // namespace

TEST_F(TouchFixture, TopmostFirstByGlobalZThenDrawOrder) {
    struct Case {
        bool middleSwallows;
        Log expected;
    };
    const Case cases[] = {
        {false, {"top.began", "middle.began", "bottom.began"}},
        {true, {"top.began", "middle.began"}},
    };
    for (const Case& c : cases) {
        log.clear();
        dispatcher().removeAllEventListeners();
        scene->removeAllChildren();
        Node* top = addNode(10.f);  // first in the tree, yet on top by global z
        Node* bottom = addNode();
        Node* middle = addNode();  // drawn after bottom
        // Registration runs from bottom to top, the reverse of the expected calls, so a dispatcher
        // that merely kept registration order would fail.
        listen(bottom, "bottom", true, false);
        listen(middle, "middle", true, c.middleSwallows);
        listen(top, "top", true, false);
        harness.runFrames(1);
        harness.touchDown({1.f, 1.f});
        EXPECT_EQ(log, c.expected) << "middle swallows: " << c.middleSwallows;
        // Lifting the touch ends it before the next case starts. The entries this adds to the log
        // are cleared at the top of the loop.
        harness.touchUp({1.f, 1.f});
    }
}

// A node added (or brought forward) since the last frame was drawn ranks where it will be
// drawn: a touch in its first frame reaches it before the swallowing node it covers.
TEST_F(TouchFixture, ANodeChangedSinceTheLastFrameRanksWhereItWillBeDrawn) {
    struct Case {
        const char* name;
        bool reorder;  // the covering node is there already and comes forward
        Log expected;
    };
    const Case cases[] = {
        {"added", false, {"cover.began"}},
        {"brought forward", true, {"cover.began"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        dispatcher().removeAllEventListeners();
        scene->removeAllChildren();
        Node* under = addNode();
        listen(under, "under", true, true);
        Node* cover = nullptr;
        if (c.reorder) {
            cover = Node::create();
            // Local z -1 puts the cover behind "under", which has the default 0, so the frame
            // below draws it as the lower of the two.
            scene->addChild(cover, -1);
            listen(cover, "cover", true, true);
        }
        harness.runFrames(1);
        // No frame runs between this change and the touch. Ranking by the last drawn frame would
        // ask "under" first, and because it claims and swallows, the log would read "under.began"
        // and the cover would get nothing.
        if (c.reorder) {
            cover->setLocalZOrder(1);
        } else {
            cover = addNode();
            listen(cover, "cover", true, true);
        }
        harness.touchDown({1.f, 1.f});
        EXPECT_EQ(log, c.expected);
        harness.touchUp({1.f, 1.f});
    }
}

TEST_F(TouchFixture, OnlyClaimersReceiveMovedAndEnded) {
    // The refusing node is added first and so lies below. It still gets its began because the
    // claimer above does not swallow, which shows that its own refusal is what keeps moved and
    // ended away from it.
    listen(addNode(), "refuses", false, false);
    listen(addNode(), "claims", true, false);
    harness.runFrames(1);
    // Two steps give two moved entries before the touch ends.
    harness.drag({0.f, 0.f}, {5.f, 5.f}, 2);
    EXPECT_EQ(log, (Log{"claims.began", "refuses.began", "claims.moved", "claims.moved", "claims.ended"}));
}

TEST_F(TouchFixture, SwallowingClaimerHidesFollowUpsFromLaterClaimers) {
    listen(addNode(), "lower", true, false);
    auto* upper = listen(addNode(), "upper", true, false);
    harness.runFrames(1);
    harness.touchDown({0.f, 0.f});
    // The flag is read again for each phase, not fixed at the claim: began reached both nodes, yet
    // moved and ended now stop at the upper one.
    upper->setSwallowTouches(true);  // both claimed; now the upper one swallows
    harness.touchMove({1.f, 1.f});
    harness.touchUp({1.f, 1.f});
    EXPECT_EQ(log, (Log{"upper.began", "lower.began", "upper.moved", "upper.ended"}));
    log.clear();
    // The upper listener still swallows, so this new touch never offers began to the lower one.
    harness.tap({0.f, 0.f});
    EXPECT_EQ(log, (Log{"upper.began", "upper.ended"})) << "the lower claim ended with the old touch";
}

TEST_F(TouchFixture, PausedAndDetachedNodesAreSkipped) {
    Node* paused = addNode();
    Node* detached = addNode();
    listen(paused, "paused", true, false);
    listen(detached, "detached", true, false);
    listen(addNode(), "live", true, false);
    harness.runFrames(1);
    paused->pause();
    // After the frame the scene holds the node's only reference, so this retain keeps the node
    // alive through its removal. The test is about a living node outside the tree; a freed one is
    // covered by NodeFreedWithItsListenerRegisteredIsForgotten.
    detached->retain();
    detached->removeFromParentAndCleanup(false);
    harness.tap({0.f, 0.f});
    EXPECT_EQ(log, (Log{"live.began", "live.ended"}));
    log.clear();
    paused->resume();
    harness.runFrames(1);
    harness.tap({0.f, 0.f});
    // The resumed node is called again, after "live", which was added last and lies on top. The
    // detached node stays silent.
    EXPECT_EQ(log, (Log{"live.began", "paused.began", "live.ended", "paused.ended"}));
    // Balances the retain above.
    detached->release();
}

TEST_F(TouchFixture, FixedPrioritiesBracketNodeListeners) {
    listen(addNode(), "node", true, false);
    // Passing a null node makes listen() skip registration, so each of these listeners is
    // registered here only. A negative priority runs before the node listeners and a positive one
    // after them, while 0 is refused, which is why "refused" is missing from the log.
    dispatcher().addEventListenerWithFixedPriority(listen(nullptr, "after", true, false), 5);
    dispatcher().addEventListenerWithFixedPriority(listen(nullptr, "before", true, false), -5);
    dispatcher().addEventListenerWithFixedPriority(listen(nullptr, "refused", true, false), 0);
    harness.runFrames(1);
    harness.touchDown({0.f, 0.f});
    EXPECT_EQ(log, (Log{"before.began", "node.began", "after.began"}));
}

TEST_F(TouchFixture, TouchCarriesDesignPointsAndConvertsIntoTheTarget) {
    Node* node = addNode();
    node->setPosition(100.f, 200.f);
    Vec2 local, start, previous;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch* t, Event* e) {
        // The current target is the node the listener was attached to. With that node at (100,
        // 200), the touch at (110, 230) becomes (10, 30) in its space.
        local = e->getCurrentTarget()->convertTouchToNodeSpace(t);
        return true;
    };
    l->onTouchMoved = [&](Touch* t, Event*) {
        // Both values are overwritten on each move, so the checks see the second one: the start is
        // still (110, 230), and the previous point is the first move's (120, 240), not the current
        // (130, 250).
        start = t->getStartLocation();
        previous = t->getPreviousLocation();
    };
    dispatcher().addEventListenerWithSceneGraphPriority(l, node);
    harness.runFrames(1);
    harness.touchDown({110.f, 230.f});
    harness.touchMove({120.f, 240.f});
    harness.touchMove({130.f, 250.f});
    EXPECT_EQ(local, (Vec2{10.f, 30.f}));
    EXPECT_EQ(start, (Vec2{110.f, 230.f}));
    EXPECT_EQ(previous, (Vec2{120.f, 240.f}));
}

TEST_F(TouchFixture, ListenerRemovedDuringDispatchIsNotCalledAgain) {
    Node* lower = addNode();
    auto* lowerListener = listen(lower, "lower", true, false);
    auto* upper = EventListenerTouchOneByOne::create();
    upper->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("upper.began");
        // The upper node is asked first and neither claims nor swallows, so the touch would go on
        // to the lower listener. Only this removal, made while the dispatch is running, keeps it
        // out of the log.
        dispatcher().removeEventListener(lowerListener);
        return false;
    };
    dispatcher().addEventListenerWithSceneGraphPriority(upper, addNode());
    harness.runFrames(1);
    harness.touchDown({0.f, 0.f});
    EXPECT_EQ(log, (Log{"upper.began"}));
}

TEST_F(TouchFixture, NodeFreedWithItsListenerRegisteredIsForgotten) {
    Node* doomed = addNode();
    listen(doomed, "doomed", true, false);
    harness.runFrames(1);  // the pool lets go; the scene holds the only reference
    EXPECT_EQ(dispatcher().listenerCount(), 1u);
    doomed->removeFromParent();  // last reference
    EXPECT_EQ(dispatcher().listenerCount(), 0u);
    harness.tap({0.f, 0.f});
    EXPECT_TRUE(log.empty());
}

// A listener let go may let go of others from its destructor (what its callbacks held): every one
// goes exactly once, those removed with it included.
TEST_F(TouchFixture, ListenersLetGoByALetGoListenerGoOnceEach) {
    // Counts its own destruction and then runs a follow-up, which lets a listener's destruction
    // call back into the dispatcher.
    struct Held {
        Held(int* g, std::function<void()> t) : gone(g), then(std::move(t)) {}
        int* gone;
        std::function<void()> then;
        ~Held() {
            ++*gone;
            if (then) then();
        }
    };
    int gone = 0;
    auto holding = [&](Node* node, std::function<void()> then) {
        // Copying a callback copies its captures; sharing one Held among the copies makes its
        // destructor run once, when the last of them goes.
        auto held = std::make_shared<Held>(&gone, std::move(then));
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [held](Touch*, Event*) { return !held; };
        dispatcher().addEventListenerWithSceneGraphPriority(l, node);
        return l;
    };
    Node* first = addNode();
    Node* second = addNode();
    EventListenerTouchOneByOne* b = nullptr;
    EventListenerTouchOneByOne* c = nullptr;
    // Captures by reference because b and c are still null here and are assigned below.
    holding(first, [&] {
        dispatcher().removeEventListener(b);
        dispatcher().removeEventListener(c);
    });
    holding(first, nullptr);
    b = holding(second, nullptr);
    c = holding(second, nullptr);
    harness.runFrames(1);  // the pool lets go; the dispatcher holds the only references
    dispatcher().removeEventListenersForTarget(first);
    // The two listeners on the first node go with the call, and the destruction of one of them
    // removes b and c from the second node, which makes four.
    EXPECT_EQ(gone, 4);
    EXPECT_EQ(dispatcher().listenerCount(), 0u);
}

TEST_F(TouchFixture, BackKeyIsCodeSixAndReachesKeyListeners) {
    Node* node = addNode();
    std::vector<int> pressed, released;
    auto* keys = EventListenerKeyboard::create();
    // Recording the number instead of the enumerator makes the test fail if the key's code
    // changes.
    keys->onKeyPressed = [&](KeyCode k, Event*) { pressed.push_back(static_cast<int>(k)); };
    keys->onKeyReleased = [&](KeyCode k, Event*) { released.push_back(static_cast<int>(k)); };
    dispatcher().addEventListenerWithSceneGraphPriority(keys, node);
    harness.backKey();
    EXPECT_EQ(pressed, (std::vector<int>{6}));
    EXPECT_EQ(released, (std::vector<int>{6}));
    node->pause();
    harness.backKey();
    // Still one entry: the second press came while the node was paused and did not reach its
    // listener.
    EXPECT_EQ(released.size(), 1u);
}
