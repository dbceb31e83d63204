/*
 * Gives a board square its neighbours, its stack of floor panels and the arrow of its drop path.
 * init sizes a new node once; Init then binds it to a board, a column and row and a stage, the
 * panel calls fill it, and Clear hands its pooled nodes back before the next use. Neighbour
 * lookups go through a table that get refills when the board or gravity differs. Code that changes
 * m_Panels or the gravity has to end in the board's PanelsChanged, because facts kept for the
 * refill depend on both.
 */
#include "board/AWCell.h"

#include <algorithm>
#include <bitset>

#include "app/AWGameDefine.h"
#include "board/AWBoard.h"
#include "board/AWMatchDefine.h"
#include "board/AWStoneUnderLayer.h"
#include "eng/actions/CompositeActions.h"
#include "eng/actions/InstantActions.h"
#include "eng/actions/IntervalActions.h"
#include "eng/render/Sprite.h"
#include "pieces/AWBlock.h"
#include "pieces/AWPanel.h"
#include "pieces/AWPanelManager.h"
#include "services/AWObjectPool.h"
#include "services/RandomSeed.h"
#include "tables/AWTableStage.h"

namespace {

constexpr const char* kArrowFrame = "drop_direction.png";
// An arrow stays lit this long before the cells after it light theirs, so a path of four cells
// takes 0.4 seconds.
constexpr float kPathStepSeconds = 0.1f;

// Screen offsets of the eight directions, as (column, row).
bool ScreenOffset(SQR_DIR dir, int& dc, int& dr) {
    // Rows grow down the screen, so Top is row -1. A value outside the eight directions answers
    // false and leaves dc and dr as they were.
    switch (dir) {
        case SQR_DIR::Top:
            dc = 0, dr = -1;
            return true;
        case SQR_DIR::Bottom:
            dc = 0, dr = 1;
            return true;
        case SQR_DIR::Left:
            dc = -1, dr = 0;
            return true;
        case SQR_DIR::Right:
            dc = 1, dr = 0;
            return true;
        case SQR_DIR::TopRight:
            dc = 1, dr = -1;
            return true;
        case SQR_DIR::TopLeft:
            dc = -1, dr = -1;
            return true;
        case SQR_DIR::BottomLeft:
            dc = -1, dr = 1;
            return true;
        case SQR_DIR::BottomRight:
            dc = 1, dr = 1;
            return true;
        default:
            return false;
    }
}

// Turns the arrow to the way pieces fall under the gravity: 0 falls down, 1 up, 2 right and 3
// left. The angles fit a picture that points up, which is why gravity 1 needs no turn and shares
// the default.
float ArrowRotation(int dropDir) {
    switch (dropDir) {
        case 0:
            return -180.f;
        case 2:
            return 90.f;
        case 3:
            return -90.f;
        default:
            return 0.f;
    }
}

}  // namespace

// The cell size is copied from AWMatchDefine here, once per node, while Init reads it again for
// the position. The geometry must therefore be set before cells are made.
bool AWCell::init() {
    if (!eng::Node::init()) return false;
    const AWMatchDefine* geometry = AWMatchDefine::Instance();
    setContentSize({geometry->m_fCellWidth, geometry->m_fCellHeight});
    setAnchorPoint({0.5f, 0.5f});
    m_CreateAnimTime = AWGameDefine::Instance()->m_fCellParam;
    // Room for the four neighbours, so that a burst in play allocates nothing.
    m_AroundCells.reserve(4);
    return true;
}

// Neighbours -------------------------------------------------------------------------

bool AWCell::Offset(SQR_DIR dir, bool abs, int& dc, int& dr) const {
    // The step is worked out in locals, so a failed lookup leaves the caller's dc and dr
    // untouched.
    int c = 0, r = 0;
    if (!ScreenOffset(dir, c, r)) return false;
    if (abs) {
        dc = c, dr = r;
        return true;
    }
    // Turning by the gravity keeps Top up-stream and Bottom down-stream.
    switch (m_DropDir) {
        case 0:
            dc = c, dr = r;
            return true;
        case 1:
            dc = -c, dr = -r;
            return true;
        case 2:
            dc = r, dr = -c;
            return true;
        case 3:
            dc = -r, dr = c;
            return true;
        default:
            return false;
    }
}

