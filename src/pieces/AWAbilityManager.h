#pragma once
#include <span>
#include <vector>

#include "board/AWBoardDefine.h"
#include "eng/actions/InstantActions.h"
#include "eng/base/Math.h"
#include "eng/core/Node.h"
#include "pieces/AWBlock.h"
#include "services/AWEffectKind.h"
#include "tables/AWCommon.h"

class AWBoard;
class AWCell;
class AWLineEffect;
class AWPanelManager;

// The single node that turns special pieces and their combinations into timed
// cell bursts on the board in play. Every hit goes through the cell's burst
// operations and every change of a piece through AWCell::GenItem, so scores,
// goals, panels and chained specials follow by themselves.
class AWAbilityManager : public eng::Node {
public:
    using Callback = AWBlock::Callback;
    using Step = eng::CallFunc::Function;

    static constexpr float kStepDelay = 0.07f;
    static constexpr float kStepExtra = 0.03f;

    static AWAbilityManager* create_mgr();
    static AWAbilityManager* Instance() { return m_pInstance; }
    static void release() {}
    // The manager with board as the board in play; null before start-up. Pieces ask through
    // this, so an ability never works on a board other than the bursting piece's.
    static AWAbilityManager* For(AWBoard* board);

    ~AWAbilityManager() override;
    bool init() override;
    void Awake() {}
    void Start() {}
    void SetHandle(AWBoard* board);

    // The level editor's burst-all: after three hops of 0.01 s every cell bursts, ring by ring
    // (0.05 s apart) around the cell of index 45, which itself is not hit.
    void Co_AllBlockBrust();

    // Shared mechanics ---------------------------------------------------------------
    // Every piece and panel sprite of the board in play and its outline jump for frames frames.
    void Co_Shake(float a, float b, int frames);
    // The effect shake of the setting table.
    void EffectShake();
    // Hits start and each next cell towards dir, one per step delay; a spiral piece ends it.
    void Shot_Dir(AWCell* start, SQR_DIR dir, bool jam);

    // Lines and crosses (AWAbilityLine.cpp) ------------------------------------------------
    void Ability_LineX(AWCell* cell) { Co_Ability_LineX(cell); }
    void Ability_LineY(AWCell* cell) { Co_Ability_LineY(cell); }
    void Ability_Cross(AWCell* cell) { Co_Ability_Cross(cell); }
    void Co_Ability_LineX(AWCell* cell);
    void Co_Ability_LineY(AWCell* cell);
    void Co_Ability_Cross(AWCell* cell);
    // The colour does not change the pattern.
    void Ability_LineLine(ColorType color);
    void Ability_CrossLine(ColorType color);
    void Co_Ability_LineLine(ColorType color) { Ability_LineLine(color); }
    void Co_Ability_CrossLine(ColorType color) { Ability_CrossLine(color); }

    // Bombs (AWAbilityBomb.cpp); done is called when the explosion goes off ------------------
    void Ability_Bomb(AWCell* cell, int radius, const Callback& done) { Co_Ability_Bomb(cell, radius, done); }
    void Ability_BombLine(ColorType color, const Callback& done) { Co_Ability_BombLine(color, done); }
    void Ability_BombCross(ColorType color, const Callback& done) { Co_Ability_BombCross(color, done); }
    void Ability_BombBomb(AWCell* cell, int radius, const Callback& done) {
        Co_Ability_BombBomb(cell, radius, done);
    }
    void Co_Ability_Bomb(AWCell* cell, int radius, const Callback& done);
    void Co_Ability_BombLine(ColorType color, const Callback& done);
    void Co_Ability_BombCross(ColorType color, const Callback& done);
    void Co_Ability_BombBomb(AWCell* cell, int radius, const Callback& done);

    // Rainbows (AWAbilityRainbow.cpp) ---------------------------------------------------------
    void Ability_Rainbow(AWCell* cell) { Co_Ability_Rainbow(cell); }
    void Ability_RainbowNormal(AWCell* cell) { Co_Ability_RainbowNormal(cell); }
    void Ability_RainbowLine(AWCell* cell) { Co_Ability_RainBowChangeItem(cell, BlockType::Line_X); }
    void Ability_RainbowCross(AWCell* cell) { Co_Ability_RainBowChangeItem(cell, BlockType::Line_C); }
    void Ability_RainbowBomb(AWCell* cell) { Co_Ability_RainBowChangeItem(cell, BlockType::Bomb); }
    void Ability_RainbowRainbow(AWCell* cell, const Callback& done) { Co_Ability_RainbowRainbow(cell, done); }
    void Co_Ability_Rainbow(AWCell* cell);
    void Co_Ability_RainbowNormal(AWCell* cell);
    void Co_Ability_RainBowChangeItem(AWCell* cell, BlockType type);
    void Co_Ability_RainbowRainbow(AWCell* cell, const Callback& done);

    // Bonus pieces (AWAbilityBonus.cpp): their patterns start on the next frame -------------------
    void Ability_BonusCross(AWCell* cell) {
        NextTick([this, cell] { Co_Ability_BonusCross(cell); });
    }
    // The count does not change the pattern.
    void Ability_BonusBomb(AWCell* cell, int count) {
        NextTick([this, cell, count] { Co_Ability_BonusBomb(cell, count); });
    }
    void Co_Ability_BonusCross(AWCell* cell);
    void Co_Ability_BonusBomb(AWCell* cell, int count);

