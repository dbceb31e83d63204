// The effect pool's contract over every kind: a node taken from the pool, played at a
// position, shown, and back in the pool at its time under its own key.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "board/AWCell.h"
#include "effects/AWParticleNormal.h"
#include "eng/particles/ParticleSystem.h"
#include "eng/render/Sprite.h"
#include "eng/render/SpriteFrame.h"
#include "fixtures/board/EffectWatch.h"
#include "pieces/AWBlock.h"

namespace {

constexpr float kEndless = -1.f;

// Something of the node is on screen: an emitter with live particles and a
// texture, or a flash sprite in its frame animation.
bool Shows(const eng::Node* node) {
    for (const eng::Node* child : node->getChildren()) {
        if (const auto* emitter = dynamic_cast<const eng::ParticleSystem*>(child)) {
            if (emitter->getParticleCount() > 0 && emitter->getTexture()) return true;
        } else if (const auto* sprite = dynamic_cast<const eng::Sprite*>(child)) {
            const eng::SpriteFrame* frame = sprite->getSpriteFrame();
            if (sprite->isVisible() && frame && frame->getName().rfind("ItemChange_", 0) == 0) return true;
        }
    }
    return false;
}

using EffectPoolTest = EffectTest;

TEST_F(EffectPoolTest, TheStartUpStockIsReadyAndAPeakGrowsThePoolForGood) {
    EXPECT_EQ(pool->GetPoolSize(Key(EffectKind::Default)), 60);
    EXPECT_EQ(pool->GetPoolSize(Key(EffectKind::RainbowPoint)), 30);
    EXPECT_EQ(pool->GetUsage(Key(EffectKind::Default)).nInUse, 0);
    EXPECT_EQ(pool->GetUsage(Key(EffectKind::RainbowPoint)).nInUse, 0);

    // A 61st burst at once makes one node more, which stays.
    std::vector<AWParticleNormal*> bursts;
    for (int i = 0; i < 61; ++i)
        bursts.push_back(AWParticleNormal::PlayAt(EffectKind::Default, field, board, {0.f, 0.f, 0.f}));
    EXPECT_EQ(std::count(bursts.begin(), bursts.end(), nullptr), 0);
    EXPECT_EQ(pool->GetPoolSize(Key(EffectKind::Default)), 61);
    Advance(0.5);
    EXPECT_EQ(pool->GetUsage(Key(EffectKind::Default)).nInUse, 0);
    EXPECT_EQ(pool->GetPoolSize(Key(EffectKind::Default)), 61);
}

TEST_F(EffectPoolTest, EveryKindPlaysAtItsPlaceAndGoesBackAtItsTimeUnderItsKey) {
    struct Case {
        EffectKind kind;
        int arg;
        float back;  // seconds from the play; kEndless: only when its owner gives it back
    };
    const int red = static_cast<int>(ColorType::RED);
    const int orange = static_cast<int>(ColorType::ORANGE);
    const Case cases[] = {
        {EffectKind::Default, 0, 0.41f},
        {EffectKind::ItemChange, 0, 0.4f},
        {EffectKind::TimeBombBrust, red, 0.7f},
        {EffectKind::BombBig, 0, 1.2f},
        {EffectKind::Bomb, 0, 1.21f},
        {EffectKind::Donut, 0, 2.6f},
        {EffectKind::Smoke, 0, 1.0f},
        {EffectKind::Spiral, 0, 2.6f},
        {EffectKind::Bottle, 5, 2.6f},
        {EffectKind::Bread, 3, 2.6f},
        {EffectKind::Cake, 0, 2.6f},
        {EffectKind::Cracker, orange, 2.6f},
        {EffectKind::IceCage, 2, 2.6f},
        {EffectKind::IceCream, 1, 2.6f},
        {EffectKind::Jam, 0, 2.6f},
        {EffectKind::JewelTree, 0, 2.6f},
        {EffectKind::LollyCage, 2, 2.6f},
        {EffectKind::MagicColor, 0, 2.1f},
        {EffectKind::S_Tree, 0, 2.6f},
        {EffectKind::Wafer, 1, 2.6f},
        {EffectKind::RainbowPoint, 0, 1.2f},
        {EffectKind::Mystery, red, 2.6f},
        {EffectKind::ScoreIn, 0, 0.3f},
        {EffectKind::ScoreResult, 0, 1.5f},
        {EffectKind::FireCracker, 0, 0.9f},
        {EffectKind::Switch, 0, 3.0f},
        {EffectKind::Bonus, 0, 0.7f},
        {EffectKind::BigBombMid, 0, 2.6f},
        {EffectKind::Goldbox, 0, 2.0f},
        {EffectKind::FlyGoldShine, 0, 1.0f},
        {EffectKind::RainFast, 0, kEndless},
        {EffectKind::RainNormal, 0, kEndless},
        {EffectKind::RainSlow, 0, kEndless},
        {EffectKind::Food, 0, 0.4f},
        {EffectKind::AngelChange, 0, 0.4f},
        {EffectKind::Key, orange, 2.6f},
        {EffectKind::IndirectCage, 1, 2.6f},
        {EffectKind::BonFire, 0, kEndless},
    };
    const eng::Vec2 at{30.f, -40.f};
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(static_cast<int>(c.kind)));
        plays.clear();
        AWParticleNormal* node = AWParticleNormal::PlayAt(c.kind, field, board, {at.x, at.y, 0.f}, c.arg);
        ASSERT_NE(node, nullptr);
        const int made = pool->GetPoolSize(Key(c.kind));
        EXPECT_EQ(node->GetKind(), c.kind);
        EXPECT_EQ(node->getTag(), 4000);
        EXPECT_EQ(node->getParent(), field);
        EXPECT_EQ(node->getPosition(), at);
        EXPECT_TRUE(InUse(node));
        ASSERT_FALSE(plays.empty());
        EXPECT_EQ(plays.front(), "effect " + std::to_string(static_cast<int>(c.kind)));

