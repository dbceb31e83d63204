/*
 * Implements the snow block and the snow source, which each keep a tally in the panel manager:
 * m_SnowCount and m_SnowSourceCount. In both classes m_CountedBy remembers the manager that
 * counted the object, so repeated enabling or removal changes the tally once. A hit on a block
 * takes a layer and raises m_bSnowHit, while the source ignores hits and turns its back picture
 * every frame.
 */
#include "pieces/AWIceCreamPanel.h"

#include "eng/render/Sprite.h"
#include "pieces/AWPanelManager.h"
#include "services/AWObjectPool.h"

// Snow block ----------------------------------------------------------------------------

bool AWIceCreamPanel::init(int variant) {
    if (!AWPanel::init(variant)) return false;
    SetLayerFrames("snow_", 3);
    m_SpriteName = "snow_1.png";
    SetScores(53, 54);
    SetFlags({.itemMatch = true, .brust = true, .destory = true, .arountBrust = true});
    return true;
}

void AWIceCreamPanel::Init(AWCell* cell, PanelType type, int defence, int value, const std::string& extra) {
    AWPanel::Init(cell, type, defence, value, extra);
    SetSprite(m_Defence);
    // A pooled block starts its count afresh on every board: its last board's manager may be gone.
    m_CountedBy = nullptr;
    OnEnable();
}

void AWIceCreamPanel::OnEnable() {
    // A non-null m_CountedBy means the block is already in the tally, so a second OnEnable adds
    // nothing.
    if (m_CountedBy || !m_PanelManager) return;
    ++m_PanelManager->m_SnowCount;
    m_CountedBy = m_PanelManager;
}

void AWIceCreamPanel::OnDisable() { Uncount(); }

void AWIceCreamPanel::Uncount() {
    // OnDisable, onExit and Destroy may all come here for one block. With five blocks counted, the
    // first call leaves four and clears the pointer, and the next finds null and changes nothing.
    if (m_CountedBy && m_CountedBy == m_PanelManager) --m_PanelManager->m_SnowCount;
    m_CountedBy = nullptr;
}

void AWIceCreamPanel::onEnter() { AWPanel::onEnter(); }

void AWIceCreamPanel::onExit() {
    Uncount();
    AWPanel::onExit();
}

void AWIceCreamPanel::Destroy() {
    Uncount();
    AWPanel::Destroy();
}

void AWIceCreamPanel::Brust(AWCell*, const BrustCallback& done) {
    LoseLayer();
    if (m_PanelManager) m_PanelManager->m_bSnowHit = true;
    // m_Defence is read after LoseLayer, so the test looks at the layers left: a block that went
    // from 3 to 2 passes 1, one that went from 2 to 1 passes 0.
    LayerHit(EffectKind::IceCream, m_Defence == 2 ? 1 : 0, "defense_destroy", done);
}

void AWIceCreamPanel::MissionApply() { Report(MissionType::IceCream, MissionKind::IceCream); }

// Snow source ---------------------------------------------------------------------------

AWIceCreamCreatePanel::~AWIceCreamCreatePanel() {
    if (m_BackSprite) m_BackSprite->release();
}

bool AWIceCreamCreatePanel::init(int variant) {
    if (!AWPanel::init(variant)) return false;
    m_SpriteName = "create_snow1.png";
    m_CreateScore = m_DestoryScore = 0;
    SetFlags({.itemMatch = true});
    m_BackSprite = AWObjectPool::Instance()->GetSpriteHandle("create_snow2.png", this, "panel/");
    if (!m_BackSprite) return false;
    // The source holds its own reference to the pooled sprite until the destructor, so the picture
    // stays with it through reuse.
    m_BackSprite->retain();
    m_BackSprite->setLocalZOrder(-1);
    return true;
}

void AWIceCreamCreatePanel::Init(AWCell* cell, PanelType type, int defence, int value,
                                 const std::string& extra) {
    AWPanel::Init(cell, type, defence, value, extra);
    m_Angle = 0.f;
    if (m_BackSprite) {
        // The last placement may have left the picture at some angle.
        m_BackSprite->setRotation(0.f);
        m_BackSprite->setVisible(true);
    }
    m_CountedBy = nullptr;
    OnEnable();
    schedule(&AWIceCreamCreatePanel::Update);
}

void AWIceCreamCreatePanel::Update(float dt) {
    // The angle falls by 150 for each second, or 3 for a step of 0.02 seconds; it is not wrapped,
    // and Init sets it back to zero.
    m_Angle -= m_RotateSpeed * dt;
    if (m_BackSprite) m_BackSprite->setRotation(m_Angle);
}

void AWIceCreamCreatePanel::OnEnable() {
    if (m_CountedBy || !m_PanelManager) return;
    ++m_PanelManager->m_SnowSourceCount;
    m_CountedBy = m_PanelManager;
}

void AWIceCreamCreatePanel::OnDisable() { Uncount(); }

void AWIceCreamCreatePanel::Uncount() {
    if (m_CountedBy && m_CountedBy == m_PanelManager) --m_PanelManager->m_SnowSourceCount;
    m_CountedBy = nullptr;
}

void AWIceCreamCreatePanel::Destroy() {
    // The turning stops before the base class puts the panel away.
    unschedule(&AWIceCreamCreatePanel::Update);
    Uncount();
    AWPanel::Destroy();
}
