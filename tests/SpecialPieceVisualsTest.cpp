// The special pieces' own motion: the line pieces' drifting arrows, the bomb's
// fire and the rainbow's turn, ring and shine, started by every placement and
// stopped when the piece goes back to the pool.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "board/AWBoard.h"
#include "board/AWCell.h"
#include "eng/actions/ActionManager.h"
#include "eng/core/Engine.h"
#include "eng/particles/ParticleSystem.h"
#include "eng/render/Sprite.h"
#include "fixtures/board/AbilityWatch.h"
#include "fixtures/board/BoardWorld.h"
#include "fixtures/board/PlaySupport.h"
#include "pieces/AWSpecialBlocks.h"
#include "services/AWObjectPool.h"

struct AWSpecialBlocksTestAccess {
    // Copies the first m_ArrowCount pointers. The tests go on using them after the piece was given
    // back, which works because the pool hands out the same piece again.
    static std::vector<eng::Sprite*> Arrows(const AWLineBlock* p) {
        return {p->m_pArrow, p->m_pArrow + p->m_ArrowCount};
    }
    static eng::ParticleSystem* Fire(const AWBombBlock* p) { return p->m_pFire; }
    static std::vector<eng::ParticleSystem*> Glow(const AWRainbowBlock* p) {
        return {p->m_pRingEffect, p->m_pShineEffect};
    }
};

namespace {

using A = AWSpecialBlocksTestAccess;

// Counts the actions on this node alone, so a stopped arrow gives 0 and a drifting one gives 1.
size_t Running(const eng::Node* node) {
    return eng::Engine::instance().getActionManager().getNumberOfRunningActionsInTarget(node);
}

class SpecialPieceVisualsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.Ready()) << world.harness.lastFailure();
        board = world.Build(play::PatternGrid());
    }
    AWCell* Cell(int x, int y) const { return BoardWorld::Cell(board, x, y); }
    // The cast gives null when the board made a piece of another class, so the first placement in
    // each test is checked before use. The cell is the same one that GiveBack empties.
    template <class T>
    T* Place(BlockType type) {
        return dynamic_cast<T*>(ability::Place(board, 4, 4, type, ColorType::GREEN));
    }
    // Gives the cell's piece back to the pool, as a finished burst does.
    void GiveBack() {
        AWCell* cell = Cell(4, 4);
        AWBlock* piece = cell->m_Item;
        // The cell lets go of the piece first, so it does not keep pointing at one that is already
        // back in the pool.
        cell->m_Item = nullptr;
        piece->Destroy();
    }

    BoardWorld world;
    AWBoard* board = nullptr;
};

