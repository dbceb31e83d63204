/*
 * Carries the shared life of a pooled piece: built once by init, tied to a board by SetHandle,
 * placed by Init and returned to the pool by Destroy. Each placement raises m_Life, which delayed
 * callbacks compare to notice a reuse. A fall goes from Co_DropAnim, which stores the request,
 * through a scheduled job to the m_ItemDrop child that moves the piece. Sideways falls also keep a
 * second job running that resets the chain count once the piece has settled. Two strings hold the
 * state of these jobs: a full key means live, an empty or one-character string means not.
 */
#include "pieces/AWBlock.h"

#include "board/AWBoard.h"
#include "board/AWBoardDefine.h"
#include "board/AWBoardUtil.h"
#include "board/AWCell.h"
#include "board/AWMatchDefine.h"
#include "effects/AWParticleManager.h"
#include "effects/AWParticleNormal.h"
#include "eng/actions/Action.h"
#include "eng/particles/ParticleSystemQuad.h"
#include "eng/render/Sprite.h"
#include "eng/render/SpriteFrameCache.h"
#include "pieces/AWAbilityManager.h"
#include "pieces/AWBlockManager.h"
#include "pieces/AWItemDrop.h"
#include "services/AWObjectPool.h"
#include "services/RandomSeed.h"
#include "tables/AWCSVSystem.h"

namespace {
constexpr const char* kFolder = "piece/";
constexpr int kOverPiece = 2;
}  // namespace

bool AWBlock::init(int) {
    if (!eng::Node::init()) return false;
    const AWMatchDefine* geometry = AWMatchDefine::Instance();
    setContentSize({geometry->m_fCellWidth, geometry->m_fCellHeight});
    m_ItemDrop = AWItemDrop::create(0);
    if (!m_ItemDrop) return false;
    addChild(m_ItemDrop);
    // The drop helper, the sprite, the sign effect and its copy of the sprite, the hint's copy, and
    // one copy more while a replaced one waits for its release.
    reserveChildren(6);
    // The fall jobs' keys are made with the piece, in the stage's stock, so that a fall allocates nothing.
    m_DropAnimKey = AWScheduleKey("sch_DropAnim_");
    m_DropAnimCheckKey = AWScheduleKey("sch_DropAnimCheck_");
    // Reserved to the keys' length, so that assigning a key later fits the buffer already there.
    m_schedule_Co_DropAnim.reserve(m_DropAnimKey.size());
    m_schedule_Co_DropAnimCheck.reserve(m_DropAnimCheckKey.size());
    return true;
}

// A null board clears the mission and block manager links, while the ability manager is taken from
// its single instance either way.
void AWBlock::SetHandle(AWBoard* board) {
    m_Board = board;
    m_Mission = board ? board->m_Mission : nullptr;
    m_BlockManager = board ? board->m_BlockManager : nullptr;
    m_AbilityManager = AWAbilityManager::Instance();
}

void AWBlock::SetStopAction() {
    if (!m_StopAction) return;
    stopAction(m_StopAction);
    m_StopAction = nullptr;
}

void AWBlock::Init(bool initFirst, AWCell* cell, BlockType type, ColorType color, int value, bool) {
    m_Cell = cell;
    // A callback that noted life 7 finds 8 once the piece has been placed again, and so knows it
    // is no longer the piece it meant.
    ++m_Life;
    m_BlockType = type;
    m_Value = value;
    m_bInitFirst = initFirst;
    m_CombineType = BlockType::None;
    m_bBrustEffect = m_bBrustScore = m_bNeighborHit = m_bBrustSound = true;
    m_WarpCount = 0;
    m_CreateAnim = false;
    // Only forgotten here; stopping the action is done by SetStopAction, which Destroy calls
    // before the piece goes back.
    m_StopAction = nullptr;
    m_schedule_Co_DropAnim.clear();
    m_schedule_Co_DropAnimCheck.clear();
    m_bschedule_Co_DropAnim = false;
    m_destory_call = false;
    m_BrustTime = 0.25f;
    m_ItemDrop->Init();
    setScale(1.f);

    bool colored = false;
    if (color == ColorType::Rnd) {
        colored = SetColorRandom();
    } else {
        m_ColorType = color;
        // Colour values start at 1 and the frame list at 0, so value 1 takes entry 0.
        if (color != ColorType::None) colored = SetSprite(static_cast<int>(color) - 1);
    }
    // The default frame is for pieces that got no colour frame: colour None, or a kind whose
    // SetLooks had no prefix and so has an empty list.
    if (!colored && !m_SpriteName.empty()) {
        ReleaseSprite();
        TakeSprite(m_SpriteName);
    }
    if (m_Sprite) {
        m_Sprite->setRotation(0.f);
        m_Sprite->setScale(1.f);
    }
}

