// The frame-sheet emitter: which frame each particle slot shows, the frame
// list's rules and its texture setting, on the game's own packed sheet.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "effects/AWParticleAniSheet.h"
#include "effects/AWParticleManager.h"
#include "eng/core/Scene.h"
#include "eng/render/SpriteFrame.h"
#include "eng/render/SpriteFrameCache.h"
#include "eng/render/Texture2D.h"
#include "eng/render/TextureCache.h"
#include "fixtures/board/BoardWorld.h"

namespace {

// Marks the emitter's draws in the capture. 7.5 is exact in a float, so the lambda below can
// compare with ==.
constexpr float kMarkZ = 7.5f;

class ParticleAniSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.Ready()) << world.harness.lastFailure();
        texture = eng::TextureCache::instance().getTextureForKeyContaining("pack_sprite.png");
        ASSERT_NE(texture, nullptr);
        sheet = AWParticleManager::Instance()->Create_ParticleAniSheet("pieceParticle.plist");
        ASSERT_NE(sheet, nullptr);
        // Most tests here give the emitter no parent, so the fixture holds its own reference to
        // keep it alive between frames. TearDown gives it back.
        sheet->retain();
        sheet->setTextureEx(texture);
    }
    void TearDown() override {
        // Null when SetUp stopped before the emitter was made.
        if (sheet) sheet->release();
    }
    static eng::SpriteFrame* Frame(const std::string& name) {
        return eng::SpriteFrameCache::instance().getSpriteFrameByName(name);
    }
    // The frame whose rectangle slot k shows, drawn upside down; null when none matches.
    eng::SpriteFrame* SlotFrame(size_t k, const std::vector<eng::SpriteFrame*>& candidates) const {
        // Upside down means that the top corners take the rectangle's lower edge: for y from 10 to
        // 30 in a texture 100 high, the top v is 0.3 and the bottom v 0.1. The comparison is
        // exact, so the emitter must divide the same pixel values by the same texture size.
        const eng::V3F_C4B_T2F_Quad& q = sheet->quads()[k];
        const auto w = static_cast<float>(texture->getPixelsWide());
        const auto h = static_cast<float>(texture->getPixelsHigh());
        // The first match wins, so two candidates with equal rectangles could not be told apart.
        for (eng::SpriteFrame* f : candidates) {
            const eng::Rect& r = f->getRect();
            const bool match = q.tl.texCoords.u == r.origin.x / w && q.tl.texCoords.v == r.getMaxY() / h &&
                               q.bl.texCoords.v == r.origin.y / h && q.br.texCoords.u == r.getMaxX() / w &&
                               q.br.texCoords.v == r.origin.y / h && q.tr.texCoords.v == r.getMaxY() / h;
            if (match) return f;
        }
        return nullptr;
    }

    // Declared before the pointers that depend on it; TearDown releases the emitter while this
    // world still stands.
    BoardWorld world{true};
    eng::Texture2D* texture = nullptr;
    AWParticleAniSheet* sheet = nullptr;
};

TEST_F(ParticleAniSheetTest, ADefinitionOfFourPointNineParticlesMakesFourAtTheDerivedRate) {
    // The fraction is cut off, not rounded: 4.9 becomes 4. The rate comes from the cut count, 4 /
    // 2.5 = 1.6, and not from 4.9 / 2.5 = 1.96.
    EXPECT_EQ(sheet->getTotalParticles(), 4);
    EXPECT_FLOAT_EQ(sheet->getEmissionRate(), 4.f / 2.5f);
    EXPECT_EQ(AWParticleManager::Instance()->Create_ParticleAniSheet("no_such.plist"), nullptr);
}