    // The cake (AWAbilityCake.cpp): a finished cake blows up from its anchor cell, the top-left quarter,
    // one tick after the call; done comes 0.3 s into the blast, before the rings.
    void Ability_CakePanel(AWCell* anchor, Step done) {
        NextTick([this, anchor, done = std::move(done)]() mutable {
            Co_Ability_CakePanel(anchor, std::move(done));
        });
    }
    void Co_Ability_CakePanel(AWCell* anchor, Step done);

    // The ghost and the jelly monster (AWAbilityCreature.cpp) -------------------------------------------
    // The saucer grows and turns up to three plain pieces into bombs; done 1.3 s after the call.
    // In a combination the other piece of the swap bursts first.
    void Ability_Ghost(AWCell* cell, const Callback& done, bool combine) {
        Co_Ability_Ghost(cell, done, combine);
    }
    void Co_Ability_Ghost(AWCell* cell, const Callback& done, bool combine);
    // The thrown jelly monster clears the square around its landing cell, which it takes afterwards.
    void Ability_JellyMon(AWCell* cell, int radius, const Callback& done) {
        NextTick([this, cell, radius, done] { Co_Ability_JellyMon(cell, radius, done); });
    }
    void Co_Ability_JellyMon(AWCell* cell, int radius, const Callback& done);
    // The plain pieces a ghost turns into bombs, in the order they change: every one when there are
    // fewer than four, else three drawn at random.
    std::vector<AWCell*> GhostTargets() const;

    // Boosters (AWAbilityBooster.cpp): the in-game screen's hammer, cross bomb and colour thunder ----
    // done once, at the end of the call.
    void Hammer(AWCell* cell, const Callback& done);
    // done once, at the end of the call, when given.
    void CrossBomb(AWCell* cell, const Callback& done);
    // done once per piece of the touched colour, right after its hit, when given.
    void ColorThunder(AWCell* cell, const Callback& done);

    // Runs step after delay seconds on the board in play (at once for 0 or less). The
    // board's actions stop with the board, so no step outlives the cells it names.
    void After(float delay, Step step);
    // Runs step on the next frame on the board in play.
    void NextTick(Step step);

    const char* typeName() const override { return "AWAbilityManager"; }

    AWBoard* m_pBoard = nullptr;
    AWPanelManager* m_pPanelManager = nullptr;
    float m_fStepDelay = kStepDelay;
    float m_fStepExtra = kStepExtra;
    // The pieces a rainbow change made, in order of making, each with its placement.
    struct stChanged {
        AWBlock* piece = nullptr;
        unsigned life = 0;
    };
    std::vector<stChanged> m_ChangeBlocks;

private:
    AWAbilityManager() = default;

    // The three forms of a hit.
    static void Hit(AWCell* cell);
    static void HeldHit(AWCell* cell, float delay);
    // Rings 1 to n around centre, ring k (k - 1) x step after the call; jam paints every ring cell.
    void HitRings(AWCell* centre, int n, float step, bool jam);
    // The dragged cell and the partner cell of the last swap; false without a pair on the board.
    bool SwapPair(AWCell*& dragged, AWCell*& partner) const;
    // The abilities with long animations keep the board from refilling and matching meanwhile.
    void SetSpecialEffect(bool on);
    // A pooled effect of that kind under parent, played at pos with the kind's operation.
    void PlayEffect(EffectKind kind, eng::Node* parent, const eng::Vec3& pos);
    // A line blast node (EffectKind::Line) under the field of the board in play, for one of its plays.
    AWLineEffect* TakeLine() const;
    // A ray from `from` to `to` and/or the rainbow point (EffectKind::Rainbow) on the board in play.
    void PlayRay(const eng::Vec3& from, const eng::Vec3& to, bool ray, bool point);
    // The piece's highlight, released by itself after releaseDelay; stored as its m_SignEffect.
    void PlaySign(AWBlock* piece, float releaseDelay, float tintTime);
    // The blast effect (a row, a column or both diagonals) and sound at origin, then one
    // shot per direction from the neighbour that way.
    enum class eBlast { Row, Column, Cross };
    void LineBlast(AWCell* origin, std::span<const SQR_DIR> dirs, eBlast blast);
    // Before a bomb + bomb or rainbow + rainbow blast the dragged piece grows over the pair,
    // is highlighted at 0.3 s and a big light shows at light's cell at 0.6 s.
    void GrowDragged(AWCell* dragged, AWCell* light);
    // Bomb + line and bomb + diagonal: two stages of six shots each around the partner cell,
    // shown in the bomb's colour.
    void BombBand(bool diagonal, ColorType color, const Callback& done);
    // Every piece and panel sprite of the board in play at (x, y) inside its node, and the outline.
    void ShakeSprites(float x, float y);

    // The rainbow's colour wiggle, shared with the colour thunder: 1.2 s of turns and a small growth.
    static void Wiggle(AWBlock* piece);
    // Stops a wiggle and sets the sprite straight again.
    static void Unwiggle(AWBlock* piece);

    static AWAbilityManager* m_pInstance;
};
