// The rainbow's colour clears, its change of a colour into specials, and rainbow + rainbow.
#include "board/AWBoard.h"
#include "board/AWBoardUtil.h"
#include "board/AWCell.h"
#include "eng/actions/CompositeActions.h"
#include "eng/actions/IntervalActions.h"
#include "eng/render/Sprite.h"
#include "pieces/AWAbilityManager.h"

namespace {

// The same span serves the plain colour clear, which holds its hits this long, and the swap with a
// normal piece, where it covers the whole wiggle.
constexpr float kColorHold = 1.2f;
constexpr float kLateJam = 0.1f;
constexpr int kWiggleTag = 0x5747;
// Ten repeats of two turns take 10 x 2 x 0.06 = 1.2 s, the length of kColorHold; change one and
// the wiggle no longer ends with the hit.
constexpr float kWiggleTurn = 0.06f;
constexpr float kChangedBurst = 1.0f;
constexpr float kChangedBurstStep = 0.05f;
constexpr float kWideBlast = 0.9f;
constexpr float kWideRingStep = 0.1f;
constexpr int kWideRings = 8;

// A missing cell and an empty one both give None, so a loop looking for a real colour passes over
// them without a null check of its own.
ColorType ColorOf(const AWCell* cell) {
    return cell && cell->m_Item ? cell->m_Item->m_ColorType : ColorType::None;
}

// Where the cell's piece is on screen (it may stand off its cell after a swap); the cell without one.
eng::Vec3 PieceAt(const AWCell* cell) { return cell->m_Item ? cell->m_Item->GetPos() : cell->GetPos(); }

}  // namespace

// Ten turns each way and a small growth, 1.2 s in all; purely for show, the hit is timed apart.
void AWAbilityManager::Wiggle(AWBlock* piece) {
    if (!piece || !piece->m_Sprite) return;
    eng::Action* wiggle = eng::Spawn::create(
        eng::Repeat::create(eng::Sequence::create(eng::RotateTo::create(kWiggleTurn, -10.f),
                                                  eng::RotateTo::create(kWiggleTurn, 10.f)),
                            10),
        eng::ScaleTo::create(0.18f, 1.2f));
    // The tag lets Unwiggle stop this action alone and leave other actions on the sprite running.
    wiggle->setTag(kWiggleTag);
    piece->m_Sprite->runAction(wiggle);
}

// Stopping an action leaves the sprite at whatever angle and size it had reached, so both are set
// back by hand. A null piece or one without a sprite is ignored, which lets callers pass the item
// of an emptied cell.
void AWAbilityManager::Unwiggle(AWBlock* piece) {
    if (!piece || !piece->m_Sprite) return;
    piece->m_Sprite->stopActionByTag(kWiggleTag);
    piece->m_Sprite->setRotation(0.f);
    piece->m_Sprite->setScale(1.f);
}

// The other cell of the swap pair than the rainbow's; null without a pair.
static AWCell* PairOther(AWCell* rainbow, AWCell* dragged, AWCell* partner) {
    if (rainbow == dragged) return partner;
    if (rainbow == partner) return dragged;
    return nullptr;
}

void AWAbilityManager::Co_Ability_Rainbow(AWCell* origin) {
    if (!origin || !m_pBoard || m_pBoard->m_Colors.empty()) return;
    AWPlayBoardEffect("lightning");
    const std::vector<ColorType>& colors = m_pBoard->m_Colors;
    // The empty check at the top of the method guards this draw, which needs at least one colour
    // to index.
    const ColorType color = colors[static_cast<size_t>(AWBoardRandom(static_cast<int>(colors.size())))];
    PlayRay(PieceAt(origin), PieceAt(origin), false, true);
    // Read once before the loop, so that panels created on the way cannot change the answer for
    // later cells.
    const bool jam = origin->m_Jam;
    for (AWCell* cell : m_pBoard->m_Cells) {
        if (ColorOf(cell) != color) continue;
        // Taken now, so that nothing else bursts it meanwhile; it bursts 1.2 s later.
        HeldHit(cell, kColorHold);
        PlayRay(origin->GetPos(), cell->GetPos(), true, true);
        if (jam) cell->JamPanelCreate(kLateJam);
    }
}

void AWAbilityManager::Co_Ability_RainbowNormal(AWCell* rainbow) {
    AWCell* dragged = nullptr;
    AWCell* partner = nullptr;
    if (!SwapPair(dragged, partner)) return;
    // The colour comes from the piece swapped with the rainbow. A rainbow outside the pair, an
    // empty cell or a colourless piece gives None, and the call ends before any sound or effect.
    const ColorType color = ColorOf(PairOther(rainbow, dragged, partner));
    if (color == ColorType::None) return;
    AWPlayBoardEffect("lightning");
    // One sound for the whole clear, timed with the hits, instead of one for each cell.
    After(kColorHold, [] { AWPlayBoardEffect("bomb"); });
    const eng::Vec3 from = PieceAt(rainbow);
    const bool jam = partner->m_Jam;
    for (AWCell* cell : m_pBoard->m_Cells) {
        if (ColorOf(cell) != color) continue;
        AWBlock* piece = cell->m_Item;
        const unsigned life = piece->m_Life;
        Wiggle(piece);
        // The piece is pooled and may be placed elsewhere within the 1.2 s, so its m_Life is
        // compared with the one noted at the start. The hit goes to the cell, whichever piece
        // stands there by then.
        After(kColorHold, [cell, piece, life] {
            // The wiggled piece may have left the cell meanwhile: both sprites stand straight again.
            if (piece->m_Life == life) Unwiggle(piece);
            Unwiggle(cell->m_Item);
            Hit(cell);
        });
        PlayRay(from, PieceAt(cell), true, true);
        if (jam) cell->JamPanelCreate(kLateJam);
    }
}

