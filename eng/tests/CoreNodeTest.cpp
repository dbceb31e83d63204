/*
 * Pins down how scene graph nodes behave: child order, lookup, ownership through reference counts
 * and the autorelease pool, running state, coordinate conversion, colour cascade and drawing
 * order. The fixture supplies a running scene, and tests hang nodes under it. Nodes come from
 * create() already autoreleased, so one without a parent lives until the pool drains, which
 * happens at the end of a frame or when a pool is cleared. Tests that step no frame can therefore
 * still use nodes they have removed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "eng/actions/Actions.h"
#include "eng/base/AutoreleasePool.h"
#include "eng/core/Engine.h"
#include "eng/core/Layer.h"
#include "eng/core/Scene.h"
#include "eng/testkit/Harness.h"

using namespace eng;

namespace {

struct NodeFixture : ::testing::Test {
    testkit::Harness harness;
    Scene* scene = nullptr;
    void SetUp() override { scene = harness.runEmptyScene(); }
};

void expectNear(const Vec2& actual, const Vec2& expected) {
    // The tolerance absorbs float rounding from the sines, cosines and matrix products behind the
    // conversions.
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

}  // namespace

TEST_F(NodeFixture, ChildrenSortByLocalZThenArrival) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    Node* d = Node::create();
    scene->addChild(a, 1);
    scene->addChild(b, -1);
    scene->addChild(c, 1);
    scene->addChild(d, 0);
    scene->sortAllChildren();
    // Z values are b -1, d 0, a 1 and c 1; a stands before c because it was added earlier.
    EXPECT_EQ(scene->getChildren(), (std::vector<Node*>{b, d, a, c}));
    scene->reorderChild(a, 1);  // re-arrives: after its equals
    scene->sortAllChildren();
    EXPECT_EQ(scene->getChildren(), (std::vector<Node*>{b, d, c, a}));
}

TEST_F(NodeFixture, FindAndRemoveByTagAndName) {
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a, 0, 7);
    scene->addChild(b, 0, "bee");
    EXPECT_EQ(scene->getChildByTag(7), a);
    EXPECT_EQ(scene->getChildByName("bee"), b);
    EXPECT_EQ(scene->getChildByTag(8), nullptr);
    scene->removeChildByTag(7);
    scene->removeChildByName("bee");
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // Reading a after its removal is fine here: no frame has run, so the pool still holds a
    // reference to it.
    EXPECT_EQ(a->getParent(), nullptr);
}

TEST_F(NodeFixture, ParentsKeepChildrenAliveAndThePoolFreesTheRest) {
    const int64_t before = Ref::liveObjectCount();
    Node* kept = Node::create();
    scene->addChild(kept);
    Node::create();  // nobody retains it
    harness.runFrames(1);
    // Two nodes were created, but the frame's end drained the pool and only the one with a parent
    // survived.
    EXPECT_EQ(Ref::liveObjectCount(), before + 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    // Drops the last reference, so the node is destroyed inside this call and kept must not be
    // used below.
    kept->removeFromParent();
    EXPECT_EQ(Ref::liveObjectCount(), before);
}

TEST_F(NodeFixture, RefusesCyclesAndSecondParents) {
    Node* parent = Node::create();
    Node* child = Node::create();
    scene->addChild(parent);
    parent->addChild(child);
    child->addChild(parent);  // would make a cycle
    scene->addChild(child);   // already has a parent
    EXPECT_EQ(parent->getParent(), scene);
    EXPECT_EQ(child->getParent(), parent);
    // A refused addChild leaves the tree as it was: the scene still has just the one child.
    EXPECT_EQ(scene->getChildrenCount(), 1u);
}

TEST_F(NodeFixture, RunningStateFollowsTheScene) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    EXPECT_FALSE(child->isRunning());
    scene->addChild(parent);
    EXPECT_TRUE(child->isRunning());
    EXPECT_FALSE(child->isPaused());
    // An explicit reference keeps parent, and child through it, alive after the scene lets go,
    // without counting on the pool.
    parent->retain();
    parent->removeFromParentAndCleanup(false);
    EXPECT_FALSE(child->isRunning());
    EXPECT_TRUE(child->isPaused());
    parent->release();
}

TEST_F(NodeFixture, ConversionsThroughScaleAndRotation) {
    Node* parent = Node::create();
    parent->setPosition(100.f, 100.f);
    parent->setScale(2.f);
    parent->setRotation(90.f);  // clockwise
    Node* child = Node::create();
    child->setPosition(10.f, 0.f);
    child->setContentSize({20.f, 10.f});
    child->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    parent->addChild(child);
    scene->addChild(parent);

    // The point (10, 0) is doubled to (20, 0), turned a quarter clockwise to (0, -20) and moved by
    // (100, 100), giving (100, 80).
    expectNear(parent->convertToWorldSpace({10.f, 0.f}), {100.f, 80.f});
    // The AR form measures from the anchor point, and the anchor sits at the child's position (10,
    // 0), hence the same world point as above.
    expectNear(child->convertToWorldSpaceAR({0.f, 0.f}), {100.f, 80.f});
    const Vec2 p{3.f, -4.f};
    expectNear(child->convertToNodeSpace(child->convertToWorldSpace(p)), p);

    // The box is in the parent's space, so the parent's scale and rotation play no part. The
    // middle anchor puts the left edge at 10 - 20 / 2 = 0 and the bottom at 0 - 10 / 2 = -5.
    const Rect box = child->getBoundingBox();
    EXPECT_FLOAT_EQ(box.origin.x, 0.f);
    EXPECT_FLOAT_EQ(box.origin.y, -5.f);
    EXPECT_FLOAT_EQ(box.size.width, 20.f);
    EXPECT_FLOAT_EQ(box.size.height, 10.f);
}

TEST_F(NodeFixture, LayersArePlacedByCornerButScaleAboutTheirCentre) {
    Layer* layer = Layer::create();
    layer->setContentSize({200.f, 100.f});
    layer->setScale(0.5f);
    scene->addChild(layer);
    // The centre (100, 50) stays put and the corner moves halfway towards it: 100 - 100 * 0.5 = 50
    // and 50 - 50 * 0.5 = 25. Placed by its anchor, the layer would have its centre at the origin
    // instead.
    expectNear(layer->convertToWorldSpace({0.f, 0.f}), {50.f, 25.f});
    expectNear(layer->convertToWorldSpace({100.f, 50.f}), {100.f, 50.f});
}

TEST_F(NodeFixture, OpacityAndColourCascadeOnlyWhenSwitchedOn) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    parent->setColor({255, 0, 128});
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
    EXPECT_EQ(child->getDisplayedColor(), Color3B::WHITE);

    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    // Switching the cascade on applies values the parent was given earlier; they need not be set
    // again.
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{255, 0, 128}));
    child->setOpacity(128);
    // Opacities multiply on a scale of 255: 128 * 128 / 255 is about 64.25, shown as 64. The
    // child's own value stays 128, which is what returns once the cascade is off.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(child->getOpacity(), 128);

    parent->setCascadeOpacityEnabled(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
}

TEST_F(NodeFixture, VisitOrderNegativeChildrenThenSelfThenTheRest) {
    struct Probe : Node {
        std::vector<const Node*>* order = nullptr;
        // Has no null check, so order must be set before the first visit; make() does that.
        void draw(Renderer*, const Mat4&, uint32_t) override { order->push_back(this); }
    };
    std::vector<const Node*> drawn;
    auto make = [&drawn]() {
        auto* p = new Probe();
        p->order = &drawn;
        p->autorelease();
        return p;
    };
    Probe* root = make();
    Probe* below = make();
    Probe* above = make();
    Probe* hidden = make();
    Probe* hiddenChild = make();
    root->addChild(above, 1);
    root->addChild(below, -1);
    root->addChild(hidden, 2);
    hidden->addChild(hiddenChild);
    hidden->setVisible(false);
    scene->addChild(root);
    harness.runFrames(1);
    // Z decides the order, not the sequence of the addChild calls. The hidden node and its child
    // are absent although the child itself is visible.
    EXPECT_EQ(drawn, (std::vector<const Node*>{below, root, above}));
    EXPECT_LT(below->getTraversalIndex(), root->getTraversalIndex());
    EXPECT_LT(root->getTraversalIndex(), above->getTraversalIndex());
    // Hidden nodes are not drawn but keep a rank above what was drawn before them.
    EXPECT_GT(hiddenChild->getTraversalIndex(), above->getTraversalIndex());
}

// Uses no harness, so no frame drains the outer pool and the test has to clear it by hand.
TEST(AutoreleasePool, NestedPoolDrainsItsOwnObjects) {
    const int64_t before = Ref::liveObjectCount();
    Node* outer = Node::create();
    {
        AutoreleasePool inner;
        Node::create();
        EXPECT_EQ(Ref::liveObjectCount(), before + 2);
    }
    // Leaving the block released only what was created while inner was the current pool. The outer
    // node is registered with the pool around it.
    EXPECT_EQ(Ref::liveObjectCount(), before + 1);
    EXPECT_TRUE(AutoreleasePool::current().contains(outer));
    // Destroys outer. The final count matches only if that pool held no other object that would
    // die with it.
    AutoreleasePool::current().clear();
    EXPECT_EQ(Ref::liveObjectCount(), before);
}

// Game code may delete a node outright instead of releasing it; nothing may
// keep a dangling pointer to it.
TEST_F(NodeFixture, NodeDeletedOutrightLeavesNoDanglingReferences) {
    Node* parent = Node::create();
    scene->addChild(parent);
    Node* doomed = Node::create();  // still pending in the autorelease pool
    parent->addChild(doomed);
    doomed->runAction(RepeatForever::create(MoveBy::create(1.f, Vec2{1.f, 0.f})));
    doomed->schedule([](float) {}, "job");
    // At this point the parent, the pool, the running action and the scheduled job all know the
    // node. Its destruction must withdraw it from each of them, or the frames below would touch
    // freed memory.
    delete doomed;
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    harness.runFrames(2);
    Node* reused = Node::create();  // may land at the same address
    parent->addChild(reused);
    reused->runAction(RepeatForever::create(MoveBy::create(1.f, Vec2{1.f, 0.f})));
    harness.runFrames(2);
    // If the deleted node's address is reused, an entry left behind under that pointer would show
    // up here as a second action, or below as a "job" that this node never scheduled.
    EXPECT_EQ(reused->getNumberOfRunningActions(), 1u);
    EXPECT_FALSE(reused->isScheduled("job"));
}
