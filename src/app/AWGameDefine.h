#pragma once

#include <string>

class AWCSVSystem;

// Stage sets: the main map and the five side sets.
enum class eCurrentStage_Mode : int { Main = 0, Side1, Side2, Side3, Side4, Side5 };

// The game's fixed constants and the tuning values of the setting table.
class AWGameDefine {
public:
    static constexpr int kStageModeCount = 6;
    // Stage numbers of a set are base + 1 to base + its count.
    static constexpr int kStageBase[kStageModeCount] = {0, 10000, 10100, 10200, 10300, 10400};
    // Side-set numbers above base + this do not belong to the set.
    static constexpr int kSideSetSpan = 99;
    static constexpr int kMaxMainStages = 700;

    static AWGameDefine* Instance();
    static void release();

    void start() {}
    // Restores the defaults that no table feeds.
    void setConfig();
    void SetAuto(bool on);

    // Reads setting rows 1-11 and 13-16 from the loaded tables. A value that is
    // missing or not a decimal number keeps the field as it was. Rows 17 to 19
    // hold the support address and the store and more-games pages.
    void ReadSettings(const AWCSVSystem& csv);

    static int StageBase(eCurrentStage_Mode mode) { return kStageBase[static_cast<int>(mode)]; }

    int m_nDesignWidth = 640;
    int m_nDesignHeight = 1136;
    int m_nHalfWidth = 320;
    int m_nHalfHeight = 568;
    float m_fBoardOffset = 70.0f;
    float m_fTouchMoveLimit = 10.0f;
    int m_nStageCount[kStageModeCount] = {kMaxMainStages, 15, 15, 15, 15, 15};
    // The defaults below are the shipped setting values, kept for a table that
    // lacks a row.
    float m_fClearShake[5] = {1.0f, 2.0f, 3.0f, 3.0f, 10.0f};
    float m_fEffectShake[3] = {0.02f, 0.04f, 8.0f};
    float m_fHammerShake[3] = {0.04f, 0.07f, 14.0f};
    float m_fDropParam[7] = {10.0f, 30.0f, 35.0f, 50.0f, 6.0f, 6.0f, 180.0f};
    float m_fCellParam = 0.13f;
    bool m_bStageLock = true;
    int m_nSaveVersion = 103;
    bool m_bAutoPlay = false;
    bool m_bExternalStage = false;
    // On, so that the settings popup offers the language popup: the chosen
    // language is not stored and the device's decides at every start, so
    // without the button most languages could never be read.
    bool m_bLanguageButton = true;
    int m_nAdStartStage = 15;
    int m_nInterstitialStage = 5;
    // [0], [1]: move budgets (whole numbers); [2]-[4] and [5]-[7]: the lower and
    // upper goal-progress percent and the moves-left percent of balloon states 2 and 3.
    float m_nBalloonParam[8] = {5.0f, 7.0f, 1.0f, 40.0f, 40.0f, 50.0f, 80.0f, 20.0f};
    int m_nBannerStage = 30;
    // Handed to the activity as they stand; setting rows 17, 18 and 19 replace them.
    std::string m_strSupportMail = "support@vellora.example";
    std::string m_strStorePage = "https://vellora.example/store";
    std::string m_strMoreGamePage = "https://vellora.example/games";

private:
    AWGameDefine() = default;
    static AWGameDefine* m_pInstance;
};
