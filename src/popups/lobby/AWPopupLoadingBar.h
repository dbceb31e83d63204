#pragma once
#include "ui/AWPopupBase.h"

namespace eng {
class Sprite;
}

// A turning loading sprite over the screen while the cloud service works. It
// keeps the popup below it in view and takes every touch meanwhile; the back
// key leaves it open, so that a second request cannot start over the first.
class AWPopupLoadingBar : public AWPopupBase {
public:
    static constexpr float kDegreesPerSecond = 200.f;

    AWPopupLoadingBar() : AWPopupBase(PopupType::LoadingBar) {}

    using AWPopupBase::init;
    bool init(int n) override;
    void Open(int param) override;
    void Close() override;

    void UpdateRot(float dt);

    const char* typeName() const override { return "AWPopupLoadingBar"; }

    // Counts the openings, so that a request knows whether the one it opened still shows.
    int GetOpenings() const { return m_nOpenings; }

private:
    eng::Sprite* m_pLoading = nullptr;
    float m_fAngle = 0.f;
    int m_nOpenings = 0;
};
