// What particular kinds show and how they end: the debris fragments of an
// argument, the time bomb's colour, the big bomb's smoke, the score result's
// callback, the highlight and its release.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "board/AWCell.h"
#include "effects/AWParticleAniSheet.h"
#include "eng/actions/ActionManager.h"
#include "eng/core/Engine.h"
#include "eng/particles/ParticleSystem.h"
#include "eng/render/Sprite.h"
#include "eng/render/SpriteFrame.h"
#include "fixtures/board/EffectWatch.h"
#include "pieces/AWBlock.h"

namespace {

using A = AWParticleNormalTestAccess;
using EffectKindsTest = EffectTest;

// Names come in the sheet's own order. The list is empty both when the first emitter is not a
// frame sheet and when the sheet holds no frames, so the rows that expect nothing accept either.
std::vector<std::string> FrameNames(const AWParticleNormal* node) {
    std::vector<std::string> names;
    if (const auto* sheet = dynamic_cast<const AWParticleAniSheet*>(A::First(node)))
        for (const eng::SpriteFrame* frame : sheet->GetSpriteFrames())
            names.push_back(frame->getName());
    return names;
}

TEST_F(EffectKindsTest, DebrisThrowsTheFragmentsOfItsArgument) {
    struct Case {
        const char* what;
        EffectKind kind;
        // Read according to the kind: a colour for the cracker and the key, a layer for bread, the
        // bottle and the cages.
        int arg;
        std::vector<std::string> frames;
    };
    // Colour 6 is drawn with the frames named white, for the cracker and the key alike.
    const int orange = static_cast<int>(ColorType::ORANGE);
    const Case cases[] = {
        {"a cracker of colour 6 throws the white ones",
         EffectKind::Cracker,
         orange,
         {"colorblock_white_break_1.png", "colorblock_white_break_2.png", "colorblock_white_break_3.png",
          "colorblock_white_break_4.png"}},
        {"ice cream throws three",
         EffectKind::IceCream,
         0,
         {"snow_1_break_1.png", "snow_1_break_2.png", "snow_1_break_3.png"}},
        {"a lolly cage throws its two at any layer",
         EffectKind::LollyCage,
         3,
         {"cage_break_1.png", "cage_break_2.png"}},
        {"an indirect cage likewise",
         EffectKind::IndirectCage,
         0,
         {"cage_special_break_1.png", "cage_special_break_2.png"}},
        {"jam throws one kind of fragment", EffectKind::Jam, 0, {"rock_5_break_1.png"}},
        {"bread by its layer",
         EffectKind::Bread,
         3,
         {"rock_4_break_1.png", "rock_4_break_2.png", "rock_4_break_3.png", "rock_4_break_4.png"}},
        {"a key of colour 6 throws the white ones",
         EffectKind::Key,
         orange,
         {"color_key_white_break_1.png", "color_key_white_break_2.png", "color_key_white_break_3.png",
          "color_key_white_break_4.png"}},
        {"the donut throws what it was made with",
         EffectKind::Donut,
         0,
         {"cheese_break_1.png", "cheese_break_2.png", "cheese_break_3.png", "cheese_break_4.png"}},
        // Arguments without frames: nothing is drawn and the node still goes back on time.
        {"a cracker of no colour", EffectKind::Cracker, 0, {}},
        {"a cracker of the random colour", EffectKind::Cracker, static_cast<int>(ColorType::Rnd), {}},
        {"a bottle layer past the last", EffectKind::Bottle, 6, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A node is returned even when the argument has no frames, so callers get the same
        // lifetime in every row.
        AWParticleNormal* node = AWParticleNormal::PlayAt(c.kind, field, board, {0.f, 0.f, 0.f}, c.arg);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(FrameNames(node), c.frames);
        // By 2.65 s each of these kinds must have handed its node back by itself; nothing here
        // restores it.
        Advance(2.65);
        EXPECT_FALSE(InUse(node));
    }
}

TEST_F(EffectKindsTest, FrameSheetKindsFindEveryFrameInTheirOwnTexture) {
    // One texture per emitter: a frame of another sheet would show a wrong part of it.
    const int purple = static_cast<int>(ColorType::PURPLE);
    // Each kind is paired with an argument for which it has frames, since a sheet without frames
    // would leave nothing to compare.
    const std::pair<EffectKind, int> sheets[] = {
        {EffectKind::Donut, 0},      {EffectKind::Spiral, 0},    {EffectKind::Bottle, 0},
        {EffectKind::Bread, 4},      {EffectKind::Cake, 1},      {EffectKind::Cracker, purple},
        {EffectKind::IceCage, 0},    {EffectKind::IceCream, 2},  {EffectKind::Jam, 0},
        {EffectKind::JewelTree, 0},  {EffectKind::LollyCage, 1}, {EffectKind::MagicColor, 0},
        {EffectKind::S_Tree, 0},     {EffectKind::Wafer, 2},     {EffectKind::Mystery, 1},
        {EffectKind::BigBombMid, 0}, {EffectKind::RainFast, 0},  {EffectKind::RainNormal, 0},
        {EffectKind::RainSlow, 0},   {EffectKind::Key, purple},  {EffectKind::IndirectCage, 3},
        {EffectKind::BonFire, 0},
    };
    for (auto [kind, arg] : sheets) {
        SCOPED_TRACE(static_cast<int>(kind));
        AWParticleNormal* node = AWParticleNormal::PlayAt(kind, field, board, {0.f, 0.f, 0.f}, arg);
        ASSERT_NE(node, nullptr);
        // Unlike in FrameNames, an emitter of another type is a failure here, not an empty list.
        const auto* sheet = dynamic_cast<const AWParticleAniSheet*>(A::First(node));
        ASSERT_NE(sheet, nullptr);
        ASSERT_NE(sheet->getTexture(), nullptr);
        // Without this the loop below would pass on an empty sheet without checking anything.
        ASSERT_FALSE(sheet->GetSpriteFrames().empty());
        for (const eng::SpriteFrame* frame : sheet->GetSpriteFrames())
            EXPECT_EQ(frame->getTexture(), sheet->getTexture()) << frame->getName();
        // Given back by hand, so the next kind does not have to wait for this one to play out.
        node->Restore();
    }
}

TEST_F(EffectKindsTest, ANodePlayedAgainShowsOnlyItsNewFramesAndASecondTakeMeanwhileGetsAnother) {
    const int red = static_cast<int>(ColorType::RED);
    const int blue = static_cast<int>(ColorType::BLUE);
    AWParticleNormal* first =
        AWParticleNormal::PlayAt(EffectKind::Mystery, field, board, {0.f, 0.f, 0.f}, red);
    // After 1.0 s the first node is still playing, so the next take of the same kind must not
    // receive it.
    Advance(1.0);
    AWParticleNormal* second =
        AWParticleNormal::PlayAt(EffectKind::Mystery, field, board, {0.f, 0.f, 0.f}, blue);
    EXPECT_NE(second, first);
    // The first node has now had 3.0 s and is free again, so the third take reuses it. It was red
    // and is now played in blue: exactly four blue names show that the old frames were replaced,
    // not added to.
    Advance(2.0);
    AWParticleNormal* third =
        AWParticleNormal::PlayAt(EffectKind::Mystery, field, board, {0.f, 0.f, 0.f}, blue);
    EXPECT_EQ(third, first);
    EXPECT_EQ(FrameNames(third), (std::vector<std::string>{"box_blue_break_1.png", "box_blue_break_2.png",
                                                           "box_blue_break_3.png", "box_blue_break_4.png"}));
}

TEST_F(EffectKindsTest, TheTimeBombExplodesInOneColourOfItsPiece) {
    struct Case {
        ColorType color;
        // Purple is given in parts of 255, and orange again comes out white. None and Rnd name no
        // single colour and give all zeros, alpha included.
        eng::Color4F shown;
    };
    const Case cases[] = {
        {ColorType::PURPLE, {236.f / 255.f, 18.f / 255.f, 1.f, 1.f}},
        {ColorType::ORANGE, {1.f, 1.f, 1.f, 1.f}},
        {ColorType::None, {0.f, 0.f, 0.f, 0.f}},
        {ColorType::Rnd, {0.f, 0.f, 0.f, 0.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.color));
        // Taken and played in two steps, because this kind's play takes a piece colour instead of
        // the integer argument of PlayAt.
        AWParticleNormal* node = AWParticleNormal::Take(EffectKind::TimeBombBrust, field, board);
        ASSERT_NE(node, nullptr);
        node->Play_TimeBombBrustEffect({0.f, 0.f}, c.color);
        const eng::ParticleSystem* burst = node->GetEmitter();
        ASSERT_NE(burst, nullptr);
        EXPECT_EQ(burst->getStartColor(), c.shown);
        // Equal start and end colours with no variance keep every particle in one colour for its
        // whole life.
        EXPECT_EQ(burst->getEndColor(), c.shown);
        EXPECT_EQ(burst->getStartColorVar(), (eng::Color4F{0.f, 0.f, 0.f, 0.f}));
        node->Restore();
    }
}

TEST_F(EffectKindsTest, TheBigBombLightsUpInStagesAndLeavesItsSmoke) {
    AWParticleNormal* node = AWParticleNormal::PlayAt(EffectKind::BombBig, field, board, {10.f, 20.f, 0.f});
    ASSERT_NE(node, nullptr);
    auto* first = dynamic_cast<eng::ParticleSystem*>(A::First(node));
    auto* second = dynamic_cast<eng::ParticleSystem*>(A::Second(node));
    ASSERT_TRUE(first && second);
    // The checks fall between the stages: nothing at 0.05 s, the first emitter at 0.15 s, the
    // second at 0.25 s and the smoke at 0.35 s.
    Advance(0.05);
    EXPECT_FALSE(first->isActive());
    Advance(0.1);
    EXPECT_TRUE(first->isActive());
    EXPECT_FALSE(second->isActive());
    Advance(0.1);
    EXPECT_TRUE(second->isActive());
    // The smoke is a pooled effect of its own, so it is counted by its key and not looked for
    // inside this node.
    EXPECT_EQ(pool->GetUsage(Key(EffectKind::Smoke)).nInUse, 0);
    Advance(0.1);
    // The smoke starts at 0.3 s, where the bomb went off, and lives on by itself for 1.0 s.
    ASSERT_EQ(pool->GetUsage(Key(EffectKind::Smoke)).nInUse, 1);
    // At 1.25 s the bomb's node is back while its smoke is still out. The smoke ends at 0.3 + 1.0
    // = 1.3 s, so it is gone by the check at 1.45 s.
    Advance(0.9);
    EXPECT_FALSE(InUse(node));
    EXPECT_EQ(pool->GetUsage(Key(EffectKind::Smoke)).nInUse, 1);
    Advance(0.2);
    EXPECT_EQ(pool->GetUsage(Key(EffectKind::Smoke)).nInUse, 0);
}

TEST_F(EffectKindsTest, TheScoreResultIsBackInThePoolBeforeItsCallbackGetsIt) {
    std::vector<AWParticleNormal*> called;
    bool backWhenCalled = false;
    AWParticleNormal* node = AWParticleNormal::Take(EffectKind::ScoreResult, field, nullptr);
    ASSERT_NE(node, nullptr);
    node->Play_ScoreResultEffect({0.f, 0.f}, [&](AWParticleNormal* effect) {
        called.push_back(effect);
        // Sampled inside the callback, because afterwards it could no longer be told which came
        // first. A callback gets a node that is already free, so another take may hand it out
        // again.
        backWhenCalled = !InUse(effect);
    });
    // The result lasts about 1.5 s: no call at 1.45 s, exactly one by 1.55 s.
    Advance(1.45);
    EXPECT_TRUE(called.empty());
    Advance(0.1);
    EXPECT_EQ(called, std::vector<AWParticleNormal*>{node});
    EXPECT_TRUE(backWhenCalled);
    // An empty callback only gives the node back.
    AWParticleNormal* again = AWParticleNormal::Take(EffectKind::ScoreResult, field, nullptr);
    again->Play_ScoreResultEffect({0.f, 0.f}, nullptr);
    Advance(1.55);
    EXPECT_FALSE(InUse(again));
}

TEST_F(EffectKindsTest, TheChangeFlashStopsItsLargeFlashWhenItGoesBack) {
    AWParticleNormal* node = AWParticleNormal::PlayAt(EffectKind::ItemChange, field, board, {0.f, 0.f, 0.f});
    ASSERT_NE(node, nullptr);
    auto* large = dynamic_cast<eng::Sprite*>(A::Second(node));
    ASSERT_NE(large, nullptr);
    Advance(0.2);
    // rfind from position 0 tests for a prefix, so any frame of the large flash's animation will
    // do.
    EXPECT_EQ(large->getSpriteFrame()->getName().rfind("ItemChange_02_", 0), 0u);
    Advance(0.25);
    EXPECT_FALSE(InUse(node));
    // The animation runs on the child sprite, so the count is taken there: the node being back in
    // the pool does not by itself prove that the sprite's action has stopped.
    EXPECT_EQ(eng::Engine::instance().getActionManager().getNumberOfRunningActionsInTarget(large), 0u);
}

// Adds a piece with a sprite to the effect fixture. The base SetUp has to come first because it
// provides the board; the piece belongs to that board and is only borrowed here.
class HighlightTest : public EffectTest {
protected:
    void SetUp() override {
        EffectTest::SetUp();
        piece = board->GetBoard(3, 3)->m_Item;
        ASSERT_TRUE(piece && piece->m_Sprite);
    }
    AWBlock* piece = nullptr;
};

TEST_F(HighlightTest, ASelfReleasingHighlightHandsItsCopyBackAsItWasMade) {
    AWParticleNormal* sign = AWParticleNormal::Take(EffectKind::Sign, field, board);
    ASSERT_NE(sign, nullptr);
    // Built empty: the play makes everything it shows.
    EXPECT_EQ(sign->getChildrenCount(), 0u);
    const std::string frame = piece->m_Sprite->getName();
    // The highlight is a second sprite laid over the piece with the same frame and position. It
    // blends additively and starts black, which adds nothing to the picture, so it fades in as its
    // colour brightens.
    sign->Play_SignEffect(piece, piece->m_Sprite, true, 1.0f, 0.25f);
    eng::Sprite* copy = A::Copy(sign);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getParent(), piece);
    EXPECT_EQ(copy->getName(), frame);
    EXPECT_EQ(copy->getPosition(), piece->m_Sprite->getPosition());
    EXPECT_EQ(copy->getGlobalZOrder(), 2.f);
    EXPECT_EQ(copy->getBlendFunc(), eng::BlendFunc::ADDITIVE);
    EXPECT_EQ(copy->getColor(), eng::Color3B::BLACK);
    Advance(0.25);
    EXPECT_NE(copy->getColor(), eng::Color3B::BLACK);

    // The hold was given as 1.0 s: still in use at 0.95 s, released by 1.05 s.
    Advance(0.7);
    EXPECT_TRUE(InUse(sign));
    Advance(0.1);
    EXPECT_FALSE(InUse(sign));
    // The copy must leave the piece as well, or it would stay on as a child of it while being free
    // in the pool.
    EXPECT_EQ(copy->getParent(), nullptr);
    // Free in the sprite pool, which hands it out again without resetting these: the release did.
    ASSERT_TRUE(pool->m_mapSpriteIndex.contains(copy));
    EXPECT_FALSE(pool->m_mapSpriteIndex.at(copy)->bUse);
    EXPECT_EQ(copy->getColor(), eng::Color3B::WHITE);
    // Additive blending left on the sprite would brighten whatever it shows next, so the piece's
    // own blend is expected back.
    EXPECT_EQ(copy->getBlendFunc(), piece->m_Sprite->getBlendFunc());
    EXPECT_EQ(copy->getOpacity(), 255);
}

TEST_F(HighlightTest, AHeldHighlightPulsesUntilReleasedAndFollowsTheTutorialsDrawOrder) {
    AWParticleNormal* sign = AWParticleNormal::Take(EffectKind::Sign, field, board);
    // Without self-release the hold time of 0 does not end it: after 5.0 s it is still on the
    // piece.
    sign->Play_SignEffect(piece, piece->m_Sprite, false, 0.f, 0.6f);
    Advance(5.0);
    EXPECT_TRUE(InUse(sign));
    EXPECT_TRUE(sign->IsSignOn(piece));
    // False drops the copy to draw order 0 and true lifts it back to 2, the order it was laid
    // with.
    sign->Update_GlobalZorder_SignEffect(false);
    EXPECT_EQ(A::Copy(sign)->getGlobalZOrder(), 0.f);
    sign->Update_GlobalZorder_SignEffect(true);
    EXPECT_EQ(A::Copy(sign)->getGlobalZOrder(), 2.f);
    // A release time of 0 takes effect within the call, so no frame has to pass before the checks.
    sign->Release_SignEffect(0.f);
    EXPECT_FALSE(InUse(sign));
    EXPECT_FALSE(sign->IsSignOn(piece));
}

TEST_F(HighlightTest, AHighlightThatLaidNoCopyGoesBackOnReleaseAndTouchesNothing) {
    AWParticleNormal* sign = AWParticleNormal::Take(EffectKind::Sign, field, board);
    // With no sprite to copy, the sign is not on the piece, yet its node is still taken and has to
    // be given back.
    sign->Play_SignEffect(piece, nullptr, false, 0.f, 0.6f);
    EXPECT_FALSE(sign->IsSignOn(piece));
    // The count is compared across the release, which must not remove one of the piece's own
    // children in place of the missing copy.
    const size_t children = piece->getChildrenCount();
    sign->Release_SignEffect(0.f);
    EXPECT_FALSE(InUse(sign));
    EXPECT_EQ(piece->getChildrenCount(), children);
}

TEST_F(HighlightTest, ADestroyedPieceReleasesItsHighlightsButNotOneThatServesAnotherPiece) {
    AWBlock* other = board->GetBoard(5, 5)->m_Item;
    ASSERT_TRUE(other && other->m_Sprite);
    AWParticleNormal* sign = AWParticleNormal::Take(EffectKind::Sign, piece, board);
    sign->Play_SignEffect(piece, piece->m_Sprite, true, 0.2f, 0.25f);
    // The piece keeps this pointer after the highlight has released itself, so it will soon refer
    // to a node that serves another piece.
    piece->m_SignEffect = sign;
    // It releases itself; the pool hands it to the other piece's hint.
    Advance(0.3);
    AWParticleNormal* hint = AWParticleNormal::Take(EffectKind::Sign, field, board);
    // The rest means something only if the pool hands out the same node, so a different one stops
    // the test.
    ASSERT_EQ(hint, sign);
    hint->Play_SignEffect(other, other->m_Sprite, false, 0.f, 0.6f);
    // The cell lets go of the piece first, so the board does not keep pointing at a destroyed one.
    board->GetBoard(3, 3)->m_Item = nullptr;
    piece->Destroy();
    EXPECT_EQ(piece->m_SignEffect, nullptr);
    // The old pointer is dropped without releasing the node, because the node is now on the other
    // piece.
    EXPECT_TRUE(hint->IsSignOn(other));
    // The other piece's own destruction takes its hint with it.
    other->m_HintEffect = hint;
    board->GetBoard(5, 5)->m_Item = nullptr;
    other->Destroy();
    // Here the node does serve the piece being destroyed, so it goes back to the pool.
    EXPECT_FALSE(InUse(hint));
}

}  // namespace
