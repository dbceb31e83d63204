#pragma once
#include <string>

#include "eng/base/Math.h"
#include "eng/core/Node.h"
#include "pieces/AWBlock.h"

class AWCell;

// The accelerated one-cell slide of a piece, integrated frame by frame from
// the setting table's drop tuning (rows 4 to 10, in units of row 4).
class AWItemDrop : public eng::Node {
public:
    // Indices into m_DropParam.
    enum Param { kUnit = 0, kNewStart, kFallStart, kSideStart, kNewJerk, kFallAccel, kMaxSpeed, kParamCount };
    // Time step of the step taken at once when a fall starts.
    static constexpr float kFirstStep = 0.016f;
    // Mode of a piece that sinks into a warp entrance and is destroyed on arrival.
    static constexpr int kModeWarpIn = 4;

    static AWItemDrop* create(int variant);
    bool init() override;

    // The start state: speeds from the setting table, nothing under way.
    void Init();
    void Init_Side();
    // The momentum of another piece's fall (a piece leaving a warp exit).
    void Copy(const AWItemDrop* from);

    // Starts the slide of `piece` to target; lands at once when it is there already.
    void Co_ItemDrop(AWBlock* piece, const eng::Vec3& target, bool newPiece, bool side, AWCell* cell,
                     int mode, AWBlock::Callback callback, AWBlock* other);
    void Co_ItemDrop_First();
    void StopDrop();
    void Destory() { StopDrop(); }

    bool IsFallJobLive() const { return m_schedule_ItemDrop.size() >= 4; }

    const char* typeName() const override { return "AWItemDrop"; }

    float m_Unit = 0.f;
    float m_NewSpeed = 0.f;
    float m_Speed = 0.f;
    float m_Accel = 0.f;
    int m_ChainCount = 0;
    bool m_bNewDrop = false;
    bool m_bAccelGrow = true;
    float m_DropParam[kParamCount] = {};
    std::string m_schedule_ItemDrop;
    std::string m_FallKey;
    eng::Vec3 m_Dir;
    bool m_bGoalTest = false;
    bool m_bDropTest = false;

private:
    // One step; true when it landed.
    bool Step(float dt);
    void Land();
    bool Reached(const eng::Vec3& pos) const;
    float Speed(int param) const { return m_Unit * m_DropParam[param]; }

    // The request under way.
    AWBlock* m_Piece = nullptr;
    eng::Vec3 m_Target;
    bool m_bSide = false;
    AWCell* m_TargetCell = nullptr;
    int m_Mode = 0;
    AWBlock::Callback m_Callback;
};