// The base only straightens the sprite and does not call the callback; reporting the end is left
// to the overrides.
void AWBlock::Brust(const Callback&) {
    if (!m_Sprite) return;
    m_Sprite->setRotation(0.f);
    m_Sprite->setScale(1.f);
}

void AWBlock::CombineBrust(BlockType other, const Callback&) { m_CombineType = other; }

void AWBlock::Destroy() {
    // The flag belongs to the cell's current piece. If another piece has already taken the cell,
    // its fall must not be marked as over.
    if (m_Cell && m_Cell->m_Item == this) m_Cell->m_DropAnim = false;
    m_destory_call = true;
    // Jobs go before the move is stopped, so that no waiting request can start a fall on a pooled
    // piece.
    CancelDropJobs();
    SetStopAction();
    m_ItemDrop->StopDrop();
    ReleaseHighlight(m_HintEffect);
    ReleaseHighlight(m_SignEffect);
    if (m_Sprite) {
        // Straightened before it goes back to the sprite pool, which may hand it to another piece.
        m_Sprite->setRotation(0.f);
        m_Sprite->setScale(1.f);
        ReleaseSprite();
    }
    // Comes last, once sprite, highlights and jobs are let go. m_BlockType selects the pool entry,
    // so it must still be the kind the piece was placed as.
    AWObjectPool::Instance()->Restore(ObjPropType::Block, static_cast<int>(m_BlockType), this);
}

void AWBlock::ReleaseHighlight(AWParticleNormal*& highlight) {
    // A highlight that released itself may be showing on another piece by now.
    if (highlight && highlight->IsSignOn(this)) highlight->Release_SignEffect(0.f);
    highlight = nullptr;
}

void AWBlock::OnDisable() {
    if (!m_bDropCheck) return;
    m_bDropCheck = false;
    m_ItemDrop->m_ChainCount = 0;
}

// Colours ------------------------------------------------------------------------

bool AWBlock::SetColor(ColorType color) {
    m_ColorType = color;
    // None is stored as the colour but leaves the present sprite alone and returns false.
    return color != ColorType::None && SetSprite(static_cast<int>(color) - 1);
}

bool AWBlock::SetColorRandom() { return SetColor(GetColorRandom()); }

ColorType AWBlock::GetColorRandom(bool) const {
    return m_Board ? m_Board->DrawColor(ColorType::None) : static_cast<ColorType>(Random_Int(1, 7));
}

// Hands DrawColor the current colour where GetColorRandom hands it None. Without a board the
// colour stays the same.
ColorType AWBlock::GetColorRandomOther(bool) const {
    return m_Board ? m_Board->DrawColor(m_ColorType) : m_ColorType;
}

bool AWBlock::SetColorRandomOther() { return SetColor(GetColorRandomOther()); }

bool AWBlock::SetSprite(int i) {
    // Checked before the release, so a bad index leaves the current sprite in place.
    if (i < 0 || i >= static_cast<int>(m_SpriteList.size())) return false;
    ReleaseSprite();
    TakeSprite(m_SpriteList[static_cast<size_t>(i)]);
    if (m_Sprite) m_Sprite->setRotation(0.f);
    return true;
}

