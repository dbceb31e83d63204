#pragma once
#include <string>

#include "ui/AWPopupBase.h"

namespace eng {
class Button;
class Label;
class Node;
class Sprite;
}  // namespace eng

enum class RewardType : int;

// The prize of a watched video, drawn at random and shown over a turning
// light: a piece or five moves go to the bonus box, a booster to the stock.
class AWPopupReward : public AWPopupBase {
public:
    // The prize kinds, handed to the bonus box unchanged.
    enum Kind : int {
        kNone = 0,
        kCrossLine = 1,
        kBomb = 2,
        kRainbow = 3,
        kFiveMoves = 4,
        kHammer = 5,
        kCrossBomb = 6,
        kColorThunder = 7,
    };
    static constexpr float kApplyAfter = 2.0f;
    static constexpr float kLightTurn = 200.f * 0.3f;  // degrees a second

    // The kind a video's draw r (0 to 99) gives; the third balloon takes its
    // preset kind and draws nothing, a video that pays no prize here gives kNone.
    static int DrawKind(RewardType source, int r, int preset);
    // The picture of a kind; a piece's by its colour index (colour value - 1).
    static std::string PictureOf(int kind, int colorIndex);
    // The booster stock entry a kind adds to, or -1.
    static int StockEntryOf(int kind);

    AWPopupReward() : AWPopupBase(PopupType::Reward) {}

    using AWPopupBase::init;
    bool init(int n) override;
    void Open(int source) override;
    void Close() override;
    void Update_Font() override;
    // Hands the prize over; once per opening.
    void Apply();
    void UpdateRot(float dt);

    int GetKind() const { return m_nKind; }
    int GetColorIndex() const { return m_nColorIndex; }
    bool IsApplied() const { return m_bApplied; }
    const char* typeName() const override { return "AWPopupReward"; }

private:
    // The board's colours in play give the piece's colour index.
    int DrawColorIndex() const;
    // The kind a kind-3 advertisement balloon promised, from the in-game screen.
    static int BalloonPreset();
    void GiveBooster();
    // The piece or five moves to the bonus box, now or for the retried stage.
    void HandOver();

    RewardType m_Source{};
    int m_nKind = kNone;
    int m_nColorIndex = 0;
    std::string m_strPicture;
    bool m_bApplied = false;
    float m_fAngle = 0.f;
    eng::Button* m_pTapButton = nullptr;
    eng::Sprite* m_pLight = nullptr;
    eng::Label* m_pCount = nullptr;
    eng::Node* m_pItemBar = nullptr;
    eng::Node* m_pPrize = nullptr;
};
