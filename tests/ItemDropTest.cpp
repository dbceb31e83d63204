#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "board/AWBoard.h"
#include "board/AWCell.h"
#include "fixtures/board/OneBoardTest.h"
#include "pieces/AWBlock.h"
#include "pieces/AWItemDrop.h"

namespace {

// Row 0 holds pieces, rows 1 to 7 are floor without pieces, row 8 is full.
constexpr const char* kStage =
    "cells\n"
    "o o o o o o o o o\n_ _ _ _ _ _ _ _ _\n_ _ _ _ _ _ _ _ _\n"
    "_ _ _ _ _ _ _ _ _\n_ _ _ _ _ _ _ _ _\n_ _ _ _ _ _ _ _ _\n"
    "_ _ _ _ _ _ _ _ _\n_ _ _ _ _ _ _ _ _\no o o o o o o o o\n";

class ItemDropTest : public OneBoardTest {
protected:
    ItemDropTest() : OneBoardTest(kStage) {}

    // Moves the piece of (x, from) to (x, to) as the fill does: links first, then the fall.
    AWBlock* Fall(int x, int from, int to, int* landed, bool newPiece = false) {
        AWCell* source = Cell(x, from);
        AWCell* target = Cell(x, to);
        AWBlock* piece = source->m_Item;
        source->m_Item = nullptr;
        target->m_Item = piece;
        piece->m_Cell = target;
        target->m_DropAnim = true;
        piece->Co_DropAnim(target->GetPos(), newPiece, false, target, 0, [target, landed] {
            target->m_DropAnim = false;
            ++*landed;
        });
        return piece;
    }

    // Frames until the count moves, at a fixed frame time; -1 when it never does.
    int FramesUntil(const int& landed, float dt, int limit = 120) {
        for (int frame = 1; frame <= limit; ++frame) {
            world.harness.step(dt);
            if (landed) return frame;
        }
        return -1;
    }
};

TEST_F(ItemDropTest, AFallCrossesItsCellInTheFramesTheSettingTableGives) {
    // Rows 4 to 10 of the setting table: 10 pt/s units, a fall starting at 350
    // pt/s and growing its acceleration by 60 each step, at most 1800.
    struct Case {
        float dt;
        int cells;
        int frames;
    };
    const Case cases[] = {
        {1.f / 60.f, 1, 6},  // the job starts next frame, steps once at once, then lands on its fifth frame
        {1.f / 30.f, 1, 4},
        {1.f / 60.f, 7, 20},  // 1800 pt/s from its seventh step on
    };
    int x = 0;
    for (const Case& c : cases) {
        int landed = 0;
        AWBlock* piece = Fall(x, 0, c.cells, &landed);
        EXPECT_EQ(FramesUntil(landed, c.dt), c.frames) << "dt " << c.dt << " cells " << c.cells;
        EXPECT_EQ(piece->GetPos(), Cell(x, c.cells)->GetPos()) << "lands exactly on its cell";
        EXPECT_EQ(piece->m_ItemDrop->m_schedule_ItemDrop, "1");
        ++x;
    }
}

TEST_F(ItemDropTest, APieceAlreadyOnItsTargetLandsAtOnce) {
    AWBlock* piece = Cell(2, 0)->m_Item;
    int landed = 0;
    piece->Co_DropAnim(Cell(2, 0)->GetPos(), false, false, Cell(2, 0), 0, [&landed] { ++landed; });
    world.harness.step(1.f / 60.f);
    EXPECT_EQ(landed, 1);
    const eng::Vec3 pos = piece->GetPos();
    EXPECT_FALSE(std::isnan(pos.x) || std::isnan(pos.y));
    EXPECT_EQ(pos, Cell(2, 0)->GetPos());
}

TEST_F(ItemDropTest, ANewerRequestReplacesTheOneStillUnderWay) {
    int first = 0, second = 0;
    AWBlock* piece = Cell(3, 0)->m_Item;
    piece->Co_DropAnim(Cell(3, 1)->GetPos(), false, false, Cell(3, 1), 0, [&first] { ++first; });
    world.harness.step(1.f / 60.f);
    piece->Co_DropAnim(Cell(3, 2)->GetPos(), false, false, Cell(3, 2), 0, [&second] { ++second; });
    world.harness.runFrames(40);
    EXPECT_EQ(first, 0) << "the replaced fall must not land as well";
    EXPECT_EQ(second, 1);
    EXPECT_EQ(piece->GetPos(), Cell(3, 2)->GetPos());
}

TEST_F(ItemDropTest, APieceWaitsForItsScaleInAndPlaysTheDropSoundWhereItStays) {
    int landed = 0;
    AWBlock* piece = Fall(4, 0, 1, &landed);
    piece->m_CreateAnim = true;
    world.harness.runFrames(10);
    EXPECT_EQ(landed, 0);
    EXPECT_EQ(piece->GetPos(), Cell(4, 0)->GetPos());
    piece->m_CreateAnim = false;
    ASSERT_NE(FramesUntil(landed, 1.f / 60.f), -1);
    // The cell below is empty, so the piece is not where it stays: no sound yet.
    auto drops = [this] {
        int n = 0;
        for (const std::string& line : world.harness.audioLog())
            n += line.rfind("play ", 0) == 0 && line.find("Sound/drop.ogg") != std::string::npos;
        return n;
    };
    EXPECT_EQ(drops(), 0);
    landed = 0;
    Fall(4, 1, 7, &landed);
    ASSERT_NE(FramesUntil(landed, 1.f / 60.f), -1);
    EXPECT_EQ(drops(), 1) << "a piece resting on the full bottom row sounds once";
}

TEST_F(ItemDropTest, AWarpEntranceFallDestroysThePieceInsteadOfCallingBack) {
    AWBlock* piece = Cell(5, 0)->m_Item;
    Cell(5, 0)->m_Item = nullptr;
    int called = 0;
    piece->Co_DropAnim(Cell(5, 1)->GetPos(), false, false, Cell(5, 1), AWItemDrop::kModeWarpIn,
                       [&called] { ++called; });
    world.harness.runFrames(20);
    EXPECT_EQ(called, 0);
    EXPECT_TRUE(piece->m_destory_call);
    EXPECT_EQ(piece->getParent(), nullptr);
}

}  // namespace
