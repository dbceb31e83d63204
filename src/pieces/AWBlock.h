#pragma once
#include <functional>
#include <string>

#include "base/List.h"
#include "eng/actions/SmallFunction.h"
#include "eng/base/Math.h"
#include "eng/core/Node.h"
#include "tables/AWCommon.h"

namespace eng {
class Action;
class ParticleSystem;
class Sprite;
}  // namespace eng

class AWAbilityManager;
class AWBlockManager;
class AWBoard;
class AWCell;
class AWItemDrop;
class AWMission;
class AWParticleNormal;

// Base of every piece that stands on a cell. Pooled: built once, handed out
// for a board, placed on a cell with Init, and given back by Destroy.
class AWBlock : public eng::Node {
public:
    // Room for the cell's burst and fall closures without a heap allocation. A closure that
    // keeps a `const Callback&` captures it as `done = done`: a const copy cannot move, and a
    // closure that cannot move goes to the heap.
    using Callback = eng::SmallFunction<void(), 48>;

    AWBlock() = default;
    using eng::Node::init;

    // The operations the cell calls in the life of a piece, in slot order.
    virtual bool init(int variant);
    virtual void SetStopAction();
    virtual void Update_GlobalZorder(bool) {}
    virtual int GetDestoryScore(bool) { return m_DestoryScore; }
    virtual void Awake() {}
    virtual void Init(bool initFirst, AWCell* cell, BlockType type, ColorType color, int value,
                      bool initLast);
    virtual void Brust(const Callback& done);
    // Only collectables are taken; anything else is done at once so the cell never waits.
    virtual void Take(const Callback& done) {
        if (done) done();
    }
    virtual bool CheckCombine(BlockType) { return false; }
    virtual void CombineBrust(BlockType other, const Callback& done);
    virtual void MissionApply() {}
    virtual void Destroy();
    virtual void OnDisable();
    virtual void SwitchingApply() {}

    void SetHandle(AWBoard* board);

    // Colours ------------------------------------------------------------------
    bool SetColor(ColorType color);
    bool SetColorRandom();
    ColorType GetColorRandom(bool unused = false) const;
    // Another colour in play by the stage's weights; the current one when none is left.
    ColorType GetColorRandomOther(bool unused = false) const;
    bool SetColorRandomOther();
    // Entry i of the colour frames as the piece's sprite; false past the list.
    bool SetSprite(int i);

    // Place and look --------------------------------------------------------------
    void SetPos(const eng::Vec3& pos);
    eng::Vec3 GetPos() const;
    void SetVisible(bool visible);
    void SetBrustSound(bool on) { m_bBrustSound = on; }
    void Change_LocalZOrder(int z);
    void Restore_LocalZOrder();
    // True when other stands on a screen neighbour of this piece's cell.
    bool CheackNeighbor(const AWBlock* other) const;
    // Releases a highlight (m_HintEffect or m_SignEffect) still lying on this piece and forgets it.
    void ReleaseHighlight(AWParticleNormal*& highlight);

    // The fall -----------------------------------------------------------------
    // A one-cell move to target, started from the next frame once the scale-in is over.
    // A newer request replaces one still under way.
    void Co_DropAnim(const eng::Vec3& target, bool newPiece, bool side, AWCell* cell, int mode, Callback done,
                     AWBlock* other = nullptr);
    void StopDrop();
    bool StartDropAnimCheck();
    void Co_DropAnimCheck();
    void StopDropAnimCheck() { AWBlock::OnDisable(); }

    const char* typeName() const override { return "AWBlock"; }

    List<std::string> m_SpriteList;
    std::string m_SpriteName;
    int m_CreateScore = 0;
    int m_DestoryScore = 0;
    bool m_bMatch = true;
    bool m_bSwitch = true;
    bool m_bDrop = true;
    bool m_bBrust = true;
    bool m_bArountBrust = false;
    bool m_bHaveNextItem = false;
    bool m_bInitFirst = false;
    AWBoard* m_Board = nullptr;
    AWMission* m_Mission = nullptr;
    AWBlockManager* m_BlockManager = nullptr;
    AWAbilityManager* m_AbilityManager = nullptr;
    eng::Sprite* m_Sprite = nullptr;
    AWCell* m_Cell = nullptr;
    BlockType m_BlockType = BlockType::Normal;
    ColorType m_ColorType = ColorType::None;
    int m_Value = 0;
    BlockType m_CombineType = BlockType::None;
    AWItemDrop* m_ItemDrop = nullptr;
    bool m_bBrustEffect = true;
    bool m_bBrustScore = true;
    bool m_bNeighborHit = true;
    bool m_bBrustSound = true;
    bool m_CreateAnim = false;
    int m_WarpCount = 0;
    float m_BrustTime = 0.25f;
    eng::Vec3 m_Pos;
    int m_SaveZOrder = 0;
    bool m_bDropCheck = false;
    int m_DropCheckFrame = 2;
    AWParticleNormal* m_HintEffect = nullptr;
    AWParticleNormal* m_SignEffect = nullptr;
    eng::Action* m_StopAction = nullptr;
    std::string m_schedule_Co_DropAnim;
    std::string m_schedule_Co_DropAnimCheck;
    bool m_bschedule_Co_DropAnim = false;
    bool m_destory_call = false;
    // Counts the placements of this pooled piece, so a callback can tell a reuse from the piece it knew.
    unsigned m_Life = 0;

protected:
    // Hands the sprite back to the sprite pool.
    void ReleaseSprite();
    void TakeSprite(const std::string& frame);
    // The six colour frames (the prefix and red to white), the default frame and both
    // scores from the score table: what every kind's init sets up.
    void SetLooks(const char* prefix, const char* frame, int createId, int destoryId);
    // The capability flags at once; a flag the caller leaves out is off.
    struct stFlags {
        bool match = false;
        bool swap = false;
        bool drop = false;
        bool brust = false;
        bool arountBrust = false;  // bursts when a neighbour bursts
        bool nextItem = false;     // turns into another piece
    };
    void SetFlags(const stFlags& flags);
    // A particle system the piece carries at offset from its centre, over its own sprite, stopped
    // until the piece starts it; null when the definition or its frame is missing.
    eng::ParticleSystem* CarryParticle(const char* plist, const char* texture, const eng::Vec2& offset);
    // Carried effects draw over the neighbouring cells, and under the tutorial popup while it is open.
    static float CarriedZ(bool raised) { return raised ? 2.f : 0.f; }
    // The kinds the block manager counts on the board (AWBlockManager::OnBoard) add one per
    // placement and take it back once, however often the piece is disabled.
    void CountOnBoard(int kind);
    void UncountOnBoard();

private:
    void DropAnimStart();
    void DropAnimCheckFrame();
    void CancelDropJobs();
    bool IsDropJobLive() const { return m_schedule_Co_DropAnim.size() >= 4; }
    bool IsCheckJobLive() const { return m_schedule_Co_DropAnimCheck.size() >= 3; }

    // The move requested by Co_DropAnim, started by its job.
    struct stDropRequest {
        eng::Vec3 target;
        bool newPiece = false;
        bool side = false;
        AWCell* cell = nullptr;
        int mode = 0;
        Callback done;
        AWBlock* other = nullptr;
    };
    stDropRequest m_DropRequest;
    int m_CountedKind = -1;
    AWBlockManager* m_CountedBy = nullptr;
    std::string m_DropAnimKey;
    std::string m_DropAnimCheckKey;
};