void AWBlock::ReleaseSprite() {
    if (!m_Sprite) return;
    // The sprite is handed back under its node name, so it must not be renamed while the piece
    // holds it.
    AWObjectPool::Instance()->RestoreSprite(m_Sprite->getName(), m_Sprite);
    m_Sprite = nullptr;
}

void AWBlock::SetLooks(const char* prefix, const char* frame, int createId, int destoryId) {
    // The order below is fixed by SetSprite's callers: entry i serves colour value i + 1, so value
    // 4 shows the blue frame.
    m_SpriteList.clear();
    if (prefix)
        for (const char* color : {"red", "yellow", "green", "blue", "purple", "white"})
            m_SpriteList.Add(std::string(prefix) + color + ".png");
    m_SpriteName = frame;
    AWCSVSystem* csv = AWCSVSystem::Instance();
    m_CreateScore = csv->get_score(createId);
    m_DestoryScore = csv->get_score(destoryId);
}

void AWBlock::SetFlags(const stFlags& flags) {
    m_bMatch = flags.match;
    m_bSwitch = flags.swap;
    m_bDrop = flags.drop;
    m_bBrust = flags.brust;
    m_bArountBrust = flags.arountBrust;
    m_bHaveNextItem = flags.nextItem;
}

eng::ParticleSystem* AWBlock::CarryParticle(const char* plist, const char* texture, const eng::Vec2& offset) {
    eng::ParticleSystem* system = AWParticleManager::Instance()->create_ParticleSystemQuadExt(
        &eng::SpriteFrameCache::instance(), plist, texture, "particle/");
    if (!system) return nullptr;
    system->setAnchorPoint({0.5f, 0.5f});
    system->setPosition(offset);
    system->setLocalZOrder(kOverPiece);
    system->setGlobalZOrder(CarriedZ(true));
    system->stopSystem();
    addChild(system);
    return system;
}

void AWBlock::CountOnBoard(int kind) {
    // An earlier count is taken back first, so a piece placed twice counts once. This happens even
    // if the new kind is out of range and adds nothing.
    UncountOnBoard();
    if (!m_BlockManager || kind < 0 || kind >= AWBlockManager::kOnBoardCount) return;
    ++m_BlockManager->m_OnBoardCount[kind];
    m_CountedKind = kind;
    m_CountedBy = m_BlockManager;
}

void AWBlock::UncountOnBoard() {
    // The manager that counted the piece; a later board's manager never loses a piece it did not count.
    if (m_CountedKind >= 0 && m_CountedBy == m_BlockManager && m_BlockManager)
        --m_BlockManager->m_OnBoardCount[m_CountedKind];
    // With the kind at -1 a second call takes nothing more off the count.
    m_CountedKind = -1;
    m_CountedBy = nullptr;
}

void AWBlock::TakeSprite(const std::string& frame) {
    m_Sprite = AWObjectPool::Instance()->GetSpriteHandle(frame, this, kFolder);
}

// Place and look ----------------------------------------------------------------

void AWBlock::SetPos(const eng::Vec3& pos) {
    setPosition(pos.x, pos.y);
    // m_Pos keeps the last place given through SetPos, while GetPos reads the node itself; the two
    // differ once something else moves the node.
    m_Pos = pos;
}

eng::Vec3 AWBlock::GetPos() const { return {getPositionX(), getPositionY(), 0.f}; }

void AWBlock::SetVisible(bool visible) {
    if (m_Sprite) m_Sprite->setVisible(visible);
}

void AWBlock::Change_LocalZOrder(int z) {
    // There is one saved value. Going from 5 to 10 to 20 without a restore between saves 10, and
    // the original 5 is lost.
    m_SaveZOrder = getLocalZOrder();
    setLocalZOrder(z);
}

void AWBlock::Restore_LocalZOrder() { setLocalZOrder(m_SaveZOrder); }

bool AWBlock::CheackNeighbor(const AWBlock* other) const {
    if (!m_Cell || !other) return false;
    for (SQR_DIR dir : {SQR_DIR::Top, SQR_DIR::Bottom, SQR_DIR::Left, SQR_DIR::Right}) {
        const AWCell* cell = m_Cell->get(dir, true);
        if (cell && cell->m_Item == other) return true;
    }
    return false;
}