// The uncached lookup behind get. At the border X + dc or Y + dr leaves the board, for instance
// column -1, and GetBoard answers that with null.
AWCell* AWCell::LookUp(SQR_DIR dir, bool abs) const {
    int dc = 0, dr = 0;
    if (!m_Board || !Offset(dir, abs, dc, dr)) return nullptr;
    return m_Board->GetBoard(X + dc, Y + dr);
}

AWCell* AWCell::get(SQR_DIR dir, bool abs) const {
    // The cast to an unsigned type lets one comparison refuse negative values as well as those
    // past the table.
    const auto d = static_cast<size_t>(dir);
    if (!m_Board || d >= kDirs) return nullptr;
    // The board's cells stay in place while this cell is on it: the neighbours are looked up again
    // only for another board (Init clears the table) or another gravity.
    if (m_NearBoard != m_Board || m_NearDropDir != m_DropDir) {
        for (size_t i = 0; i < kDirs; ++i) {
            m_Near[i] = LookUp(static_cast<SQR_DIR>(i), true);
            m_Near[kDirs + i] = LookUp(static_cast<SQR_DIR>(i), false);
        }
        m_NearBoard = m_Board;
        m_NearDropDir = m_DropDir;
    }
    // The table holds the screen neighbours in entries 0 to 8 and the gravity-turned ones from 9
    // on, so relative direction d is found at 9 + d.
    return m_Near[abs ? d : kDirs + d];
}

AWCell::Run AWCell::GetBoardDirRun(SQR_DIR dir, bool abs, int n) const {
    Run cells;
    if (!m_Board) return cells;
    // Relative steps follow each cell's own gravity and can come round again.
    std::bitset<kMaxWalk> seen;
    // The walk starts from the board's own entry for this square, because this method is const and
    // the run holds non-const cells. With abs false each step asks the cell just reached, so the
    // path bends where the gravity changes.
    for (AWCell* cell = m_Board->GetBoard(X, Y); cell; cell = cell->get(dir, abs)) {
        // Column plus nine times the row gives each square its own bit, from 0 to 80: column 4 of
        // row 3 is bit 31.
        const size_t index = static_cast<size_t>(cell->X + cell->Y * 9);
        if (seen.test(index)) break;
        seen.set(index);
        cells.push_back(cell);
        // Tested after the cell is added, so n counts the starting cell: n = 1 gives that cell
        // alone. Zero or a negative n sets no limit.
        if (n > 0 && static_cast<int>(cells.size()) >= n) break;
    }
    return cells;
}

namespace {
// The square of columns x0..x1 and rows y0..y1 (screen), row by row; with
// ringOnly its border only.
AWCell::Run Square(const AWBoard* board, int x0, int y0, int x1, int y1, bool ringOnly) {
    AWCell::Run cells;
    if (!board) return cells;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            // A square is inside the ring when it touches neither border column nor border row.
            // For columns 3..5 and rows 3..5 that leaves out just (4, 4). Squares off the board
            // are skipped below, so a run at the edge is shorter.
            if (ringOnly && x != x0 && x != x1 && y != y0 && y != y1) continue;
            if (AWCell* cell = board->GetBoard(x, y)) cells.push_back(cell);
        }
    }
    return cells;
}
}  // namespace

AWCell::Run AWCell::GetBoardAroundRun(int r, bool ringOnly) const {
    return Square(m_Board, X - r, Y - r, X + r, Y + r, ringOnly);
}

AWCell::Run AWCell::GetBoardAround2X2Run(int r, bool ringOnly) const {
    // The far sides reach one further than the near ones. From (4, 4), r = 0 gives columns and
    // rows 4..5, and r = 1 gives 3..6.
    return Square(m_Board, X - r, Y - r, X + r + 1, Y + r + 1, ringOnly);
}

void AWCell::SetCardinalDir(int dir) {
    // Any other value is ignored and the old gravity stays, since Offset can turn only by 0 to 3.
    if (dir < 0 || dir > 3) return;
    m_DropDir = dir;
    // The gravity decides which cell lies up-stream, so the refill's kept facts must be worked out
    // again. The neighbour table notices the change by itself through m_NearDropDir.
    if (m_Board) m_Board->PanelsChanged();
}

