/*
 * Builds both ends of a warp from one shared body. The entrance and the exit hand Setup a side of
 * +1 or -1, and Init uses that sign to mirror the plate, the portal and the mask patch. Setup must
 * succeed first, as it makes the portal sprite; Init then places it for a cell and starts an
 * endless pulse, which Destroy stops.
 */
#include "pieces/AWWarpPanel.h"

#include "board/AWBoard.h"
#include "board/AWCell.h"
#include "board/AWMask.h"
#include "board/AWMaskManager.h"
#include "board/AWMatchDefine.h"
#include "eng/actions/CompositeActions.h"
#include "eng/actions/IntervalActions.h"
#include "eng/render/Sprite.h"
#include "services/AWObjectPool.h"

namespace {
constexpr float kPlateOffset = 0.36f;
constexpr float kPulseSeconds = 0.5f;
}  // namespace

bool AWWarpPanel::Setup(int variant, const char* plate, const char* portal, float anchorY, float side) {
    if (!AWPanel::init(variant)) return false;
    m_SpriteName = plate;
    m_Side = side;
    m_CreateScore = m_DestoryScore = 0;
    // A piece may stand on either end; it leaves an entrance only through the warp.
    SetFlags({.itemExist = true,
              .itemDrop = side < 0.f,
              .itemMatch = true,
              .itemSwitch = true,
              .itemBrust = true,
              .togetherMission = true});
    m_Portal = AWObjectPool::Instance()->GetSpriteHandle(portal, this, "particle/");
    if (!m_Portal) return false;
    // The panel holds its own reference, so the pointer stays good until the destructor's matching
    // release.
    m_Portal->retain();
    m_Portal->setAnchorPoint({0.5f, anchorY});
    m_Portal->setLocalZOrder(-1);
    return true;
}

bool AWWarpInPanel::init(int variant) {
    return Setup(variant, "panel_warp_top.png", "portal_2.png", 0.f, 1.f);
}

bool AWWarpOutPanel::init(int variant) {
    return Setup(variant, "panel_warp_bottom.png", "portal_4.png", 1.f, -1.f);
}

AWWarpPanel::~AWWarpPanel() {
    if (m_Portal) m_Portal->release();
}

void AWWarpPanel::Init(AWCell* cell, PanelType type, int defence, int value, const std::string& extra) {
    AWPanel::Init(cell, type, defence, value, extra);
    const float h = AWMatchDefine::Instance()->m_fCellHeight;
    // With a cell height of 100 the entrance's plate sits at -36 and its portal at -50; the exit's
    // sit at +36 and +50.
    if (m_Sprite) m_Sprite->setPosition(0.f, -kPlateOffset * h * m_Side);
    if (cell && m_Board && m_Board->m_MaskManager) {
        // The patch lies one cell below an entrance and above an exit on the screen, whatever the gravity.
        if (AWMask* mask = m_Board->m_MaskManager->GetMaskHandle(Mask_Type::Floor)) {
            const eng::Vec3 pos = cell->GetPos();
            mask->Add(this, "grid_1.png", {pos.x, pos.y - h * m_Side}, 1.0f, "panel/");
        }
    }
    setRotation(GravityRotation(cell ? cell->m_DropDir : 0));
    if (!m_Portal) return;
    m_Portal->setPosition(0.f, -0.5f * h * m_Side);
    // The pulse scales relative to the current size, so a panel set up again in mid-pulse must
    // start from 1 or it would stay squashed.
    m_Portal->setScale(1.f);
    if (m_PortalAction) m_Portal->stopAction(m_PortalAction);
    auto* squash = eng::ScaleBy::create(kPulseSeconds, 1.0f, 0.5f);
    m_PortalAction = eng::RepeatForever::create(eng::Sequence::create(squash, squash->reverse()));
    m_Portal->runAction(m_PortalAction);
}

void AWWarpPanel::Destroy() {
    if (m_Portal && m_PortalAction) m_Portal->stopAction(m_PortalAction);
    m_PortalAction = nullptr;
    AWPanel::Destroy();
}
