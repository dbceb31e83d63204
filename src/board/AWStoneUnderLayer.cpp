/*
 * Lays a hidden stone under a group of board cells and reveals it once their wafers are gone.
 * setInfo places the picture, links the covered cells to the stone and collects the wafered ones
 * in m_ShadeCells. Fire takes cells off that list; when it is empty the covered cells burst, the
 * mission is told and the node returns to the pool. Clear is the other way out, for a stone that
 * is still waiting.
 */
#include "board/AWStoneUnderLayer.h"

#include <algorithm>

#include "board/AWBoard.h"
#include "board/AWCell.h"
#include "board/AWMatchDefine.h"
#include "board/AWMission.h"
#include "eng/render/Sprite.h"
#include "pieces/AWWaferPanel.h"
#include "services/AWObjectPool.h"
#include "tables/AWStoneShape.h"

namespace {

// Where the picture lies inside the node and how the node turns, by type and rotation; in cells.
struct stLayout {
    float x, y;
    bool flipY;
    float rotation;
    float centreX, centreY;
};

// Rotations 1 and 3 end at the same angle, as -90 and 270 are a full turn apart; what tells them
// apart is the flip. Rotation 2 is a flip without a turn. For example, type 2 at rotation 0 puts
// the picture at (0.5, 0.5) cells and the centre at (1, 0).
stLayout Layout(int type, int rot) {
    const bool flip = rot == 1 || rot == 2;
    const float rotation = rot == 1 ? -90.f : rot == 3 ? 270.f : 0.f;
    const bool across = rot == 1 || rot == 3;
    switch (type) {
        case 1:
            return {0.f, 0.5f, flip, rotation, across ? 0.5f : 0.f, across ? 0.5f : 0.f};
        case 2:
            return {across ? -0.5f : 0.5f, 0.5f, flip, rotation, across ? 0.f : 1.f, 0.f};
        default:
            return {across ? -0.5f : 0.5f, 0.5f, flip, rotation, across ? 0.5f : 1.f, across ? 0.f : -0.5f};
    }
}

const char* PictureFor(int type) {
    switch (type) {
        case 1:
            return "hidden_1.png";
        case 2:
            return "hidden_2.png";
        case 3:
            return "hidden_3.png";
        default:
            return nullptr;
    }
}

}  // namespace

// The node takes only x and y; z survives in m_Pos alone, for GetPos.
void AWStoneUnderLayer::SetPos(const eng::Vec3& pos) {
    setPosition(pos.x, pos.y);
    m_Pos = pos;
}

// Works on a fresh or a reused node, so the old lists and picture go first. Without a board the
// picture is still placed, but no cell is covered.
void AWStoneUnderLayer::setInfo(AWCell* anchor, int, const HiddenInfo* info) {
    m_Revealed = false;
    m_Cell = anchor;
    m_Board = anchor ? anchor->m_Board : nullptr;
    m_Info = info ? *info : HiddenInfo{};
    m_ShadeCells.clear();
    m_Cells.clear();
    AWObjectPool* pool = AWObjectPool::Instance();
    if (m_Sprite) pool->RestoreSprite(m_Sprite->getName(), m_Sprite);
    m_Sprite = nullptr;
    if (const char* frame = PictureFor(m_Info.type)) {
        m_Sprite = pool->GetSpriteHandle(frame, this, "panel/");
        if (m_Sprite) {
            m_Sprite->setAnchorPoint({0.5f, 1.0f});
            m_Sprite->setLocalZOrder(2);
        }
    }
    const float s = AWMatchDefine::kDesignCellSize;
    const stLayout layout = Layout(m_Info.type, m_Info.rot);
    if (m_Sprite) {
        m_Sprite->setPosition(layout.x * s, layout.y * s);
        m_Sprite->setFlippedY(layout.flipY);
    }
    setRotation(layout.rotation);
    m_CenterOffset = {layout.centreX * s, layout.centreY * s};
    if (!m_Board) return;
    // Offsets that fall outside the board are skipped. Every covered cell is linked to the stone
    // before the first wafer is updated in the next loop.
    for (const auto& [dc, dr] : stoneshape::Offsets(m_Info)) {
        AWCell* cell = m_Board->GetBoard(m_Info.x + dc, m_Info.y + dr);
        if (!cell) continue;
        m_Cells.push_back(cell);
        cell->SetStoneUnderLayer(this);
    }
    for (AWCell* cell : m_Cells)
        AddListCellCount(cell);
}

// A cell without a wafer is not waited for: with four covered cells and three wafers, the third
// Fire reveals the stone.
void AWStoneUnderLayer::AddListCellCount(AWCell* cell) {
    auto* wafer = cell ? dynamic_cast<AWWaferPanel*>(cell->GetPanel(PanelType::Wafer_floor)) : nullptr;
    if (!wafer) return;
    wafer->m_bHidden = true;
    wafer->UpdateInfo();
    m_ShadeCells.push_back(cell);
}

void AWStoneUnderLayer::Fire(AWCell* cell) {
    if (m_Revealed) return;
    m_ShadeCells.erase(std::remove(m_ShadeCells.begin(), m_ShadeCells.end(), cell), m_ShadeCells.end());
    if (!m_ShadeCells.empty()) return;
    // Set before the bursts, so a Fire that arrives during them returns at once. It stays set
    // until the next setInfo.
    m_Revealed = true;
    for (AWCell* covered : m_Cells)
        covered->Brust(true, 0.f, true, false);
    // The screen flies a copy of the picture before it goes back.
    if (m_Board && m_Board->m_Mission)
        m_Board->m_Mission->MissionApply(this, MissionType::Hidden, MissionKind::Hidden,
                                         ObjPropType::UnderLayer);
    GiveBack();
}

// A revealed stone has an empty list and has already gone back, so this test keeps it from being
// returned twice.
void AWStoneUnderLayer::Clear() {
    if (!m_ShadeCells.empty()) GiveBack();
}

void AWStoneUnderLayer::GiveBack() {
    AWObjectPool* pool = AWObjectPool::Instance();
    if (m_Sprite) {
        // The picture is shared through the pool, so its flip is undone before it is handed over.
        m_Sprite->setFlippedY(false);
        pool->RestoreSprite(m_Sprite->getName(), m_Sprite);
        m_Sprite = nullptr;
    }
    m_ShadeCells.clear();
    pool->Restore(ObjPropType::UnderLayer, kUnderLayerType, this);
}