// The fall -----------------------------------------------------------------------

void AWBlock::CancelDropJobs() {
    if (IsDropJobLive()) {
        unschedule(m_schedule_Co_DropAnim);
        // "2" marks a cancelled job and "1" one that ended by itself. Both are too short to pass
        // the length tests for a live job.
        m_schedule_Co_DropAnim = "2";
    }
    if (IsCheckJobLive()) {
        unschedule(m_schedule_Co_DropAnimCheck);
        m_schedule_Co_DropAnimCheck = "2";
    }
}

void AWBlock::Co_DropAnim(const eng::Vec3& target, bool newPiece, bool side, AWCell* cell, int mode,
                          Callback done, AWBlock* other) {
    // Two requests must not both move the piece: the newer one wins.
    if (IsDropJobLive()) {
        unschedule(m_schedule_Co_DropAnim);
        m_schedule_Co_DropAnim = "2";
    }
    // Needed besides the cancel above: once a move has been handed to m_ItemDrop the job string is
    // already "1", so only this stops it.
    m_ItemDrop->StopDrop();
    // A request still waiting is overwritten, and its done is dropped without being called.
    m_DropRequest = {target, newPiece, side, cell, mode, std::move(done), other};
    m_schedule_Co_DropAnim = m_DropAnimKey;
    m_bschedule_Co_DropAnim = false;
    schedule([this](float) { DropAnimStart(); }, m_DropAnimKey);
}

void AWBlock::DropAnimStart() {
    m_bschedule_Co_DropAnim = true;
    // The job stays scheduled, so it tries again each frame until the scale-in is over.
    if (m_CreateAnim) return;
    if (m_DropRequest.side) {
        StartDropAnimCheck();
    } else if (m_bDropCheck) {
        // A fall that is not sideways breaks the chain, so counting starts again from zero.
        m_bDropCheck = false;
        m_ItemDrop->m_ChainCount = 0;
    }
    // The job ends first: a fall that lands at once may request the next one.
    unschedule(m_schedule_Co_DropAnim);
    m_schedule_Co_DropAnim = "1";
    // Moved to a local first, because done may call Co_DropAnim during the call below and fill
    // m_DropRequest anew.
    stDropRequest request = std::move(m_DropRequest);
    m_DropRequest = {};
    m_ItemDrop->Co_ItemDrop(this, request.target, request.newPiece, request.side, request.cell, request.mode,
                            std::move(request.done), request.other);
}

// Each sideways fall adds to the chain and renews the wait, even with the check already running.
// True means that this call started the check.
bool AWBlock::StartDropAnimCheck() {
    ++m_ItemDrop->m_ChainCount;
    m_DropCheckFrame = 2;
    if (m_bDropCheck) return false;
    Co_DropAnimCheck();
    return true;
}

void AWBlock::Co_DropAnimCheck() {
    m_bDropCheck = true;
    m_schedule_Co_DropAnimCheck = m_DropAnimCheckKey;
    schedule([this](float) { DropAnimCheckFrame(); }, m_DropAnimCheckKey);
}

void AWBlock::DropAnimCheckFrame() {
    if (m_Cell && m_Cell->m_DropAnim) return;
    // From 2 the counter lets two settled frames pass (2, then 1) and ends the chain on the third,
    // when it reads 0. Frames in which the cell is still dropping do not count.
    const int before = m_DropCheckFrame--;
    if (before > 0) return;
    m_DropCheckFrame = 0;
    m_bDropCheck = false;
    m_ItemDrop->m_ChainCount = 0;
    unschedule(m_schedule_Co_DropAnimCheck);
    m_schedule_Co_DropAnimCheck = "1";
}

void AWBlock::StopDrop() {
    // As in Destroy, only the piece the cell holds may clear its flag; here the piece stays on the
    // board.
    if (m_Cell && m_Cell->m_Item == this) m_Cell->m_DropAnim = false;
    CancelDropJobs();
    m_ItemDrop->Init();
    m_ItemDrop->StopDrop();
}
