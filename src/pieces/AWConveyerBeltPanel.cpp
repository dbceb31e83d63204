/*
 * Runs one cell of a conveyor belt, where each cell pulls its piece from the one before. A turn
 * has three phases: ConveyerBeltInItSetting lifts the pieces, ConveyerBeltMove slides them on, and
 * ConveyerBeltStop clears the slots. Every belt cell must finish one phase before any cell begins
 * the next, because a move reads the carried slot of another panel. A start has no previous cell
 * and copies the piece carried by its linked end, which slides the original out and destroys it.
 * The life number stored with a carried piece shows whether it is still the same placement.
 */
#include "pieces/AWConveyerBeltPanel.h"

#include "board/AWBoard.h"
#include "board/AWCell.h"
#include "board/AWMask.h"
#include "board/AWMaskManager.h"
#include "board/AWMatchDefine.h"
#include "eng/actions/CompositeActions.h"
#include "eng/actions/Ease.h"
#include "eng/actions/InstantActions.h"
#include "eng/actions/IntervalActions.h"
#include "eng/render/Sprite.h"
#include "pieces/AWBlock.h"
#include "services/AWObjectPool.h"

namespace {

// Used for pieces that enter at a start and for both pieces at an end; a middle cell leaves the
// order alone.
constexpr int kSlideZOrder = -75;
// A share of the cell width, measured from the centre: a cell 100 wide puts the mouths at -36 and
// 36.
constexpr float kMouthOffset = 0.36f;

SQR_DIR Dir(int side) {
    switch (side) {
        case AWBeltSetting::Left:
            return SQR_DIR::Left;
        case AWBeltSetting::Top:
            return SQR_DIR::Top;
        case AWBeltSetting::Right:
            return SQR_DIR::Right;
        default:
            return SQR_DIR::Bottom;
    }
}

// Returns a hidden, centred sprite with one reference held for the caller. The destructor releases
// whatever was obtained, so init may fail halfway without leaking the earlier ones.
eng::Sprite* Keep(const char* frame, eng::Node* parent, int z) {
    eng::Sprite* sprite = AWObjectPool::Instance()->GetSpriteHandle(frame, parent, "panel/");
    if (!sprite) return nullptr;
    sprite->retain();
    sprite->setAnchorPoint({0.5f, 0.5f});
    sprite->setLocalZOrder(z);
    sprite->setPosition(0.f, 0.f);
    sprite->setVisible(false);
    return sprite;
}

// A piece handed on may meet the next turn or the pool before its slide ends: only its own placement ends it.
bool Same(const AWBlock* piece, unsigned life) { return piece && piece->m_Life == life; }

}  // namespace

bool AWConveyerBeltPanel::init(int variant) {
    if (!AWPanel::init(variant)) return false;
    m_SpriteList = {"conveyor_1.png", "conveyor_2.png"};
    m_SpriteName = "conveyor_1.png";
    m_CreateScore = m_DestoryScore = 0;
    SetFlags(kOpenFloor);
    m_bStraight = true;
    m_RunSprite1 = Keep("conveyor_on_1.png", this, 2);
    m_RunSprite2 = Keep("conveyor_on_2.png", this, 2);
    m_WarpTop = Keep("panel_warp_top.png", this, 3);
    m_WarpBottom = Keep("panel_warp_bottom.png", this, 3);
    if (!m_RunSprite1 || !m_RunSprite2 || !m_WarpTop || !m_WarpBottom) return false;
    const float w = AWMatchDefine::Instance()->m_fCellWidth;
    for (eng::Sprite* mouth : {m_WarpTop, m_WarpBottom}) {
        mouth->setGlobalZOrder(3);
        mouth->setRotation(90.f);
    }
    m_WarpTop->setPosition(-kMouthOffset * w, 0.f);
    m_WarpBottom->setPosition(kMouthOffset * w, 0.f);
    return true;
}

AWConveyerBeltPanel::~AWConveyerBeltPanel() {
    for (eng::Sprite* sprite : {m_RunSprite1, m_RunSprite2, m_WarpTop, m_WarpBottom})
        if (sprite) sprite->release();
}

