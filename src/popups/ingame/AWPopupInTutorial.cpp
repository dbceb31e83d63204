/*
 * Leads the player through the current board's list of tutorial steps, each shown as a dimmed
 * screen with holes, a line of text and, where needed, a ring or a moving finger. Next drives it:
 * it takes the step at m_nStep, moves the counter on, removes the old step's nodes and builds the
 * new ones. Touches run from the full-screen catcher through TouchEvent to OnTouch, where a tap
 * calls Next and the right drag makes the swap on the board and closes the popup. Only init resets
 * m_nStep, so a later Open goes on with the following step.
 */
#include "popups/ingame/AWPopupInTutorial.h"

#include <algorithm>
#include <string>
#include <vector>

#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "board/AWCell.h"
#include "board/AWMatchDefine.h"
#include "board/AWTargetMission.h"
#include "eng/actions/CompositeActions.h"
#include "eng/actions/InstantActions.h"
#include "eng/actions/IntervalActions.h"
#include "eng/base/Log.h"
#include "eng/core/Engine.h"
#include "eng/render/ClippingNode.h"
#include "eng/render/NineSliceSprite.h"
#include "eng/render/Sprite.h"
#include "eng/text/Label.h"
#include "eng/widgets/Button.h"
#include "popups/ingame/AWPopupInFailKit.h"
#include "services/AWFontSystem.h"
#include "services/AWSoundManager.h"
#include "services/AWSpriteSystem.h"
#include "tables/AWCommon.h"
#include "tables/AWTableStage.h"
#include "ui/AWPopupSystem.h"
#include "ui/AWUIGame.h"
#include "ui/AWUISystem.h"

namespace {

// Values of a step's target. 4 to 6 stand for the item buttons, and Next subtracts
// kTargetItemFirst to get the item number 0 to 2.
constexpr int kTargetNone = 0;
constexpr int kTargetCandy = 1;
constexpr int kTargetMission = 2;
constexpr int kTargetMove = 3;
constexpr int kTargetItemFirst = 4;
constexpr int kTargetItemLast = 6;
constexpr int kTargetBear = 7;
// The act of a tap step. Acts 1 to 4 are the swap directions read by DirOfAct.
constexpr int kActTap = 5;
constexpr int kSkipTextRow = 26;
// The dim picture reaches past the screen on all sides: on a screen 720 wide it is 936 wide, 108
// over at each side.
constexpr float kDimScale = 1.3f;
constexpr uint8_t kDimOpacity = 200;
constexpr float kInset = 4.f;
constexpr float kCirclePad = 40.f;
constexpr float kTextDrop = 50.f;
constexpr eng::Vec2 kPlatePadding{28.f, 14.f};
constexpr float kFingerMove = 0.5f;
constexpr float kFingerFade = 0.2f;

eng::Size Visible() { return eng::Engine::instance().getView().getVisibleSize(); }

// Our sprites keep their image's size whatever their content size: a picture is
// stretched to a box by its scale.
void FitTo(eng::Node* sprite, const eng::Size& box) {
    const eng::Size image = sprite->getContentSize();
    // An empty image would mean dividing by zero, so its scale is left alone. Width and height
    // scale separately: a 200 by 100 image in a 50 by 50 box gets 0.25 and 0.5.
    if (image.width <= 0.f || image.height <= 0.f) return;
    sprite->setScale(box.width / image.width, box.height / image.height);
}

// May return null after logging the frame, so callers test the result and go on without the
// picture.
eng::Sprite* MakeSprite(const char* frame, const char* folder) {
    eng::Sprite* sprite = AWSpriteSystem::Instance()->CreateSprite(frame, folder);
    if (!sprite) eng::log("tutorial: no frame %s", frame);
    return sprite;
}

// Screen directions of a swap step's act: 1 up, 2 down, 3 right, 4 left.
SQR_DIR DirOfAct(int act) {
    switch (act) {
        case 1:
            return SQR_DIR::Top;
        case 2:
            return SQR_DIR::Bottom;
        case 3:
            return SQR_DIR::Right;
        case 4:
            return SQR_DIR::Left;
        default:
            return SQR_DIR::None;
    }
}

}  // namespace

// Balances the retain in init, which keeps the dim picture alive while it has no parent.
AWPopupInTutorial::~AWPopupInTutorial() {
    if (m_pDim) m_pDim->release();
}

