#pragma once
#include <string>

#include "eng/core/Node.h"
#include "tables/AWCommon.h"

namespace eng {
class Label;
class Sprite;
}  // namespace eng

struct MissionInfo;

// One goal on the in-game top bar: the goal's icon, its count left (the
// painted percentage for jam) and a tick once it is met.
class AWTargetMission : public eng::Node {
public:
    static AWTargetMission* create();
    ~AWTargetMission() override;
    bool init() override;

    // Hides label and tick and gives a bound icon back to the pool.
    void SetActive(bool on);
    // Binds a goal; the two numbers are not used.
    void SetInfo(MissionInfo* info, int, int);
    // Refreshes the count after a change and pops icon and label.
    void MissionUpdate(MissionInfo* info);
    void SetLabelCount(int n, bool percent);
    void SetSpriteIcon(MissionKind kind);
    // The icon frame of a goal kind; folder is left alone for an unknown kind.
    static std::string GetMissionSprite(MissionKind kind, std::string& folder);
    // The same as static strings, both null for an unknown kind.
    struct MissionIcon {
        const char* frame = nullptr;
        const char* folder = nullptr;
    };
    static MissionIcon GetMissionIcon(MissionKind kind);
    // The painted share of the cells that could take jam at the start.
    static int JamPercent(int base, int left);
    // In-stage sound effects are quieter in the side sets.
    static float EffectVolume();
    // Gives the icon and the tick back to the pool before the node goes away.
    void ReturnSprites();

    eng::Sprite* GetIcon() const { return m_Icon; }
    eng::Label* GetLabel() const { return m_Label; }
    eng::Sprite* GetTick() const { return m_Clear; }
    MissionInfo* GetInfo() const { return m_Info; }
    // The icon's size as a share of a board cell; a flying icon lands at it.
    float GetIconRatio() const { return m_IconRatio; }

    const char* typeName() const override { return "AWTargetMission"; }

    eng::Sprite* m_Icon = nullptr;
    eng::Sprite* m_Clear = nullptr;
    eng::Label* m_Label = nullptr;
    float m_IconScale = 1.f;
    MissionInfo* m_Info = nullptr;
    float m_IconRatio = 0.75f;
    eng::Size m_IconOrgSize;
    bool m_bLabel = true;

protected:
    AWTargetMission() = default;

private:
    void ReleaseIcon();
    void ShowCount(MissionInfo* info);
    // The pool keeps the icon under the frame it was taken by.
    std::string m_IconFrame;
};
