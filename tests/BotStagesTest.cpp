/*
 * Checks how the bot's list of stages is read from text and then compared with the stages that
 * exist. ParseBotStages gives either the expanded list or an error text, and MissingBotStage takes
 * such a list with the stage count of each group and gives an empty string or a message about the
 * first stage not found.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "drive/AWBotStages.h"

namespace {

TEST(BotStages, ReadsNumbersAndRangesInTheOrderGiven) {
    struct Case {
        const char* text;
        std::vector<int> stages;
    };
    // Ranges are expanded where they stand and nothing is sorted: "10,2-3,1" gives 10, 2, 3, 1.
    const Case cases[] = {
        {"7", {7}},
        {"1-3", {1, 2, 3}},
        {"5-5", {5}},
        {"1-3,7,10001", {1, 2, 3, 7, 10001}},
        {"10,2-3,1", {10, 2, 3, 1}},
    };
    for (const Case& c : cases) {
        const BotStageList list = ParseBotStages(c.text);
        EXPECT_TRUE(list.ok) << c.text << ": " << list.error;
        EXPECT_EQ(list.stages, c.stages) << c.text;
    }
}

TEST(BotStages, RefusesBadLists) {
    struct Case {
        const char* text;
        const char* error;  // a part of the message
    };
    // 99999999999 does not fit an int and is refused as a number. The limit on the length holds
    // for the whole list, not for each range: the last entry adds 99999 and 2 stages to 100001.
    const Case cases[] = {
        {"", "is not a stage number"},
        {"0", "is not a stage number"},
        {"-3", "is not a stage number"},
        {"a", "is not a stage number"},
        {"1,", "is not a stage number"},
        {",1", "is not a stage number"},
        {"1,,2", "is not a stage number"},
        {"1-", "is not a stage number"},
        {"1-2-3", "is not a stage number"},
        {" 1", "is not a stage number"},
        {"99999999999", "is not a stage number"},
        {"5-3", "runs downwards"},
        {"1-3,2", "stage 2 is listed twice"},
        {"4,4", "stage 4 is listed twice"},
        {"1-2000000000", "more than"},
        {"1-99999,100000-100001", "more than"},
    };
    for (const Case& c : cases) {
        const BotStageList list = ParseBotStages(c.text);
        EXPECT_FALSE(list.ok) << c.text;
        EXPECT_NE(list.error.find(c.error), std::string::npos) << c.text << ": " << list.error;
    }
}

}  // namespace

TEST(BotStages, AStageOutsideItsGroupOfTheTableIsNamed) {
    // The first group counts from 1 and the second from 10001, so 130 and 15 give stages 1-130 and
    // 10001-10015; 10016 is one past the end.
    const int counts[6] = {130, 15, 0, 0, 0, 0};
    const struct {
        std::vector<int> stages;
        const char* missing;  // empty when every stage is there
    } cases[] = {
        {{1, 130, 10001, 10015}, ""},
        {{1, 131}, "stage 131 does not exist: the stage table holds stages 1-130, 10001-10015"},
        {{10016}, "stage 10016 does not exist"},
        {{10101}, "stage 10101 does not exist"},
        {{700, 9999}, "stage 700 does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing);
        // Only as much of the message as the case spells out is compared. An empty expectation
        // would match any message this way, so the next check is the one that catches a message
        // where none is due.
        EXPECT_EQ(MissingBotStage(c.stages, counts).substr(0, std::string_view(c.missing).size()), c.missing);
        EXPECT_EQ(MissingBotStage(c.stages, counts).empty(), *c.missing == '\0');
    }
    // With every group empty there are no ranges to list, and the message says so instead.
    const int none[6] = {};
    EXPECT_EQ(MissingBotStage({1}, none), "stage 1 does not exist: the stage table holds no stages");
}