bool AWPopupInTutorial::init(int n) {
    if (!AWPopupBase::init(n)) return false;
    m_bPopupStack = false;
    m_PopupLayer = 0;
    m_bOpenAction = false;
    m_bAlphaBG = false;
    const eng::Size visible = Visible();

    m_pDim = MakeSprite("bg_vignette.png", "bg/");
    // A missing picture is replaced by an empty sprite, so Next can add m_pDim to the clipper
    // without testing it.
    if (!m_pDim) m_pDim = eng::Sprite::create();
    if (!m_pDim) return false;
    // The sprite moves from one step's clipper to the next and is parentless in between; without
    // this reference it would be freed on the first removal.
    m_pDim->retain();
    FitTo(m_pDim, {visible.width * kDimScale, visible.height * kDimScale});
    m_pDim->setOpacity(kDimOpacity);
    m_pDim->setAnchorPoint({0.5f, 0.5f});
    m_pDim->setPosition(0.f, 0.f);
    m_pDim->setLocalZOrder(3);
    m_pDim->setGlobalZOrder(kGlobalZ_Popup);

    // Covers the screen and swallows every touch: the board hears none while a step shows.
    m_pCatcher = eng::Button::create("bg_vignette.png", "", "", eng::Widget::TextureResType::PLIST);
    if (m_pCatcher) {
        // Nine-slice mode lets the content size stretch the button over the whole visible area.
        m_pCatcher->setScale9Enabled(true);
        m_pCatcher->setContentSize(visible);
        m_pCatcher->setAnchorPoint({0.5f, 0.5f});
        m_pCatcher->setPosition(0.f, 0.f);
        m_pCatcher->setZoomScale(0.f);
        m_pCatcher->setTouchEnabled(true);
        m_pCatcher->setGlobalZOrder(kGlobalZ_Popup);
        // Unseen but still touchable; the darkness comes from m_pDim alone.
        m_pCatcher->setOpacity(0);
        m_pCatcher->setName("catcher");
        // A cancelled touch is dropped here because TouchEvent would treat an unknown type as an
        // end position. The cast relies on the kTouch constants having the widget enum's values.
        m_pCatcher->addTouchEventListener([this](eng::Ref*, eng::Widget::TouchEventType type) {
            if (type != eng::Widget::TouchEventType::CANCELLED)
                TouchEvent(m_pCatcher, static_cast<int>(type));
        });
        addChild(m_pCatcher, 0);
    }
    BuildButton_Skip();
    // Under the skip button: what the step on screen takes, a tap anywhere or the drag it shows.
    AddControl("step", m_pCatcher, [this] { return DescribeStep(); });
    Build_Model();
    // The count starts here and not in Open, so that a popup closed by a swap resumes at the next
    // step when it opens again.
    m_nStep = 0;
    setVisible(false);
    return true;
}

void AWPopupInTutorial::BuildButton_Skip() {
    // Order 5 puts the button above the catcher at 0, so it gets its own touches instead of the
    // step taking them.
    m_pSkip = failkit::AddButton(this, "btn_next.png", {167.f, 357.f}, 5, [this] { ClickCallback_Skip(); });
    if (!m_pSkip) return;
    m_pSkip->setScale9Enabled(true);
    m_pSkip->setContentSize({170.f, 70.f});
    m_pSkip->setName("skip");
    AddControl("skip", m_pSkip);
    const eng::Size size = m_pSkip->getContentSize();
    failkit::TextRow row;
    row.table = eCSV_DataType::SmallText;
    row.row = kSkipTextRow;
    row.pos = {size.width / 2.f, size.height / 2.f};
    // German gets a smaller size, 22 instead of 30, to suit the narrow button.
    row.size = AWFontSystem::Instance()->GetLanguageType() == eLanguage_DE ? 22 : 30;
    row.outline = {0, 0, 0, 178};
    row.outlineWidth = 2.f;
    // Leaves 10 points free at each side: 150 of the button's 170.
    row.fit = {size.width - 20.f, 0.f};
    row.localZ = 2;
    failkit::AddTextRow(*this, m_pSkip, row);
}

