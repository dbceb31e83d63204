/*
 * Checks which events a Button reports for a touch and when it refuses one. Each test puts a bare
 * button in an empty scene, draws a frame so that its listener is ranked, and sends touches
 * through the harness. widgettest::record() writes the button's events as words into a shared log,
 * which is compared as a whole, so a missing, extra or misplaced event fails the test. Tests that
 * loop over cases clear both scene and log for each one.
 */
#include <functional>

#include "WidgetTestSupport.h"
#include "eng/core/Engine.h"
#include "eng/input/EventDispatcher.h"
#include "eng/input/EventListener.h"
#include "eng/widgets/Button.h"
#include "eng/widgets/Layout.h"

using namespace eng;
using widgettest::Log;

namespace {

struct ButtonTouch : ::testing::Test {
    testkit::Harness harness;
    Scene* scene = nullptr;
    Log log;

    void SetUp() override { scene = harness.runEmptyScene(); }

    // A bare touch area of 80 x 40 centred on `at`: x 60..140, y 80..120 at (100, 100).
    Button* addButton(Node* parent, const Vec2& at = {100.f, 100.f}) {
        Button* b = Button::create();
        // A button without an image has no size of its own, so the touch area must be set by hand.
        b->setContentSize({80.f, 40.f});
        b->setPosition(at);
        parent->addChild(b);
        // Connects the button's events to the fixture's log. The log is a member, so it outlasts
        // the buttons a test creates and removes.
        widgettest::record(b, log);
        return b;
    }
};

}  // namespace

TEST_F(ButtonTouch, EventsFollowWhereTheTouchGoes) {
    using Steps = std::function<void(testkit::Harness&)>;
    struct Case {
        const char* name;
        Steps steps;
        Log expected;
    };
    // "moved" is reported wherever the finger goes once the touch has begun inside. Only the place
    // of the release decides the end: inside gives "ended" and "click", outside gives "cancelled".
    // That is why going out and coming back still clicks.
    const Case cases[] = {
        {"tap inside",
         [](testkit::Harness& h) {
             h.tap({100, 100});
         },
         {"began", "ended", "click"}},
        {"tap outside",
         [](testkit::Harness& h) {
             h.tap({200, 100});
         },
         {}},
        {"on the edge",
         [](testkit::Harness& h) {
             // (60, 80) is the exact corner of the area, so its borders count as inside.
             h.tap({60, 80});
         },
         {"began", "ended", "click"}},
        {"released outside",
         [](testkit::Harness& h) {
             h.touchDown({100, 100});
             h.touchMove({300, 300});
             h.touchUp({300, 300});
         },
         {"began", "moved", "cancelled"}},
        {"out and back in",
         [](testkit::Harness& h) {
             h.touchDown({100, 100});
             h.touchMove({300, 300});
             h.touchMove({110, 105});
             h.touchUp({110, 105});
         },
         {"began", "moved", "moved", "ended", "click"}},
        {"cancelled by the system",
         [](testkit::Harness& h) {
             h.touchDown({100, 100});
             h.touchCancel({100, 100});
         },
         {"began", "cancelled"}},
    };
    for (const Case& c : cases) {
        scene->removeAllChildren();
        // Cleared after the old button is gone, so that nothing its removal might log reaches the
        // next case.
        log.clear();
        addButton(scene);
        harness.runFrames(1);  // a drawn frame ranks the listener
        c.steps(harness);
        EXPECT_EQ(log, c.expected) << c.name;
    }
}

TEST_F(ButtonTouch, RefusedWhenDisabledHiddenOrClippedOut) {
    struct Case {
        const char* name;
        std::function<void(Button*, Node* holder, Layout* clip)> setup;
        bool reacts;
    };
    // One condition is changed in each row and the first changes none, which proves that the tap
    // reaches the button in this tree to begin with.
    const Case cases[] = {
        {"plain", [](Button*, Node*, Layout*) {}, true},
        {"disabled", [](Button* b, Node*, Layout*) { b->setEnabled(false); }, false},
        {"touch off", [](Button* b, Node*, Layout*) { b->setTouchEnabled(false); }, false},
        {"hidden", [](Button* b, Node*, Layout*) { b->setVisible(false); }, false},
        {"invisible parent", [](Button*, Node* holder, Layout*) { holder->setVisible(false); }, false},
        {"invisible clipping layout", [](Button*, Node*, Layout* clip) { clip->setVisible(false); }, false},
        {"outside its clipping layout",
         [](Button*, Node* holder, Layout*) {
             // Moves the button's centre to (100, 100 + 200) = (100, 300), above the 150 high
             // clipping area. The next such case does the same with clipping off, so clipping
             // alone makes the difference.
             holder->setPosition({0.f, 200.f});
         },
         false},
        {"outside a layout that does not clip",
         [](Button*, Node* holder, Layout* clip) {
             holder->setPosition({0.f, 200.f});
             clip->setClippingEnabled(false);
         },
         true},
    };
    for (const Case& c : cases) {
        scene->removeAllChildren();
        log.clear();
        // scene > clip (0..300 x 0..150, clipping) > holder > button at (100, 100) in the holder
        Layout* clip = Layout::create();
        clip->setClippingEnabled(true);
        clip->setContentSize({300.f, 150.f});
        scene->addChild(clip);
        Node* holder = Node::create();
        clip->addChild(holder);
        Button* b = addButton(holder);
        c.setup(b, holder, clip);
        harness.runFrames(1);
        // Wherever the button ended up, tap its centre.
        harness.tap(b->convertToWorldSpace({40.f, 20.f}));
        EXPECT_EQ(!log.empty(), c.reacts) << c.name;
    }
}

