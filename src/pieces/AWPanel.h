#pragma once
#include <functional>
#include <string>

#include "base/List.h"
#include "eng/base/Math.h"
#include "eng/core/Node.h"
#include "services/AWEffectKind.h"
#include "tables/AWCommon.h"

namespace eng {
class Sprite;
}

class AWBoard;
class AWBlockManager;
class AWCell;
class AWMission;
class AWPanelManager;

// Base of every floor panel of a cell: one pooled sprite, nine flags that
// tell the cell what its piece may do, and the hooks the cell calls.
class AWPanel : public eng::Node {
public:
    // Called once per hit with whether the hit changed the panel.
    using BrustCallback = std::function<void(bool hit, AWPanel* panel)>;

    AWPanel() = default;
    using eng::Node::init;

    virtual bool init(int variant);
    virtual void Update_GlobalZorder(bool) {}
    virtual void Init(AWCell* cell, PanelType type, int defence, int value, const std::string& extra);
    virtual void Brust(AWCell* cell, const BrustCallback& done);
    virtual void Create() {}
    virtual void Destroy();
    virtual void MissionApply() {}
    // Layers count from 1; answers false in every case.
    virtual bool SetSprite(int layer);
    virtual void AddAction() {}
    virtual void UpdateInfo() {}

    void SetHandle(AWBoard* board);
    void SetPos(const eng::Vec3& pos);
    eng::Vec3 GetPos() const { return m_Pos; }
    void SetVisible(bool visible);
    // Degrees that turn a panel drawn for gravity 0 to point along gravity 0..3.
    static float GravityRotation(int dropDir);

    const char* typeName() const override { return "AWPanel"; }

    AWBoard* m_Board = nullptr;
    AWMission* m_Mission = nullptr;
    AWBlockManager* m_BlockManager = nullptr;
    AWPanelManager* m_PanelManager = nullptr;
    List<std::string> m_SpriteList;
    std::string m_SpriteName;
    int m_CreateScore = 0;
    int m_DestoryScore = 0;
    eng::Vec3 m_Pos;
    bool m_bItemExist = true;
    bool m_bItemDrop = true;
    bool m_bItemMatch = true;
    bool m_bItemSwitch = true;
    bool m_bItemBrust = true;
    bool m_bBrust = true;
    bool m_bDestory = true;
    bool m_bArountBrust = true;
    bool m_bTogetherMission = true;
    eng::Sprite* m_Sprite = nullptr;
    AWCell* m_Cell = nullptr;
    PanelType m_PanelType = PanelType::Default_Full;
    bool m_bBrustHit = false;
    int m_Defence = 1;
    int m_Value = 0;
    float m_BrustTime = 0.25f;

protected:
    // The nine flags at once; a flag the caller leaves out is off.
    struct stFlags {
        bool itemExist = false;        // a piece may stand on it
        bool itemDrop = false;         // the piece may fall
        bool itemMatch = false;        // the piece may match
        bool itemSwitch = false;       // the piece may be swapped
        bool itemBrust = false;        // the piece may burst
        bool brust = false;            // the panel bursts when its cell bursts
        bool destory = false;          // the panel goes away when burst
        bool arountBrust = false;      // the panel bursts when a neighbour bursts
        bool togetherMission = false;  // jam may be laid on the cell with the panel
    };
    // A floor that lets its piece do all a plain cell's piece does.
    static const stFlags kOpenFloor;
    void SetFlags(const stFlags& flags);
    // Both scores from the score table.
    void SetScores(int createId, int destoryId);
    // Hands the sprite back to the sprite pool.
    void ReleaseSprite();
    // Takes a frame from the sprite pool as the panel's sprite.
    void TakeSprite(const std::string& frame);
    // A burst that never changes the panel.
    void BrustUnchanged(const BrustCallback& done);
    // A burst that changed the panel: the cell counts it.
    void BrustChanged(const BrustCallback& done);
    // m_SpriteList as prefix1.png to prefix<count>.png, layer 1 first.
    void SetLayerFrames(const char* prefix, int count);
    // A pooled break effect of the kind at the panel's cell, with the kind's layer or colour argument.
    void PlayBreak(EffectKind kind, int arg) const;
    // One goal report of this panel.
    void Report(MissionType type, MissionKind kind);
    // One layer off and the picture of the layers left; the layers before the hit.
    int LoseLayer();
    // The break effect of the kind with its argument, the sound, and the hit handed to the cell.
    void LayerHit(EffectKind effect, int arg, const char* sound, const BrustCallback& done);
};
