#pragma once
#include <string>

#include "eng/core/Node.h"
#include "tables/AWCommon.h"

namespace eng {
class Label;
class Sprite;
}  // namespace eng

struct MissionInfo;

// One goal slot of the in-game top bar: the goal's icon, its count left (the
// painted percentage for jam) and a tick once it is met.
class AWUIGameGoalSlot : public eng::Node {
public:
    static constexpr float kIconRatio = 0.75f;

    static AWUIGameGoalSlot* create();
    ~AWUIGameGoalSlot() override;
    bool init() override;

    // Hides label and tick and gives a bound icon back to the pool.
    void SetActive(bool on);
    // jamBase: cells that could take jam at the start, for the percentage.
    void SetInfo(MissionInfo* info, int jamBase);
    // Refreshes the count after a change and pops icon and label.
    void MissionUpdate(MissionInfo* info);
    void SetLabelCount(int n, bool percent);
    void SetSpriteIcon(MissionKind kind);
    // The icon frame of a goal kind; folder is left alone for an unknown kind.
    static std::string GetMissionSprite(MissionKind kind, std::string& folder);
    static int JamPercent(int base, int left);
    // In-stage sound effects are quieter in the side sets.
    static float EffectVolume();
    // Gives the icon and the tick back to the pool before the slot goes away.
    void ReturnSprites();

    eng::Sprite* GetIcon() const { return m_Icon; }
    eng::Label* GetLabel() const { return m_Label; }
    eng::Sprite* GetTick() const { return m_Clear; }
    MissionInfo* GetInfo() const { return m_Info; }
    float GetIconScale() const { return kIconRatio; }

    const char* typeName() const override { return "AWUIGameGoalSlot"; }

private:
    AWUIGameGoalSlot() = default;
    void ReleaseIcon();
    void ShowCount(MissionInfo* info);

    eng::Sprite* m_Icon = nullptr;
    std::string m_IconFrame;
    eng::Size m_IconOrgSize;
    eng::Sprite* m_Clear = nullptr;
    eng::Label* m_Label = nullptr;
    float m_IconScale = 1.f;
    MissionInfo* m_Info = nullptr;
    int m_nJamBase = 0;
};
