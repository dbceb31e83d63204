#include <set>

#include "WidgetTestSupport.h"
#include "eng/render/Sprite.h"
#include "eng/testkit/RenderCapture.h"
#include "eng/widgets/Button.h"
#include "eng/widgets/ScrollView.h"

using namespace eng;
using widgettest::Log;

namespace {

// A 200 x 300 view at (20, 100) onto 200 x 1300 of content, top shown: the
// inner container's y runs from -1000 (top) to 0 (bottom).
struct Scroll : ::testing::Test {
    testkit::Harness harness;
    Scene* scene = nullptr;
    ScrollView* view = nullptr;
    Log log;

    void SetUp() override {
        scene = harness.runEmptyScene();
        view = ScrollView::create();
        view->setContentSize({200.f, 300.f});
        view->setPosition({20.f, 100.f});
        view->setInnerContainerSize({200.f, 1300.f});
        scene->addChild(view);
    }
    float innerY() const { return view->getInnerContainerPosition().y; }
    // A 60 x 40 button centred at `at` in the content.
    Button* contentButton(const Vec2& at, bool swallow = true) {
        Button* b = Button::create();
        b->setContentSize({60.f, 40.f});
        b->setPosition(at);
        b->setSwallowTouches(swallow);
        view->addChild(b);
        widgettest::record(b, log);
        return b;
    }
    // The world point of a content point.
    Vec2 world(const Vec2& content) const { return view->getInnerContainer()->convertToWorldSpace(content); }
};

}  // namespace

TEST_F(Scroll, JumpsPlaceTheContentByPercent) {
    EXPECT_EQ(innerY(), -1000.f) << "a new container shows its top";
    struct Case {
        float percent;
        float y;
    };
    for (const Case c : {Case{0.f, -1000.f}, Case{50.f, -500.f}, Case{100.f, 0.f}, Case{25.f, -750.f},
                         Case{-20.f, -1000.f}, Case{130.f, 0.f}}) {
        view->jumpToPercentVertical(c.percent);
        EXPECT_FLOAT_EQ(innerY(), c.y) << c.percent << " %";
    }
    view->jumpToTop();
    EXPECT_FLOAT_EQ(innerY(), -1000.f);
    view->jumpToBottom();
    EXPECT_FLOAT_EQ(innerY(), 0.f);
}

TEST_F(Scroll, TheInnerContainerIsAtLeastTheViewAndKeepsItsTopEdge) {
    view->setInnerContainerSize({100.f, 100.f});
    EXPECT_EQ(view->getInnerContainerSize(), (Size{200.f, 300.f}));
    EXPECT_EQ(innerY(), 0.f);
    view->jumpToPercentVertical(50.f);  // nothing to scroll
    EXPECT_EQ(innerY(), 0.f);

    view->setInnerContainerSize({200.f, 1300.f});
    EXPECT_FLOAT_EQ(innerY(), -1000.f);
    view->jumpToBottom();
    view->setInnerContainerSize({200.f, 1500.f});  // the content's top stays where it was on screen
    EXPECT_FLOAT_EQ(innerY(), -200.f);
    view->setInnerContainerSize({200.f, 400.f});  // and the position is brought back into range
    EXPECT_FLOAT_EQ(innerY(), 0.f);
}

TEST_F(Scroll, AChildButtonGetsItsTapAndKeepsItsTouchWhileTheViewScrolls) {
    view->setInertiaScrollEnabled(false);
    for (bool swallow : {true, false}) {
        SCOPED_TRACE(swallow ? "swallowing button" : "button that lets touches through");
        view->removeAllChildren();
        view->jumpToTop();
        log.clear();
        Button* b = contentButton({100.f, 1200.f}, swallow);  // 100 below the content's top
        harness.runFrames(1);
        harness.tap(world({100.f, 1200.f}));
        EXPECT_EQ(log, (Log{"began", "ended", "click"}));
        EXPECT_FLOAT_EQ(innerY(), -1000.f);

        // Dragging from the button moves the content under the finger; the
        // button goes along, so the touch ends on it and is not cancelled.
        log.clear();
        const Vec2 from = world({100.f, 1200.f});
        harness.touchDown(from);
        for (int i = 1; i <= 4; ++i)
            harness.touchMove(from + Vec2{0.f, 25.f * float(i)});
        EXPECT_FLOAT_EQ(innerY(), -900.f);
        harness.touchUp(from + Vec2{0.f, 100.f});
        EXPECT_EQ(log, (Log{"began", "moved", "moved", "moved", "moved", "ended", "click"}));
        EXPECT_FALSE(view->isDragging());
        EXPECT_EQ(b->getTouchBeganPosition(), from);
    }
}

TEST_F(Scroll, AButtonScrolledOutOfTheViewIsNotHit) {
    contentButton({100.f, 100.f});  // near the content's bottom: hidden while the top shows
    harness.runFrames(1);
    harness.tap(world({100.f, 100.f}));
    EXPECT_TRUE(log.empty());
    view->jumpToBottom();
    harness.runFrames(1);
    harness.tap(world({100.f, 100.f}));
    EXPECT_EQ(log, (Log{"began", "ended", "click"}));
}

