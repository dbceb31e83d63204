// The mechanics every ability shares: the board in play, hits, rings, shots,
// the special-effect flag, pooled effects and the board shake.
#include "pieces/AWAbilityManager.h"

#include <memory>

#include "app/AWGameDefine.h"
#include "board/AWBoard.h"
#include "board/AWBoardUtil.h"
#include "board/AWCell.h"
#include "board/AWMatchDefine.h"
#include "effects/AWLineEffect.h"
#include "effects/AWParticleNormal.h"
#include "effects/AWRainbowEffect.h"
#include "eng/actions/CompositeActions.h"
#include "eng/actions/IntervalActions.h"
#include "eng/render/Sprite.h"
#include "pieces/AWPanel.h"
#include "services/AWObjectPool.h"
#include "services/RandomSeed.h"

namespace {
constexpr const char* kShakeJob = "sch_shake_";
constexpr float kGrownSignRelease = 0.5f;
constexpr float kGrownSignTint = 2.0f;
constexpr int kGrownZ = 200;
constexpr float kGrowTime = 0.3f;
constexpr float kGrownScale = 2.5f;
constexpr float kGrowLight = 0.6f;
}  // namespace

AWAbilityManager* AWAbilityManager::m_pInstance = nullptr;

// m_pInstance is a plain pointer without a reference of its own, so the manager has to be retained
// elsewhere to outlive the autorelease. A second call replaces the first manager, whose destructor
// then leaves the newer pointer alone.
AWAbilityManager* AWAbilityManager::create_mgr() {
    m_pInstance = eng::initAndAutorelease(new AWAbilityManager());
    return m_pInstance;
}

// Rebinds the one manager to the given board on each call, so delayed steps that read m_pBoard see
// the board asked for last.
AWAbilityManager* AWAbilityManager::For(AWBoard* board) {
    if (!m_pInstance || !board) return nullptr;
    m_pInstance->SetHandle(board);
    return m_pInstance;
}

AWAbilityManager::~AWAbilityManager() {
    if (m_pInstance == this) m_pInstance = nullptr;
    if (m_pBoard) m_pBoard->release();
}

bool AWAbilityManager::init() { return eng::Node::init(); }

void AWAbilityManager::SetHandle(AWBoard* board) {
    // Held, so that a shake still running when a stage is torn down finds an empty board, not freed memory.
    if (board != m_pBoard) {
        if (board) board->retain();
        if (m_pBoard) m_pBoard->release();
        m_pBoard = board;
    }
    m_pPanelManager = board ? board->m_PanelManager : nullptr;
}

// A step without delay runs inside this call, before the caller's next line; a delayed one runs as
// an action of the board. Without a board the step is dropped, along with any callback it carries.
void AWAbilityManager::After(float delay, Step step) {
    if (!step || !m_pBoard) return;
    if (delay <= 0.f) {
        step();
        return;
    }
    m_pBoard->runAction(
        eng::Sequence::create(eng::DelayTime::create(delay), eng::CallFunc::create(std::move(step))));
}

void AWAbilityManager::Co_AllBlockBrust() {
    constexpr size_t kCentre = 45;
    constexpr int kRings = 8;
    constexpr float kHop = 0.01f;
    constexpr float kRingStep = 0.05f;
    // Index 45 needs at least 46 cells; on a smaller board nothing happens and the running count
    // is not touched.
    if (!m_pBoard || m_pBoard->m_Cells.size() <= kCentre) return;
    AWCell* centre = m_pBoard->m_Cells[kCentre];
    SetSpecialEffect(true);
    After(kHop, [this, centre] {
        After(kHop, [this, centre] {
            After(kHop, [this, centre] {
                HitRings(centre, kRings, kRingStep, false);
                // Registered after the rings, so it runs right after the last one.
                After(static_cast<float>(kRings - 1) * kRingStep, [this] { SetSpecialEffect(false); });
            });
        });
    });
}

void AWAbilityManager::Hit(AWCell* cell) {
    if (cell) cell->Brust(true, 0.f, true, false);
}