void AWPopupInTutorial::Build_Model() {
    m_pModel = MakeSprite("charator_ex.png", "play/");
    if (!m_pModel) return;
    // The popup's origin is the middle of the screen. A 200 wide picture at scale 0.5 on a 720
    // wide screen gets x = 50 - 360 + 10 = -300, so its left edge lies at -350, 10 in from -360.
    const eng::Size image = m_pModel->getContentSize();
    const eng::Size visible = Visible();
    m_pModel->setAnchorPoint({0.5f, 0.5f});
    m_pModel->setScale(m_fModelScale);
    m_pModel->setGlobalZOrder(kGlobalZ_Popup);
    // The scaled picture's bottom-left corner 10 points in from the screen's.
    m_pModel->setPosition(image.width * 0.5f * m_fModelScale - visible.width * 0.5f + 10.f,
                          image.height * 0.5f * m_fModelScale - visible.height * 0.5f + 10.f);
    m_pModel->setVisible(false);
    m_pModel->setName("model");
    addChild(m_pModel, 3);
}

// The board's draw order is changed here and put back in Close, so the two calls must stay paired.
// Next may find nothing left to show and end the tutorial while the popup is still opening;
// EndTutorial allows for that.
void AWPopupInTutorial::Open(int param) {
    AWPopupBase::Open(param);
    if (AWBoard* board = Board()) board->Update_GlobalZorder(false);
    Update_Font();
    Show_Model(true);
    // Has to be cleared for each opening, as OnTouch ignores drags once it is set.
    m_bSwapFired = false;
    Next();
}

void AWPopupInTutorial::Close() {
    AWPopupBase::Close();
    RemoveStepNodes();
    // With no current step, OnTouch, DescribeStep and PlayStep_AutoPlay do nothing. m_nStep is
    // left as it is, so the next opening carries on from there.
    m_pCurStep = nullptr;
    Show_Model(false);
    if (AWBoard* board = Board()) board->Update_GlobalZorder(true);
}

void AWPopupInTutorial::Clear() { RemoveStepNodes(); }

void AWPopupInTutorial::Update_Font() { AWPopupBase::Update_Font(); }

void AWPopupInTutorial::Show_Model(bool show) {
    if (m_pModel) m_pModel->setVisible(show);
}

// Turns the row order upside down and keeps the column. With 9 columns and 9 rows, cell 0 becomes
// 72, and cell 13 (column 4, row 1) becomes 4 + 9 * 7 = 67. Applying it twice gives the first
// number back.
int AWPopupInTutorial::GetConvertIndex(int n) {
    const AWMatchDefine* geometry = AWMatchDefine::Instance();
    const int columns = geometry->m_nColumn;
    return n % columns + columns * (geometry->m_nRow - 1 - n / columns);
}

// act matters only for a candy target, where everything but kActTap is taken as a swap;
// SwapPossible later rejects acts that are no direction. The other known targets are taps, and an
// unknown one can be left only by the skip button.
AWPopupInTutorial::StepKind AWPopupInTutorial::KindOf(const AWCSVSystem::stTutorial& step) {
    if (step.target == kTargetCandy) return step.act == kActTap ? StepKind::Tap : StepKind::Swap;
    if (step.target >= kTargetNone && step.target <= kTargetBear) return StepKind::Tap;
    return StepKind::SkipOnly;
}

AWBoard* AWPopupInTutorial::Board() {
    const AWBoardManager* boards = AWBoardManager::Instance();
    return boards ? boards->m_CurBoard : nullptr;
}

// Without a board the count is 0, so comparing m_nStep with it reads as a finished tutorial.
int AWPopupInTutorial::StepCount() {
    const AWBoard* board = Board();
    return board ? static_cast<int>(board->m_Tutorials.size()) : 0;
}

AWUIGame* AWPopupInTutorial::Screen() {
    AWUISystem* screens = AWUISystem::Instance();
    return screens ? dynamic_cast<AWUIGame*>(screens->GetHandle(UIState::Game)) : nullptr;
}

// Finds the cell for a number from the step table. Numbers off the board are logged and give null,
// which callers must expect.
AWCell* AWPopupInTutorial::TutorialCell(AWBoard* board, int n, const char* what) {
    if (!board) return nullptr;
    if (n < 0 || n >= AWBoard::kCells) {
        eng::log("tutorial: %s cell %d of stage %d is off the board; skipped", what, n, board->m_StageNo);
        return nullptr;
    }
    // The index is built with m_nColumn and taken apart with kSide, so the two must be equal. With
    // 9, cell 13 becomes 67, which is column 4, row 7.
    const int index = GetConvertIndex(n);
    return board->GetBoard(index % AWBoard::kSide, index / AWBoard::kSide);
}