TEST_F(Scroll, DraggingPastTheEndsClampsOrBouncesBack) {
    view->setInertiaScrollEnabled(false);
    for (bool bounce : {false, true}) {
        SCOPED_TRACE(bounce ? "bounce" : "no bounce");
        view->setBounceEnabled(bounce);
        view->jumpToTop();
        harness.runFrames(1);
        // The finger pulls the content down by 100 while its top is already showing.
        harness.touchDown({120.f, 300.f});
        harness.touchMove({120.f, 200.f});
        EXPECT_FLOAT_EQ(innerY(), bounce ? -1050.f : -1000.f);
        harness.touchUp({120.f, 200.f});
        harness.advance(0.35);
        EXPECT_FLOAT_EQ(innerY(), -1000.f);
        EXPECT_FALSE(view->isAutoScrolling());
    }
}

TEST_F(Scroll, AFlickCoastsOnlyWithInertia) {
    struct Case {
        bool inertia;
        bool restBeforeLifting;
        bool coasts;
    };
    for (const Case c : {Case{true, false, true}, Case{false, false, false}, Case{true, true, false}}) {
        SCOPED_TRACE(testing::Message() << "inertia " << c.inertia << ", rest " << c.restBeforeLifting);
        view->setInertiaScrollEnabled(c.inertia);
        view->jumpToTop();
        harness.runFrames(1);
        harness.touchDown({120.f, 150.f});
        for (int i = 1; i <= 5; ++i)
            harness.touchMove({120.f, 150.f + 20.f * float(i)});  // 1200 points a second upwards
        if (c.restBeforeLifting) harness.advance(0.5);
        const float released = innerY();
        harness.touchUp({120.f, 250.f});
        harness.advance(3.0);
        EXPECT_EQ(innerY() > released + 100.f, c.coasts)
            << "released at " << released << ", now " << innerY();
        EXPECT_LE(innerY(), 0.f);
        EXPECT_FALSE(view->isAutoScrolling());
    }
}

TEST_F(Scroll, ScrollsToAPercentOverTheGivenTime) {
    view->scrollToPercentVertical(50.f, 0.5f, false);
    EXPECT_TRUE(view->isAutoScrolling());
    harness.runFrames(15);
    EXPECT_NEAR(innerY(), -750.f, 1.f);
    harness.runFrames(15);
    EXPECT_FLOAT_EQ(innerY(), -500.f);
    EXPECT_FALSE(view->isAutoScrolling());

    // Slowing towards the end covers more than half the way in the first half of the time.
    view->scrollToPercentVertical(100.f, 0.5f, true);
    harness.runFrames(15);
    EXPECT_GT(innerY(), -250.f);
    harness.runFrames(15);
    EXPECT_FLOAT_EQ(innerY(), 0.f);

    // A touch on the view stops a scroll in progress.
    view->scrollToPercentVertical(0.f, 1.f);
    harness.runFrames(10);
    harness.touchDown({120.f, 250.f});
    const float stopped = innerY();
    harness.runFrames(10);
    EXPECT_EQ(innerY(), stopped);
    EXPECT_FALSE(view->isAutoScrolling());
}

TEST_F(Scroll, DrawsOnlyTheChildrenThatReachIntoTheViewInsideAScissor) {
    testkit::RenderCapture capture(harness);
    widgettest::solidFrame("wtest_row.png", 200, 20);
    // A row every 50 points: rows at content y 0, 50, ..., 1250. Every third
    // row sits in a size-less holder, as list items often do.
    for (int i = 0; i < 26; ++i) {
        Sprite* row = Sprite::createWithSpriteFrameName("wtest_row.png");
        row->setName("row" + std::to_string(i));
        row->setAnchorPoint(Vec2::ZERO);
        if (i % 3 == 0) {
            Node* holder = Node::create();
            holder->setPosition({0.f, 50.f * float(i)});
            holder->addChild(row);
            view->addChild(holder);
        } else {
            row->setPosition({0.f, 50.f * float(i)});
            view->addChild(row);
        }
    }
    auto drawnRows = [&] {
        std::set<int> rows;
        for (const DrawRecord& r : capture.lastFrameDraws()) {
            if (r.name == "wtest_row.png") rows.insert(int(r.bounds.getMinY() - 100.f - innerY()) / 50);
        }
        return rows;
    };
    harness.runFrames(1);
    // The top shows content y 1000..1300: rows 20 to 25.
    EXPECT_EQ(drawnRows(), (std::set<int>{20, 21, 22, 23, 24, 25}));
    view->jumpToPercentVertical(50.f);  // content y 500..800; row 9 ends at 470
    harness.runFrames(1);
    EXPECT_EQ(drawnRows(), (std::set<int>{10, 11, 12, 13, 14, 15}));
    for (Node* child : view->getInnerContainer()->getChildren())
        EXPECT_TRUE(child->isVisible()) << "skipping a child must not hide it";

    const auto& draws = capture.lastFrameDraws();
    ASSERT_GE(draws.size(), 2u);
    EXPECT_EQ(draws.front().name, "scissor on");
    EXPECT_EQ(draws.back().name, "scissor off");
}

TEST_F(Scroll, ChildrenGoIntoTheInnerContainer) {
    Node* a = Node::create();
    Node* b = Node::create();
    view->addChild(a);
    view->addChild(b, 2, 7);
    EXPECT_EQ(a->getParent(), view->getInnerContainer());
    EXPECT_EQ(view->getInnerContainer()->getChildByTag(7), b);
    view->removeChild(a);
    EXPECT_EQ(view->getInnerContainer()->getChildrenCount(), 1u);
    view->removeAllChildren();
    EXPECT_EQ(view->getInnerContainer()->getChildrenCount(), 0u);
    EXPECT_EQ(view->getInnerContainer()->getParent(), view);
}