void AWAbilityManager::HeldHit(AWCell* cell, float delay) {
    if (cell) cell->Brust(false, delay, true, false);
}

// With n = 3 and step 0.1 the rings go off at 0, 0.1 and 0.2 s, the first inside this call. The
// jam flag is a copy, so a later change to the centre's jam does not reach the rings.
void AWAbilityManager::HitRings(AWCell* centre, int n, float step, bool jam) {
    if (!centre) return;
    for (int k = 1; k <= n; ++k) {
        // A ring is found when it goes off: cells never move, and a small closure needs no heap.
        After(static_cast<float>(k - 1) * step, [centre, k, jam] {
            for (AWCell* cell : centre->GetBoardAroundRun(k, true)) {
                Hit(cell);
                if (jam) cell->JamPanelCreate(0.f);
            }
        });
    }
}

// Lays out the whole shot at once, then hits cell i after i step delays, the first inside this
// call. Because the delays rise along the run, each cell finds in carry what the cells before it
// left there.
void AWAbilityManager::Shot_Dir(AWCell* start, SQR_DIR dir, bool jam) {
    if (!start) return;
    // The jam carry runs from cell to cell of this shot only; a shot without jam needs none.
    std::shared_ptr<bool> carry = jam ? std::make_shared<bool>(true) : nullptr;
    const AWCell::Run cells = start->GetBoardDirRun(dir, true, 0);
    for (size_t i = 0; i < cells.size(); ++i) {
        AWCell* cell = cells[i];
        After(static_cast<float>(i) * m_fStepDelay, [cell, carry] {
            Hit(cell);
            if (carry && cell->m_Item && cell->m_Item->m_BlockType != BlockType::Spiral)
                *carry = cell->JamPanelCreateCountinue(*carry);
        });
        // The spiral piece itself already has its hit; the cells behind it get none.
        if (cell->m_Item && cell->m_Item->m_BlockType == BlockType::Spiral) break;
    }
}

// Go by the return value alone: the cells may be set even when it is false, for instance when one
// of them belongs to another board.
bool AWAbilityManager::SwapPair(AWCell*& dragged, AWCell*& partner) const {
    dragged = partner = nullptr;
    if (!m_pBoard || !m_pBoard->m_SwitchBlock || !m_pBoard->m_SwitchTarget) return false;
    dragged = m_pBoard->m_SwitchBlock->m_Cell;
    partner = m_pBoard->m_SwitchTarget->m_Cell;
    return dragged && partner && dragged->m_Board == m_pBoard && partner->m_Board == m_pBoard;
}

void AWAbilityManager::SetSpecialEffect(bool on) {
    if (!m_pBoard) return;
    // Counted: when two long abilities overlap, the first to end must not let the board refill under the
    // other.
    int& running = m_pBoard->m_AbilityRunCnt;
    // Two overlapping effects raise it to 2; the first to end leaves 1 and the flag stays set. The
    // floor of 0 keeps a surplus call from making the count negative, which would swallow the next
    // start.
    running = on ? running + 1 : std::max(running - 1, 0);
    m_pBoard->m_bAbilityRun = running > 0;
}

void AWAbilityManager::PlayEffect(EffectKind kind, eng::Node* parent, const eng::Vec3& pos) {
    if (parent) AWParticleNormal::PlayAt(kind, parent, m_pBoard, pos);
}

AWLineEffect* AWAbilityManager::TakeLine() const {
    if (!m_pBoard || !m_pBoard->m_GameField) return nullptr;
    return AWLineEffect::Take(m_pBoard->m_GameField, m_pBoard);
}

void AWAbilityManager::PlayRay(const eng::Vec3& from, const eng::Vec3& to, bool ray, bool point) {
    if (!m_pBoard || !m_pBoard->m_GameField) return;
    if (AWRainbowEffect* effect = AWRainbowEffect::Take(m_pBoard->m_GameField, m_pBoard))
        effect->Play(m_pBoard, from, to, ray, point);
}