// Accepts a null cell and an act that is no direction, and gives null for both, so callers can
// chain it onto TutorialCell without a test.
AWCell* AWPopupInTutorial::SwapNeighbour(const AWCell* cell, int act) {
    const SQR_DIR dir = DirOfAct(act);
    return cell && dir != SQR_DIR::None ? cell->get(dir, true) : nullptr;
}

// A swap needs two neighbouring cells that both hold an item and both allow switching at this
// moment. Next asks before it shows the step, since the player could not complete it otherwise.
bool AWPopupInTutorial::SwapPossible(const AWCSVSystem::stTutorial& step) const {
    AWBoard* board = Board();
    AWCell* pivot = step.pivot >= 0 ? TutorialCell(board, step.pivot, "pivot") : nullptr;
    const AWCell* next = SwapNeighbour(pivot, step.act);
    return pivot && next && pivot->m_Item && next->m_Item && pivot->IsNowItemSwitch() &&
           next->IsNowItemSwitch();
}

// local must be in the space of the node passed in. For a node's own position that is its parent's
// space, which is why callers pass getParent().
eng::Vec2 AWPopupInTutorial::ToPopup(const eng::Node* node, const eng::Vec2& local) const {
    return convertToNodeSpace(node->convertToWorldSpace(local));
}

eng::Vec2 AWPopupInTutorial::CellCentre(const AWCell* cell) const {
    const AWMatchDefine* geometry = AWMatchDefine::Instance();
    const eng::Vec3 pos = cell->GetPos();
    return ToPopup(cell, {pos.x + geometry->m_fCellWidth / 2.f, pos.y + geometry->m_fCellHeight / 2.f});
}

// Takes down what the last step built and can be called with nothing on screen. The dim picture is
// pulled out before the clipper goes, and without cleanup, so that it can be used again. The
// stencil belongs to the clipper, so its pointer is merely dropped.
void AWPopupInTutorial::RemoveStepNodes() {
    failkit::Remove(m_pFinger);
    failkit::Remove(m_pPulse);
    if (m_pDim) m_pDim->removeFromParentAndCleanup(false);
    failkit::Remove(m_pClipper);
    m_pStencil = nullptr;
    failkit::Remove(m_pText);
    failkit::Remove(m_pTextPlate);
}

void AWPopupInTutorial::EndTutorial() {
    // Marks all steps as used up, so a later Open ends at once instead of showing one again.
    m_nStep = StepCount();
    AWPopupSystem* popups = AWPopupSystem::Instance();
    if (!popups) return;
    // An open popup can be closed straight away. When Next is called from Open the manager does
    // not count it as open yet, so the close is put off to an action.
    if (popups->IsOpen(PopupType::InTutorial)) {
        popups->Close(PopupType::InTutorial);
        return;
    }
    // Still opening: the popup joins the manager's stack after Open returns.
    runAction(eng::CallFunc::create([] {
        if (AWPopupSystem* manager = AWPopupSystem::Instance()) manager->Close(PopupType::InTutorial);
    }));
}

