/*
 * Plays parsed input scripts into a started game and checks in which frame their inputs take
 * effect. Before each frame the script gets the engine's virtual time through BeforeFrame, and the
 * frame run next carries what was due. One test watches the popup log to time a back key, the
 * other records touches on a widget laid over the map. Both measure in virtual time or frame
 * counts, so the machine's speed does not matter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drive/AWInputScript.h"
#include "eng/core/Engine.h"
#include "eng/core/Scene.h"
#include "eng/widgets/Widget.h"
#include "fixtures/startup/FakePopups.h"
#include "fixtures/startup/StartedGame.h"
#include "fixtures/ui/PopupLines.h"

namespace {

// Runs frames with the script fed before each, as the game's main loop does.
void Play(StartedGame& game, AWInputScript& script, int frames) {
    eng::Engine& engine = game.harness.engine();
    for (int i = 0; i < frames; ++i) {
        script.BeforeFrame(engine.getTotalVirtualTime());
        game.harness.runFrames(1);
    }
}

TEST(InputScriptPlayTest, WithoutAStageTheClockStartsAtTheMapsFirstFrameAfterItsFade) {
    StartedGame game;
    ASSERT_TRUE(game.Launch());
    ASSERT_TRUE(game.harness.runUntil([&] { return game.Manager()->m_bStartDone; }, 20));
    game.Manager()->m_pGameData->m_nDailyTime = 0;
    FakePopups fakes;
    AWInputScript script(AWInputScript::Start::Map);
    ASSERT_TRUE(script.Parse("0.5 back\n"));
    eng::Engine& engine = game.harness.engine();
    // Minus one means not seen yet; the loop ends once the key has worked or after 300 frames.
    double mapShown = -1, keyTaken = -1;
    for (int i = 0; i < 300 && keyTaken < 0; ++i) {
        script.BeforeFrame(engine.getTotalVirtualTime());
        // Read before the frame runs, so this is the time the script was just given. keyTaken is
        // read after its frame, which is why 1/60 is added to the 0.5 below.
        if (mapShown < 0 && game.Screens()->GetCurState() == UIState::MainMenu && !game.Screens()->IsFading())
            mapShown = engine.getTotalVirtualTime();
        game.harness.runFrames(1);
        // A new save's daily reward is on top of the map, so the key closes it.
        if (fakes.Logged(Closed(PopupType::Daily))) keyTaken = engine.getTotalVirtualTime();
    }
    // A clock counted from the launch would have sent the key before this moment.
    ASSERT_GT(mapShown, 0.5) << "the map comes after the logo and its fade";
    ASSERT_TRUE(fakes.Logged(Opened(PopupType::Daily)));
    ASSERT_GT(keyTaken, 0) << "map at " << mapShown;
    // The back key went in with the frame 0.5 s after the map's first one.
    EXPECT_NEAR(keyTaken - mapShown, 0.5 + 1.0 / 60, 1e-6);
}

TEST(InputScriptPlayTest, ASwipeMovesOneTouchInAStraightLineOverItsTime) {
    StartedGame game;
    ASSERT_TRUE(game.LaunchToMap());
    struct Seen {
        eng::Widget::TouchEventType type;
        float y;
        uint64_t frame;
    };
    std::vector<Seen> seen;
    eng::Widget* pad = eng::Widget::create();
    pad->setContentSize({640.f, 1136.f});
    pad->setTouchEnabled(true);
    pad->setGlobalZOrder(100.f);
    pad->addTouchEventListener([&](eng::Ref*, eng::Widget::TouchEventType type) {
        const eng::Vec2 at = type == eng::Widget::TouchEventType::BEGAN   ? pad->getTouchBeganPosition()
                             : type == eng::Widget::TouchEventType::MOVED ? pad->getTouchMovePosition()
                                                                          : pad->getTouchEndPosition();
        seen.push_back({type, at.y, game.harness.frameCount()});
    });
    game.harness.scene()->addChild(pad);
    game.harness.runFrames(1);

    AWInputScript script(AWInputScript::Start::Map);
    ASSERT_TRUE(script.Parse("0 swipe 100 200 100 500 0.5\n0.5 tap 10 10\n"));
    // The swipe takes 30 frames, 0.5 s at 60 a second; the other ten leave room for the tap to
    // begin and end.
    Play(game, script, 40);
    // Also keeps the indexes counted back from the end valid.
    ASSERT_GE(seen.size(), 30u);
    EXPECT_EQ(seen.front().type, eng::Widget::TouchEventType::BEGAN);
    EXPECT_FLOAT_EQ(seen.front().y, 200.f);
    // The swipe's end and the tap due with it arrive in the same frame, in that order.
    const Seen& end = seen[seen.size() - 3];
    EXPECT_EQ(end.type, eng::Widget::TouchEventType::ENDED);
    EXPECT_FLOAT_EQ(end.y, 500.f);
    EXPECT_EQ(end.frame - seen.front().frame, 30u);
    EXPECT_EQ(seen[seen.size() - 2].type, eng::Widget::TouchEventType::BEGAN);
    EXPECT_EQ(seen[seen.size() - 2].frame, end.frame);
    float last = 200.f;
    // Skips the begin and the last three events: the swipe's end and the tap's two. Adding to i
    // avoids an unsigned wrap.
    for (size_t i = 1; i + 3 < seen.size(); ++i) {
        EXPECT_EQ(seen[i].type, eng::Widget::TouchEventType::MOVED);
        EXPECT_GE(seen[i].y, last);
        last = seen[i].y;
    }
    EXPECT_TRUE(script.Done());
}

}  // namespace