void AWAbilityManager::Co_Ability_RainBowChangeItem(AWCell* rainbow, BlockType type) {
    AWCell* dragged = nullptr;
    AWCell* partner = nullptr;
    if (!SwapPair(dragged, partner)) return;
    const ColorType color = ColorOf(PairOther(rainbow, dragged, partner));
    SetSpecialEffect(true);
    m_ChangeBlocks.clear();
    // A change to Bomb takes normal pieces and bombs of the colour; a change to Line_X also takes
    // both line kinds. Other specials stay as they are. Colour None matches nothing, so a swap
    // without a usable colour ends in the empty branch below.
    auto qualifies = [color, type](const AWCell* cell) {
        const AWBlock* piece = cell->m_Item;
        if (!piece || cell->m_ItemBrusting || color == ColorType::None || piece->m_ColorType != color)
            return false;
        const BlockType kind = piece->m_BlockType;
        return kind == BlockType::Normal || kind == type ||
               (type == BlockType::Line_X && kind == BlockType::Line_Y);
    };
    // Gathered before the first change, because the steps need a fixed order and the last one has
    // to know that it is the last.
    std::vector<AWCell*> cells;
    for (AWCell* cell : m_pBoard->m_Cells)
        if (qualifies(cell)) cells.push_back(cell);
    if (cells.empty()) {
        SetSpecialEffect(false);
        return;
    }
    for (size_t j = 0; j < cells.size(); ++j) {
        AWCell* cell = cells[j];
        const bool last = j + 1 == cells.size();
        // Cell j changes after j x m_fStepDelay: at 0.07 s the fourth cell follows at 0.21 s. The
        // first has delay 0 and runs inside this call.
        After(static_cast<float>(j) * m_fStepDelay, [this, cell, partner, type, color, last] {
            // Another blast may have taken the piece meanwhile; a bursting piece is never replaced.
            if (cell->m_Item && !cell->m_ItemBrusting) {
                AWPlayBoardEffect("tm");
                BlockType made = type;
                if (type == BlockType::Line_X)
                    made = AWBoardRandom(2) == 0 ? BlockType::Line_Y : BlockType::Line_X;
                if (AWBlock* piece = cell->GenItem(false, made, color, 0, false, false, false, false, 0)) {
                    PlayEffect(EffectKind::ItemChange, m_pBoard->m_GameField, cell->GetPos());
                    // The life is read after GenItem, so it belongs to the placement just made.
                    m_ChangeBlocks.push_back({piece, piece->m_Life});
                }
                if (partner->m_Jam) cell->JamPanelCreate(0.f);
            }
            // The last step goes on even if its own cell was skipped above; otherwise the held
            // hits would never be set and the special effect flag would stay on.
            if (!last) return;
            for (size_t m = 0; m < m_ChangeBlocks.size(); ++m) {
                const stChanged& changed = m_ChangeBlocks[m];
                AWCell* home = changed.piece->m_Cell;
                // Only a piece that still stands on its cell in the same placement is hit. Delays
                // follow the list index, so the third entry bursts after 1.0 + 2 x 0.05 = 1.1 s,
                // and a skipped entry leaves a gap.
                if (home && home->m_Item == changed.piece && changed.piece->m_Life == changed.life)
                    HeldHit(home, kChangedBurst + kChangedBurstStep * static_cast<float>(m));
            }
            SetSpecialEffect(false);
        });
    }
}

void AWAbilityManager::Co_Ability_RainbowRainbow(AWCell* rainbow, const Callback& done) {
    AWCell* dragged = nullptr;
    AWCell* partner = nullptr;
    AWCell* other = SwapPair(dragged, partner) ? PairOther(rainbow, dragged, partner) : nullptr;
    // Without a pair there is no blast, but done is still called so that a caller waiting for it
    // can go on.
    if (!other) {
        if (done) done();
        return;
    }
    SetSpecialEffect(true);
    GrowDragged(dragged, other);
    After(kWideBlast, [this, rainbow, other, partner, done = done] {
        if (done) done();
        EffectShake();
        rainbow->CombineBrust(BlockType::None);
        other->CombineBrust(BlockType::None);
        // Ring 1 hits at once and ring 8 after 7 x 0.1 = 0.7 s, which is 1.6 s after the call.
        HitRings(partner, kWideRings, kWideRingStep, partner->m_Jam);
        // Registered after the last ring's step with the same delay, so it runs after those hits.
        After(static_cast<float>(kWideRings - 1) * kWideRingStep, [this] { SetSpecialEffect(false); });
    });
}
