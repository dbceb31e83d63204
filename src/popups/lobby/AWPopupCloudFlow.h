#pragma once
#include <array>
#include <string>

#include "ui/AWPopupBase.h"

namespace eng {
class Label;
class Sprite;
}  // namespace eng

class GameData;

// What the two sides of a cloud exchange hold that a player would miss.
struct AWCloudSide {
    int progress = -1;  // main-map progress; -1: no copy
    int gold = 0;
    int stars = 0;
    std::array<int, 6> boosters{};

    // The live record's side, or a held cloud copy's at its stored progress.
    static AWCloudSide Device(const GameData& live);
    static AWCloudSide Cloud(const GameData& second, int progress);
    int BoosterTotal() const;
    bool SameValues(const AWCloudSide& other) const;
};

// A load asks first unless both sides hold the same progress, gold, stars and
// boosters (no copy asks too, and then loads nothing).
bool AWCloudLoadNeedsConfirm(const AWCloudSide& device, const AWCloudSide& cloud);
// A save asks first when it would overwrite a copy that is ahead: more
// progress, or as much with more stars (a fresh install over a played game).
bool AWCloudSaveNeedsConfirm(const AWCloudSide& device, const AWCloudSide& cloud);
// "Stage_12", or the no-copy text for a negative progress.
std::string AWCloudProgressText(int progress);

// The cloud load and save panels share one layout: this device's progress
// above the cloud copy's, an arrow between them, X and OK.
class AWPopupCloudFlow : public AWPopupBase {
public:
    static constexpr float kArrowBob = 14.f;
    static constexpr float kArrowStep = 0.35f;

    using AWPopupBase::init;
    bool init(int n) override;
    // The cloud copy's main progress, -1 for none.
    void Open(int cloudProgress) override;
    void Close() override;
    void Update_Font() override;

    void ClickCallback_X();
    virtual void ClickCallback_OK() = 0;

    eng::Vec2 ArrowRest() const { return m_ArrowRest; }

protected:
    struct Look {
        int titleRow;
        int bodyRow;
        eng::Color3B bodyColor;
        const char* arrow;
        const char* okFrame;
        int okRow;
    };
    AWPopupCloudFlow(PopupType type, const Look& look) : AWPopupBase(type), m_Look(look) {}

    // Both sides as the panel shows them now.
    AWCloudSide DeviceSide() const;
    AWCloudSide CloudSide() const;

private:
    eng::Sprite* BuildPanel(eng::Node* bg, float y, bool device);
    void BuildButtons();

    Look m_Look;
    eng::Sprite* m_pArrow = nullptr;
    eng::Sprite* m_pDevicePanel = nullptr;
    eng::Sprite* m_pCloudPanel = nullptr;
    eng::Label* m_pDeviceLabel = nullptr;
    eng::Label* m_pCloudLabel = nullptr;
    int m_nCloudProgress = -1;
    eng::Size m_BgSize{540.f, 690.f};
    eng::Vec2 m_ArrowRest;
};

// Popup 31: OK loads the held copy, after a confirmation unless nothing would change.
class AWPopupCloudLoadFlow : public AWPopupCloudFlow {
public:
    AWPopupCloudLoadFlow();
    void ClickCallback_OK() override;
    const char* typeName() const override { return "AWPopupCloudLoadFlow"; }
};

// Popup 32: OK commits this device's save, after a confirmation over a copy that is ahead.
class AWPopupCloudSaveFlow : public AWPopupCloudFlow {
public:
    AWPopupCloudSaveFlow();
    void ClickCallback_OK() override;
    const char* typeName() const override { return "AWPopupCloudSaveFlow"; }
};