void AWPopupInTutorial::Next() {
    AWBoard* board = Board();
    if (!board || m_nStep >= StepCount()) {
        EndTutorial();
        return;
    }
    m_pCurStep = board->m_Tutorials[static_cast<size_t>(m_nStep)];
    // Moved on before the step is built: while the first step shows, m_nStep is already 1. A swap
    // that closes the popup therefore leaves the counter at the step to show next.
    ++m_nStep;
    RemoveStepNodes();
    // Cells remembered from a touch on the previous step must not arm a drag on this one.
    m_pFirstCell = m_pSecondCell = nullptr;
    if (KindOf(*m_pCurStep) == StepKind::Swap && !SwapPossible(*m_pCurStep)) {
        // Nothing could be dragged: waiting would hold the stage for good.
        eng::log("tutorial: step %d of stage %d has no swap to make (pivot %d, act %d); the tutorial ends",
                 m_pCurStep->Index, board->m_StageNo, m_pCurStep->pivot, m_pCurStep->act);
        // Cleared so that touches arriving before the popup has closed find no step to act on.
        m_pCurStep = nullptr;
        EndTutorial();
        return;
    }
    SetText(m_pCurStep->Index);

    // Collects the shapes that become holes. Target 0 adds none, which leaves the whole screen
    // dimmed behind the text.
    m_pStencil = eng::Node::create();
    eng::Node* shapes = nullptr;
    const int target = m_pCurStep->target;
    if (target == kTargetCandy)
        shapes = Make_Candy();
    else if (target == kTargetMission)
        shapes = Make_Mission();
    else if (target == kTargetMove)
        shapes = Make_Move();
    else if (target >= kTargetItemFirst && target <= kTargetItemLast)
        shapes = Make_Item(target - kTargetItemFirst);
    else if (target == kTargetBear)
        shapes = Make_Mission_2();
    if (shapes) m_pStencil->addChild(shapes, 2);

    // The dim picture shows everywhere but where the shapes are opaque: they are the holes.
    m_pClipper = eng::ClippingNode::create(m_pStencil);
    // Without a clipper the step has no dimming, but its text and touches still work.
    if (!m_pClipper) return;
    m_pClipper->setAnchorPoint({0.f, 0.f});
    m_pClipper->setPosition(0.f, 0.f);
    m_pClipper->setInverted(true);
    m_pClipper->setAlphaThreshold(0.5f);
    m_pClipper->setGlobalZOrder(kGlobalZ_Popup);
    m_pClipper->setName("spotlight");
    // The picture must have no parent at this point; RemoveStepNodes above has seen to that.
    m_pClipper->addChild(m_pDim);
    addChild(m_pClipper, 1);
}

