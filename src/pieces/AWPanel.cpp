/*
 * Gives floor panels their shared parts: board links, flags, the pooled sprite, layer pictures and
 * the ways to answer a hit. A panel is made once by init, set up for a cell by Init at each use
 * and handed back to the object pool by Destroy. Derived panels choose their flags and frames,
 * then build their Brust from the helpers here, which end by telling the cell whether the hit
 * changed anything.
 */
#include "pieces/AWPanel.h"

#include "board/AWBoard.h"
#include "board/AWBoardUtil.h"
#include "board/AWCell.h"
#include "board/AWMatchDefine.h"
#include "board/AWMission.h"
#include "eng/render/Sprite.h"
#include "services/AWObjectPool.h"
#include "tables/AWCSVSystem.h"

namespace {
constexpr const char* kFolder = "panel/";
}

bool AWPanel::init(int) {
    if (!eng::Node::init()) return false;
    const AWMatchDefine* geometry = AWMatchDefine::Instance();
    setContentSize({geometry->m_fCellWidth, geometry->m_fCellHeight});
    return true;
}

// The managers are copied from the board at this moment, so they must be set on it beforehand. A
// null board clears all four links.
void AWPanel::SetHandle(AWBoard* board) {
    m_Board = board;
    m_Mission = board ? board->m_Mission : nullptr;
    m_BlockManager = board ? board->m_BlockManager : nullptr;
    m_PanelManager = board ? board->m_PanelManager : nullptr;
}

// The panel's own burst flags are left out and so are off: hits pass such a floor by.
const AWPanel::stFlags AWPanel::kOpenFloor{.itemExist = true,
                                           .itemDrop = true,
                                           .itemMatch = true,
                                           .itemSwitch = true,
                                           .itemBrust = true,
                                           .togetherMission = true};

// Overwrites all nine members, so their default of true does not survive for a flag the caller
// leaves out.
void AWPanel::SetFlags(const stFlags& flags) {
    m_bItemExist = flags.itemExist;
    m_bItemDrop = flags.itemDrop;
    m_bItemMatch = flags.itemMatch;
    m_bItemSwitch = flags.itemSwitch;
    m_bItemBrust = flags.itemBrust;
    m_bBrust = flags.brust;
    m_bDestory = flags.destory;
    m_bArountBrust = flags.arountBrust;
    m_bTogetherMission = flags.togetherMission;
}

void AWPanel::SetScores(int createId, int destoryId) {
    AWCSVSystem* csv = AWCSVSystem::Instance();
    m_CreateScore = csv->get_score(createId);
    m_DestoryScore = csv->get_score(destoryId);
}

void AWPanel::ReleaseSprite() {
    if (!m_Sprite) return;
    // SetVisible may have hidden the sprite, and the next user of the pooled sprite should not get
    // it hidden.
    m_Sprite->setVisible(true);
    AWObjectPool::Instance()->RestoreSprite(m_Sprite->getName(), m_Sprite);
    m_Sprite = nullptr;
}

void AWPanel::TakeSprite(const std::string& frame) {
    m_Sprite = AWObjectPool::Instance()->GetSpriteHandle(frame, this, kFolder);
}

void AWPanel::Init(AWCell* cell, PanelType type, int defence, int value, const std::string&) {
    // The sprite of an earlier use goes back first, or taking a new one would lose the pointer to
    // it.
    ReleaseSprite();
    m_Cell = cell;
    m_PanelType = type;
    m_Defence = defence;
    m_Value = value;
    m_BrustTime = 0.25f;
    // A panel with no sprite name starts without a picture, so m_Sprite may be null afterwards.
    if (!m_SpriteName.empty()) TakeSprite(m_SpriteName);
}

// The base neither changes anything nor calls done, so a panel whose caller waits for an answer
// must override this.
void AWPanel::Brust(AWCell*, const BrustCallback&) {}

void AWPanel::BrustUnchanged(const BrustCallback& done) {
    m_bBrustHit = false;
    if (done) done(false, this);
}

void AWPanel::BrustChanged(const BrustCallback& done) {
    m_bBrustHit = true;
    if (done) done(true, this);
}

void AWPanel::SetLayerFrames(const char* prefix, int count) {
    m_SpriteList.clear();
    // A prefix of "ice_" with a count of 2 gives ice_1.png and ice_2.png.
    for (int layer = 1; layer <= count; ++layer)
        m_SpriteList.Add(std::string(prefix) + std::to_string(layer) + ".png");
}

void AWPanel::PlayBreak(EffectKind kind, int arg) const {
    if (m_Cell) AWPlayBoardParticle(m_Board, kind, m_Cell->GetPos(), arg);
}

void AWPanel::Report(MissionType type, MissionKind kind) {
    if (m_Mission) m_Mission->MissionApply(this, type, kind, ObjPropType::Panel);
}

int AWPanel::LoseLayer() {
    // From 3 layers the defence drops to 2, picture 2 is shown and 3 is returned. From 1 it drops
    // to 0, which SetSprite refuses, so the last picture stays until the panel is removed or set
    // up again.
    const int before = m_Defence--;
    SetSprite(m_Defence);
    return before;
}

void AWPanel::LayerHit(EffectKind effect, int arg, const char* sound, const BrustCallback& done) {
    PlayBreak(effect, arg);
    AWPlayBoardEffect(sound);
    BrustChanged(done);
}

void AWPanel::Destroy() {
    // The sprite has a pool of its own and is returned before the panel, which must not be used
    // once it is restored.
    ReleaseSprite();
    AWObjectPool::Instance()->Restore(ObjPropType::Panel, static_cast<int>(m_PanelType), this);
}

bool AWPanel::SetSprite(int layer) {
    // A layer outside the list keeps the current picture. The check comes before the release, so
    // the panel is not left bare.
    if (layer < 1 || layer > static_cast<int>(m_SpriteList.size())) return false;
    ReleaseSprite();
    TakeSprite(m_SpriteList[static_cast<size_t>(layer - 1)]);
    return false;
}

void AWPanel::SetPos(const eng::Vec3& pos) {
    setPosition(pos.x, pos.y);
    m_Pos = pos;
}

void AWPanel::SetVisible(bool visible) {
    if (m_Sprite) m_Sprite->setVisible(visible);
}

// Direction 3 gives -270 degrees, the same pose as a quarter turn the other way from direction 2.
// Direction 0 and unknown values leave the panel unturned.
float AWPanel::GravityRotation(int dropDir) {
    switch (dropDir) {
        case 1:
            return -180.f;
        case 2:
            return -90.f;
        case 3:
            return -270.f;
        default:
            return 0.f;
    }
}
