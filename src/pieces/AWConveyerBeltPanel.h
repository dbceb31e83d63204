#pragma once
#include <functional>

#include "pieces/AWPanel.h"
#include "tables/AWBeltLayout.h"

class AWBlock;

// One cell of a conveyor belt. It stands beside the cell's panel stack and, at
// each belt turn, lifts the cell's piece and hands it on along the belt; an end
// piece slides its piece out through a warp mouth and the start of the same warp
// number makes a copy of it. The belt step drives the turn (AWConveyerBeltStep).
class AWConveyerBeltPanel : public AWPanel {
public:
    using Done = std::function<void()>;

    ~AWConveyerBeltPanel() override;
    using AWPanel::init;
    bool init(int variant) override;
    void Init(AWCell* cell, PanelType type, int defence, int value, const std::string& extra) override;
    void Brust(AWCell*, const BrustCallback& done) override { BrustUnchanged(done); }
    void Update_GlobalZorder(bool on) override;
    void Destroy() override;

    // Lifts the cell's piece into the carried slot unless the piece is held.
    void ConveyerBeltInItSetting();
    void ConveyerBeltMove(Done done);
    void ConveyerBeltStop();
    void SetArrow(bool visible);

    // The belt piece its lifted piece goes to (null for an end piece); the board links starts to ends.
    AWConveyerBeltPanel* Next() const;
    // The belt piece it takes its piece from (null for a start piece).
    AWConveyerBeltPanel* Previous() const;

    const AWBeltSetting& Setting() const { return m_Setting; }
    bool IsStraight() const { return m_bStraight; }
    AWBlock* Carried() const { return m_CarryItem; }
    eng::Sprite* RunSprite(bool straight) const { return straight ? m_RunSprite1 : m_RunSprite2; }
    eng::Sprite* WarpMouth(bool top) const { return top ? m_WarpTop : m_WarpBottom; }
    const char* typeName() const override { return "AWConveyerBeltPanel"; }

    AWCell* m_LinkCell = nullptr;
    float m_MoveTime = 0.9f;

private:
    void ConveyerBeltMove_Start(Done done);
    void ConveyerBeltMove_Mid(Done done);
    void ConveyerBeltMove_End(Done done);
    // Slides piece from one cell beyond side into this cell (side < 0: from where it stands).
    void SlideIn(AWBlock* piece, bool low, Done done);
    eng::Vec3 Beyond(int side) const;
    void ShowRunning(bool visible);

    AWBeltSetting m_Setting;
    bool m_bStraight = true;
    AWBlock* m_CarryItem = nullptr;
    unsigned m_CarryLife = 0;
    eng::Sprite* m_RunSprite1 = nullptr;
    eng::Sprite* m_RunSprite2 = nullptr;
    eng::Sprite* m_WarpTop = nullptr;
    eng::Sprite* m_WarpBottom = nullptr;
};