void AWConveyerBeltPanel::Init(AWCell* cell, PanelType type, int defence, int value,
                               const std::string& extra) {
    AWPanel::Init(cell, type, defence, value, std::string());
    // Placement clears the link, so a start has to be linked after Init, not before.
    m_LinkCell = nullptr;
    m_CarryItem = nullptr;
    setRotation(0.f);
    if (m_RunSprite2) m_RunSprite2->setRotation(0.f);
    ShowRunning(false);
    if (m_RunSprite2) m_RunSprite2->setFlippedX(false);
    if (m_WarpTop) m_WarpTop->setVisible(false);
    if (m_WarpBottom) m_WarpBottom->setVisible(false);
    // A text that does not read keeps the defaults; the lint refuses such a stage and the build skips it.
    m_Setting = AWBeltSetting{};
    AWParseBeltSetting(extra, m_Setting);

    const int in = m_Setting.dirIn, out = m_Setting.dirOut;
    float rotation = 0.f;
    bool flipX = false, flipY = false;
    // Sides are numbered 0 to 3 around the cell, so opposite sides differ by 2: in 0 and out 2 is
    // straight, in 0 and out 3 is a corner.
    m_bStraight = (in - out == 2 || out - in == 2);
    if (m_bStraight) {
        rotation = static_cast<float>(in) * 90.f;
    } else if (in == (out + 1) % 4) {
        // The corner frame fits as drawn when in comes one step after out, counted round: out 3
        // gives (3 + 1) % 4 = 0, so in 0 needs no turn and in 1 with out 0 needs 90 degrees.
        // Corners running the other way use a mirrored frame in the branches below.
        rotation = static_cast<float>(in) * 90.f;
    } else if (in == AWBeltSetting::Left) {
        flipY = true;
    } else if (in == AWBeltSetting::Right) {
        flipX = true;
    } else {
        flipX = true;
        // The mirrored frame enters from the opposite side, which makes the angle negative: in 1
        // gives -90, and in 3 gives -270, the same as 90.
        rotation = static_cast<float>(in) * -90.f;
    }
    SetSprite(m_bStraight ? 1 : 2);
    // The flips touch only this sprite, while the rotation goes on the whole panel and carries the
    // running sprites and mouths along. That is why ShowRunning has to mirror the running corner
    // by itself.
    if (m_Sprite) {
        m_Sprite->setFlippedX(flipX);
        m_Sprite->setFlippedY(flipY);
    }

    const bool start = m_Setting.type == AWBeltSetting::Start;
    if ((start || m_Setting.type == AWBeltSetting::End) && cell && m_Board) {
        // The outer side is where pieces appear at a start and vanish at an end.
        const int side = start ? in : out;
        const eng::Vec3 beyond = Beyond(side);
        if (m_Board->m_MaskManager)
            if (AWMask* mask = m_Board->m_MaskManager->GetMaskHandle(Mask_Type::Floor)) {
                // A floor tile goes into the mask one cell past the mouth, where Beyond puts the
                // far end of the slide.
                mask->Add(this, "grid_1.png", {beyond.x, beyond.y}, 1.0f, "panel/");
                // At the edge of the board there may be no neighbour to mark.
                if (AWCell* next = cell->get(Dir(side), true)) {
                    next->m_ConveyerBeltEnd = true;
                    mask->Add_Coords(next->X, next->Y);
                }
            }
        static const float kStartTurn[] = {0.f, 90.f, 180.f, -90.f};
        static const float kEndTurn[] = {180.f, -90.f, 0.f, 90.f};
        // Replaces the angle chosen above so that the mouth faces the outer side. The two mouths
        // sit on opposite sides of the panel, so the tables are half a turn apart: side 1 gives 90
        // for a start and -90 for an end.
        rotation = start ? kStartTurn[side] : kEndTurn[side];
        if (eng::Sprite* mouth = start ? m_WarpTop : m_WarpBottom) mouth->setVisible(true);
    }
    setRotation(rotation);
}

void AWConveyerBeltPanel::Destroy() {
    m_CarryItem = nullptr;
    m_LinkCell = nullptr;
    AWPanel::Destroy();
}

