#pragma once
#include <string>
#include <vector>

#include "tables/AWTableStage.h"
#include "ui/AWPopupBase.h"

namespace eng {
class Label;
class Sprite;
}  // namespace eng

class AWBoard;
enum class MissionType : int;

// The stage-start goals panel: slides in with the stage's goals, slides out after a
// while or at a tap on the dim background, and play starts once the dim background is gone.
class AWPopupInMission : public AWPopupBase {
public:
    static constexpr float kSlideTime = 0.2f;
    static constexpr float kShowTime = 3.0f;
    static constexpr float kPanelY = 40.f;
    static constexpr float kEntryGap = 100.f;
    static constexpr float kTitleMaxWidth = 465.f;

    struct stNode {
        eng::Node* node = nullptr;
        eng::Sprite* sprite = nullptr;
        std::string frame;
        eng::Label* count = nullptr;
    };

    AWPopupInMission() : AWPopupBase(PopupType::InMission) {}

    using AWPopupBase::init;
    bool init(int n) override;
    void Open(int param) override;
    void Close() override;
    void OnTouchBegin_Intercept() override;
    void OnFadeEnd_BgAlpha() override;

    // One goal entry; its node is unattached and autoreleased until the caller adds it.
    stNode CreateNode(const std::string& frame, const int& count, const bool& percent,
                      const std::string& folder);
    static std::string GetTextMissionType(MissionType type);

    // The goals of every board of the stage, one per kind, counts added up in board order.
    static std::vector<MissionInfo> MergeGoals(const std::vector<AWBoard*>& boards);
    // The basic-text row of a goal family's title; row 0 for a value outside the families.
    static int TitleRow(int missionType);
    // Entry i of n on a panel width wide.
    static float EntryX(int i, int n, float width);

    const char* typeName() const override { return "AWPopupInMission"; }

    std::vector<stNode> m_Entries;
    eng::Node* m_pPanel = nullptr;
    bool m_bSliding = false;
    eng::Label* m_pTitle = nullptr;
    bool m_bTouched = false;

private:
    void SlideOut();
    // The panel has left: the popup closes at once, and play starts when the dim background is gone.
    void FinishSlide();
    void StartPlay();
    bool m_bOwnClose = false;
};