// Set-up and tear-down -------------------------------------------------------------------

void AWCell::ResetStageFields() {
    // Plain fields only: the piece, the panel stack, the default panel and the arrow own pooled
    // nodes, which Clear and the destroy calls give back.
    m_NextBlockType = BlockType::None;
    m_MatchBrust = false;
    m_ItemBrusting = false;
    m_PanelBrusting = false;
    m_PanelBrusting_Ctn = 0;
    m_DropAnim = false;
    m_MatchCheck = false;
    m_SaveZOrder = 0;
    m_DropTopCell = nullptr;
    m_DropFilled = false;
    m_DropChain = true;
    m_SideDropCell = nullptr;
    m_AroundCells.clear();
    m_ShowScore = false;
    m_Score = 0;
    m_ItemScoreWait = false;
    m_PanelScoreWait = false;
    m_DropPathNext.clear();
    m_DropPathChecked = false;
    m_WarpIn = m_WarpOut = false;
    m_WarpInCell = m_WarpOutCell = nullptr;
    m_CreatorEmpty = m_Creator_Food = m_Creator_Sprial = m_Creator_TimeBomb = false;
    m_Creator_Food_Sprial = m_Creator_Food_TimeBomb = m_Creator_Sprial_TimeBomb = false;
    m_Creator_Key = m_Creator_Key_Food = m_Creator_Key_TimeBomb = false;
    m_ConveyerBelt = false;
    m_ConveyerBeltEnd = false;
    m_Stone = false;
    m_StoneUnderLayer = nullptr;
    m_Cake = m_Jam = m_Ring = false;
    m_ScheduleKey.clear();
}

void AWCell::Init(AWBoard* board, int x, int y, AWTableStage* stage) {
    m_Board = board;
    m_BlockMgr = board ? board->m_BlockManager : nullptr;
    m_PanelMgr = board ? board->m_PanelManager : nullptr;
    m_Mission = board ? board->m_Mission : nullptr;
    // Runs before the stage's values are written, so that nothing set below is wiped again.
    ResetStageFields();
    X = x;
    Y = y;
    m_TableStage = stage;
    // The stage stores its squares row by row, nine to a row. Without a stage the gravity is 0,
    // straight down.
    m_DropDir = stage ? stage->dropDirections[x + y * 9] : 0;
    // A pooled cell may come from another board, whose count could match this one's.
    m_DropFacts = {};
    m_NearBoard = nullptr;
    const AWMatchDefine* geometry = AWMatchDefine::Instance();
    // Rows count downwards but the y axis points up, hence the minus: row 3 lies three cell
    // heights below row 0.
    m_Pos = {geometry->m_fCellWidth * static_cast<float>(x), -geometry->m_fCellHeight * static_cast<float>(y),
             0.f};
    m_SideDropDir = Random_Int(0, 2) == 0 ? SQR_DIR::TopLeft : SQR_DIR::TopRight;

    // The cell holds its own reference to the arrow, taken by retain below. It is released only
    // after the pool has the sprite back, so the sprite cannot die in between.
    if (m_DropPathSprite) {
        AWObjectPool::Instance()->RestoreSprite(m_DropPathSprite->getName(), m_DropPathSprite);
        m_DropPathSprite->release();
        m_DropPathSprite = nullptr;
    }
    if (eng::Sprite* arrow = AWObjectPool::Instance()->GetSpriteHandle(kArrowFrame, this, "play/")) {
        arrow->retain();
        m_DropPathSprite = arrow;
        arrow->setLocalZOrder(10);
        arrow->setPosition(m_Pos.x + geometry->m_fCellWidth * 0.5f, m_Pos.y + geometry->m_fCellHeight * 0.5f);
        arrow->setAnchorPoint({0.5f, 0.5f});
        arrow->setVisible(false);
        arrow->setRotation(ArrowRotation(m_DropDir));
    }
}

void AWCell::Clear() {
    // A pooled cell must not carry a burst's pending steps into its next board.
    stopAllActions();
    // Pieces and panels go back while m_Board is still set, because PanelDestroy tells the board
    // that the stack changed.
    ItemDestroy();
    PanelDestroy();
    m_DropPathNext.clear();
    if (m_DropPathSprite) {
        AWObjectPool::Instance()->RestoreSprite(m_DropPathSprite->getName(), m_DropPathSprite);
        m_DropPathSprite->release();
        m_DropPathSprite = nullptr;
    }
    if (!m_ScheduleKey.empty()) {
        if (isScheduled(m_ScheduleKey)) unschedule(m_ScheduleKey);
        m_ScheduleKey.clear();
    }
    removeAllChildrenWithCleanup(true);
}