void AWAbilityManager::PlaySign(AWBlock* piece, float releaseDelay, float tintTime) {
    if (!piece || !piece->m_Sprite) return;
    // m_SignEffect holds one highlight, so the earlier one is let go before the pointer is
    // overwritten.
    piece->ReleaseHighlight(piece->m_SignEffect);
    AWParticleNormal* sign = AWParticleNormal::Take(EffectKind::Sign, piece, m_pBoard);
    if (!sign) return;
    // Kept by the piece, so that its destruction releases a highlight still showing.
    piece->m_SignEffect = sign;
    sign->Play_SignEffect(piece, piece->m_Sprite, true, releaseDelay, tintTime);
}

void AWAbilityManager::GrowDragged(AWCell* dragged, AWCell* light) {
    AWBlock* piece = dragged ? dragged->m_Item : nullptr;
    if (!piece || !light || !m_pBoard) return;
    // It stays where the swap slide left it, over the partner.
    piece->SetPos(piece->GetPos());
    piece->setLocalZOrder(kGrownZ);
    piece->runAction(eng::ScaleTo::create(kGrowTime, kGrownScale));
    // Compared again when the growth ends, because the pointer alone cannot tell whether the same
    // piece object has been put to a new use meanwhile.
    const unsigned life = piece->m_Life;
    After(kGrowTime, [this, dragged, piece, life] {
        if (dragged->m_Item == piece && piece->m_Life == life)
            PlaySign(piece, kGrownSignRelease, kGrownSignTint);
    });
    After(kGrowLight,
          [this, light] { PlayEffect(EffectKind::BombBig, m_pBoard->m_GameField, light->GetPos()); });
}

void AWAbilityManager::EffectShake() {
    const AWGameDefine* define = AWGameDefine::Instance();
    if (!define) return;
    const float* shake = define->m_fEffectShake;
    Co_Shake(shake[0], shake[1], static_cast<int>(shake[2]));
}

void AWAbilityManager::Co_Shake(float a, float b, int frames) {
    // The job keeps its number, not its key, so that its closure fits the job.
    const int number = AWScheduleNumber();
    // Scheduled on the manager, not the board, so a shake goes on after a rebind and then moves
    // the new board's sprites. The number gives each shake its own key, so overlapping shakes each
    // end their own job.
    schedule(
        [this, a, b, frames, number, count = 0](float) mutable {
            // With frames = 10, ten calls draw offsets and the eleventh puts the sprites back and
            // ends the job. Nothing captured may be used after the unschedule, since that ends
            // this closure.
            if (count >= frames) {
                ShakeSprites(0.f, 0.f);
                unschedule(AWScheduleKey(kShakeJob, number));
                return;
            }
            ++count;
            const AWMatchDefine* geometry = AWMatchDefine::Instance();
            // With a = 0.02, b = 0.04 and cells of 100 x 100 the size of an offset lies between 5
            // and 10; size and sign are drawn anew for each axis.
            const float low = a * geometry->m_fCellWidth * 2.5f;
            const float high = b * geometry->m_fCellHeight * 2.5f;
            auto draw = [low, high] {
                const bool negative = Random_Int(0, 2) == 1;
                const float value = Random_Float(low, high);
                return negative ? -value : value;
            };
            const float x = draw();
            const float y = draw();
            ShakeSprites(x, y);
        },
        AWScheduleKey(kShakeJob, number));
}

// Sets positions outright instead of adding to them, so successive offsets do not pile up and (0,
// 0) ends a shake. Only the sprites inside pieces and panels move, which leaves the pieces' own
// positions alone.
void AWAbilityManager::ShakeSprites(float x, float y) {
    if (!m_pBoard) return;
    for (AWCell* cell : m_pBoard->m_Cells) {
        if (cell->m_Item && cell->m_Item->m_Sprite) cell->m_Item->m_Sprite->setPosition(x, y);
        for (AWPanel* panel : cell->m_Panels)
            if (panel->m_Sprite) panel->m_Sprite->setPosition(x, y);
    }
    m_pBoard->Shake_Boarder(x, y);
}
