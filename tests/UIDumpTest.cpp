/*
 * Checks that the text dump of the UI agrees with what a player can touch. The first two tests
 * register controls by hand, change the scene and compare the whole output of AWDumpControls. The
 * others run the real game, find a control's line in AWDumpUI by its id and tap the point read
 * from that line. A dump is plain text and goes stale, so they run frames and dump again after a
 * tap.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "drive/AWUIDump.h"
#include "eng/core/Scene.h"
#include "eng/testkit/Harness.h"
#include "eng/widgets/Button.h"
#include "eng/widgets/ScrollView.h"
#include "fixtures/board/PlayPopups.h"
#include "fixtures/startup/StartedGame.h"
#include "fixtures/ui/DumpLines.h"
#include "ui/AWUIControls.h"
#include "ui/AWUISystem.h"

namespace {

using dumplines::LineOf;
using dumplines::Lines;
using dumplines::TapPoint;

// Anchors the widget at its middle, so pos is its centre, the point a "node" line gives before the
// size. Touch is switched on because a control with touch off is left out unless it was added with
// listWhenOff.
eng::Widget* Box(eng::Node* parent, const eng::Vec2& pos, const eng::Size& size) {
    eng::Widget* w = eng::Widget::create();
    w->setContentSize(size);
    w->setAnchorPoint({0.5f, 0.5f});
    w->setPosition(pos);
    w->setTouchEnabled(true);
    parent->addChild(w);
    return w;
}

TEST(UIDumpTest, AControlIsListedOnlyWhileAPlayerCouldTouchIt) {
    struct Case {
        const char* name;
        // Runs after the control is registered, so each case changes something the list already
        // knows.
        std::function<void(eng::Widget* w, eng::Node* holder, eng::ScrollView* scroll)> change;
        bool listWhenOff;
        const char* line;  // "" when not listed
    };
    // The holder stays at the origin, so doubling its scale turns centre 100,200 into 200,400 and
    // size 60x40 into 120x80: the dump gives scene coordinates, not local ones.
    const Case cases[] = {
        {"shown and touchable", [](auto...) {}, false, "node c 100 200 60 40"},
        {"scaled with its holder", [](eng::Widget*, eng::Node* h, auto) { h->setScale(2.f); }, false,
         "node c 200 400 120 80"},
        {"hidden holder", [](eng::Widget*, eng::Node* h, auto) { h->setVisible(false); }, false, ""},
        {"touch off", [](eng::Widget* w, auto...) { w->setTouchEnabled(false); }, false, ""},
        {"disabled", [](eng::Widget* w, auto...) { w->setEnabled(false); }, false, ""},
        {"touch off, listed anyway", [](eng::Widget* w, auto...) { w->setTouchEnabled(false); }, true,
         "node c 100 200 60 40"},
        {"off screen", [](eng::Widget* w, auto...) { w->setPosition(-50.f, 200.f); }, false, ""},
        {"not in the scene", [](eng::Widget* w, auto...) { w->removeFromParent(); }, false, ""},
        {"scrolled out of its list",
         [](eng::Widget* w, eng::Node*, eng::ScrollView* s) {
             // Removal drops the parent's reference, so one is held here until the scroll view has
             // taken the widget.
             w->retain();
             w->removeFromParent();
             s->addChild(w);
             w->release();
             // At 150 the 40 point high widget covers 130 to 170, wholly above the visible 0 to
             // 100.
             w->setPosition(100.f, 150.f);  // the view shows the inner container's lowest 100 points
         },
         false, ""},
        {"inside its list",
         [](eng::Widget* w, eng::Node*, eng::ScrollView* s) {
             w->retain();
             w->removeFromParent();
             s->addChild(w);
             w->release();
             // At 50 it covers 30 to 70 and is in view. The view stands at 10,300, so the dump
             // reads 10 + 100 = 110 and 300 + 50 = 350.
             w->setPosition(100.f, 50.f);
         },
         false, "node c 110 350 60 40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::testkit::Harness harness;
        eng::Scene* scene = harness.runEmptyScene();
        eng::Node* holder = eng::Node::create();
        scene->addChild(holder);
        eng::ScrollView* scroll = eng::ScrollView::create();
        scroll->setContentSize({200.f, 100.f});
        scroll->setInnerContainerSize({200.f, 400.f});
        scroll->jumpToBottom();
        scroll->setPosition(10.f, 300.f);
        scene->addChild(scroll);
        eng::Widget* w = Box(holder, {100.f, 200.f}, {60.f, 40.f});
        AWUIControls controls;
        controls.Add("c", w, {}, c.listWhenOff);
        c.change(w, holder, scroll);
        harness.runFrames(1);
        std::string out;
        AWDumpControls(controls, out);
        // An empty expected line stands for no output whatsoever; otherwise the single line ends
        // with a newline.
        EXPECT_EQ(out, *c.line ? std::string(c.line) + "\n" : "");
    }
}

TEST(UIDumpTest, AnIdRegisteredAgainNamesTheNewControlAndExtraWordsFollowTheSize) {
    eng::testkit::Harness harness;
    eng::Scene* scene = harness.runEmptyScene();
    AWUIControls controls;
    eng::Widget* old = Box(scene, {100.f, 100.f}, {20.f, 20.f});
    controls.Add("stage-1", old, [] { return "state=locked"; });
    controls.Add("other", nullptr);  // a control without its art is simply not there
    old->removeFromParent();
    controls.Add("stage-1", Box(scene, {300.f, 100.f}, {20.f, 20.f}), [] { return "state=current stars=2"; });
    std::string out;
    // Comparing the whole text also proves that "other" left no line and that stage-1 is there
    // once, without the words of its first callback.
    AWDumpControls(controls, out);
    EXPECT_EQ(out, "node stage-1 300 100 20 20 state=current stars=2\n");
}

class UIDumpStageTest : public ::testing::Test {
public:
    PlayPopups p;

protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the tests can count on a
        // started stage.
        ASSERT_TRUE(p.Ready()) << p.stage.world.harness.lastFailure();
        ASSERT_TRUE(p.stage.Start(PlayPopups::Grid()));
        // The stage was built without a fade; the in-game screen shows alone.
        p.stage.Frames(40);
    }
    eng::testkit::Harness& Harness() { return p.stage.world.harness; }
};

TEST_F(UIDumpStageTest, TheInGameControlsAndThePausePopupsAreTappedWhereTheDumpSaysTheyAre) {
    std::string dump = AWDumpUI();
    const std::vector<std::string> lines = Lines(dump);
    // Five lines are the screen line and the four buttons looked up below; the check also guards
    // the read of lines[0].
    ASSERT_GE(lines.size(), 5u) << dump;
    EXPECT_EQ(lines[0], "screen 3");
    for (const char* id : {"button-pause", "button-booster-1", "button-booster-2", "button-booster-3"})
        EXPECT_NE(LineOf(dump, id), "") << id << "\n" << dump;

    // Tapping where the dump puts the button tests the coordinates themselves: a point off the
    // button would leave the popup shut.
    Harness().tap(TapPoint(LineOf(dump, "button-pause")));
    p.stage.Frames(30);
    ASSERT_TRUE(PlayPopups::Popups()->IsOpen(PopupType::InStop));
    dump = AWDumpUI();
    // An open popup gets its own line right after the screen line, and its number prefixes the ids
    // of its controls.
    EXPECT_EQ(Lines(dump)[1], "popup 9") << dump;
    for (const char* id :
         {"popup-9/continue", "popup-9/retry", "popup-9/leave", "popup-9/music", "popup-9/sound"})
        EXPECT_NE(LineOf(dump, id), "") << id << "\n" << dump;
    // The dim background covers the screen's own buttons.
    EXPECT_EQ(LineOf(dump, "button-pause"), "") << dump;

    Harness().tap(TapPoint(LineOf(dump, "popup-9/continue")));
    p.stage.Frames(40);
    EXPECT_FALSE(PlayPopups::Popups()->IsOpen(PopupType::InStop));
    EXPECT_NE(LineOf(AWDumpUI(), "button-pause"), "");
}

}  // namespace

// While the booster spotlight or the board focus frames the board, their frames take every tap
// above and below it: the pause and booster buttons under them are not listed.
TEST(UIDumpFramesTest, TheButtonsUnderTheBoardFramesAreNotListed) {
    StartedGame game;
    ASSERT_TRUE(game.LaunchToMap());
    ASSERT_TRUE(game.EnterStage(20));
    const std::vector<const char*> buttons = {"button-pause", "button-booster-1", "button-booster-2",
                                              "button-booster-3"};
    // The buttons must be listed first, or their absence later would prove nothing.
    for (const char* id : buttons)
        ASSERT_NE(LineOf(AWDumpUI(), id), "") << id << "\n" << AWDumpUI();
    // Kept now because the button has no line to read while the frames are up.
    const eng::Vec2 pause = TapPoint(LineOf(AWDumpUI(), "button-pause"));

    // A tap on a booster as a player makes it opens the spotlight.
    game.harness.tap(TapPoint(LineOf(AWDumpUI(), "button-booster-1")));
    game.harness.runFrames(30);
    ASSERT_TRUE(game.Popups()->IsOpen(PopupType::InItemFire));
    std::string dump = AWDumpUI();
    for (const char* id : buttons)
        EXPECT_EQ(LineOf(dump, id), "") << id << "\n" << dump;
    // What the dump leaves out indeed takes no tap: the spotlight closes, the pause stays shut.
    game.harness.tap(pause);
    game.harness.runFrames(30);
    EXPECT_FALSE(game.Popups()->IsOpen(PopupType::InItemFire));
    EXPECT_FALSE(game.Popups()->IsOpen(PopupType::InStop));

    game.Popups()->CloseAll();
    game.harness.runFrames(30);
    game.Popups()->Open(PopupType::InBoardFocus, 0);
    game.harness.runFrames(10);
    dump = AWDumpUI();
    for (const char* id : buttons)
        EXPECT_EQ(LineOf(dump, id), "") << id << "\n" << dump;
    game.Popups()->CloseAll();
    game.harness.runFrames(30);
    // The line comes back once the board focus is closed, so its frames were what hid the button.
    EXPECT_NE(LineOf(AWDumpUI(), "button-pause"), "");
}
