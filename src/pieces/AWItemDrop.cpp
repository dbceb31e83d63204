/*
 * Moves one piece in a straight line to its target, speeding up from step to step. Co_ItemDrop
 * stores the request, takes a first step at once and schedules the rest; Step moves the piece
 * until Reached holds, and Land snaps it to the target, decides which momentum the next fall
 * inherits, ends the job and runs the callback. m_schedule_ItemDrop doubles as the state: the long
 * key while a fall is live, a single character after it ends.
 */
#include "pieces/AWItemDrop.h"

#include <algorithm>

#include "app/AWGameDefine.h"
#include "board/AWBoardDefine.h"
#include "board/AWBoardUtil.h"
#include "board/AWCell.h"
#include "pieces/AWBlock.h"

AWItemDrop* AWItemDrop::create(int) { return eng::initAndAutorelease(new (std::nothrow) AWItemDrop()); }

bool AWItemDrop::init() {
    if (!eng::Node::init()) return false;
    m_NewSpeed = m_Speed = m_Accel = 0.f;
    m_ChainCount = 0;
    m_bNewDrop = false;
    m_bAccelGrow = true;
    // One key per faller, made with it (in the stage's stock) and reused by every fall.
    m_FallKey = AWScheduleKey("sch_itemDrop");
    // Room is reserved now so that copying the key at the start of a fall needs no allocation.
    m_schedule_ItemDrop.reserve(m_FallKey.size());
    return true;
}

void AWItemDrop::Init() {
    const float* params = AWGameDefine::Instance()->m_fDropParam;
    std::copy(params, params + kParamCount, m_DropParam);
    // The unit must be set before the calls to Speed below, which multiply by it: a unit of 10 and
    // a table value of 3 give 30.
    m_Unit = m_DropParam[kUnit];
    m_Accel = 0.f;
    m_NewSpeed = Speed(kNewStart);
    m_Speed = Speed(kFallStart);
    m_bNewDrop = false;
    m_bAccelGrow = true;
    m_bGoalTest = false;
    m_bDropTest = false;
}

void AWItemDrop::Init_Side() {
    // The speeds are kept; only the build-up of acceleration ends.
    m_Accel = 0.f;
    m_bNewDrop = false;
    m_bAccelGrow = false;
}

void AWItemDrop::Copy(const AWItemDrop* from) {
    if (!from) return;
    // The unit and the table values are not copied, so this object needs its own Init before it
    // falls.
    m_NewSpeed = from->m_NewSpeed;
    m_Speed = from->m_Speed;
    m_Accel = from->m_Accel;
    m_ChainCount = from->m_ChainCount;
    m_bNewDrop = from->m_bNewDrop;
    m_bAccelGrow = from->m_bAccelGrow;
}

void AWItemDrop::Co_ItemDrop(AWBlock* piece, const eng::Vec3& target, bool newPiece, bool side, AWCell* cell,
                             int mode, AWBlock::Callback callback, AWBlock*) {
    m_Piece = piece;
    m_Target = target;
    m_bSide = side;
    m_TargetCell = cell;
    m_Mode = mode;
    m_Callback = std::move(callback);

    m_bDropTest = true;
    // The flag is only raised here; a false newPiece leaves a new-piece fall going from the cell
    // before.
    if (newPiece) m_bNewDrop = true;
    // The chain count is added as it is, not scaled by the unit: a chain of 3 adds 3 to the speed.
    if (side) m_Speed = Speed(kSideStart) + static_cast<float>(m_ChainCount);
    const eng::Vec3 from = piece->GetPos();
    const eng::Vec3 way = eng::Vec3{target.x, target.y, target.z} - from;
    const float length = way.length();
    // A piece already on its target has no direction to normalise.
    if (!(length > 0.f)) {
        Land();
        return;
    }
    m_Dir = way * (1.f / length);
    m_schedule_ItemDrop = m_FallKey;
    Co_ItemDrop_First();
}

void AWItemDrop::Co_ItemDrop_First() {
    // When the first step lands, the callback has already run and may have started another fall on
    // this object, so nothing more may be scheduled here.
    if (Step(kFirstStep)) return;
    schedule([this](float dt) { Step(dt); }, m_FallKey);
}

bool AWItemDrop::Step(float dt) {
    float speed = 0.f;
    if (m_bNewDrop) {
        // Speed grows per step, not per second; dt scales just the distance. From a speed of 10
        // with a jerk of 2, three steps give 12, 16 and 22.
        m_Accel += Speed(kNewJerk);
        m_NewSpeed = std::min(m_NewSpeed + m_Accel, Speed(kMaxSpeed));
        speed = m_NewSpeed;
    } else {
        const float a = Speed(kFallAccel);
        if (m_bAccelGrow) {
            m_Accel += a;
            m_Speed += m_Accel;
        } else {
            // Without growth each step adds the same amount: from 10 with an acceleration of 2,
            // the speeds are 12, 14 and 16.
            m_Speed += a;
        }
        m_Speed = std::min(m_Speed, Speed(kMaxSpeed));
        speed = m_Speed;
    }
    m_Piece->SetPos(m_Piece->GetPos() + m_Dir * (dt * speed));
    m_bGoalTest = false;
    // A step may carry the piece past its target; Reached accepts that and Land puts it back
    // exactly.
    if (!Reached(m_Piece->GetPos())) return false;
    Land();
    return true;
}

bool AWItemDrop::Reached(const eng::Vec3& pos) const {
    // Only the gravity axis counts, for side moves too.
    switch (m_TargetCell ? m_TargetCell->m_DropDir : 0) {
        case 1:
            return m_Target.y <= pos.y;
        case 2:
            return pos.x >= m_Target.x;
        case 3:
            return pos.x <= m_Target.x;
        default:
            return m_Target.y >= pos.y;
    }
}

void AWItemDrop::Land() {
    m_bGoalTest = true;
    m_Piece->SetPos(m_Target);
    if (!m_TargetCell) {
        Init();
    } else if (m_TargetCell->CheckLastDrop()) {
        AWPlayBoardEffect("drop");
        Init();
    } else if (m_bSide) {
        m_Accel = 0.f;
        m_bNewDrop = false;
        m_bAccelGrow = false;
    } else {
        m_bAccelGrow = false;
        // A new piece held up by an occupied cell starts its next move as an ordinary fall.
        const AWCell* next = m_TargetCell->get(SQR_DIR::Bottom, false);
        if (m_bNewDrop && next && next->m_Item) Init();
    }
    // The job goes first: the callback may start the next move of this piece.
    if (IsFallJobLive()) unschedule(m_schedule_ItemDrop);
    // Any text under four characters makes IsFallJobLive false.
    m_schedule_ItemDrop = "1";
    AWBlock* piece = m_Piece;
    // The callback is moved out first because it may call Co_ItemDrop, which writes m_Callback
    // again.
    AWBlock::Callback callback = std::move(m_Callback);
    m_Callback = nullptr;
    if (m_Mode == kModeWarpIn)
        piece->Destroy();
    else if (callback)
        callback();
}

void AWItemDrop::StopDrop() {
    // A stopped fall leaves the piece where it is and does not run its callback.
    if (!IsFallJobLive()) return;
    unschedule(m_schedule_ItemDrop);
    m_schedule_ItemDrop = "2";
}
