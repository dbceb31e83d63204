#pragma once
#include <string>

#include "eng/base/Math.h"
#include "tables/AWCSVSystem.h"
#include "ui/AWPopupBase.h"
#include "ui/AWTutorialSteps.h"

namespace eng {
class Button;
class ClippingNode;
class Label;
class NineSliceSprite;
class Node;
class Sprite;
}  // namespace eng

class AWBoard;
class AWCell;
class AWUIGame;

// The tutorial steps of a stage over its board: the screen dimmed but for
// spotlight holes, a text, the model character and, on a swap step, a finger
// showing the drag. Tap steps advance on a tap; a swap step makes its swap
// through the board and closes the popup so that the move plays out.
class AWPopupInTutorial : public AWPopupBase, public AWTutorialSteps {
public:
    // Touch phases of TouchEvent.
    static constexpr int kTouchBegan = 0;
    static constexpr int kTouchMoved = 1;
    static constexpr int kTouchEnded = 2;
    static constexpr float kModelScale = 0.65f;

    // How a step is passed.
    enum class StepKind {
        Tap,       // a tap anywhere shows the next step
        Swap,      // the drag of the pivot's piece onto its neighbour
        SkipOnly,  // only the skip button ends it
    };

    AWPopupInTutorial() : AWPopupBase(PopupType::InTutorial) {}
    ~AWPopupInTutorial() override;

    using AWPopupBase::init;
    bool init(int n) override;
    void Open(int param) override;
    void Close() override;
    void Update_Font() override;

    void Next();
    void SetText(int row);
    eng::Node* Make_Candy();
    eng::Node* Make_Mission();
    eng::Node* Make_Move();
    eng::Node* Make_Item(int n);
    eng::Node* Make_Mission_2();
    // The touch catcher's handler; a cancelled touch is ignored.
    void TouchEvent(eng::Node* sender, int type);
    // The same with the touch's position in world points (callers without a touch drive it).
    void OnTouch(int type, const eng::Vec2& world);
    void ClickCallback_Skip();
    void Clear();
    void Show_Model(bool show);
    // A tutorial cell number (rows from the bottom) as the board's index (rows from the top).
    static int GetConvertIndex(int n);
    static StepKind KindOf(const AWCSVSystem::stTutorial& step);

    // AWTutorialSteps.
    int GetStep() const override { return m_nStep; }
    void SetStep(int step) override { m_nStep = step; }
    void ForceSkip() override;
    void PlayStep_AutoPlay() override;

    const AWCSVSystem::stTutorial* GetCurrentStep() const { return m_pCurStep; }
    // A cell's centre in this popup's space.
    eng::Vec2 CellCentre(const AWCell* cell) const;

    const char* typeName() const override { return "AWPopupInTutorial"; }

private:
    friend struct AWPopupInTutorialTestAccess;

    void BuildButton_Skip();
    void Build_Model();
    // The board in play and its step list's length.
    static AWBoard* Board();
    static int StepCount();
    static AWUIGame* Screen();
    // The board cell of a tutorial cell number; null off the board (logged).
    static AWCell* TutorialCell(AWBoard* board, int n, const char* what);
    // The neighbour of cell in the step's swap direction; null for none.
    static AWCell* SwapNeighbour(const AWCell* cell, int act);
    // The swap of a swap step can be dragged: its pivot and neighbour hold pieces that may swap.
    bool SwapPossible(const AWCSVSystem::stTutorial& step) const;
    // A shapes node with one pulsing circle at a point of the screen (popup space).
    eng::Node* CircleAt(const eng::Vec2& at);
    // A node's point in this popup's space.
    eng::Vec2 ToPopup(const eng::Node* node, const eng::Vec2& local) const;
    void RemoveStepNodes();
    // The UI dump's words for the step on screen: its row, what passes it and, for a swap, the drag.
    std::string DescribeStep() const;
    void EndTutorial();

    // The next step to show in the current board's list.
    int m_nStep = 0;
    const AWCSVSystem::stTutorial* m_pCurStep = nullptr;
    eng::Node* m_pStencil = nullptr;
    eng::ClippingNode* m_pClipper = nullptr;
    eng::Sprite* m_pDim = nullptr;
    eng::Sprite* m_pFinger = nullptr;
    // Marks the pivot of a tap step on the board.
    eng::Sprite* m_pPulse = nullptr;
    AWCell* m_pFirstCell = nullptr;
    AWCell* m_pSecondCell = nullptr;
    eng::Vec2 m_TouchBegan;
    eng::Label* m_pText = nullptr;
    eng::NineSliceSprite* m_pTextPlate = nullptr;
    eng::Sprite* m_pModel = nullptr;
    float m_fModelScale = kModelScale;
    bool m_bSwapFired = false;
    eng::Button* m_pCatcher = nullptr;
    eng::Button* m_pSkip = nullptr;
};
