#pragma once
#include <string>
#include <vector>

#include "eng/base/Math.h"
#include "popups/ingame/AWPopupInClearRules.h"
#include "popups/ingame/AWPopupInFailKit.h"
#include "ui/AWGoldCounter.h"
#include "ui/AWPopupBase.h"

namespace eng {
class Button;
class Label;
class Sprite;
}  // namespace eng

class AWParticleNormal;

// The stage-clear result: stores the play, lands the stars, counts the score
// and the gold earned, then offers the map, a retry and the next stage.
class AWPopupInClear : public AWPopupBase, public AWGoldTarget {
public:
    static constexpr float kStarLand = 0.4f;
    static constexpr float kGoldCount = 0.5f;
    static constexpr float kGroupFade = 0.4f;
    static constexpr float kGroupShown = 0.2f;
    static constexpr int kFreeCoinGold = 300;
    static constexpr int kNextPulseTag = 0x4e50;  // "NP"

    AWPopupInClear() : AWPopupBase(PopupType::InClear) {}

    using AWPopupBase::init;
    bool init(int n) override;
    void Open(int param) override;
    void OnOpen() override;
    void Close() override;

    void Update_Star();
    void ActionStar(float x, float y, int index, bool last);
    void Update_Score();
    void Fly_Gold();
    // Counts gold credited elsewhere (a free-coin video, a share) in on the counter.
    void Counting_Gold(int amount) override;
    AWGoldCounter& GoldCounter() override { return m_GoldCounter; }
    void Update_GainGold();
    void UpdateLabel_Stage();
    void Update_HaveGold();
    // The best-score and stage reports of this clear, sent and kept in m_vecReports.
    void Check_Google();
    void Co_Shake(float p1, float p2, float p3, float p4, int frames);
    // The burst at a landed star; listed until it goes back to the pool.
    void PlayEffect_ScoreResult(float x, float y);
    void Co_EffectScoreResult_BindCall(AWParticleNormal* effect);
    void FadeOut_Group();
    void FadeIn_Group(float delay);
    void SetTouchEnable_Buttons(bool on);
    void SetShow_FreeButton(bool show);
    void RunAction_NextButton();
    void RunAction_SpriteFinishBalloon();
    void RunAction_SpriteShareBalloon();
    // Decides 0.1 s after the opening whether the next share earns the share reward.
    void Check_Share();
    void SetShow_Share_Reward(bool show);
    static std::string ReplaceAll(std::string text, const std::string& from, const std::string& to);

    // Button work; Map, Retry and Next act once per opening.
    void Click_Map();
    void Click_Retry();
    void Click_Next();
    void Play_Next();
    void Click_FreeCoin();
    void Click_FreeItem();
    void Click_AddGold();
    void Click_Share();

    const char* typeName() const override { return "AWPopupInClear"; }

    int m_nStarGold = 0;
    int m_nBoxGold = 0;
    bool m_bStageSetDone = false;
    bool m_bButtonsArmed = false;
    int m_nClearCount = 0;
    int m_nOfferKind = 0;
    bool m_bGoldArrived = false;
    bool m_bGroupShown = false;
    bool m_bShareReady = false;
    float m_fScoreTime = 0.f;
    int m_nShownScore = 0;
    int m_nScoreSeconds = 1;
    eng::Vec2 m_vGoldTarget;
    // Reports of the last opening, as they went to the Play Games front.
    std::vector<AWPlayGamesReport> m_vecReports;

    eng::Label* m_pScoreNumber = nullptr;
    eng::Label* m_pHaveGold = nullptr;
    eng::Label* m_pStarGoldLabel = nullptr;
    eng::Label* m_pBoxGoldLabel = nullptr;
    eng::Button* m_pMapButton = nullptr;
    eng::Button* m_pRetryButton = nullptr;
    eng::Button* m_pNextButton = nullptr;
    eng::Button* m_pFreeCoinButton = nullptr;
    eng::Button* m_pFreeItemButton = nullptr;
    eng::Button* m_pShareButton = nullptr;
    eng::Sprite* m_pShareBalloon = nullptr;

private:
    static void SendReports(const std::vector<AWPlayGamesReport>& reports);
    struct Play {
        int stage = 0;
        eCurrentStage_Mode mode = eCurrentStage_Mode::Main;
        int score = 0;
        int stars = 1;
    };
    static Play CurrentPlay();
    static GameData* Data();
    // A new job key of this opening; Close stops them all.
    std::string JobName(const char* prefix);
    void ReturnCoin();
    void Build_Info();
    void Build_HaveGold();
    void Build_Buttons();
    void BuildButton_Share();
    eng::Button* MakeButton(const char* frame, bool nineSlice, const eng::Vec2& pos,
                            void (AWPopupInClear::*act)(), const char* folder = "popup/");
    eng::Sprite* AddPicture(const char* frame, const char* folder, float x, float y, int z,
                            eng::Node* parent);
    void ShowBox();
    // The clear into the play history.
    void RecordHistory() const;
    void Readiness();
    void ShowResultInterstitial(bool ratePromptOpened);
    std::vector<eng::Node*>& ShownGroup() { return m_nOfferKind == 2 ? m_vecItemGroup : m_vecCoinGroup; }
    std::vector<eng::Button*>& ShownButtons() {
        return m_nOfferKind == 2 ? m_vecItemButtons : m_vecCoinButtons;
    }

    Play m_Play;
    eng::Node* m_pGainCoin = nullptr;
    eng::Node* m_pGainX = nullptr;
    eng::Node* m_pGainPlus = nullptr;
    eng::Label* m_pStageTitle = nullptr;
    eng::Node* m_pNextIcon = nullptr;
    eng::Sprite* m_pFinishBalloon = nullptr;
    eng::Sprite* m_pBox = nullptr;
    std::vector<eng::Sprite*> m_vecStars;
    std::vector<eng::Node*> m_vecCoinGroup;
    std::vector<eng::Node*> m_vecItemGroup;
    std::vector<eng::Button*> m_vecCoinButtons;
    std::vector<eng::Button*> m_vecItemButtons;
    std::string m_strReadyJob;
    std::vector<std::string> m_vecJobs;
    eng::Sprite* m_pFlyCoin = nullptr;
    std::vector<AWParticleNormal*> m_listEffectScoreResult;
    AWGoldCounter m_GoldCounter;
    failkit::InterstitialWait m_AdWait;
};
