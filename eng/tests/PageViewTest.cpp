/*
 * Drives a page view with simulated touches and frames, and checks which page it rests on, where
 * its inner container stands and how many turn events it sent. The fixture puts an empty view with
 * inertia off into a running scene; each test adds pages, then jumps, scrolls, drags or edits the
 * list. With pages as wide as the view, resting on page n means an inner x of -200 n, so index and
 * offset are checked against each other.
 */
#include "WidgetTestSupport.h"
#include "eng/widgets/Layout.h"
#include "eng/widgets/PageView.h"

using namespace eng;

namespace {

// A 200 x 100 page view at the origin; pages of the view's size unless said.
struct Pages : ::testing::Test {
    testkit::Harness harness;
    Scene* scene = nullptr;
    PageView* view = nullptr;
    int turns = 0;

    void SetUp() override {
        scene = harness.runEmptyScene();
        view = PageView::create();
        view->setContentSize({200.f, 100.f});
        view->setInertiaScrollEnabled(false);
        // Counts an event of whatever type, so a test that expects 0 turns proves complete
        // silence.
        view->addEventListener([this](Ref*, PageView::EventType) { ++turns; });
        scene->addChild(view);
    }
    Node* page(float width = 200.f, float height = 100.f) {
        Layout* p = Layout::create();
        p->setContentSize({width, height});
        return p;
    }
    void addPages(int n, float width = 200.f) {
        for (int i = 0; i < n; ++i)
            view->addPage(page(width));
    }
    float innerX() const { return view->getInnerContainerPosition().x; }
    // Drags horizontally from the view's middle by `dx` in `steps` moves, one a frame.
    void drag(float dx, int steps, double restBeforeLifting = 0.0) {
        harness.touchDown({100.f, 50.f});
        // Even steps give a steady speed: -60 in 3 moves is 20 points a frame.
        for (int i = 1; i <= steps; ++i)
            harness.touchMove({100.f + dx * float(i) / float(steps), 50.f});
        // Resting lets the finger's speed fade, so the position alone decides the page; without it
        // the lift counts as a flick.
        if (restBeforeLifting > 0.0) harness.advance(restBeforeLifting);
        harness.touchUp({100.f + dx, 50.f});
        // Long enough for the snap to come to rest and its event to be sent.
        harness.advance(0.5);
    }
};

}  // namespace

TEST_F(Pages, JumpsAndScrollsToPages) {
    // An empty view has no current page, shown as -1; the first page added becomes current.
    EXPECT_EQ(view->getCurrentPageIndex(), -1);
    addPages(4);
    EXPECT_EQ(view->getCurrentPageIndex(), 0);
    EXPECT_EQ(view->getInnerContainerSize().width, 800.f);

    view->setCurrentPageIndex(2);
    EXPECT_EQ(view->getCurrentPageIndex(), 2);
    EXPECT_FLOAT_EQ(innerX(), -400.f);
    view->setCurrentPageIndex(9);  // clamped to the last
    EXPECT_EQ(view->getCurrentPageIndex(), 3);
    harness.runFrames(2);
    EXPECT_EQ(turns, 0) << "jumps are quiet";

    view->scrollToPage(1);
    harness.advance(0.1);
    EXPECT_EQ(turns, 0) << "the event waits until the scroll rests";
    harness.advance(0.3);
    EXPECT_FLOAT_EQ(innerX(), -200.f);
    EXPECT_EQ(view->getCurrentPageIndex(), 1);
    EXPECT_EQ(turns, 1);
    view->scrollToPage(1);
    harness.advance(0.4);
    EXPECT_EQ(turns, 1) << "resting on the same page again is no turn";
}

