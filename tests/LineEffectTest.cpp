// The line blasts (kind 17): what each play shows, where its sprites go and
// when, when the node goes back, a blast without a sprite for its colour, and
// a node given back early.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "board/AWMatchDefine.h"
#include "effects/AWLineEffect.h"
#include "eng/render/Sprite.h"
#include "fixtures/board/EffectWatch.h"

// Reads the sprite slots inside an effect. The tests take a null slot to mean that its sprite was
// left out or has already been given back.
struct AWLineEffectTestAccess {
    static eng::Sprite* LineX(const AWLineEffect* e) { return e->m_pLineX.sprite; }
    static eng::Sprite* LineY(const AWLineEffect* e) { return e->m_pLineY.sprite; }
    static eng::Sprite* Cross(const AWLineEffect* e, int i) {
        return (i ? e->m_pLineC2 : e->m_pLineC1).sprite;
    }
    static eng::Sprite* Shot(const AWLineEffect* e, int i) {
        return e->m_pShot[static_cast<size_t>(i)].sprite;
    }
    static eng::Sprite* Big(const AWLineEffect* e, int i) {
        return e->m_pBigShot[static_cast<size_t>(i)].sprite;
    }
    static eng::Sprite* Combine(const AWLineEffect* e, int i) {
        return (i ? e->m_pCombine2 : e->m_pCombine1).sprite;
    }
    // Every sprite the node holds now, as "frame@rotation".
    static std::vector<std::string> Held(const AWLineEffect* e) {
        // The slots are walked in a fixed order: row line, column line, cross lines, shots,
        // combination sprites, big shots. The expected lists are compared as whole vectors, so
        // they must be written in this order. Rotations are cut to whole degrees, which turns
        // -45.0 into "@-45".
        std::vector<std::string> held;
        auto add = [&held](const eng::Sprite* s) {
            if (s) held.push_back(s->getName() + "@" + std::to_string(static_cast<int>(s->getRotation())));
        };
        for (const auto* slot : {&e->m_pLineX, &e->m_pLineY, &e->m_pLineC1, &e->m_pLineC2})
            add(slot->sprite);
        for (const auto& slot : e->m_pShot)
            add(slot.sprite);
        for (const auto* slot : {&e->m_pCombine1, &e->m_pCombine2})
            add(slot->sprite);
        for (const auto& slot : e->m_pBigShot)
            add(slot.sprite);
        return held;
    }
};

