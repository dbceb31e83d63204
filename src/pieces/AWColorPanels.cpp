/*
 * Holds two panels that act on colour. The ring works in two stages: a burst makes Co_ItemCombine
 * pull down the piece above and start a job, and Co_ItemCombine_0 waits in that job for the fall
 * to end, then makes a blaster and gives up the ring. m_JobKey names the job and also marks the
 * ring as busy. The magic colour panel only sets itself up and leaves its piece free.
 */
#include "pieces/AWColorPanels.h"

#include "board/AWBoard.h"
#include "board/AWBoardUtil.h"
#include "board/AWCell.h"
#include "pieces/AWBlock.h"

bool AWRingPanel::init(int variant) {
    if (!AWPanel::init(variant)) return false;
    m_SpriteList = {"ring_red.png",  "ring_yellow.png", "ring_green.png",
                    "ring_blue.png", "ring_purple.png", "ring_white.png"};
    m_SpriteName = "ring_red.png";
    SetScores(kScoreCreate, kScoreDestory);
    SetFlags({.destory = true, .togetherMission = true});
    return true;
}

void AWRingPanel::Init(AWCell* cell, PanelType type, int defence, int value, const std::string& extra) {
    AWPanel::Init(cell, type, defence, value, extra);
    m_JobKey.clear();
    SetColorSprite(defence);
}

void AWRingPanel::SetColorSprite(int color) {
    // The random colour is settled once here, so the frame, the blaster and the score text agree.
    // Without a board or stage colours the value stays as given.
    if (color == static_cast<int>(ColorType::Rnd) && m_Board && !m_Board->m_Colors.empty())
        color = static_cast<int>(
            m_Board
                ->m_Colors[static_cast<size_t>(AWBoardRandom(static_cast<int>(m_Board->m_Colors.size())))]);
    m_Color = color;
    SetSprite(color);
}

// The hit is reported at once; the fall and the blaster follow on later ticks.
void AWRingPanel::Brust(AWCell*, const BrustCallback& done) {
    Co_ItemCombine();
    m_bBrustHit = true;
    if (done) done(true, this);
}

void AWRingPanel::Co_ItemCombine() {
    AWCell* cell = m_Cell;
    AWCell* above = cell ? cell->get(SQR_DIR::Top, true) : nullptr;
    if (!above || !above->m_Item || IsTakingIn()) return;
    // Stays set until Co_ItemCombine_0 has put the blaster in the cell.
    cell->m_ItemBrusting = true;
    cell->ItemDrop(above, false);
    m_JobKey = AWScheduleKey("sch_ring_");
    schedule([this](float dt) { Co_ItemCombine_0(dt); }, m_JobKey);
}

void AWRingPanel::Co_ItemCombine_0(float) {
    AWCell* cell = m_Cell;
    // Runs on each tick and does nothing until the fall is over.
    if (!cell || cell->m_DropAnim) return;
    // The copy is needed because the member is cleared now, while the job is unscheduled by name
    // further down.
    const std::string key = m_JobKey;
    m_JobKey.clear();
    AWPlayBoardEffect("tm");
    const BlockType blaster = AWBoardRandom(2) == 0 ? BlockType::Line_X : BlockType::Line_Y;
    const auto color = static_cast<ColorType>(m_Color);
    cell->GenItem(false, blaster, color, 0, false, false, false, false, 0);
    if (m_Board) m_Board->ScoreTextShow(m_DestoryScore, cell, color);
    cell->m_MatchCheck = true;
    cell->m_ItemBrusting = false;
    // The cell hands the ring back to the pool, which ends this job with it.
    unschedule(key);
    cell->PanelDestroy(this);
}

void AWRingPanel::Destroy() {
    // A ring removed during the fall must take its job along, or the tick would act on a later
    // placement.
    if (!m_JobKey.empty()) unschedule(m_JobKey);
    m_JobKey.clear();
    AWPanel::Destroy();
}

bool AWMagicColorPanel::init(int variant) {
    if (!AWPanel::init(variant)) return false;
    m_SpriteName = "magic_color.png";
    SetScores(kScoreCreate, kScoreDestory);
    SetFlags({.itemExist = true, .itemDrop = true, .itemMatch = true, .itemSwitch = true, .itemBrust = true});
    return true;
}