void AWCell::ItemDestroy() {
    if (m_Item) m_Item->Destroy();
    // Dropping the pointer makes a second call harmless, and without a piece no fall can be
    // running.
    m_Item = nullptr;
    m_DropAnim = false;
}

void AWCell::ReturnPanel(AWPanel* panel) {
    AWObjectPool::Instance()->Restore(ObjPropType::Panel, static_cast<int>(panel->m_PanelType), panel);
}

void AWCell::PanelDestroy() {
    // A panel's Destroy hands it back to the pool: once each. A jewel tree stands in the stacks of
    // its four cells and goes with the cell it was made on.
    if (m_DefaultPanel) {
        m_DefaultPanel->Destroy();
        m_DefaultPanel = nullptr;
    }
    for (AWPanel* panel : m_Panels)
        if (panel->m_Cell == this) panel->Destroy();
    m_Panels.clear();
    if (m_Board) m_Board->PanelsChanged();
}

void AWCell::PanelDestroy(PanelType type) { PanelDestroy(GetPanel(type)); }

void AWCell::PanelDestroy(AWPanel* panel) {
    if (!panel) return;
    ReturnPanel(panel);
    // Comparing pointers does not touch the panel, so this is fine after the pool has it back. The
    // order of the remaining panels is kept, which matters because the last one counts as the top.
    m_Panels.erase(std::remove(m_Panels.begin(), m_Panels.end(), panel), m_Panels.end());
    if (m_Board) m_Board->PanelsChanged();
}

// Panels -----------------------------------------------------------------------------

AWPanel* AWCell::MakePanel(PanelType type, int localZ, int defence, int value, const std::string& extra) {
    // Null without a manager or a board, or when the manager makes no panel; callers must test the
    // result before they enter it anywhere. The panel joins no list here.
    if (!m_PanelMgr || !m_Board) return nullptr;
    AWPanel* panel = m_PanelMgr->CreatePanel(type, m_Board->m_GameField);
    if (!panel) return nullptr;
    panel->SetPos(m_Pos);
    panel->setLocalZOrder(localZ);
    panel->Init(this, type, defence, value, extra);
    return panel;
}

AWPanel* AWCell::DefaultPanel(PanelType type, int defence, int value, const std::string& extra) {
    // The z order is the negated type: type 3 gets -3 and type -2 gets 2, so lower type values get
    // the higher z.
    AWPanel* panel = MakePanel(type, -static_cast<int>(type), defence, value, extra);
    // Kept apart from m_Panels, so GetPanel and GetBrustPanel do not find it. If no panel could be
    // made, the former one stays.
    if (panel) m_DefaultPanel = panel;
    return panel;
}

void AWCell::SetCreatorFlag(PanelType type) {
    // GenPanel sends every type here that it does not handle itself, so types that are no creators
    // must pass without effect. A flag is only ever raised here; ResetStageFields lowers it.
    switch (type) {
        case PanelType::Creator_Food:
            m_Creator_Food = true;
            break;
        case PanelType::Creator_Sprial:
            m_Creator_Sprial = true;
            break;
        case PanelType::Creator_TimeBomb:
            m_Creator_TimeBomb = true;
            break;
        case PanelType::Creator_Food_Sprial:
            m_Creator_Food_Sprial = true;
            break;
        case PanelType::Creator_Food_TimeBomb:
            m_Creator_Food_TimeBomb = true;
            break;
        case PanelType::Creator_Sprial_TimeBomb:
            m_Creator_Sprial_TimeBomb = true;
            break;
        case PanelType::Creator_Key:
            m_Creator_Key = true;
            break;
        case PanelType::Creator_Key_Food:
            m_Creator_Key_Food = true;
            break;
        case PanelType::Creator_Key_TimeBomb:
            m_Creator_Key_TimeBomb = true;
            break;
        default:
            break;
    }
}

