#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tables/AWStageTokens.h"

namespace {

// A dumped board pastes back into a stage: every token a dump writes reads as the kind it came from.
TEST(StageTokensTest, EveryPieceAndFloorKindHasATokenOfItsOwn) {
    std::map<char, BlockType> letters;
    for (const auto& entry : BlockTypeNames()) {
        if (entry.value == BlockType::None || entry.value == BlockType::CondItem_Last) continue;
        const char letter = AWStageTokens::KindLetter(entry.value);
        SCOPED_TRACE(entry.name);
        EXPECT_NE(letter, '?');
        EXPECT_TRUE(letters.emplace(letter, entry.value).second)
            << "shared with " << static_cast<int>(letters[letter]);
        EXPECT_EQ(AWStageTokens::KindOfLetter(letter), entry.value);
    }
    std::map<std::string, PanelType> tokens;
    for (const auto& entry : PanelTypeNames()) {
        // The floor tile is what every playable cell stands on, no layer of its own.
        if (entry.value == PanelType::Default_Full) continue;
        SCOPED_TRACE(entry.name);
        const std::string token = AWStageTokens::DumpToken(entry.value, 2, 3);
        // Two characters; a cake quarter adds its layers.
        const bool cake = entry.value >= PanelType::Cake_A && entry.value <= PanelType::Cake_D;
        ASSERT_EQ(token.size(), cake ? 3u : 2u);
        EXPECT_TRUE(tokens.emplace(token, entry.value).second);
        const auto layer = AWStageTokens::ParseLayer(token);
        ASSERT_TRUE(layer.has_value()) << token;
        EXPECT_EQ(layer->type, entry.value) << token;
        if (cake) {
            EXPECT_EQ(layer->defence, 2) << token;
        }
    }
}

TEST(StageTokensTest, AStageWritesLayersPairsAndColoursInFull) {
    struct Case {
        const char* token;
        bool reads;
        PanelType type;
        int defence;
        int value;
    };
    const Case cases[] = {
        {"i12", true, PanelType::Ice_Cage, 12, 0},     {"i", true, PanelType::Ice_Cage, 1, 0},
        {"kB3", true, PanelType::Cake_B, 3, 0},        {">10", true, PanelType::Warp_In, 1, 10},
        {"<0", true, PanelType::Warp_Out, 1, 0},       {"qP", true, PanelType::Cracker, 5, 0},
        {"g*", true, PanelType::Ring, 7, 0},           {"sc", true, PanelType::IceCream_Creator, 1, 0},
        {"s4", true, PanelType::IceCream_Block, 4, 0}, {"i0", false, PanelType::Ice_Cage, 0, 0},
        {"q-", false, PanelType::Cracker, 0, 0},       {">", false, PanelType::Warp_In, 0, 0},
        {"zz", false, PanelType::Ice_Cage, 0, 0},      {"i2x", false, PanelType::Ice_Cage, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        const auto layer = AWStageTokens::ParseLayer(c.token);
        ASSERT_EQ(layer.has_value(), c.reads);
        if (!c.reads) continue;
        EXPECT_EQ(layer->type, c.type);
        EXPECT_EQ(layer->defence, c.defence);
        EXPECT_EQ(layer->value, c.value);
    }
    // A dump has two characters for what a stage writes in full, a cake quarter its layers beside.
    EXPECT_EQ(AWStageTokens::DumpToken(PanelType::Ice_Cage, 12, 0), "i+");
    EXPECT_EQ(AWStageTokens::DumpToken(PanelType::Cake_B, 3, 0), "kB3");
    EXPECT_EQ(AWStageTokens::DumpToken(PanelType::Cake_C, -1, 0), "kC1") << "down to its last layer";
    EXPECT_EQ(AWStageTokens::DumpToken(PanelType::Cracker, 7, 0), "q*");
}

}  // namespace