TEST_F(SpecialPieceVisualsTest, LineArrowsStandOnTheirSidesAndDriftUntilThePieceGoesBack) {
    struct Arrow {
        eng::Vec2 at;
        float turn;
        bool mirrored;
    };
    struct Case {
        BlockType type;
        std::vector<Arrow> arrows;
    };
    // The arrows are compared by index, so their order matters. Unturned, an arrow points right,
    // and a positive turn is clockwise. The mirrored ones point left instead: at (-18, 18) a turn
    // of 45 swings left round to up-left, away from the centre.
    const Case cases[] = {
        {BlockType::Line_X, {{{-18.f, 0.f}, 180.f, false}, {{18.f, 0.f}, 0.f, false}}},
        {BlockType::Line_Y, {{{0.f, 18.f}, -90.f, false}, {{0.f, -18.f}, 90.f, false}}},
        {BlockType::Line_C,
         {{{-18.f, 18.f}, 45.f, true},
          {{-18.f, -18.f}, -45.f, true},
          {{18.f, 18.f}, -45.f, false},
          {{18.f, -18.f}, 45.f, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        auto* piece = Place<AWLineBlock>(c.type);
        ASSERT_NE(piece, nullptr);
        const std::vector<eng::Sprite*> arrows = A::Arrows(piece);
        ASSERT_EQ(arrows.size(), c.arrows.size());
        for (size_t i = 0; i < arrows.size(); ++i) {
            EXPECT_EQ(arrows[i]->getParent(), piece);
            // Compared exactly, which works only because no time has passed since the placement;
            // the drift moves the arrows from the first frames on.
            EXPECT_EQ(arrows[i]->getPosition(), c.arrows[i].at) << i;
            EXPECT_EQ(arrows[i]->getRotation(), c.arrows[i].turn) << i;
            EXPECT_EQ(arrows[i]->isFlippedX(), c.arrows[i].mirrored) << i;
            EXPECT_GT(arrows[i]->getLocalZOrder(), piece->m_Sprite->getLocalZOrder());
        }
        // Out by its drift in 0.5 s, then back.
        world.harness.advance(0.25);
        const eng::Vec2 outward = arrows[0]->getPosition() - c.arrows[0].at;
        EXPECT_GT(outward.length(), 3.f);
        // A positive dot product means the arrow moved away from the piece's centre. From (-18,
        // 0), a shift of (-5, 0) gives 90, while a shift inwards would be negative.
        EXPECT_GT(outward.dot(c.arrows[0].at), 0.f);
        GiveBack();
        for (eng::Sprite* arrow : arrows)
            EXPECT_EQ(Running(arrow), 0u);
        // Handed out again, the arrows start from their places, not from where they stopped.
        auto* again = Place<AWLineBlock>(c.type);
        // The pool must return the same piece, or the arrow pointers taken earlier would say
        // nothing about the new placement.
        ASSERT_EQ(again, piece);
        EXPECT_EQ(arrows[0]->getPosition(), c.arrows[0].at);
        // Exactly one action: a second would mean that a new drift was added on top of an old one.
        EXPECT_EQ(Running(arrows[0]), 1u);
    }
}

TEST_F(SpecialPieceVisualsTest, TheBombBurnsFromItsPlacementAndItsFireDiesWithIt) {
    auto* bomb = Place<AWBombBlock>(BlockType::Bomb);
    ASSERT_NE(bomb, nullptr);
    eng::ParticleSystem* fire = A::Fire(bomb);
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->getParent(), bomb);
    EXPECT_EQ(fire->getPosition(), eng::Vec2(26.f, 22.f));
    EXPECT_NE(fire->getTexture(), nullptr);
    EXPECT_TRUE(fire->isActive());
    // Gives the fire time to emit, so that there are particles to count.
    world.harness.advance(0.3);
    EXPECT_GT(fire->getParticleCount(), 0);
    EXPECT_EQ(fire->getGlobalZOrder(), 2.f);
    // The fire has to follow the board between the two drawing orders, 0 when lowered and 2 when
    // raised.
    board->Update_GlobalZorder(false);
    EXPECT_EQ(fire->getGlobalZOrder(), 0.f);
    board->Update_GlobalZorder(true);
    EXPECT_EQ(fire->getGlobalZOrder(), 2.f);
    GiveBack();
    EXPECT_FALSE(fire->isActive());
    // Getting the same bomb back means the pointer to its fire is still the right one, and the
    // fire that stopped must burn again.
    EXPECT_EQ(Place<AWBombBlock>(BlockType::Bomb), bomb);
    EXPECT_TRUE(fire->isActive());
}

TEST_F(SpecialPieceVisualsTest, TheRainbowTurnsAnticlockwiseFromEveryPlacementWithItsGlow) {
    auto* rainbow = Place<AWRainbowBlock>(BlockType::Rainbow);
    ASSERT_NE(rainbow, nullptr);
    const std::vector<eng::ParticleSystem*> glow = A::Glow(rainbow);
    for (eng::ParticleSystem* effect : glow) {
        ASSERT_NE(effect, nullptr);
        EXPECT_TRUE(effect->isActive());
        EXPECT_NE(effect->getTexture(), nullptr);
    }
    const int frames = world.harness.advance(1.0);
    const float turned = rainbow->m_Sprite->getRotation();
    // The expected angle uses the frames really run, not the second asked for: 60 frames give -150
    // degrees, and 3 degrees of slack cover a frame more or less.
    EXPECT_NEAR(turned, -150.f * static_cast<float>(frames) / 60.f, 3.f);
    board->Update_GlobalZorder(false);
    for (eng::ParticleSystem* effect : glow)
        EXPECT_EQ(effect->getGlobalZOrder(), 0.f);
    board->Update_GlobalZorder(true);
    GiveBack();
    for (eng::ParticleSystem* effect : glow)
        EXPECT_FALSE(effect->isActive());
    // From 0 again on the next placement.
    ASSERT_EQ(Place<AWRainbowBlock>(BlockType::Rainbow), rainbow);
    // Read before time advances, so it shows the reset itself. The sprite had turned about -150
    // degrees when the piece was given back.
    EXPECT_EQ(rainbow->m_Sprite->getRotation(), 0.f);
    world.harness.advance(0.5);
    // Half a second at 150 degrees per second is about -75, the middle of this range. Had the old
    // angle been kept, the sprite would stand near -225.
    EXPECT_LT(rainbow->m_Sprite->getRotation(), -60.f);
    EXPECT_GT(rainbow->m_Sprite->getRotation(), -90.f);
}

}  // namespace