AWPanel* AWCell::GenPanel(PanelType type, int defence, int value, const std::string& extra) {
    AWPanel* panel = MakePanel(type, -static_cast<int>(type), defence, value, extra);
    if (!panel) return nullptr;
    // The newest panel becomes the top of the stack, which GetBrustPanel hits first, so the layers
    // must be generated from the bottom up.
    m_Panels.push_back(panel);
    m_Board->PanelsChanged();
    switch (type) {
        case PanelType::Cake_A:
        case PanelType::Cake_B:
        case PanelType::Cake_C:
        case PanelType::Cake_D:
            m_Cake = true;
            break;
        case PanelType::MagicColor:
            m_Board->m_MagicColorCells.push_back(this);
            break;
        case PanelType::Ring:
            m_Ring = true;
            m_Board->m_RingPanels.push_back(panel);
            break;
        case PanelType::JewelTree_B:
        case PanelType::JewelTree_C:
        case PanelType::JewelTree_D: {
            // One jewel-tree panel stands in the stacks of all four cells of its square.
            PanelDestroy(type);
            // The way from this quarter to the owning one, in screen directions because the square
            // does not turn with the gravity. With A at (3, 4), B is at (4, 4), C at (3, 5) and D
            // at (4, 5).
            const SQR_DIR toA = type == PanelType::JewelTree_B   ? SQR_DIR::Left
                                : type == PanelType::JewelTree_C ? SQR_DIR::Top
                                                                 : SQR_DIR::TopLeft;
            const AWCell* owner = get(toA, true);
            // The A quarter must have been generated before the other three. Otherwise no tree is
            // found, nothing joins this stack and the call answers null.
            AWPanel* tree = owner ? owner->GetPanel(PanelType::JewelTree_A) : nullptr;
            if (tree) m_Panels.push_back(tree);
            m_Board->PanelsChanged();
            return tree;
        }
        case PanelType::Jam:
            m_Jam = true;
            break;
        case PanelType::Creator_Empty:
            m_CreatorEmpty = true;
            break;
        case PanelType::Bottle_Cage:
            m_Board->m_BottleCages.push_back(panel);
            break;
        default:
            SetCreatorFlag(type);
            break;
    }
    return panel;
}

AWCell* AWCell::FindStagePanel(PanelType type, int value) const {
    // Searches the stage's data and not the live panels, so a warp finds its partner even before
    // the partner's own panel is made. Index 31 stands for column 4 of row 3.
    if (!m_TableStage || !m_Board) return nullptr;
    for (int index = 0; index < AWTableStage::kCells; ++index) {
        for (const PanelData* data : m_TableStage->panels[index]) {
            if (data->type == static_cast<int>(type) && data->value == value)
                return m_Board->GetBoard(index % 9, index / 9);
        }
    }
    return nullptr;
}

void AWCell::GenSpecialPanel(PanelType type, int defence, int value, const std::string& extra) {
    int z = 0;
    // Also the filter: a type without a z order here leaves before anything is changed, which is
    // why the default branch of the second switch can only be Warp_In.
    switch (type) {
        case PanelType::ConveyerBelt:
            z = -78;
            break;
        case PanelType::JellyBearStart:
            z = 121;
            break;
        case PanelType::FoodArrive:
            z = 120;
            break;
        case PanelType::Warp_Out:
            z = 31;
            break;
        case PanelType::Warp_In:
            z = 30;
            break;
        default:
            return;
    }
    // Warps join chains of fall.
    m_Board->PanelsChanged();
    // A warp end without its pair would swallow pieces or never fill: the stage's log names it and the
    // cell stays plain.
    AWCell* partner = nullptr;
    if (type == PanelType::Warp_In || type == PanelType::Warp_Out) {
        partner =
            FindStagePanel(type == PanelType::Warp_In ? PanelType::Warp_Out : PanelType::Warp_In, value);
        if (!partner) return;
    }
    AWPanel* panel = MakePanel(type, z, defence, value, extra);
    if (!panel) return;
    // These panels go into the board's lists and not into m_Panels, so stack searches such as
    // GetPanel pass them by.
    switch (type) {
        case PanelType::ConveyerBelt:
            m_Board->m_ConveyerBelts.push_back(panel);
            m_ConveyerBelt = true;
            break;
        case PanelType::JellyBearStart:
            m_Board->m_BearStartPanels.push_back(panel);
            break;
        case PanelType::FoodArrive:
            m_Board->m_FoodArrivePanels.push_back(panel);
            break;
        case PanelType::Warp_Out:
            m_Board->m_WarpPanels.push_back(panel);
            m_WarpOut = true;
            // Each end keeps the opposite cell: an exit knows the entrance it is fed from, an
            // entrance the exit it leads to. Only entrances are counted, so a pair counts once.
            m_WarpInCell = partner;
            break;
        default:
            m_Board->m_WarpPanels.push_back(panel);
            m_WarpIn = true;
            m_WarpOutCell = partner;
            ++m_Board->m_WarpInCnt;
            break;
    }
}