        const double back = c.back == kEndless ? 10.0 : c.back;
        Advance(std::min(0.25 * back, 0.6));
        EXPECT_TRUE(Shows(node));
        Advance(back - std::min(0.25 * back, 0.6) - 0.05);
        EXPECT_TRUE(InUse(node));
        EXPECT_EQ(node->getParent(), field);
        if (c.back == kEndless) {
            EXPECT_TRUE(Shows(node));
            node->Restore();
        } else {
            Advance(0.1);
        }
        EXPECT_FALSE(InUse(node));
        EXPECT_EQ(node->getParent(), nullptr);
        EXPECT_FALSE(node->isVisible());

        // Handed out again by the next take of its kind, without a node more.
        AWParticleNormal* again = AWParticleNormal::Take(c.kind, field, board);
        EXPECT_EQ(again, node);
        EXPECT_EQ(pool->GetPoolSize(Key(c.kind)), made);
        if (again) again->Restore();
    }
}

TEST_F(EffectPoolTest, AKindWithoutANodeOfThisClassIsNotPlayed) {
    // No factory (the numbers between the table's rows), and the classes of their own.
    for (int number : {1, 3, 15, 16, 19, 30, 38, 51}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(AWParticleNormal::PlayAt(static_cast<EffectKind>(number), field, board, {0.f, 0.f, 0.f}),
                  nullptr);
    }
    for (EffectKind kind : {EffectKind::Rainbow, EffectKind::Line})
        EXPECT_EQ(AWParticleNormal::PlayAt(kind, field, board, {0.f, 0.f, 0.f}), nullptr);
    EXPECT_TRUE(plays.empty());
    // The highlight needs its sprite: the one-call play leaves it alone.
    EXPECT_EQ(AWParticleNormal::PlayAt(EffectKind::Sign, field, board, {0.f, 0.f, 0.f}), nullptr);
    EXPECT_EQ(pool->GetUsage(Key(EffectKind::Sign)).nInUse, 0);
}

TEST_F(EffectPoolTest, ABoardClearedMidEffectGivesEveryEffectBackAtOnce) {
    AWCell* cell = board->GetBoard(4, 4);
    AWBlock* piece = cell->m_Item;
    ASSERT_NE(piece, nullptr);
    const EffectKind kinds[] = {EffectKind::Default, EffectKind::BombBig, EffectKind::IceCage,
                                EffectKind::ItemChange, EffectKind::Switch};
    for (EffectKind kind : kinds)
        AWParticleNormal::PlayAt(kind, field, board, cell->GetPos(), 1);
    AWParticleNormal* sign = AWParticleNormal::Take(EffectKind::Sign, field, board);
    ASSERT_NE(sign, nullptr);
    sign->Play_SignEffect(piece, piece->m_Sprite, false, 0.f, 0.6f);
    piece->m_HintEffect = sign;
    // The big bomb's smoke is taken 0.3 s in.
    Advance(0.35);
    EXPECT_EQ(pool->GetUsage(Key(EffectKind::Smoke)).nInUse, 1);

    world.Remove(board);
    for (EffectKind kind :
         {EffectKind::Default, EffectKind::BombBig, EffectKind::IceCage, EffectKind::ItemChange,
          EffectKind::Switch, EffectKind::Smoke, EffectKind::Sign}) {
        SCOPED_TRACE(static_cast<int>(kind));
        EXPECT_EQ(pool->GetUsage(Key(kind)).nInUse, 0);
    }
    // The pending give-backs died with their nodes' actions; the nodes serve the next board.
    Advance(3.0);
    AWBoard* next = world.Build(play::PatternGrid());
    for (EffectKind kind : kinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        const int made = pool->GetPoolSize(Key(kind));
        AWParticleNormal* again = AWParticleNormal::PlayAt(kind, next->m_GameField, next, {0.f, 0.f, 0.f}, 1);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(pool->GetPoolSize(Key(kind)), made);
        EXPECT_EQ(again->getParent(), next->m_GameField);
    }
}

}  // namespace
