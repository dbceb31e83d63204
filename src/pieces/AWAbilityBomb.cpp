// The bomb's square blast and the bomb combinations: bands of shots and the wide square.
#include "board/AWBoard.h"
#include "board/AWBoardUtil.h"
#include "board/AWCell.h"
#include "effects/AWLineEffect.h"
#include "eng/actions/CompositeActions.h"
#include "eng/actions/IntervalActions.h"
#include "pieces/AWAbilityManager.h"

namespace {

// Shorter than the pulse of the piece: two rounds of 0.25 s up and 0.25 s down last 1 s, so the
// blast at 0.8 s falls in the second shrink.
constexpr float kFuse = 0.8f;
// The highlight tints in step with the bomb's pulse.
constexpr float kPulse = 0.25f;
constexpr float kSignRelease = 1.0f;
// The band times all count from the call to BombBand, not from one another, so moving one leaves
// the others where they are.
constexpr float kBandSprite = 0.1f;
constexpr float kBandFirst = 1.14f;
constexpr float kBandSecond = 2.29f;
constexpr float kBandEnd = 2.59f;
constexpr float kGrowBlast = 0.9f;
constexpr float kWideRingStep = 0.1f;

// A shot of a band: from the partner's neighbour in `from`, towards `to`.
struct stBandShot {
    SQR_DIR from;
    SQR_DIR to;
};
using Band = stBandShot[6];
using D = SQR_DIR;
// Three columns, then three rows.
constexpr Band kLineFirst = {{D::Left, D::Top},    {D::Top, D::Top},       {D::Right, D::Top},
                             {D::Left, D::Bottom}, {D::Bottom, D::Bottom}, {D::Right, D::Bottom}};
constexpr Band kLineSecond = {{D::Top, D::Right}, {D::Right, D::Right}, {D::Bottom, D::Right},
                              {D::Top, D::Left},  {D::Left, D::Left},   {D::Bottom, D::Left}};
// Three "\" diagonals, then three "/" diagonals.
constexpr Band kCrossFirst = {{D::Top, D::TopLeft},       {D::Left, D::TopLeft},
                              {D::TopLeft, D::TopLeft},   {D::Bottom, D::BottomRight},
                              {D::Right, D::BottomRight}, {D::BottomRight, D::BottomRight}};
// The shots from Top up to the right and from Left down to the left are two halves of one
// diagonal; Right and Bottom make the one on the partner's other side, and the two corner shots
// the one through the partner. No shot starts on the partner itself, which BombBand bursts
// separately.
constexpr Band kCrossSecond = {{D::Top, D::TopRight},      {D::Right, D::TopRight},
                               {D::TopRight, D::TopRight}, {D::Bottom, D::BottomLeft},
                               {D::Left, D::BottomLeft},   {D::BottomLeft, D::BottomLeft}};
}  // namespace

// Calls done at once without a cell or board, otherwise when the fuse ends and before the first
// ring is hit.
void AWAbilityManager::Co_Ability_Bomb(AWCell* cell, int radius, const Callback& done) {
    if (!cell || !m_pBoard) {
        if (done) done();
        return;
    }
    if (AWBlock* piece = cell->m_Item) {
        PlaySign(piece, kSignRelease, kPulse);
        piece->runAction(eng::Repeat::create(
            eng::Sequence::create(eng::ScaleTo::create(kPulse, 1.3f), eng::ScaleTo::create(kPulse, 1.f)), 2));
    }
    After(kFuse, [this, cell, radius, done = done] {
        PlayEffect(EffectKind::Bomb, m_pBoard->m_GameField, cell->GetPos());
        EffectShake();
        AWPlayBoardEffect("bomb");
        if (done) done();
        // The jam flag is read only now, after done has run.
        HitRings(cell, radius, m_fStepDelay, cell->m_Jam);
    });
}

void AWAbilityManager::BombBand(bool diagonal, ColorType color, const Callback& done) {
    AWCell* dragged = nullptr;
    AWCell* partner = nullptr;
    if (!SwapPair(dragged, partner)) {
        if (done) done();
        return;
    }
    // Raised only once the swap pair is known, so the early return has nothing to undo. The step
    // at kBandEnd lowers it again; without that pairing the board's count would stay raised.
    SetSpecialEffect(true);
    using LT = AWLineEffect::LineType;
    After(kBandSprite, [this, partner, color, diagonal] {
        if (AWLineEffect* effect = TakeLine())
            effect->CombineBrust_Sprite1(partner->GetPos(), color, diagonal);
    });
    // Copied into both later steps, since this function has returned by then. Shot_Dir ignores a
    // null start, so a side without a neighbour just fires no shot.
    auto shoot = [this, partner](const Band& band) {
        for (const stBandShot& shot : band)
            Shot_Dir(partner->get(shot.from, true), shot.to, partner->m_Jam);
    };
    // Pointers are enough for the delayed steps, as the tables have static storage.
    const Band* first = diagonal ? &kCrossFirst : &kLineFirst;
    const Band* second = diagonal ? &kCrossSecond : &kLineSecond;
    After(kBandFirst, [this, color, diagonal, dragged, partner, done = done, shoot, first] {
        const eng::Vec3 at = partner->GetPos();
        if (AWLineEffect* effect = TakeLine())
            effect->LineShotBigEffect(at, color, diagonal ? LT::Backslash : LT::Column);
        // The bomb that started the combination is bursting already; its partner bursts plainly.
        dragged->CombineBrust(BlockType::None);
        partner->CombineBrust(BlockType::None);
        if (done) done();
        EffectShake();
        shoot(*first);
        if (AWLineEffect* effect = TakeLine()) effect->CombineBrust_Sprite2(at, color, diagonal);
    });
    After(kBandSecond, [this, partner, color, diagonal, shoot, second] {
        if (AWLineEffect* effect = TakeLine())
            effect->LineShotBigEffect(partner->GetPos(), color, diagonal ? LT::Slash : LT::Row);
        EffectShake();
        shoot(*second);
    });
    After(kBandEnd, [this] { SetSpecialEffect(false); });
}

void AWAbilityManager::Co_Ability_BombLine(ColorType color, const Callback& done) {
    BombBand(false, color, done);
}

void AWAbilityManager::Co_Ability_BombCross(ColorType color, const Callback& done) {
    BombBand(true, color, done);
}

// Ignores the cell passed in and works on the swap pair. With radius 3 the partner's rings go off
// at 0.9, 1.0 and 1.1 s from the call.
void AWAbilityManager::Co_Ability_BombBomb(AWCell*, int radius, const Callback& done) {
    AWCell* dragged = nullptr;
    AWCell* partner = nullptr;
    if (!SwapPair(dragged, partner)) {
        if (done) done();
        return;
    }
    GrowDragged(dragged, partner);
    After(kGrowBlast, [this, partner, radius, done = done] {
        EffectShake();
        AWPlayBoardEffect("bomb");
        partner->CombineBrust(BlockType::None);
        if (done) done();
        HitRings(partner, radius, kWideRingStep, partner->m_Jam);
    });
}
