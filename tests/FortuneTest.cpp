/*
 * Checks that fortunes are drawn without repeats until all have come up. The manager keeps the
 * full id list and a pile of ids not yet drawn; GetFortuneIndex takes one from the pile and
 * refills it from the list once it has run out. Each test launches a game first, and some then
 * replace both vectors to set up a state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "fixtures/startup/StartedGame.h"
#include "tables/AWCSVSystem.h"

namespace {

class FortuneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.Launch());
        manager = game.Manager();
    }

    std::vector<int> Draw(size_t n) {
        std::vector<int> ids;
        for (size_t i = 0; i < n; ++i)
            ids.push_back(manager->GetFortuneIndex());
        return ids;
    }

    StartedGame game;
    AWGameManager* manager = nullptr;
};

TEST_F(FortuneTest, ThePileHoldsEveryFortuneIdInAscendingOrder) {
    std::vector<int> ids;
    for (const auto& [id, row] : AWCSVSystem::Instance()->RowIndex(eCSV_DataType::Fortune))
        ids.push_back(id);
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(manager->m_vecFortune, ids);
    EXPECT_EQ(manager->m_vecFortunePile, ids);
}

TEST_F(FortuneTest, EveryFortuneComesOnceBeforeAnyRepeats) {
    const std::vector<int> all = manager->m_vecFortune;
    ASSERT_GE(all.size(), 2u);
    for (int round = 0; round < 3; ++round) {
        std::vector<int> drawn = Draw(all.size());
        // Sorted because the order of the draws is not part of the rule, only that each id appears
        // once.
        std::sort(drawn.begin(), drawn.end());
        EXPECT_EQ(drawn, all) << "round " << round;
        // The last draw leaves the pile empty; the refill waits for the next call.
        EXPECT_TRUE(manager->m_vecFortunePile.empty());
    }
}

TEST_F(FortuneTest, AHalfDrawnPileIsFinishedBeforeItIsRefilled) {
    manager->m_vecFortune = {3, 5, 9};
    // Id 3 counts as already drawn, so it may return only after 5 and 9.
    manager->m_vecFortunePile = {5, 9};
    std::vector<int> drawn = Draw(2);
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, (std::vector<int>{5, 9}));
    drawn = Draw(3);
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, (std::vector<int>{3, 5, 9}));
}

TEST_F(FortuneTest, AnEmptyTableGivesNoFortune) {
    manager->m_vecFortune.clear();
    manager->m_vecFortunePile.clear();
    EXPECT_EQ(manager->GetFortuneIndex(), -1);
    // A second call shows that the first left nothing behind that could be drawn.
    EXPECT_EQ(manager->GetFortuneIndex(), -1);
}

}  // namespace