TEST_F(Pages, DragsSnapToAPage) {
    struct Case {
        const char* name;
        float dx;
        int steps;
        double rest;
        int page;
    };
    const Case cases[] = {
        {"a short slow drag falls back", -60.f, 3, 0.5, 1},
        {"a quick flick turns one page", -60.f, 3, 0.0, 2},
        {"a flick to the right turns back", 60.f, 3, 0.0, 0},
        {"a slow drag past half way turns", -120.f, 6, 0.5, 2},
        {"past the first page it stays there", 400.f, 8, 0.5, 0},
    };
    addPages(4);
    for (const Case& c : cases) {
        // Every case starts from page 1 at rest, whatever page the one before ended on. A drag of
        // -60 leaves the offset at -260, less than half way to page 2; -120 leaves it at -320,
        // past half way.
        view->setCurrentPageIndex(1);
        turns = 0;
        harness.runFrames(1);
        drag(c.dx, c.steps, c.rest);
        EXPECT_EQ(view->getCurrentPageIndex(), c.page) << c.name;
        EXPECT_FLOAT_EQ(innerX(), -200.f * float(c.page)) << c.name;
        // Snapping back to the page it started from sends nothing.
        EXPECT_EQ(turns, c.page == 1 ? 0 : 1) << c.name;
    }
}

TEST_F(Pages, WithInertiaAFlickPassesSeveralPages) {
    addPages(8);
    view->setInertiaScrollEnabled(true);
    harness.runFrames(1);
    drag(-150.f, 5);  // 1800 points a second
    // Without inertia a flick from page 0 would end on page 1.
    EXPECT_GT(view->getCurrentPageIndex(), 2);
    EXPECT_FLOAT_EQ(innerX(), -200.f * float(view->getCurrentPageIndex()));
    EXPECT_EQ(turns, 1);
}

TEST_F(Pages, SmallPagesStandTheMarginApartAndCentre) {
    // Like an age picker: 40-point pages, 40 apart, in a 216-point window.
    view->setContentSize({216.f, 80.f});
    view->setItemsMargin(40.f);
    addPages(100, 40.f);
    view->setCurrentPageIndex(13);
    Node* shown = view->getPage(13);
    const Vec2 centre = shown->convertToWorldSpace({20.f, 50.f});  // a 40 x 100 page
    // Half of the 216-point window. The page is 100 high in an 80-point view, so its middle lies
    // at 40 and it sticks out 10 points above and below.
    EXPECT_FLOAT_EQ(centre.x, 108.f);
    EXPECT_FLOAT_EQ(centre.y, 40.f);
    // 40 points of page and 40 of margin.
    EXPECT_FLOAT_EQ(view->getPage(14)->getPositionX() - shown->getPositionX(), 80.f);
    // To centre an end page, (216 - 40) / 2 = 88 points must stay free on its outer side.
    view->setCurrentPageIndex(0);  // the first and last centre too
    EXPECT_FLOAT_EQ(view->getPage(0)->convertToWorldSpace({20.f, 0.f}).x, 108.f);
    view->setCurrentPageIndex(99);
    EXPECT_FLOAT_EQ(view->getPage(99)->convertToWorldSpace({20.f, 0.f}).x, 108.f);
}

TEST_F(Pages, ListChangesKeepTheShownPage) {
    addPages(3);
    view->setCurrentPageIndex(2);
    Node* shown = view->getPage(2);

    view->insertPage(page(), 0);
    // A page put in front moves the index from 2 to 3 and the offset with it, so the same node
    // stays in view.
    EXPECT_EQ(view->getCurrentPageIndex(), 3);
    EXPECT_EQ(view->getPage(3), shown);
    EXPECT_FLOAT_EQ(innerX(), -600.f);

    view->insertPage(page(), 99);  // past the end appends
    EXPECT_EQ(view->getPageCount(), 5u);
    EXPECT_EQ(view->getCurrentPageIndex(), 3);

    view->removePage(shown);  // the next page moves into its place
    EXPECT_EQ(view->getPageCount(), 4u);
    EXPECT_EQ(view->getCurrentPageIndex(), 3);
    view->removePageAtIndex(3);  // the last one: the one before it shows
    EXPECT_EQ(view->getCurrentPageIndex(), 2);
    EXPECT_FLOAT_EQ(innerX(), -400.f);
    view->removePageAtIndex(7);  // no such page
    EXPECT_EQ(view->getPageCount(), 3u);
    EXPECT_EQ(view->getPage(7), nullptr);

    view->removeAllPages();
    EXPECT_EQ(view->getPageCount(), 0u);
    EXPECT_EQ(view->getCurrentPageIndex(), -1);
    EXPECT_EQ(view->getInnerContainer()->getChildrenCount(), 0u);
    // A frame passes first, so an event sent late by one of the edits would be counted too.
    harness.runFrames(1);
    EXPECT_EQ(turns, 0);
}