void AWConveyerBeltPanel::Update_GlobalZorder(bool on) {
    for (eng::Sprite* mouth : {m_WarpTop, m_WarpBottom})
        if (mouth) mouth->setGlobalZOrder(on ? 3 : 0);
}

// Gives the centre of the neighbouring position, even where the board has no cell. Rows count
// downwards while y grows upwards, so a step of one row lowers y by one cell height.
eng::Vec3 AWConveyerBeltPanel::Beyond(int side) const {
    const AWMatchDefine* geometry = AWMatchDefine::Instance();
    int dc = 0, dr = 0;
    AWBeltSideStep(side, dc, dr);
    const eng::Vec3 pos = m_Cell ? m_Cell->GetPos() : m_Pos;
    return {pos.x + static_cast<float>(dc) * geometry->m_fCellWidth,
            pos.y - static_cast<float>(dr) * geometry->m_fCellHeight, pos.z};
}

// Gives null at an end, at the edge of the board and where the neighbour has no belt, so callers
// must check.
AWConveyerBeltPanel* AWConveyerBeltPanel::Next() const {
    if (!m_Cell || m_Setting.type == AWBeltSetting::End) return nullptr;
    const AWCell* next = m_Cell->get(Dir(m_Setting.dirOut), true);
    return next ? dynamic_cast<AWConveyerBeltPanel*>(next->GetConveyerBeltPanel()) : nullptr;
}

AWConveyerBeltPanel* AWConveyerBeltPanel::Previous() const {
    if (!m_Cell || m_Setting.type == AWBeltSetting::Start) return nullptr;
    const AWCell* previous = m_Cell->get(Dir(m_Setting.dirIn), true);
    return previous ? dynamic_cast<AWConveyerBeltPanel*>(previous->GetConveyerBeltPanel()) : nullptr;
}

void AWConveyerBeltPanel::ShowRunning(bool visible) {
    if (m_RunSprite1) m_RunSprite1->setVisible(visible && m_bStraight);
    if (!m_RunSprite2) return;
    m_RunSprite2->setVisible(visible && !m_bStraight);
    if (m_bStraight) return;
    const int in = m_Setting.dirIn, out = m_Setting.dirOut;
    // The same corner test as in Init, so the running frame follows the still one.
    const bool turned = in == (out + 1) % 4;
    m_RunSprite2->setFlippedX(!turned);
    // Init flips the still frame vertically for a mirrored corner entered from the left; a
    // horizontal flip plus half a turn gives the same picture.
    m_RunSprite2->setRotation(!turned && in == AWBeltSetting::Left ? 180.f : 0.f);
}

void AWConveyerBeltPanel::SetArrow(bool visible) { ShowRunning(visible); }

void AWConveyerBeltPanel::ConveyerBeltInItSetting() {
    m_CarryItem = nullptr;
    // Every piece rides on, a caged one too (its cage stays and takes the next piece in): as no
    // piece stays behind, none is ever pushed onto a cell that still holds one.
    if (m_Cell && m_Cell->m_Item) {
        m_CarryItem = m_Cell->m_Item;
        // The life number is taken together with the pointer, since the pool may hand the same
        // object out again before the turn ends.
        m_CarryLife = m_CarryItem->m_Life;
        // The cell must be empty before any move begins. If one cell moved while another had yet
        // to lift, the late one would pick up the piece that had just arrived and carry it twice.
        m_Cell->m_Item = nullptr;
    }
    ShowRunning(true);
}

void AWConveyerBeltPanel::ConveyerBeltStop() {
    ShowRunning(false);
    // Slides still under way are not disturbed, because their callbacks hold their own copies of
    // the piece and its life.
    m_CarryItem = nullptr;
}

void AWConveyerBeltPanel::ConveyerBeltMove(Done done) {
    switch (m_Setting.type) {
        case AWBeltSetting::Start:
            ConveyerBeltMove_Start(std::move(done));
            break;
        case AWBeltSetting::Mid:
            ConveyerBeltMove_Mid(std::move(done));
            break;
        default:
            ConveyerBeltMove_End(std::move(done));
            break;
    }
}

