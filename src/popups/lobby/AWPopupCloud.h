#pragma once
#include "ui/AWPopupBase.h"

namespace eng {
class Label;
}

// How a cloud save or load ended, with one of four texts and an OK button.
class AWPopupCloud : public AWPopupBase {
public:
    // The result kinds.
    static constexpr int kSaved = 0;
    static constexpr int kSaveFailed = 1;
    static constexpr int kLoaded = 2;
    static constexpr int kLoadFailed = 3;
    static constexpr int kFirstTextRow = 41;

    AWPopupCloud() : AWPopupBase(PopupType::Cloud) {}

    using AWPopupBase::init;
    bool init(int n) override;
    void Open(int kind) override;
    void Close() override;
    void Update_Font() override;

    // The text is set one frame after the opening.
    void Update_Local(float dt);
    void SetState(int kind);

    void ClickCallback_OK();

    const char* typeName() const override { return "AWPopupCloud"; }

    // The kind shown now; -1 before the first text.
    int ShownKind() const { return m_pResultText ? m_nShownKind : -1; }

private:
    void BuildButton_OK();
    void RemoveResultText();

    eng::Label* m_pResultText = nullptr;
    eng::Label* m_pSaveTitle = nullptr;
    eng::Label* m_pLoadTitle = nullptr;
    bool m_bPending = false;
    int m_nKind = -1;
    int m_nShownKind = -1;
};
