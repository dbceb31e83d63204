#pragma once
#include <vector>

#include "eng/base/Math.h"
#include "eng/core/Node.h"
#include "tables/AWTableStage.h"

namespace eng {
class Sprite;
}

class AWBoard;
class AWCell;

// A hidden stone: a picture under the wafer floor of two, four or six cells.
// When the wafer is gone from every covered cell that had one, the stone shows:
// its cells burst, the Hidden goal falls by one and the picture flies to it.
class AWStoneUnderLayer : public eng::Node {
public:
    static constexpr int kUnderLayerType = 1;
    // Under the wafer (-80) and the jam (-81), over the floor tile.
    static constexpr int kLocalZ = -82;

    AWStoneUnderLayer() = default;
    bool init() override { return eng::Node::init(); }

    // Lays the stone out from its anchor cell: the covered cells, the picture and its turn.
    virtual void setInfo(AWCell* anchor, int underLayerType, const HiddenInfo* info);
    // A covered cell's wafer is gone.
    void Fire(AWCell* cell);
    // At the board's clear: a stone still hidden goes back to the pool.
    void Clear();
    // Shades the wafer of a covered cell and waits for it; nothing calls it (setInfo does the same).
    void AddListCellCount(AWCell* cell);
    void SetPos(const eng::Vec3& pos);
    eng::Vec3 GetPos() const { return m_Pos; }

    bool IsRevealed() const { return m_Revealed; }
    const std::vector<AWCell*>& Cells() const { return m_Cells; }
    const std::vector<AWCell*>& ShadeCells() const { return m_ShadeCells; }
    eng::Sprite* Picture() const { return m_Sprite; }
    eng::Vec2 CenterOffset() const { return m_CenterOffset; }

    const char* typeName() const override { return "AWStoneUnderLayer"; }

private:
    // The picture and the node go back to their pools.
    void GiveBack();

    HiddenInfo m_Info;
    eng::Sprite* m_Sprite = nullptr;
    eng::Vec3 m_Pos;
    eng::Vec2 m_CenterOffset;
    AWCell* m_Cell = nullptr;
    AWBoard* m_Board = nullptr;
    std::vector<AWCell*> m_ShadeCells;
    std::vector<AWCell*> m_Cells;
    bool m_Revealed = false;
};
