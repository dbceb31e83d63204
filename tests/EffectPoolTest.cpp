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
    EXPECT_EQ(pool->GetPoolSize(Key(5)), 60);
    EXPECT_EQ(pool->GetPoolSize(Key(32)), 30);
    EXPECT_EQ(pool->GetUsage(Key(5)).nInUse, 0);
    EXPECT_EQ(pool->GetUsage(Key(32)).nInUse, 0);

    // A 61st burst at once makes one node more, which stays.
    std::vector<AWParticleNormal*> bursts;
    for (int i = 0; i < 61; ++i)
        bursts.push_back(AWParticleNormal::PlayAt(5, field, board, {0.f, 0.f, 0.f}));
    EXPECT_EQ(std::count(bursts.begin(), bursts.end(), nullptr), 0);
    EXPECT_EQ(pool->GetPoolSize(Key(5)), 61);
    Advance(0.5);
    EXPECT_EQ(pool->GetUsage(Key(5)).nInUse, 0);
    EXPECT_EQ(pool->GetPoolSize(Key(5)), 61);
}

TEST_F(EffectPoolTest, EveryKindPlaysAtItsPlaceAndGoesBackAtItsTimeUnderItsKey) {
    struct Case {
        int kind;
        int arg;
        float back;  // seconds from the play; kEndless: only when its owner gives it back
    };
    const int red = static_cast<int>(ColorType::RED);
    const int orange = static_cast<int>(ColorType::ORANGE);
    const Case cases[] = {
        {5, 0, 0.41f},      {6, 0, 0.4f},       {8, red, 0.7f},    {9, 0, 1.2f},  {10, 0, 1.21f},
        {11, 0, 2.6f},      {13, 0, 1.0f},      {14, 0, 2.6f},     {18, 5, 2.6f}, {20, 3, 2.6f},
        {21, 0, 2.6f},      {22, orange, 2.6f}, {23, 2, 2.6f},     {24, 1, 2.6f}, {25, 0, 2.6f},
        {26, 0, 2.6f},      {27, 2, 2.6f},      {28, 0, 2.1f},     {29, 0, 2.6f}, {31, 1, 2.6f},
        {32, 0, 1.2f},      {33, red, 2.6f},    {34, 0, 0.3f},     {35, 0, 1.5f}, {36, 0, 0.9f},
        {37, 0, 3.0f},      {39, 0, 0.7f},      {40, 0, 2.6f},     {41, 0, 2.0f}, {42, 0, 1.0f},
        {43, 0, kEndless},  {44, 0, kEndless},  {45, 0, kEndless}, {46, 0, 0.4f}, {47, 0, 0.4f},
        {48, orange, 2.6f}, {49, 1, 2.6f},      {50, 0, kEndless},
    };
    const eng::Vec2 at{30.f, -40.f};
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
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
        EXPECT_EQ(plays.front(), "effect " + std::to_string(c.kind));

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
    // No factory (the kinds between the table's rows), and the classes of their own.
    for (int kind : {1, 3, 12, 15, 16, 17, 19, 30, 38, 51}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(AWParticleNormal::PlayAt(kind, field, board, {0.f, 0.f, 0.f}), nullptr);
    }
    EXPECT_TRUE(plays.empty());
    // The highlight needs its sprite: the one-call play leaves it alone.
    EXPECT_EQ(AWParticleNormal::PlayAt(7, field, board, {0.f, 0.f, 0.f}), nullptr);
    EXPECT_EQ(pool->GetUsage(Key(7)).nInUse, 0);
}

TEST_F(EffectPoolTest, ABoardClearedMidEffectGivesEveryEffectBackAtOnce) {
    AWCell* cell = board->GetBoard(4, 4);
    AWBlock* piece = cell->m_Item;
    ASSERT_NE(piece, nullptr);
    const int kinds[] = {5, 9, 23, 6, 37};
    for (int kind : kinds)
        AWParticleNormal::PlayAt(kind, field, board, cell->GetPos(), 1);
    AWParticleNormal* sign = AWParticleNormal::Take(7, field, board);
    ASSERT_NE(sign, nullptr);
    sign->Play_SignEffect(piece, piece->m_Sprite, false, 0.f, 0.6f);
    piece->m_HintEffect = sign;
    // The big bomb's smoke is taken 0.3 s in.
    Advance(0.35);
    EXPECT_EQ(pool->GetUsage(Key(13)).nInUse, 1);

    world.Remove(board);
    for (int kind : {5, 9, 23, 6, 37, 13, 7}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(pool->GetUsage(Key(kind)).nInUse, 0);
    }
    // The pending give-backs died with their nodes' actions; the nodes serve the next board.
    Advance(3.0);
    AWBoard* next = world.Build(play::PatternGrid());
    for (int kind : kinds) {
        SCOPED_TRACE(kind);
        const int made = pool->GetPoolSize(Key(kind));
        AWParticleNormal* again = AWParticleNormal::PlayAt(kind, next->m_GameField, next, {0.f, 0.f, 0.f}, 1);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(pool->GetPoolSize(Key(kind)), made);
        EXPECT_EQ(again->getParent(), next->m_GameField);
    }
}

}  // namespace
