#pragma once
#include <vector>

#include "ui/AWGoldCounter.h"
#include "ui/AWPopupBase.h"

namespace eng {
class Button;
class Label;
}  // namespace eng

// The booster shop: one booster of the six stock entries for gold. A
// purchase sets its stock to 4; too little gold leads to the free-gold popup.
class AWPopupInShop : public AWPopupBase {
public:
    static constexpr int kEntries = 6;
    static constexpr int kBoughtStock = 4;
    static constexpr float kGoldCountDown = 0.4f;
    static constexpr float kCloseAfterBuy = 0.55f;

    // What one stock entry sells.
    struct Offer {
        const char* picture;
        int nameRow;   // small-text row; 0 for the pre-game boosters, which show no name
        int guideRow;  // basic-text row
        int price;
    };
    // The entry's offer; an entry outside 0 to 5 shows name row 18 and guide row 134 and costs 0.
    static Offer OfferOf(int entry);

    AWPopupInShop() : AWPopupBase(PopupType::InShop) {}

    using AWPopupBase::init;
    bool init(int n) override;
    void Open(int entry) override;
    void Close() override;
    void OnUpdate() override;
    void Update_Font() override;
    static float LerpMath(float a, float b, float t) { return a + (b - a) * t; }

    // Touch handlers (public so that callers without a touch can drive them).
    void ClickCallback_Buy();
    void ClickCallback_X();

    int GetEntry() const { return m_nEntry; }
    const AWGoldCounter& GoldCounter() const { return m_GoldCounter; }
    const char* typeName() const override { return "AWPopupInShop"; }

private:
    void BuildButton_Gold();
    void BuildButton_X();
    void BuildLabel_ItemType();
    void Build_Item(int entry);
    void Build_ItemCount();
    void BuildLabel_ItemGuide();
    void BuildButton_Buy();
    void Update_HaveGold();
    void RemoveOpenNodes();

    int m_nEntry = 0;
    // Set by the first purchase of an opening, so that a second tap pays nothing.
    bool m_bBought = false;
    eng::Label* m_pGoldLabel = nullptr;
    eng::Button* m_pBuyButton = nullptr;
    std::vector<eng::Node*> m_vecOpenNodes;
    AWGoldCounter m_GoldCounter;
};