// Shows the step's line in the column the font system currently uses, a little below the screen's
// top node.
void AWPopupInTutorial::SetText(int row) {
    AWFontSystem* fonts = AWFontSystem::Instance();
    const std::string text =
        AWCSVSystem::Instance()->getValue(eCSV_DataType::TutorialLevel, row, fonts->m_strColumn);
    // Stays at the middle of the popup if the game screen or its top node is not there.
    eng::Vec2 at;
    if (const AWUIGame* screen = Screen(); screen && screen->m_pTopNode)
        at = ToPopup(screen, screen->m_pTopNode->getPosition()) - eng::Vec2{0.f, kTextDrop};
    m_pText = fonts->GetLabel(text, at.x, at.y, 2, eng::Color3B::WHITE, 26, 0.5f, {500.f, 0.f},
                              eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    if (!m_pText) return;
    m_pText->setGlobalZOrder(kGlobalZ_Popup);
    m_pText->enableOutline({255, 0, 0, 100}, 2);
    m_pText->setName("text");
    addChild(m_pText, 2);
    // The text stands over the board's top rows: a dark plate behind it keeps it readable.
    m_pTextPlate = failkit::AddPanel(this, "bg_vignette.png", at);
    if (!m_pTextPlate) return;
    // Measured from the words themselves, not from the label's 500 wide box, so a short line gets
    // a short plate: 300 by 60 of text makes 328 by 74.
    const eng::Rect words = m_pText->getTextRect();
    m_pTextPlate->setContentSize({words.size.width + kPlatePadding.x, words.size.height + kPlatePadding.y});
    // Shifts the plate to where the words really lie inside the label. Words centred at 240 in a
    // 500 wide label are 10 left of its middle, so the plate moves by -10.
    m_pTextPlate->setPosition(at + eng::Vec2{words.getMidX() - m_pText->getContentSize().width / 2, 0.f});
    m_pTextPlate->setLocalZOrder(1);
}

// Builds one hole for each masked cell and returns them for the stencil. The ring or finger is
// added to the popup itself, as it has to be drawn and not cut out. The result is never null, even
// without a board or step.
eng::Node* AWPopupInTutorial::Make_Candy() {
    auto* shapes = eng::Node::create();
    shapes->setAnchorPoint({0.5f, 0.5f});
    shapes->setPosition(0.f, 0.f);
    shapes->setVisible(true);
    AWBoard* board = Board();
    if (!board || !m_pCurStep) return shapes;
    const AWMatchDefine* geometry = AWMatchDefine::Instance();
    const float w = geometry->m_fCellWidth;
    const float h = geometry->m_fCellHeight;

    std::vector<AWCell*> masks;
    // Bad numbers have been logged by TutorialCell and are just left out.
    for (int n : m_pCurStep->mask)
        if (AWCell* cell = TutorialCell(board, n, "mask")) masks.push_back(cell);
    auto isMask = [&masks](const AWCell* cell) {
        return cell && std::find(masks.begin(), masks.end(), cell) != masks.end();
    };
    // A side next to the board's edge or an empty cell keeps a rim of dimming.
    auto open = [&isMask](const AWCell* next) { return (!next || next->HasEmptyPanel()) && !isMask(next); };
    // Sides shared by two masked cells get no inset, so their holes join without a dark seam. A
    // cell 80 wide with both left and right open gets a hole 72 wide, 4 points of rim at each
    // side.
    for (AWCell* cell : masks) {
        eng::Sprite* hole = MakeSprite("bg_vignette.png", "bg/");
        if (!hole) continue;
        const AWCell* below = cell->get(SQR_DIR::Bottom, true);
        const float left = open(cell->get(SQR_DIR::Left, true)) ? kInset : 0.f;
        const float right = open(cell->get(SQR_DIR::Right, true)) ? kInset : 0.f;
        const float bottom = open(below) ? kInset : 0.f;
        // Where the mask goes on both below and to a side, the top rim is left out.
        const bool joined = isMask(below) && (isMask(cell->get(SQR_DIR::Left, true)) ||
                                              isMask(cell->get(SQR_DIR::Right, true)));
        const float top = open(cell->get(SQR_DIR::Top, true)) && !joined ? kInset : 0.f;
        FitTo(hole, {w - left - right, h - top - bottom});
        hole->setPosition(CellCentre(cell) + eng::Vec2{left - right, bottom - top});
        hole->setGlobalZOrder(kGlobalZ_Popup);
        shapes->addChild(hole, 0);
    }

    const int act = m_pCurStep->act;
    const int pivot = m_pCurStep->pivot;
    AWCell* from = pivot > 0 ? TutorialCell(board, pivot, "pivot") : nullptr;
    // Without a pivot cell the step shows its holes only.
    if (!from) return shapes;
    if (act == kActTap) {
        // A tap step on the board marks its cell with a pulse of its own, gone with the step.
        m_pPulse = MakeSprite("tuto_ring.png", "play/");
        if (!m_pPulse) return shapes;
        FitTo(m_pPulse, {w, h});
        m_pPulse->setPosition(CellCentre(from));
        m_pPulse->setGlobalZOrder(kGlobalZ_Popup);
        // ScaleBy multiplies the scale set by FitTo, so the fitting has to come first. The ring
        // grows by a fifth in half a second, and the reverse brings it back to cell size before
        // the next round.
        auto* grow = eng::ScaleBy::create(0.5f, 1.2f);
        m_pPulse->runAction(eng::RepeatForever::create(eng::Sequence::create(grow, grow->reverse())));
        addChild(m_pPulse, 10);
        return shapes;
    }
    if (DirOfAct(act) == SQR_DIR::None) return shapes;
    m_pFinger = MakeSprite("finger.png", "popup/");
    if (!m_pFinger) return shapes;
    // The picture's top-left corner is the point that travels from cell to cell; the rest hangs
    // down to the right of it.
    m_pFinger->setAnchorPoint({0.f, 1.f});
    m_pFinger->setGlobalZOrder(kGlobalZ_Popup);
    m_pFinger->setName("finger");
    const eng::Vec2 start = CellCentre(from);
    m_pFinger->setPosition(start);
    if (const AWCell* to = SwapNeighbour(from, act)) {
        // One round moves for 0.5 s, fades for 0.2 s, jumps back while unseen and turns opaque
        // again; without that last call the second round would be invisible. The action runs on
        // the finger itself, so the captured pointer is valid whenever the callback fires, even if
        // m_pFinger has changed.
        eng::Sprite* finger = m_pFinger;
        m_pFinger->runAction(eng::RepeatForever::create(eng::Sequence::create(
            eng::MoveTo::create(kFingerMove, CellCentre(to)), eng::FadeOut::create(kFingerFade),
            eng::Place::create(start), eng::CallFunc::create([finger] { finger->setOpacity(255); }))));
    }
    addChild(m_pFinger, 10);
    return shapes;
}

// Makes a round hole that swells and shrinks, since the animated sprite is itself part of the
// stencil. With cells of 80 it is 120 wide and grows to 156 in one second.
eng::Node* AWPopupInTutorial::CircleAt(const eng::Vec2& at) {
    auto* shapes = eng::Node::create();
    shapes->setAnchorPoint({0.5f, 0.5f});
    shapes->setPosition(0.f, 0.f);
    shapes->setVisible(true);
    eng::Sprite* circle = MakeSprite("tuto_circle.png", "play/");
    if (!circle) return shapes;
    const AWMatchDefine* geometry = AWMatchDefine::Instance();
    FitTo(circle, {geometry->m_fCellWidth + kCirclePad, geometry->m_fCellHeight + kCirclePad});
    circle->setPosition(at);
    circle->setGlobalZOrder(kGlobalZ_Popup);
    auto* grow = eng::ScaleBy::create(1.0f, 1.3f);
    circle->runAction(eng::RepeatForever::create(eng::Sequence::create(grow, grow->reverse())));
    shapes->addChild(circle, 0);
    return shapes;
}

// Points at the first goal's icon. If the screen, slot or icon is missing, the circle falls back
// to the middle of the popup so that the step still shows; the other Make methods that use
// CircleAt do the same.
eng::Node* AWPopupInTutorial::Make_Mission() {
    const AWUIGame* screen = Screen();
    const AWTargetMission* slot = screen ? screen->GetGoalSlot(0) : nullptr;
    const eng::Sprite* icon = slot ? slot->GetIcon() : nullptr;
    return icon ? CircleAt(ToPopup(icon->getParent(), icon->getPosition())) : CircleAt({});
}

eng::Node* AWPopupInTutorial::Make_Move() {
    const AWUIGame* screen = Screen();
    const eng::Label* moves = screen ? screen->m_pMoveLabel : nullptr;
    return moves ? CircleAt(ToPopup(moves->getParent(), moves->getPosition())) : CircleAt({});
}

// n counts from 0 and is used directly as an eCashItem value, so that enum's first entries must
// keep the order of targets 4 to 6.
eng::Node* AWPopupInTutorial::Make_Item(int n) {
    AWUIGame* screen = Screen();
    const AWUIGame::CashItemButton* record =
        screen ? screen->GetItemButton(static_cast<eCashItem>(n)) : nullptr;
    const eng::Button* button = record ? record->pButton : nullptr;
    return button ? CircleAt(ToPopup(button->getParent(), button->getPosition())) : CircleAt({});
}

eng::Node* AWPopupInTutorial::Make_Mission_2() {
    const AWUIGame* screen = Screen();
    const AWTargetMission* chosen = screen ? screen->GetGoalSlot(0) : nullptr;
    // Takes the first goal that asks for bears; if none does, slot 0 chosen above stays. A slot
    // may have no info, so that is tested before its type is read.
    for (int i = 0; screen && i < AWUIGame::kGoalSlotCount; ++i) {
        const AWTargetMission* slot = screen->GetGoalSlot(i);
        if (slot && slot->GetInfo() && slot->GetInfo()->type == static_cast<int>(MissionType::Bear)) {
            chosen = slot;
            break;
        }
    }
    const eng::Sprite* icon = chosen ? chosen->GetIcon() : nullptr;
    return icon ? CircleAt(ToPopup(icon->getParent(), icon->getPosition())) : CircleAt({});
}

// Reads the position from the catcher according to the kind of event; the node passed in is not
// used. OnTouch is kept apart so that PlayStep_AutoPlay can feed it positions without a real
// touch.
void AWPopupInTutorial::TouchEvent(eng::Node*, int type) {
    if (!m_pCatcher) return;
    const eng::Vec2 at = type == kTouchBegan   ? m_pCatcher->getTouchBeganPosition()
                         : type == kTouchMoved ? m_pCatcher->getTouchMovePosition()
                                               : m_pCatcher->getTouchEndPosition();
    OnTouch(type, at);
}

// A tap step reacts only to the end of a touch, wherever it is. A swap step needs a touch that
// begins on the pivot cell and then moves into the neighbour named by act; its end does nothing.
void AWPopupInTutorial::OnTouch(int type, const eng::Vec2& world) {
    if (!m_pCurStep) return;
    const StepKind kind = KindOf(*m_pCurStep);
    AWBoard* board = Board();
    if (type == kTouchBegan) {
        if (kind != StepKind::Swap) return;
        // m_pSecondCell also tells whether a drag is armed. Clearing it on every new touch means
        // that one beginning off the pivot cell cannot complete a swap.
        m_pSecondCell = nullptr;
        m_TouchBegan = world;
        if (m_pCurStep->pivot < 0 || !board) return;
        AWCell* touched = board->GetCellFromPosition(world, true);
        if (!touched || touched != TutorialCell(board, m_pCurStep->pivot, "pivot")) return;
        m_pFirstCell = touched;
        AWCell* next = SwapNeighbour(touched, m_pCurStep->act);
        if (next && next->m_Item) m_pSecondCell = next;
        return;
    }
    if (type == kTouchMoved) {
        // Many moves can arrive in one drag, so m_bSwapFired lets only the first that reaches the
        // neighbour make the swap.
        if (kind != StepKind::Swap || m_bSwapFired || !m_pSecondCell || !m_pFirstCell || !board) return;
        if (board->GetCellFromPosition(world, false) != m_pSecondCell) return;
        // Also read by PlayStep_AutoPlay to learn whether its drag worked.
        m_bSwapFired = true;
        board->SwitchingExt(m_pFirstCell->m_Item, m_pSecondCell->m_Item);
        if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->Close(PopupType::InTutorial);
        return;
    }
    if (type == kTouchEnded && kind == StepKind::Tap) {
        Next();
        AWSoundManager::Instance()->PlayEffect("button_click", 1.0f);
    }
}

// Puts the current step into words for the step control, for example "row=3 kind=swap
// drag=4,7,5,7" with the column and row of both cells. The drag part is missing when either cell
// cannot be found, and the text is empty when no step is showing.
std::string AWPopupInTutorial::DescribeStep() const {
    if (!m_pCurStep) return {};
    std::string words = "row=" + std::to_string(m_pCurStep->Index);
    switch (KindOf(*m_pCurStep)) {
        case StepKind::Tap:
            return words + " kind=tap";
        case StepKind::SkipOnly:
            return words + " kind=skip";
        case StepKind::Swap:
            break;
    }
    const AWCell* from = TutorialCell(Board(), m_pCurStep->pivot, "pivot");
    const AWCell* to = SwapNeighbour(from, m_pCurStep->act);
    words += " kind=swap";
    if (from && to)
        words += " drag=" + std::to_string(from->X) + "," + std::to_string(from->Y) + "," +
                 std::to_string(to->X) + "," + std::to_string(to->Y);
    return words;
}

void AWPopupInTutorial::ClickCallback_Skip() {
    failkit::PlayClick();
    // Marks every step as used, so opening the popup again would end it at once.
    m_nStep = StepCount();
    if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->Close(PopupType::InTutorial);
}

void AWPopupInTutorial::ForceSkip() {
    if (m_nStep >= StepCount()) return;
    m_nStep = StepCount();
    if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->Close_Immediate(PopupType::InTutorial);
}

// Plays the current step by sending made-up touches through OnTouch, so it follows the same checks
// as a finger. Does nothing while the popup is hidden.
void AWPopupInTutorial::PlayStep_AutoPlay() {
    if (!m_pCurStep || !isVisible()) return;
    const AWMatchDefine* geometry = AWMatchDefine::Instance();
    const eng::Vec2 half{geometry->m_fCellWidth / 2.f, geometry->m_fCellHeight / 2.f};
    // OnTouch expects world positions, so the cell's middle is converted from the cell's own
    // space.
    auto world = [&half](const AWCell* cell) {
        const eng::Vec3 pos = cell->GetPos();
        return cell->convertToWorldSpace(eng::Vec2{pos.x, pos.y} + half);
    };
    switch (KindOf(*m_pCurStep)) {
        case StepKind::Tap: {
            // Any point would do, as OnTouch does not look at the position for a tap step.
            const eng::Vec2 middle = convertToWorldSpace({0.f, 0.f});
            OnTouch(kTouchBegan, middle);
            OnTouch(kTouchEnded, middle);
            return;
        }
        case StepKind::Swap: {
            AWBoard* board = Board();
            const AWCell* from = TutorialCell(board, m_pCurStep->pivot, "pivot");
            const AWCell* to = SwapNeighbour(from, m_pCurStep->act);
            if (from && to) {
                OnTouch(kTouchBegan, world(from));
                OnTouch(kTouchMoved, world(to));
            }
            // If the cells were missing or the board refused the drag, skipping keeps automatic
            // play from being stuck on this step.
            if (!m_bSwapFired) ClickCallback_Skip();
            return;
        }
        case StepKind::SkipOnly:
            ClickCallback_Skip();
            return;
    }
}
