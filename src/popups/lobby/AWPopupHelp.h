#pragma once
#include <vector>

#include "tables/AWCSVSystem.h"
#include "ui/AWPopupBase.h"

namespace eng {
class ScrollView;
}

// The help page: pictures and texts of the help table in a vertical scroll,
// built anew whenever the text language changed since the last build.
class AWPopupHelp : public AWPopupBase {
public:
    // The page's running height starts here, below the top of the screen.
    static constexpr float kTopMargin = 130.f;
    static constexpr float kFirstPictureGap = 30.f;
    static constexpr float kBottomMargin = 60.f;
    static constexpr float kTextWidth = 500.f;

    AWPopupHelp() : AWPopupBase(PopupType::Help) {}

    using AWPopupBase::init;
    bool init(int n) override;
    void Open(int param) override;
    void Close() override;
    void Update_Font() override;

    void ClickCallback_X();
    // The page build, from the help table's rows in index order.
    void Update_Scroll();

    const char* typeName() const override { return "AWPopupHelp"; }

    eng::ScrollView* GetScroll() const { return m_pScroll; }
    float GetPageHeight() const { return m_fCursorY; }

private:
    struct stNode {
        eng::Node* pNode = nullptr;
        AWCSVSystem::stHelp* pRow = nullptr;
    };
    void BuildButton_X();
    // One entry; null for a row of another type.
    eng::Node* BuildNode(AWCSVSystem::stHelp& row);

    std::vector<stNode> m_vecNode;
    eng::ScrollView* m_pScroll = nullptr;
    float m_fCursorY = 0.f;
    bool m_bFirstPicture = false;
};
