/*
 * Checks what a rainbow piece does when it bursts alone and when it is combined with a plain
 * piece, a special or a second rainbow. Tests place pieces, start the effect inside ability::Watch
 * and compare the hit times, while a per-frame callback samples what the hits don't show, such as
 * the m_bAbilityRun flag or a piece's visibility. ColorMap, taken before the effect, supplies the
 * expected hits where one colour is the target. A further Watch call on the same board carries on
 * from where the last one stopped.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "board/AWBoard.h"
#include "board/AWCell.h"
#include "eng/render/Sprite.h"
#include "fixtures/board/AbilityWatch.h"
#include "fixtures/board/BoardWorld.h"
#include "fixtures/board/PlaySupport.h"
#include "pieces/AWBlock.h"

namespace {

using ability::Rows;

class AbilityRainbowTest : public ::testing::Test {
protected:
    BoardWorld world;
    AWBoard* board = nullptr;
    void SetUp() override {
        ASSERT_TRUE(world.Ready()) << world.harness.lastFailure();
        board = world.Build(play::PatternGrid());
    }
    // Times the sound was played.
    int Sounds(const char* name) const {
        const auto& log = world.harness.audioLog();
        // The slash and the dot make the file name match as a whole, whatever its folder and
        // extension: "bomb" finds "/bomb.ogg" but not "/bomb2.ogg".
        const std::string file = std::string("/") + name + ".";
        return static_cast<int>(std::count_if(log.begin(), log.end(), [&file](const std::string& s) {
            return s.rfind("play ", 0) == 0 && s.find(file) != std::string::npos;
        }));
    }
    // '#' where the piece has that colour.
    std::string ColorMap(ColorType color) const {
        // Hits is borrowed for its drawing: time 0 becomes '#' and -1 becomes '.', so the result
        // can be compared directly with a map from Watch.
        ability::Hits hits;
        for (size_t i = 0; i < 81; ++i) {
            const AWBlock* piece = board->m_Cells[i]->m_Item;
            hits.at[i] = piece && piece->m_ColorType == color ? 0.f : -1.f;
        }
        return hits.Map();
    }
};

TEST_F(AbilityRainbowTest, ARainbowTakesEveryPieceOfAStageColourAndBurstsThemLater) {
    // With blue as the only stage colour, the test knows which pieces the rainbow has to take.
    board->m_Colors = {ColorType::BLUE};
    const std::string blue = ColorMap(ColorType::BLUE);
    AWCell* origin = board->GetBoard(4, 4);
    ability::Place(board, 4, 4, BlockType::Rainbow, ColorType::None);
    // Held as a pointer, so the later checks tell this very piece from another one that might
    // stand in its cell.
    AWBlock* sample = board->GetBoard(3, 0)->m_Item;
    ASSERT_EQ(sample->m_ColorType, ColorType::BLUE);
    const ability::Hits hits =
        ability::Watch(world, board, 1.1f, [origin] { origin->Brust(true, 0.f, true, false); });
    // Every blue piece is taken at once, and none is hit by anything else meanwhile.
    std::string expected = blue;
    // The map is one string with ten characters to a row, nine cells and a separator, so column 4
    // of row 4 is at 44. In the flat array of hit times the same cell is 4 x 9 + 4 = 40.
    expected[4 * 10 + 4] = '#';
    EXPECT_EQ(hits.Map(), expected);
    // A hit is timed when the piece is taken, not when it vanishes: this one is hit at 0 and still
    // stands after the 1.1 s watch.
    EXPECT_EQ(hits.At(3, 0), 0.f);
    EXPECT_EQ(Sounds("lightning"), 1);
    // They burst 1.2 s after the call; the rainbow's own cell finishes 1.0 s after it.
    EXPECT_EQ(board->GetBoard(3, 0)->m_Item, sample);
    EXPECT_TRUE(sample->isVisible());
    ASSERT_NE(origin->m_Item, nullptr);
    // Watch times add up: the rainbow's cell is still filled at 1.1 s and empty by 1.3 s, while
    // the sample is still there at 1.3 s and gone by 1.7 s.
    ability::Watch(world, board, 0.2f, [] {});
    EXPECT_EQ(origin->m_Item, nullptr);
    EXPECT_EQ(board->GetBoard(3, 0)->m_Item, sample);
    ability::Watch(world, board, 0.4f, [] {});
    EXPECT_EQ(board->GetBoard(3, 0)->m_Item, nullptr);
    EXPECT_EQ(ColorMap(ColorType::BLUE),
              Rows({".........", ".........", ".........", ".........", ".........", ".........", ".........",
                    ".........", "........."}));
}

TEST_F(AbilityRainbowTest, ARainbowWithAPlainPieceBurstsThatColourTogether) {
    ability::Place(board, 4, 4, BlockType::Rainbow, ColorType::None);
    const ColorType color = board->GetBoard(5, 4)->m_Item->m_ColorType;
    std::string expected = ColorMap(color);
    expected[4 * 10 + 4] = '#';
    // Number of the frame in which the bomb sound was first heard, turned into seconds with kDt
    // below. It stays -1 without a sound, which gives a negative time and fails the check.
    int bombAt = -1;
    int frame = 0;
    const ability::Hits hits = ability::Watch(
        world, board, 1.5f, [this] { ability::Combine(board, 4, 4, 5, 4); },
        [&](float) {
            ++frame;
            if (bombAt < 0 && Sounds("bomb") > 0) bombAt = frame;
        });
    EXPECT_EQ(hits.Map(), expected);
    EXPECT_EQ(hits.At(4, 4), 0.f);
    for (size_t i = 0; i < 81; ++i) {
        // Index 40 is the rainbow, already checked at 0. The others, the partner at 41 included,
        // must all be hit at 1.2 s rather than one after another.
        if (i == 4 * 9 + 4 || hits.at[i] < 0.f) continue;
        EXPECT_TRUE(ability::Near(hits.at[i], 1.2f)) << i << " at " << hits.at[i];
    }
    EXPECT_TRUE(ability::Near(static_cast<float>(bombAt) * ability::kDt, 1.2f)) << bombAt;
    EXPECT_FALSE(board->m_bAbilityRun);
}

// A wiggling piece that leaves its cell before the hit (here it changes places with a neighbour
// of another colour) stands straight afterwards, as the piece now in its cell does.
TEST_F(AbilityRainbowTest, ARainbowWithAPlainPieceStraightensEveryWiggledSprite) {
    ability::Place(board, 4, 4, BlockType::Rainbow, ColorType::None);
    const ColorType color = board->GetBoard(5, 4)->m_Item->m_ColorType;
    AWCell* from = nullptr;
    AWCell* to = nullptr;
    for (AWCell* cell : board->m_Cells) {
        AWCell* right = board->GetBoard(cell->X + 1, cell->Y);
        // Row 4 is avoided because the combined pair stands there. The neighbour is tested for
        // null since X + 1 runs past the last column.
        if (cell->Y != 4 && right && cell->m_Item && cell->m_Item->m_ColorType == color && right->m_Item &&
            right->m_Item->m_ColorType != color) {
            from = cell;
            to = right;
            break;
        }
    }
    ASSERT_NE(from, nullptr);
    AWBlock* wiggled = from->m_Item;
    bool moved = false;
    ability::Watch(
        world, board, 1.5f, [this] { ability::Combine(board, 4, 4, 5, 4); },
        [&](float t) {
            if (moved || t < 0.5f) return;
            moved = true;
            // Cell and piece point at each other, so both links are changed. Swapping the items
            // alone would leave each m_Cell naming the old cell. It happens once, at the first
            // frame from 0.5 s on, ahead of the hit at 1.2 s.
            std::swap(from->m_Item, to->m_Item);
            from->m_Item->m_Cell = from;
            to->m_Item->m_Cell = to;
        });
    ASSERT_EQ(to->m_Item, wiggled) << "the piece that left is not hit";
    EXPECT_EQ(wiggled->m_Sprite->getRotation(), 0.f);
    EXPECT_EQ(wiggled->m_Sprite->getScale(), 1.f);
}

TEST_F(AbilityRainbowTest, ARainbowWithASpecialTurnsItsColourIntoThatSpecial) {
    struct Case {
        const char* name;
        BlockType partner;
        std::vector<BlockType> becomes;
        BlockType kept;  // a piece of the colour of another special family stays as it is
        float fuse;      // from a new piece's burst to its hiding
    };
    // A row partner may leave row or column pieces, so either type is accepted there; the other
    // two partners give only their own type.
    const Case cases[] = {
        {"row piece", BlockType::Line_X, {BlockType::Line_X, BlockType::Line_Y}, BlockType::Bomb, 0.f},
        {"diagonal piece", BlockType::Line_C, {BlockType::Line_C}, BlockType::Line_X, 0.f},
        {"bomb", BlockType::Bomb, {BlockType::Bomb}, BlockType::Line_Y, 0.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AWBoard* b = world.Build(play::PatternGrid());
        const ColorType color = b->GetBoard(5, 4)->m_Item->m_ColorType;
        ability::Place(b, 4, 4, BlockType::Rainbow, ColorType::None);
        // The partner gets the colour of the piece it replaces, so it belongs to the pieces that
        // are changed.
        ability::Place(b, 5, 4, c.partner, color);
        // (1,0) has the colour too: a special of the partner's family is changed again, another is kept.
        ASSERT_EQ(b->GetBoard(1, 0)->m_Item->m_ColorType, color);
        AWBlock* kept = ability::Place(b, 1, 0, c.kept, color);
        ability::Place(b, 5, 0, c.becomes.front(), color);
        // Gathered before the combination, in m_Cells order. The partner is in the list, the
        // rainbow is not because its colour is None, and the kept piece is left out. The burst
        // times below rely on this order.
        std::vector<AWCell*> changing;
        for (AWCell* cell : b->m_Cells)
            if (cell->m_Item && cell->m_Item->m_ColorType == color && cell->m_Item != kept)
                changing.push_back(cell);
        // Last frame time at which the flag was still on. It went off one frame later, which is
        // why kDt is added wherever this is used.
        float flagSeen = -1.f;
        // With 10 pieces the changes fall at 0, 0.07 and so on up to 0.63 s, and this watch ends
        // at 0.70 s, after the last change and before the first burst.
        ability::Watch(
            world, b, 0.07f * static_cast<float>(changing.size()), [&] { ability::Combine(b, 4, 4, 5, 4); },
            [&](float t) {
                if (b->m_bAbilityRun) flagSeen = t;
            });
        // One change per 0.07 s, the flag off with the last one.
        EXPECT_TRUE(ability::Near(flagSeen + ability::kDt, 0.07f * static_cast<float>(changing.size() - 1)))
            << flagSeen;
        EXPECT_FALSE(b->m_bAbilityRun);
        for (AWCell* cell : changing) {
            ASSERT_NE(cell->m_Item, nullptr);
            EXPECT_NE(std::find(c.becomes.begin(), c.becomes.end(), cell->m_Item->m_BlockType),
                      c.becomes.end())
                << cell->X << "," << cell->Y;
            EXPECT_EQ(cell->m_Item->m_ColorType, color);
            // Taken for their burst, which starts 1.0 s on.
            EXPECT_TRUE(cell->m_ItemBrusting);
        }
        EXPECT_EQ(b->GetBoard(1, 0)->m_Item, kept);
        EXPECT_FALSE(b->GetBoard(1, 0)->m_ItemBrusting);

        // The new pieces burst in the order they were made, the first 1.0 s after the last change
        // and each next one 0.05 s later.
        std::vector<AWBlock*> made;
        // Collected after the changes and before the bursts, so each pointer is the piece whose
        // disappearance is timed.
        for (AWCell* cell : changing)
            made.push_back(cell->m_Item);
        std::vector<float> hidden(made.size(), -1.f);
        const float start = 0.07f * static_cast<float>(changing.size());
        ability::Watch(
            world, b, 3.f, [] {},
            [&](float t) {
                for (size_t m = 0; m < made.size(); ++m) {
                    // The cell is compared first, so a piece that is no longer in its cell is not
                    // dereferenced. Otherwise a missing or hidden sprite counts as gone.
                    const bool gone = changing[m]->m_Item != made[m] || !made[m]->m_Sprite ||
                                      !made[m]->m_Sprite->isVisible();
                    // Only the first sighting is kept. Time t begins again with this watch, so the
                    // length of the first watch is added to count from the combination.
                    if (gone && hidden[m] < 0.f) hidden[m] = start + t;
                }
            });
        const float lastChange = flagSeen + ability::kDt;
        // In the bomb case the third piece, m = 2, is due 1.0 + 2 x 0.05 + 0.8 = 1.9 s after the
        // last change.
        for (size_t m = 0; m < made.size(); ++m) {
            SCOPED_TRACE(m);
            EXPECT_TRUE(
                ability::Near(hidden[m], lastChange + 1.f + 0.05f * static_cast<float>(m) + c.fuse, 6.f))
                << hidden[m];
            if (m > 0) {
                // The gap is checked by itself, to one and a half frames, so a delay shared by all
                // the pieces cannot hide a wrong spacing.
                EXPECT_NEAR(hidden[m] - hidden[m - 1], 0.05f, 1.5f * ability::kDt);
            }
        }
        world.Remove(b);
    }
}

TEST_F(AbilityRainbowTest, TwoRainbowsClearTheBoardRingByRingAroundThePartner) {
    ability::Place(board, 3, 4, BlockType::Rainbow, ColorType::None);
    ability::Place(board, 4, 4, BlockType::Rainbow, ColorType::None);
    // The flag outlives the hits: ring 4 is the last on the board at 0.9 + 3 x 0.1 = 1.2 s, but
    // ring 8 would have its turn at 1.6 s.
    float flagSeen = -1.f;
    const ability::Hits hits = ability::Watch(
        world, board, 2.f, [this] { ability::Combine(board, 3, 4, 4, 4); },
        [&](float t) {
            if (board->m_bAbilityRun) flagSeen = t;
        });
    EXPECT_EQ(hits.Map(), Rows({"#########", "#########", "#########", "#########", "#########", "#########",
                                "#########", "#########", "#########"}));
    EXPECT_EQ(hits.At(3, 4), 0.f);
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) {
            if (x == 3 && y == 4) continue;
            // The 1 in the maximum puts the partner's own cell, at distance 0, into ring 1 with
            // its neighbours, all due at 0.9 s.
            const int ring = std::max({std::abs(x - 4), std::abs(y - 4), 1});
            EXPECT_TRUE(ability::Near(hits.At(x, y), 0.9f + 0.1f * static_cast<float>(ring - 1)))
                << x << "," << y << " at " << hits.At(x, y);
        }
    }
    // Rings 5 to 8 hold no cell, yet the flag stays until their turn.
    EXPECT_TRUE(ability::Near(flagSeen + ability::kDt, 1.6f, 5.f)) << flagSeen;
    EXPECT_FALSE(board->m_bAbilityRun);
}

}  // namespace
