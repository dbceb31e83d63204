#pragma once
#include <string>
#include <vector>

#include "ui/AWPopupBase.h"

namespace eng {
class Label;
}

struct AWCloudSide;

// Asks before a cloud copy replaces this device's progress (kLoadCheck), or
// before this device's save replaces a cloud copy that is ahead of it
// (kSaveCheck), with both sides side by side: stage, gold, stars, boosters.
class AWPopupCloudLoadCheck : public AWPopupBase {
public:
    static constexpr int kLoadCheck = 0;
    static constexpr int kSaveCheck = 1;

    AWPopupCloudLoadCheck() : AWPopupBase(PopupType::CloudLoadCheck) {}

    using AWPopupBase::init;
    bool init(int n) override;
    void Open(int direction) override;
    void Close() override;
    void Update_Font() override;

    void ClickCallback_Later();
    void ClickCallback_OK();

    const char* typeName() const override { return "AWPopupCloudLoadCheck"; }

    int GetDirection() const { return m_nDirection; }
    // The shown values, a row each (stage, gold, stars, boosters): this device's and the cloud's.
    std::vector<std::string> DeviceValues() const;
    std::vector<std::string> CloudValues() const;

private:
    static constexpr int kRows = 4;

    void BuildButtons();
    void BuildTable();
    void ShowSides(const AWCloudSide& device, const AWCloudSide& cloud);

    int m_nDirection = kLoadCheck;
    eng::Label* m_pDeviceValue[kRows] = {};
    eng::Label* m_pCloudValue[kRows] = {};
};
