#pragma once
#include <functional>

#include "eng/base/Math.h"
#include "ui/AWPopupBase.h"

namespace eng {
class Sprite;
}  // namespace eng

class AWBoard;
class AWCell;

// The bonus box over the board: it opens and delivers a prize won with a
// video into the stage in play, a special piece onto a normal cell or five
// more moves onto the moves counter. The prize reaches the stage once per
// opening whatever closes the box: five moves are added as it opens (the
// count only shows them arriving), and a piece still in the air when the box
// closes is placed at once.
class AWPopupBomulBox : public AWPopupBase {
public:
    static constexpr int kFiveMoves = 4;
    static constexpr int kMoreMoves = 5;
    static constexpr float kMoveStep = 0.12f;

    AWPopupBomulBox() : AWPopupBase(PopupType::BomulBox) {}

    using AWPopupBase::init;
    bool init(int n) override;
    void Open(int param) override;
    void Close() override;
    void Close_After() override;

    // Written by the reward popup before the box opens: kinds 1 to 4, and the
    // colour index (colour value - 1) of a piece.
    void SetReward(int kind, int colorIndex);
    int GetKind() const { return m_nKind; }
    int GetColorIndex() const { return m_nColorIndex; }

    const char* typeName() const override { return "AWPopupBomulBox"; }

private:
    void StartDelivery();
    void DeliverPiece();
    void DeliverMoves();
    // The prize flies to target (the popup's space), then `arrived` runs.
    void Fly(const eng::Vec2& target, std::function<void()> arrived);
    // The piece onto cell (or another normal cell when it holds none now), once per opening.
    void PlacePiece(AWCell* cell);
    // The five moves into the stage's limit, once per opening.
    void GrantMoves();
    void CountMoves(int step);
    // The moves label as the stage holds it, after a count cut short.
    void ShowMoves();
    // The board the box opened over, while it is still the one in play.
    AWBoard* Board() const;
    void CloseBox();

    int m_nKind = 0;
    int m_nColorIndex = 0;
    eng::Sprite* m_pPrize = nullptr;
    eng::Sprite* m_pClosedBox = nullptr;
    eng::Sprite* m_pOpenBox = nullptr;
    const AWBoard* m_pBoard = nullptr;
    int m_nBuild = -1;
    // The piece of this opening is still to come, and where it goes.
    bool m_bPiecePending = false;
    AWCell* m_pTarget = nullptr;
    // The moves label shows the stage's moves, not the count or the moves before the prize.
    bool m_bMovesShown = true;
};
