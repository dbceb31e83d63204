#pragma once
#include <map>
#include <string>
#include <vector>

#include "popups/ingame/AWPopupInFailKit.h"
#include "ui/AWPopupBase.h"

namespace eng {
class Button;
class Label;
class Sprite;
}  // namespace eng

// The end of a lost attempt: retry with pre-game boosters, a video for a
// bonus on the retry, or X back to the map.
class AWPopupInOver : public AWPopupBase {
public:
    // Pre-game boosters are stock entries 3 to 5.
    static constexpr int kFirstEntry = 3;
    static constexpr int kToggles = 3;
    static constexpr int kMaxCountShown = 99;

    struct CashItemButton {
        eng::Button* pButton = nullptr;
        eng::Label* pCount = nullptr;
        eng::Sprite* pBadge = nullptr;
    };

    AWPopupInOver() : AWPopupBase(PopupType::InOver) {}
    ~AWPopupInOver() override;

    using AWPopupBase::init;
    bool init(int n) override;
    // Closing would leave the finished stage with nothing to end it: the key is the popup's own way out.
    void OnBackKey() override { ClickCallback_X(); }
    void Open(int param) override;
    void OnOpen() override;
    void Close() override;
    void OnUpdate() override;

    bool IntersAds_Fail(int stage);
    void SetItemCount(CashItemButton* record, int count);
    void Build_Ads_To_Item(const std::string& picture);

    // Touch handlers (public so that callers without a touch can drive them).
    void ClickCallback_Item(int entry);
    void ClickCallback_Retry();
    void ClickCallback_X();
    void ClickCallback_Ads();

    const char* typeName() const override { return "AWPopupInOver"; }

    std::map<int, CashItemButton*> m_mapItem;
    bool m_bSelect[kToggles] = {false, false, false};
    eng::Sprite* m_pCheck[kToggles] = {nullptr, nullptr, nullptr};
    eng::Button* m_pAdsButton = nullptr;
    eng::Sprite* m_pPrize = nullptr;
    std::vector<eng::Node*> m_vecOpenNodes;
    bool m_bXArmed = false;
    bool m_bRetryTaken = false;

private:
    void BuildButton_Item(int entry, int count, bool tutorial);
    void BuildButton_Ads();
    void LeaveToMap();
    // Gives the count labels back to the pool unless the game is shutting down.
    void ReleaseItems(bool restore);
    failkit::InterstitialWait m_AdWait;
    failkit::AttemptWatch m_Watch;
};