TEST_F(ButtonTouch, SwallowingDecidesWhetherNodesBelowSeeTheTouch) {
    for (bool swallow : {true, false}) {
        scene->removeAllChildren();
        log.clear();
        Node* below = Node::create();
        // Added before the button, so it ranks below it. Its listener does not check the position
        // and hears every touch that gets that far.
        scene->addChild(below);
        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](Touch*, Event*) {
            log.push_back("below");
            // Returning false declines the touch, so this listener gets no move or end and logs
            // one word for each tap.
            return false;
        };
        harness.engine().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, below);
        Button* b = addButton(scene);
        b->setSwallowTouches(swallow);
        harness.runFrames(1);
        harness.tap({100, 100});
        // The button comes first either way. Without swallowing, "below" follows its "began"; with
        // it, the touch stops at the button.
        const Log expected =
            swallow ? Log{"began", "ended", "click"} : Log{"began", "below", "ended", "click"};
        EXPECT_EQ(log, expected) << "swallow " << swallow;
    }
}

TEST_F(ButtonTouch, KeepsTheBeganMoveAndEndPositions) {
    Button* b = addButton(scene);
    harness.runFrames(1);
    harness.touchDown({70, 90});
    harness.touchMove({90, 95});
    EXPECT_TRUE(b->isHighlighted());
    // Still inside the area (60..140 x 80..120) but away from the last move, so the check on (90,
    // 95) shows that a release does not overwrite the move position.
    harness.touchUp({130, 110});
    EXPECT_FALSE(b->isHighlighted());
    EXPECT_EQ(b->getTouchBeganPosition(), (Vec2{70, 90}));
    EXPECT_EQ(b->getTouchMovePosition(), (Vec2{90, 95}));
    EXPECT_EQ(b->getTouchEndPosition(), (Vec2{130, 110}));
}

TEST_F(ButtonTouch, ChangesDuringATouchEndItSafely) {
    // Disabled while pressed: the release is no click.
    Button* b = addButton(scene);
    harness.runFrames(1);
    harness.touchDown({100, 100});
    b->setEnabled(false);
    harness.touchUp({100, 100});
    EXPECT_EQ(log, (Log{"began", "cancelled"}));

    // Touch switched off while pressed: the pressed look goes and nothing more arrives.
    log.clear();
    b->setEnabled(true);
    harness.touchDown({100, 100});
    // Unlike disabling, this drops the touch at once and without a "cancelled": the log stays at
    // "began".
    b->setTouchEnabled(false);
    EXPECT_FALSE(b->isHighlighted());
    harness.touchUp({100, 100});
    EXPECT_EQ(log, (Log{"began"}));

    // Off and on again while pressed: the touch it held before is no longer its own.
    b->setTouchEnabled(true);
    log.clear();
    harness.touchDown({100, 100});
    b->setTouchEnabled(false);
    // Switching back on must not pick up the touch that was dropped, or the release would count as
    // a click.
    b->setTouchEnabled(true);
    harness.touchUp({100, 100});
    EXPECT_EQ(log, (Log{"began"}));

    // Off and on from its own click, inside the dispatch: the next tap still arrives once.
    log.clear();
    // Takes the place of the recording click handler, so it writes "click" itself; each tap below
    // still logs the word once.
    b->addClickEventListener([&](Ref*) {
        log.push_back("click");
        b->setTouchEnabled(false);
        b->setTouchEnabled(true);
    });
    harness.tap({100, 100});
    // No frame is drawn between the taps, so the listener has to be reachable right after it was
    // switched off and on, and just once.
    harness.tap({100, 100});
    EXPECT_EQ(log, (Log{"began", "ended", "click", "began", "ended", "click"}));

    // A click handler that removes its own button.
    log.clear();
    b->addClickEventListener([&](Ref*) {
        log.push_back("click");
        // The scene may hold the last reference, so this can end the button's life while its own
        // event is still being handled. `b` is not used after the tap below.
        b->removeFromParent();
    });
    harness.runFrames(1);
    harness.tap({100, 100});
    EXPECT_EQ(log, (Log{"began", "ended", "click"}));
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    harness.tap({100, 100});
    // Still the three words of the tap before: nothing at that spot reacts any more.
    EXPECT_EQ(log.size(), 3u);
}