TEST_F(ParticleAniSheetTest, EachSlotShowsFrameKModNUpsideDown) {
    const std::vector<eng::SpriteFrame*> frames = {Frame("rock_1_break_1.png"), Frame("rock_1_break_2.png"),
                                                   Frame("rock_1_break_3.png")};
    for (eng::SpriteFrame* f : frames)
        ASSERT_NE(f, nullptr);
    struct Case {
        size_t listed;
        std::vector<int> slots;  // frame number shown by slots 0 to 3
    };
    // Slot k shows frame k mod n. With three frames slot 3 wraps to 3 mod 3 = 0; with two it shows
    // 3 mod 2 = 1.
    const Case cases[] = {{3, {0, 1, 2, 0}}, {2, {0, 1, 0, 1}}, {1, {0, 0, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listed);
        // The list carries over from the round before, so it is emptied first; otherwise the
        // shorter lists would still hold three frames.
        sheet->ClearSpriteFrame();
        for (size_t i = 0; i < c.listed; ++i)
            sheet->AddSpriteFrame(frames[i]);
        // Adding frames changes the list; this call writes the list into the slots' quads, so it
        // has to come before they are read.
        sheet->UpdateAnimationSheetList();
        for (size_t k = 0; k < 4; ++k)
            EXPECT_EQ(SlotFrame(k, frames), frames[static_cast<size_t>(c.slots[k])]) << "slot " << k;
    }
}

TEST_F(ParticleAniSheetTest, AFrameIsListedOnceUntilTheListIsEmptied) {
    eng::SpriteFrame* a = Frame("ice_break_1.png");
    eng::SpriteFrame* b = Frame("ice_break_2.png");
    sheet->AddSpriteFrame(a);
    sheet->AddSpriteFrame(b);
    // The second a is dropped and the order of first adding stays. Emptying the list also forgets
    // which frames were seen, so a can be added again.
    sheet->AddSpriteFrame(a);
    EXPECT_EQ(sheet->GetSpriteFrames(), (List<eng::SpriteFrame*>{a, b}));
    sheet->ClearSpriteFrame();
    sheet->AddSpriteFrame(a);
    EXPECT_EQ(sheet->GetSpriteFrames(), (List<eng::SpriteFrame*>{a}));
}

TEST_F(ParticleAniSheetTest, SettingTheTextureKeepsTheSlotRectangles) {
    eng::SpriteFrame* shard = Frame("cage_break_1.png");
    sheet->AddSpriteFrame(shard);
    sheet->UpdateAnimationSheetList();
    // A copy, since a reference would follow later changes and the comparison below would prove
    // nothing.
    const std::vector<eng::V3F_C4B_T2F_Quad> before = sheet->quads();
    sheet->setTextureEx(texture);
    EXPECT_EQ(sheet->getTexture(), texture);
    eng::Texture2D* other = eng::TextureCache::instance().getTextureForKeyContaining("pack_play3.png");
    ASSERT_NE(other, nullptr);
    // A different texture is the harder case: the coordinates are fractions of the old sheet and
    // must still not be reset to the whole new one.
    sheet->setTextureEx(other);
    EXPECT_EQ(sheet->getTexture(), other);
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(sheet->quads()[k].tl.texCoords.u, before[k].tl.texCoords.u);
        EXPECT_EQ(sheet->quads()[k].br.texCoords.v, before[k].br.texCoords.v);
    }
}

TEST_F(ParticleAniSheetTest, AGridGivesEverySlotOneCellOfTheWholeTexture) {
    sheet->SetAnimationSheet(2, 2);
    // The grid is filled row by row: slot 1 is the right cell of the first row, slot 2 the left
    // cell of the second. A cell spans 1 / 2 = 0.5 each way, and its smaller v goes to the bottom
    // corners, upside down as with frames.
    const struct { float left, top; } cells[] = {{0.f, 0.f}, {0.5f, 0.f}, {0.f, 0.5f}, {0.5f, 0.5f}};
    for (size_t k = 0; k < 4; ++k) {
        const eng::V3F_C4B_T2F_Quad& q = sheet->quads()[k];
        EXPECT_EQ(q.bl.texCoords.u, cells[k].left) << k;
        EXPECT_EQ(q.bl.texCoords.v, cells[k].top) << k;
        EXPECT_EQ(q.tr.texCoords.u, cells[k].left + 0.5f) << k;
        EXPECT_EQ(q.tr.texCoords.v, cells[k].top + 0.5f) << k;
    }
}

TEST_F(ParticleAniSheetTest, WithNoFrameListedTheEmitterDrawsNothing) {
    sheet->setGlobalZOrder(kMarkZ);
    // At the definition's 1.6 particles a second the first would come after 1 / 1.6 = 0.625 s; the
    // high rate gives live particles within the three frames run below.
    sheet->setEmissionRate(2000.f);
    sheet->setPosition(320.f, 568.f);
    world.harness.scene()->addChild(sheet);
    auto drawn = [this] {
        const auto& draws = world.capture->lastFrameDraws();
        return std::any_of(draws.begin(), draws.end(),
                           [](const eng::DrawRecord& r) { return r.globalZOrder == kMarkZ; });
    };
    sheet->AddSpriteFrame(Frame("shade_1_break_1.png"));
    sheet->UpdateAnimationSheetList();
    sheet->resetSystem();
    world.harness.runFrames(3);
    // Shows that the marker finds the emitter when it does draw, so that its absence later means
    // something.
    EXPECT_TRUE(drawn());
    // An argument without frames empties the list: no slot is written, nothing is drawn.
    sheet->ClearSpriteFrame();
    sheet->UpdateAnimationSheetList();
    sheet->resetSystem();
    world.harness.runFrames(3);
    // Particles are alive, so the missing draw is due to the empty list and not to an idle
    // emitter.
    EXPECT_GT(sheet->getParticleCount(), 0);
    EXPECT_FALSE(drawn());
    // Ends the scene's hold on the emitter; the fixture's reference still goes in TearDown.
    sheet->removeFromParent();
}

}  // namespace