namespace {

using A = AWLineEffectTestAccess;
using LT = AWLineEffect::LineType;
using Vec3 = eng::Vec3;

// Adds to the shared effect fixture a way to take a line node on the current board and to count
// the blast sprites that are out of the pool.
class LineEffectTest : public EffectTest {
protected:
    AWLineEffect* Take() {
        AWLineEffect* effect = AWLineEffect::Take(field, board);
        EXPECT_NE(effect, nullptr);
        return effect;
    }
    int SpritesOut(const std::string& frame) const { return pool->GetSpriteUsage(frame).nInUse; }
    // Sprites of every blast frame still out of the sprite pool.
    int AllSpritesOut() const {
        int out = 0;
        // Six colours with three frames each make 18 lookups. A result of 0 therefore means that
        // no line, shot or piece sprite of these colours is still held by a node.
        for (const char* c : {"red", "yellow", "green", "blue", "purple", "white"}) {
            const std::string colour = c;
            out += SpritesOut("LineEffect_" + colour + ".png") +
                   SpritesOut("piece_eff_" + colour + "_2.png") + SpritesOut("piece_eff_" + colour + ".png");
        }
        return out;
    }
};

// Each case checks one play from start to end: the sprites held at once, the position, the moment
// the node goes back, and that nothing stays out of the pool.
TEST_F(LineEffectTest, EachPlayShowsItsSpritesAndGoesBackOnItsOwn) {
    const Vec3 at{70.f, -140.f, 0.f};
    struct Case {
        const char* what;
        std::function<void(AWLineEffect*)> play;
        std::vector<std::string> held;  // right after the play
        float back;                     // seconds to the node's return
    };
    const Case cases[] = {
        {"row",
         [&](AWLineEffect* e) { e->LineXEffect(at, ColorType::RED); },
         {"LineEffect_red.png@90", "piece_eff_red_2.png@-90", "piece_eff_red_2.png@90"},
         2.5f},
        {"column",
         [&](AWLineEffect* e) { e->LineYEffect(at, ColorType::BLUE); },
         {"LineEffect_blue.png@0", "piece_eff_blue_2.png@0", "piece_eff_blue_2.png@180"},
         2.5f},
        {"both diagonals, long",
         [&](AWLineEffect* e) { e->LineCEffect(at, ColorType::GREEN, false); },
         {"LineEffect_green.png@-45", "LineEffect_green.png@45", "piece_eff_green_2.png@-45",
          "piece_eff_green_2.png@45", "piece_eff_green_2.png@-135", "piece_eff_green_2.png@135"},
         2.5f},
        {"the bonus cross waits as long",
         [&](AWLineEffect* e) { e->LineCEffect(at, ColorType::PURPLE, true); },
         {"LineEffect_purple.png@-45", "LineEffect_purple.png@45", "piece_eff_purple_2.png@-45",
          "piece_eff_purple_2.png@45", "piece_eff_purple_2.png@-135", "piece_eff_purple_2.png@135"},
         2.5f},
        {"orange shows white",
         [&](AWLineEffect* e) { e->LineXEffect(at, ColorType::ORANGE); },
         {"LineEffect_white.png@90", "piece_eff_white_2.png@-90", "piece_eff_white_2.png@90"},
         2.5f},
        {"big shots along the \\ diagonal",
         [&](AWLineEffect* e) { e->LineShotBigEffect(at, ColorType::YELLOW, LT::Backslash); },
         {"piece_eff_yellow_2.png@-45", "piece_eff_yellow_2.png@135"},
         2.5f},
        {"big shots along the / diagonal",
         [&](AWLineEffect* e) { e->LineShotBigEffect(at, ColorType::YELLOW, LT::Slash); },
         {"piece_eff_yellow_2.png@45", "piece_eff_yellow_2.png@-135"},
         2.5f},
        {"big shots the wrong way take nothing",
         [&](AWLineEffect* e) { e->LineShotBigEffect(at, ColorType::YELLOW, static_cast<LT>(7)); },
         {},
         2.5f},
        {"the first combination sprite",
         [&](AWLineEffect* e) { e->CombineBrust_Sprite1(at, ColorType::RED, true); },
         {"piece_eff_red.png@-45"},
         1.04f},
        {"the second",
         [&](AWLineEffect* e) { e->CombineBrust_Sprite2(at, ColorType::RED, false); },
         {"piece_eff_red.png@-90"},
         1.15f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops what the case before logged after its own check. A combination blast plays a light
        // later in its run, and that entry would otherwise spoil the exact comparison below.
        plays.clear();
        AWLineEffect* effect = Take();
        ASSERT_NE(effect, nullptr);
        c.play(effect);
        EXPECT_EQ(plays, std::vector<std::string>{Played(EffectKind::Line)});
        EXPECT_EQ(A::Held(effect), c.held);
        EXPECT_EQ(effect->getPositionX(), at.x);
        EXPECT_EQ(effect->getPositionY(), at.y);
        // The return is bracketed by 0.05 s on each side. For 2.5 s the node must be in use at
        // 2.45 s and back by 2.55 s; for 1.04 s the checks fall at 0.99 s and 1.09 s. A change to
        // a blast's timing needs the table changed with it.
        Advance(c.back - 0.05);
        EXPECT_TRUE(InUse(effect));
        Advance(0.1);
        EXPECT_FALSE(InUse(effect));
        EXPECT_TRUE(A::Held(effect).empty());
        EXPECT_EQ(AllSpritesOut(), 0);
    }
}

// Follows one row blast through its stages, with checks at 1.1, 1.2, 1.9 and 2.6 s after the play.
// The sprite pointers are fetched once at the start, since the slots go null as the sprites are
// given back.
TEST_F(LineEffectTest, ARowBlastStretchesItsLineAndFiresItsShotsOffTheBoard) {
    AWLineEffect* effect = Take();
    effect->LineXEffect({0, 0, 0}, ColorType::RED);
    const float w = AWMatchDefine::Instance()->m_fCellWidth;
    eng::Sprite* line = A::LineX(effect);
    eng::Sprite* left = A::Shot(effect, 0);
    eng::Sprite* right = A::Shot(effect, 1);
    ASSERT_TRUE(line && left && right);
    EXPECT_EQ(line->getGlobalZOrder(), 2.f);
    EXPECT_EQ(line->getBlendFunc(), eng::BlendFunc::ADDITIVE);
    EXPECT_EQ(left->getGlobalZOrder(), 1.f);
    // The left shot lies under the right one.
    EXPECT_EQ(left->getLocalZOrder(), 1);
    EXPECT_EQ(right->getLocalZOrder(), 2);
    // Shots start slightly off the centre, 0.15 of a cell towards their own side.
    EXPECT_FLOAT_EQ(left->getPositionX(), -0.15f * w);
    Advance(1.1);
    // The line has grown to its full length by now, along y alone: the sprite is turned by 90
    // degrees, so its own y axis lies along the row.
    EXPECT_NEAR(line->getScaleY(), 24.f, 0.01f);
    EXPECT_EQ(line->getScaleX(), 1.f);
    // Far off the board by now, on its way to 18 cells out.
    EXPECT_LT(left->getPositionX(), -1100.f);
    Advance(0.1);
    EXPECT_EQ(A::Shot(effect, 0), nullptr) << "a shot goes back when it arrives";
    EXPECT_EQ(A::Shot(effect, 1), nullptr);
    Advance(0.7);
    // Faded out, yet still held until the node goes.
    EXPECT_EQ(A::LineX(effect), line);
    EXPECT_EQ(line->getOpacity(), 0);
    // 2.6 s in all, past the 2.5 s at which a row blast's node goes back and gives up its line.
    Advance(0.7);
    EXPECT_EQ(A::LineX(effect), nullptr);
    // The pointer is read after the node let go of it, which relies on the pool keeping the
    // sprite. A sprite that kept additive blending would carry it into its next use.
    EXPECT_NE(line->getBlendFunc(), eng::BlendFunc::ADDITIVE) << "its blending is given back with it";
}

// The bonus cross differs from the long one in how far its shots fly and how long its lines grow.
// The node's return is the same 2.5 s for both.
TEST_F(LineEffectTest, TheBonusCrossShotsStopAtOneCellAndAHalf) {
    AWLineEffect* effect = Take();
    effect->LineCEffect({0, 0, 0}, ColorType::GREEN, true);
    eng::Sprite* shot = A::Shot(effect, 1);
    eng::Sprite* line = A::Cross(effect, 0);
    ASSERT_TRUE(shot && line);
    Advance(0.15);
    // The lower bound shows that the shot is moving, the upper one that it does not head off the
    // board as in the row blast.
    EXPECT_GT(shot->getPositionX(), 50.f);
    EXPECT_LE(shot->getPositionX(), 98.f);
    Advance(0.1);
    // Gone 0.25 s after the play, where a row's shot is held until after 1.1 s.
    EXPECT_EQ(A::Shot(effect, 1), nullptr);
    Advance(0.4);
    // Checked at 0.65 s: the line stops at a y scale of 9.8, against 24 for a row.
    EXPECT_NEAR(line->getScaleY(), 9.8f, 0.01f);
}

TEST_F(LineEffectTest, BigShotsStartAtTheCentreAtTwoAndAHalf) {
    AWLineEffect* effect = Take();
    effect->LineShotBigEffect({0, 0, 0}, ColorType::BLUE, LT::Column);
    // A column's two big shots are held in slots 2 and 3 of the big shot array.
    for (int slot : {2, 3}) {
        eng::Sprite* shot = A::Big(effect, slot);
        ASSERT_NE(shot, nullptr);
        EXPECT_EQ(shot->getPositionX(), 0.f);
        EXPECT_EQ(shot->getPositionY(), 0.f);
        EXPECT_EQ(shot->getScale(), 2.5f);
        EXPECT_EQ(shot->getGlobalZOrder(), 1.f);
    }
}

// Without a piece colour each sprite's colour is drawn at random. Lines have six colours to draw
// from, white included; shots have five.
TEST_F(LineEffectTest, ACellWithoutAPieceShowsRandomColoursAndShotsAreNeverWhite) {
    std::set<std::string> lines, shots;
    // Enough plays to see every colour. If the draws are even, the chance that one of the six line
    // colours is missing after 60 plays is about one in ten thousand.
    for (int i = 0; i < 60; ++i) {
        AWLineEffect* effect = Take();
        effect->LineXEffect({0, 0, 0}, ColorType::None);
        lines.insert(A::LineX(effect)->getName());
        shots.insert(A::Shot(effect, 0)->getName());
        shots.insert(A::Shot(effect, 1)->getName());
        // Gives the node and its sprites back at once, so 60 blasts run without any time passing
        // and the pool is not drained.
        effect->Restore();
    }
    EXPECT_EQ(lines.size(), 6u);
    EXPECT_TRUE(lines.contains("LineEffect_white.png"));
    EXPECT_EQ(shots.size(), 5u);
    EXPECT_FALSE(shots.contains("piece_eff_white_2.png"));
    EXPECT_EQ(AllSpritesOut(), 0);
}

// Two blasts with a missing sprite run side by side. The combination node must still go back after
// 1.04 s and the row after 2.5 s, the same times as with their sprites.
TEST_F(LineEffectTest, AColourWithoutASpriteLeavesItOutAndKeepsTheTiming) {
    // A piece sprite needs a colour; a line has none for the drawn colour.
    AWLineEffect* combine = Take();
    const Vec3 at{-70.f, 70.f, 0.f};
    combine->CombineBrust_Sprite1(at, ColorType::None, false);
    AWLineEffect* row = Take();
    row->LineXEffect({0, 0, 0}, ColorType::Rnd);
    EXPECT_TRUE(A::Held(combine).empty());
    EXPECT_EQ(A::LineX(row), nullptr);
    EXPECT_NE(A::Shot(row, 0), nullptr) << "the shots still fly";
    // Forgets the two line plays themselves, so that the light is the one entry left to compare.
    plays.clear();
    Advance(1.0);
    EXPECT_TRUE(InUse(combine));
    Advance(0.1);
    EXPECT_FALSE(InUse(combine));
    // Its big bomb light still comes, where the sprite would have been.
    EXPECT_EQ(plays, std::vector<std::string>{Played(EffectKind::BigBombMid)});
    // The log tells that the light was played but not where, so the node is looked up among the
    // field's children. Nodes not in use are passed over, since they may still carry an old
    // position.
    bool light = false;
    for (eng::Node* child : field->getChildren())
        if (auto* e = dynamic_cast<AWParticleNormal*>(child);
            e && e->GetKind() == EffectKind::BigBombMid && InUse(child))
            light = e->getPositionX() == at.x && e->getPositionY() == at.y;
    EXPECT_TRUE(light);
    // 2.45 s since the row's play; with the next step it is 2.55 s, which brackets its return.
    Advance(1.35);
    EXPECT_TRUE(InUse(row));
    Advance(0.1);
    EXPECT_FALSE(InUse(row));
}

TEST_F(LineEffectTest, ABoardClearedMidBlastTakesBackTheNodeAndEverySprite) {
    AWLineEffect* cross = Take();
    cross->LineCEffect({0, 0, 0}, ColorType::YELLOW, false);
    AWLineEffect* combine = Take();
    combine->CombineBrust_Sprite2({0, 0, 0}, ColorType::YELLOW, true);
    // Stops early in both blasts, while sprites are out and later steps are still waiting to run.
    Advance(0.3);
    ASSERT_GT(AllSpritesOut(), 0);
    // Removing the board must bring back nodes and sprites at once, with no frames run in between.
    world.Remove(board);
    EXPECT_FALSE(InUse(cross));
    EXPECT_FALSE(InUse(combine));
    EXPECT_EQ(AllSpritesOut(), 0);
    EXPECT_TRUE(cross->getChildren().empty());
    // Nothing they had pending happens later, and the next board reuses them.
    plays.clear();
    // Longer than the longest blast, so any step that survived the removal would have run by now
    // and shown up in the log.
    Advance(3.0);
    EXPECT_TRUE(plays.empty());
    AWBoard* next = world.Build(play::PatternGrid());
    // The pool size is read before the next take. If it is unchanged afterwards, a returned node
    // was handed out and no new one made; which of the two it is does not matter.
    const int made = pool->GetPoolSize(Key(EffectKind::Line));
    AWLineEffect* again = AWLineEffect::Take(next->m_GameField, next);
    EXPECT_EQ(pool->GetPoolSize(Key(EffectKind::Line)), made);
    EXPECT_TRUE(again == cross || again == combine);
}

}  // namespace
