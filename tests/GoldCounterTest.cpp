/*
 * Checks a gold label that may lag behind the saved gold. A test changes the saved amount, holds
 * the same change back from the label, and then has it counted in over a given time, stepping the
 * frames by hand. What the label shows is the saved gold less the part still held, so tests that
 * leave the saved gold alone see the label drop instead. Each test begins with the game at its
 * map, 1,000 gold and a counter bound to a fresh label.
 */
#include <gtest/gtest.h>

#include <string>

#include "eng/core/Node.h"
#include "eng/core/Scene.h"
#include "eng/text/Label.h"
#include "fixtures/startup/StartedGame.h"
#include "services/AWFontSystem.h"
#include "tables/GameData.h"
#include "ui/AWGoldCounter.h"

namespace {

// A counter on a plain node of the running game, its label showing the saved gold.
class GoldCounterTest : public ::testing::Test {
protected:
    // Declared before the counter, so it is destroyed after it.
    StartedGame game;
    eng::Node* owner = nullptr;
    eng::Label* label = nullptr;
    AWGoldCounter counter;

    void SetUp() override {
        ASSERT_TRUE(game.LaunchToMap());
        owner = eng::Node::create();
        label = AWFontSystem::Instance()->GetText_Number("0", 0.f, 0.f, 0, eng::Color3B::WHITE, 26, 0.5f,
                                                         eng::Size::ZERO, eng::TextHAlignment::LEFT,
                                                         eng::TextVAlignment::CENTER);
        ASSERT_NE(label, nullptr);
        owner->addChild(label);
        game.harness.scene()->addChild(owner);
        // The label was made with "0" and the gold is set after binding, so it is Refresh that
        // brings the text to "1,000".
        counter.Bind(owner, label);
        Data()->m_nGold = 1000;
        counter.Refresh();
    }
    void TearDown() override {
        // Reset writes the label's text, so it has to come before the owner and its label are
        // removed.
        counter.Reset();
        if (owner) owner->removeFromParentAndCleanup(true);
    }
    static GameData* Data() { return AWGameManager::Instance()->m_pGameData; }
    // Frames of exactly dt each.
    void Step(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i)
            game.harness.step(dt);
    }
    std::string Shown() const { return label->getString(); }
};

TEST_F(GoldCounterTest, HeldGoldCountsInFrameByFrameAndEndsAtTheGoldHeld) {
    Data()->m_nGold += 500;
    counter.Hold(500);
    EXPECT_EQ(Shown(), "1,000") << "held back until it is counted in";
    counter.Count("sch_test_", 500, 0.5f);
    // Each frame shows the part of the time already passed: 0, 0.1, 0.2 ... of 0.5 s.
    const char* frames[] = {"1,000", "1,100", "1,200", "1,300", "1,400"};
    for (const char* expected : frames) {
        Step(0.1f);
        EXPECT_EQ(Shown(), expected);
    }
    Step(0.1f);
    EXPECT_EQ(Shown(), "1,500");
    EXPECT_FALSE(counter.IsCounting());
}

TEST_F(GoldCounterTest, AChargeCountsDownFromTheGoldBeforeIt) {
    Data()->m_nGold -= 800;
    counter.Hold(-800);
    counter.Count("sch_test_", -800, 0.4f);
    EXPECT_EQ(Shown(), "1,000");
    Step(0.2f);
    Step(0.2f);
    // The first frame counts as time 0 and the second as 0.2 of 0.4 s, so half of the 800 is gone.
    EXPECT_EQ(Shown(), "600");
    // A long frame still ends exactly at the new gold.
    Step(1.0f);
    Step(1.0f / 60);
    EXPECT_EQ(Shown(), "200");
}

TEST_F(GoldCounterTest, CountsNeverShowMoreThanIsHeldAndResetShowsTheGold) {
    struct Case {
        const char* what;
        int held;
        int counted;
        const char* atEnd;
    };
    const Case cases[] = {
        {"nothing held: nothing to count", 0, 300, "1,000"},
        {"more asked than held", 100, 300, "1,000"},
        {"part of what is held", 300, 100, "800"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        counter.Reset();
        Data()->m_nGold = 1000;
        counter.Hold(c.held);
        counter.Count("sch_test_", c.counted, 0.5f);
        // The three frames stand at 0, 0.3 and 0.6 s, which is past the 0.5 s of the count.
        Step(0.3f, 3);
        // The saved gold stays at 1,000, so holding 300 shows 700 and counting 100 of it ends at
        // 800.
        EXPECT_EQ(Shown(), c.atEnd);
    }
    // Two counts at once add up, and a reset mid-count shows the gold as it is.
    counter.Reset();
    counter.Hold(400);
    counter.Count("sch_test_", 100, 0.5f);
    counter.Count("sch_test_", 300, 0.5f);
    Step(0.25f, 2);
    // Holding 400 shows 600. At 0.25 of 0.5 s the two counts have given back 50 and 150.
    EXPECT_EQ(Shown(), "800");
    counter.Reset();
    EXPECT_EQ(Shown(), "1,000");
    EXPECT_FALSE(counter.IsCounting());
}

}  // namespace