// Needs a cell and a piece, which the callers check. The piece belongs to the new cell from the
// start of the slide, not from its end, so the board already sees the cell as taken. With low set,
// the piece travels at the low z-order and gets its own back on arrival.
void AWConveyerBeltPanel::SlideIn(AWBlock* piece, bool low, Done done) {
    AWCell* cell = m_Cell;
    cell->m_Item = piece;
    piece->m_Cell = cell;
    piece->StopDrop();
    if (low) piece->Change_LocalZOrder(kSlideZOrder);
    const unsigned life = piece->m_Life;
    const eng::Vec3 target = cell->GetPos();
    piece->runAction(eng::Sequence::create(
        eng::EaseQuadInOut::create(eng::MoveTo::create(m_MoveTime, {target.x, target.y})),
        eng::CallFunc::create([piece, life, cell, low, done = std::move(done)] {
            // Both tests are needed: the life catches a reused object, and the cell's item catches
            // a piece that has since moved on or been replaced. If either fails the piece is left
            // alone, but done is still called so that the turn can finish.
            if (Same(piece, life) && cell->m_Item == piece) {
                piece->StopDrop();
                if (low) piece->Restore_LocalZOrder();
                piece->SetPos(cell->GetPos());
                cell->m_MatchCheck = true;
            }
            if (done) done();
        })));
}

void AWConveyerBeltPanel::ConveyerBeltMove_Mid(Done done) {
    const AWConveyerBeltPanel* previous = Previous();
    AWBlock* piece = previous ? previous->m_CarryItem : nullptr;
    // An empty or outdated slot leaves nothing to slide, so the cell reports itself finished at
    // once.
    if (!m_Cell || !piece || !Same(piece, previous->m_CarryLife)) {
        if (done) done();
        return;
    }
    SlideIn(piece, false, std::move(done));
}

void AWConveyerBeltPanel::ConveyerBeltMove_End(Done done) {
    const AWConveyerBeltPanel* previous = Previous();
    AWBlock* incoming = previous ? previous->m_CarryItem : nullptr;
    // Two pieces may move here, one in and one out. The incoming slide gets no callback, so done
    // is not called twice.
    if (m_Cell && incoming && Same(incoming, previous->m_CarryLife)) SlideIn(incoming, true, nullptr);
    AWBlock* leaving = m_CarryItem;
    if (!leaving || !Same(leaving, m_CarryLife)) {
        if (done) done();
        return;
    }
    leaving->StopDrop();
    leaving->Change_LocalZOrder(kSlideZOrder);
    const unsigned life = m_CarryLife;
    const eng::Vec3 out = Beyond(m_Setting.dirOut);
    leaving->runAction(
        eng::Sequence::create(eng::EaseQuadInOut::create(eng::MoveTo::create(m_MoveTime, {out.x, out.y})),
                              eng::CallFunc::create([leaving, life, done = std::move(done)] {
                                  // Destroying without this test could remove a piece that has
                                  // been placed elsewhere in the meantime. The z-order is restored
                                  // first because the object can be used again.
                                  if (Same(leaving, life)) {
                                      leaving->StopDrop();
                                      leaving->Restore_LocalZOrder();
                                      leaving->Destroy();
                                  }
                                  if (done) done();
                              })));
}

void AWConveyerBeltPanel::ConveyerBeltMove_Start(Done done) {
    const AWConveyerBeltPanel* end =
        m_LinkCell ? dynamic_cast<AWConveyerBeltPanel*>(m_LinkCell->GetConveyerBeltPanel()) : nullptr;
    // The end keeps its slot filled until ConveyerBeltStop, so it does not matter whether the
    // start or the end moves first.
    const AWBlock* source = end ? end->m_CarryItem : nullptr;
    if (!m_Cell || !source || !Same(source, end->m_CarryLife)) {
        if (done) done();
        return;
    }
    // The copy keeps what the piece carried (a time bomb its count).
    AWBlock* piece = m_Cell->GenItem(false, source->m_BlockType, source->m_ColorType, source->m_Value, false,
                                     false, true, false, 0);
    if (!piece) {
        if (done) done();
        return;
    }
    // The new piece is put one cell outside the mouth, so the slide brings it in from there.
    piece->SetPos(Beyond(m_Setting.dirIn));
    SlideIn(piece, true, std::move(done));
}