AWPanel* AWCell::GetPanel(PanelType type) const {
    // Searches from the bottom of the stack, so of two panels of one type the lower is found.
    for (AWPanel* panel : m_Panels)
        if (panel->m_PanelType == type) return panel;
    return nullptr;
}

AWPanel* AWCell::GetConveyerBeltPanel() const {
    if (!m_Board) return nullptr;
    // A belt is not in the cell's own stack, so the board's list is searched for the one placed
    // here.
    for (AWPanel* belt : m_Board->m_ConveyerBelts)
        if (belt->m_Cell == this) return belt;
    return nullptr;
}

void AWCell::SetStoneUnderLayer(AWStoneUnderLayer* stone) {
    m_Stone = true;
    m_StoneUnderLayer = stone;
}

void AWCell::CheckStone() {
    if (!m_Stone) return;
    if (m_StoneUnderLayer) m_StoneUnderLayer->Fire(this);
    // Lowering the flag makes the stone hear of this cell once, however often the call is
    // repeated.
    m_Stone = false;
}

void AWCell::Update_GlobalZorder(bool raise) {
    if (m_Item) m_Item->Update_GlobalZorder(raise);
}

void AWCell::AddMgrVarClear() {
    if (!m_Board) return;
    // Empties these lists for the whole board, not just this cell's entries. The panels themselves
    // are not destroyed.
    m_Board->m_MagicColorCells.clear();
    m_Board->m_BottleCages.clear();
    m_Board->m_RingPanels.clear();
}

AWPanel* AWCell::GetBrustPanel(const AWCell* source) const {
    AWPanel* panel = nullptr;
    if (!source) {
        panel = m_Panels.empty() ? nullptr : m_Panels.back();
    } else {
        for (auto it = m_Panels.rbegin(); it != m_Panels.rend() && !panel; ++it)
            if ((*it)->m_bArountBrust) panel = *it;
    }
    // Only the chosen panel is judged: if it cannot break or its defence is below 1, the answer is
    // null and no panel beneath it is tried.
    if (!panel || !panel->m_bBrust || panel->m_Defence < 1) return nullptr;
    // A piece that breaks from neighbouring bursts shields the floor layers above 0; cages are hit
    // regardless.
    if (static_cast<int>(panel->m_PanelType) > 0 && m_Item && m_Item->m_bArountBrust) return nullptr;
    return panel;
}

// Drop-path arrows -----------------------------------------------------------------------

void AWCell::Play_PathAnimation() {
    if (!m_DropPathSprite) return;
    m_DropPathSprite->setVisible(true);
    // The arrow hides itself and then starts the next cells, so the light runs down the path one
    // cell per step and splits where a cell has several followers. A cell without an arrow ends
    // its branch.
    m_DropPathSprite->runAction(
        eng::Sequence::create(eng::DelayTime::create(kPathStepSeconds), eng::CallFunc::create([this] {
                                  m_DropPathSprite->setVisible(false);
                                  for (AWCell* next : m_DropPathNext)
                                      next->Play_PathAnimation();
                              })));
}

void AWCell::CheckPlay_PathAnimation() {
    if (m_DropPathChecked) return;
    // Marked before the followers are visited, so paths that join or form a ring are walked once
    // and the recursion ends.
    m_DropPathChecked = true;
    for (AWCell* next : m_DropPathNext)
        next->CheckPlay_PathAnimation();
}

void AWCell::SetShow_DropPath(bool show) {
    if (m_DropPathSprite) m_DropPathSprite->setVisible(show);
}
