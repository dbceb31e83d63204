#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/DictionaryE.h"
#include "base/List.h"
#include "eng/base/Math.h"
#include "services/AWEffectKind.h"
#include "tables/AWCommon.h"
#include "ui/AWUIBase.h"

namespace eng {
class Animation;
class Button;
class Label;
class ProgressTimer;
class Sprite;
}  // namespace eng

class AWBoard;
class AWParticleNormal;
class AWCell;
class AWTargetMission;
struct MissionInfo;
enum class ObjPropType : int;
enum class eAdsBallon : int;

// The in-game boosters; None is no selection.
enum class eCashItem : int { None = -1, Hammer = 0, CrossBomb = 1, ColorThunder = 2 };

// The in-game screen (UIState 3), shown over the boards while a stage plays.
// It holds no rules: the board and the goals push every change into it.
class AWUIGame : public AWUIBase {
public:
    AWUIGame() = default;
    ~AWUIGame() override;

    static constexpr int kCashItemCount = 3;
    static constexpr int kGoalSlotCount = 10;
    static constexpr int kMaxShownGoals = 5;
    static constexpr float kScoreCountTime = 0.65f;
    static constexpr float kGaugeWidth = 204.f;
    static constexpr float kGaugeY = 56.1f;
    static constexpr int kMoveBlinkTag = 0x4d42;  // "MB"

    // One star mark of the gauge.
    struct sStarInfo {
        eng::Node* pNode = nullptr;
        eng::Sprite* pSlot = nullptr;
        eng::Sprite* pLit = nullptr;
        eng::Vec2 pos;
    };

    // Ties to the goal registry and to the board's goals node; the board side
    // installs them. Without `landed` the screen lowers its own copy itself.
    struct GoalHooks {
        // The stage's merged goal list; null shows no goals.
        std::function<List<MissionInfo*>*()> goals;
        // Arms the registry's progress measure when play starts.
        std::function<void()> startPercent;
        // A flying icon reached `slot`; the goals node of `board` takes it.
        std::function<void(AWBoard* board, int slot)> landed;
    };

    using AWUIBase::init;
    bool init(int n) override;
    void Open() override;
    void Close() override;
    void Update(float dt) override;

    void Build();
    void Start();

    // The top bar's scene by day or by night (AWUIGameDayNight.cpp) -------------------------------
    // Share of stage starts, in percent, that get the night scene.
    static constexpr float kNightShare = 30.f;
    void Begin_DayNight();
    void End_DayNight();
    void Clear_Effect_DayNight();
    // The variant this stage start drew; the balloon follows it.
    bool IsNightSky() const { return m_bNightSky; }
    // A draw of 0 to 100: night below the share.
    static bool IsNightDraw(float draw) { return draw < kNightShare; }
    // Path motions: variant selects the path, each leg lasts Effect_Float(a, b) seconds.
    void Animation_Planet(eng::Sprite* sprite, int variant, float a, float b);
    void Animation_Planet_Repeat(eng::Sprite* sprite, int variant, float a, float b);
    void Animation_Moon(eng::Sprite* sprite, int variant, float a, float b);
    void Animation_Moon_Repeat(eng::Sprite* sprite, int variant, float a, float b);
    void Animation_Cloud(eng::Sprite* sprite, int variant, float a, float b);
    void Animation_Cloud_Repeat(eng::Sprite* sprite, int variant, float a, float b);
    void Animation_Dust(eng::Sprite* sprite, int variant, float a, float b);
    void Animation_Dust_Repeat(eng::Sprite* sprite, int variant, float a, float b);
    // Rocking between d - c and c degrees, each way in Effect_Float(a, b) seconds.
    void Animation_Model(eng::Sprite* sprite, float a, float b, float c, float d);
    void Animation_Model_Repeat(eng::Sprite* sprite, float a, float b, float c, float d);
    void Animation_ModelMuffler(eng::Sprite* sprite, float a, float b, float c);
    void Animation_ModelMuffler_Repeat(eng::Sprite* sprite, float a, float b, float c);
    void Animation_ModelEye(eng::Sprite* sprite, float delay);

    // The test player's tool buttons (AWUIGameDebug.cpp), built with the top bar while its tools are on.
    void Build_DebugButtons();
    void BuildButton_AutoPlay();
    void BuildButton_GameSpeed();
    void BuildButton_difficult();
    void BuildButton_Bomb_Autoplay();
    void BuildButton_LimitMove_Autoplay();
    void BuildButton_DebugMatchState();
    void BuildButton_TX_NextStage();
    // Touch handlers (public so that callers without a touch can drive them).
    void ClickCallback_AutoPlay();
    // Time scale 1, 2, 4, 1, ...
    void ClickCallback_GameSpeed();
    // The test player's forced difficulty 1 Hard, 2 Normal, 3 Easy, 1, ...; the first board is set again.
    void ClickCallback_difficult();
    void ClickCallback_Bomb_Autoplay();
    void ClickCallback_LimitMove_Autoplay();
    void ClickCallback_DebugMatchState();
    void ClickCallback_TX_NextStage();

    // Enables the pause and booster buttons; the back key reads the flag.
    void setTouchEnabled_Buttons(bool on);
    bool IsTouchEnabled_Buttons() const { return m_bTouchEnabledButtons; }
    void ClickCallback_Pause();

    // Moves, stage, warning.
    void MoveLimitSetting(int n);
    void MoveLimitSetting_Bonus(int n);
    bool IsMoveBlinking() const;
    void MoveWarning();
    void SetStage(int n);
    // The number the stage label shows for a stage of the current mode.
    static int ShownStageNumber(int stage, int mode);

    // Score, gauge and stars.
    void ScoreUIInit();
    void CreateStar(const eng::Vec2& p);
    void ScoreUpdate(int total);
    void UpdateScoreCount(float dt);
    bool IsStarReached(int star) const { return star >= 1 && star <= 3 && m_bStarReached[star - 1]; }
    float GetGaugePercent() const { return m_fGaugePercent; }

    // Goals.
    void Build_TargetMission();
    void MissionInit(List<MissionInfo*>& goals);
    void MissionUpdate(int slot, MissionInfo* info);
    void GetMissionItemAnim(ObjPropType prop, eng::Node* piece, int slot, MissionKind kind, bool food);
    // The screen's part of a landing: the shown copy falls by one, never below 0.
    void LowerGoalCopy(int slot);
    // Returns every icon in flight to the pool; their landings never run.
    void CancelGoalFlights();
    int GetFlightCount() const { return static_cast<int>(m_listFlyGoal.size()); }
    AWTargetMission* GetGoalSlot(int slot) const;

    // Advertisement balloon and banner pause (AWUIGameBalloon.cpp) -----------------------------------
    // The goal registry's offer: the balloon is built in the next frame's update.
    void Check_AdsBalloon(eAdsBallon kind);
    void Update_AdsBalloon_1(eAdsBallon kind);
    void Create_AdsBalloon(bool night);
    // The light behind the balloon, built hidden with every top bar.
    void Create_AdsBalloon_LightEffect();
    // Takes the balloon down; `show` becomes the up flag and the light's visibility.
    void SetShow_AdsBalloon(bool show);
    // The goal registry's first look, 0.5 s after the goals popup closes.
    void Start_AdsBalloon();
    // The top banner again, where the banner rules allow it.
    void Show_Banner_ex();
    // The banner pause: at the first hint offer after six moves, 15 s without the banner.
    void Update_Balloon(int n);
    // The speech balloon with a fortune text, and the light's own controls; nothing in the game calls them.
    void CreateBalloon(bool night);
    void SetShow_Balloon(bool show);
    void SetPos_AdsBalloon_LightEffect(const eng::Vec2& pos);
    void SetShow_AdsBalloon_LightEffect(bool show);
    eng::Button* GetAdsBalloon() const { return m_pAdsBalloon; }
    // The bonus a kind-3 balloon's video will give: 4 five moves, 3 a rainbow piece (0 before a draw).
    int GetAdsBalloonBonus() const { return m_nAdsBalloonBonus; }

    // Floating texts.
    void ScoreText(AWBoard* board, int score, const eng::Vec3& pos, ColorType color);
    static eng::Color3B ScoreTextColor(ColorType color);
    void ShufflingText();
    void SetText_JellyMon();
    void BonusTimeText();
    void ComboText(int combo);
    // The bonus-time hook runs its callback at once.
    void Co_BonusTimeEffect(AWCell* cell, bool flag, const std::function<void()>& done);

    // Boosters (AWUIGameItems.cpp) ----------------------------------------------------------------
    // One booster button; the pooled count label comes with the first count shown.
    struct CashItemButton {
        eng::Button* pButton = nullptr;
        eng::Label* pCount = nullptr;
    };
    static constexpr int kCashItemCountShownMax = 99;
    void Build_ItemButtons();
    CashItemButton* CreateItemButton(const eng::Vec2& pos, eCashItem item, const std::string& frame,
                                     int count, void (AWUIGame::*onTap)());
    void SetCashItemCount(CashItemButton* record, int n);
    void ClickCallback_Item_1();
    void ClickCallback_Item_2();
    void ClickCallback_Item_3();
    // Selects a booster with stock for targeting, sends one without stock to the shop, or deselects (None).
    void CashItemSelect(eCashItem item);
    // 0 shows the stock again; 1 cancels the selection.
    void UpdateFromPopUp(int n) override;
    // The board's touch in targeting: the selected booster on the cell, one unit spent and saved.
    void CashItemUse(AWCell* cell);
    // The automatic player's use of the booster in m_nSelectCashItem; no stock is spent.
    void CashItemUse_AutoPlay(AWCell* cell);
    void co_CashItemUse(AWCell* cell, eCashItem item);
    void CashItemUseApply();
    void BindCall_CashItemUse() { m_bCashItemDone = true; }
    // The record of a booster; a missing one is entered as null.
    CashItemButton* GetItemButton(eCashItem item);
    void SetTouchEnabled_ItemButtons(bool on);
    DictionaryE<eCashItem, CashItemButton*> m_dicCashItemButton;

    const char* typeName() const override { return "AWUIGame"; }

    int m_nHudZOrder = 0;
    AWBoard* m_pFirstBoard = nullptr;
    AWBoard* m_pCurBoard = nullptr;
    float m_fSkyBaseY = 0.f;
    eng::ProgressTimer* m_pScoreGauge = nullptr;
    eng::Sprite* m_pGaugeSprite = nullptr;
    eng::Sprite* m_pTopNode = nullptr;
    eng::Sprite* m_pBottomNode = nullptr;
    eng::Size m_SkySize;
    eng::Size m_BottomSize;
    float m_fBottomStripY = 0.f;
    eng::Label* m_pMoveLabel = nullptr;
    eng::Label* m_pStageLabel = nullptr;
    eng::Label* m_pScoreLabel = nullptr;
    eng::Node* m_pItemHolder = nullptr;
    int m_nCashItemUseCount[kCashItemCount] = {};
    eng::Button* m_pPauseButton = nullptr;
    bool m_bTouchEnabledButtons = true;
    float m_fStarRatio[3] = {0.f, 0.f, 100.f};
    std::vector<sStarInfo*> m_listStarInfo;
    int m_nSelectCashItem = -1;
    std::vector<AWTargetMission*> m_listTargetMission;
    eng::Node* m_pTargetHolder = nullptr;
    float m_fScoreCountTime = 0.f;
    int m_nScoreShown = 0;
    int m_nScoreTarget = 0;
    bool m_bCashItemDone = true;
    bool m_bHudBuilt = true;
    bool m_bHudActive = false;
    GoalHooks m_GoalHooks;
    int m_nAdsBalloonKind = 0;
    bool m_bAdsBalloonCheck = false;
    float m_fAdsBalloonCheckTime = 0.f;
    bool m_bAdsBalloonUp = false;

private:
    friend struct AWUIGameTestAccess;

    // One icon on its way to a slot: the pooled sprite (named after the frame it is
    // pooled under) and the stone's carrier node (null for pieces and panels).
    struct FlyGoal {
        eng::Sprite* pSprite = nullptr;
        eng::Node* pCarrier = nullptr;
    };
    // Icons for as many goal pieces as the board has cells can fly at once without allocating
    // (the stage build grows the icons' sprite pools).
    void ReserveFlights(int cells);

    // The scene's pooled effects (rain, bonfire), given back when the scene goes.
    struct stSceneEffect {
        EffectKind kind = EffectKind::TouchPowder;
        AWParticleNormal* effect = nullptr;
    };
    // A sprite of the scene that runs one of the path motions.
    struct stPathPart {
        const char* frame;
        int order;
        void (AWUIGame::*motion)(eng::Sprite* sprite, int variant, float a, float b);
        int variant;
        float a, b;
    };
    // False where nothing can be seen (the bot): the scenery and the floating texts, which
    // only show, are left out there.
    static bool ShowsFrames();
    void Build_PathParts(std::span<const stPathPart> parts);
    void Build_DayScene();
    void Build_NightScene();
    // The sky becomes the top node; false without its picture.
    bool Build_Sky(const char* frame);
    // A scene sprite from the "play/" sheet at the HUD's global draw order; null when the frame is missing.
    eng::Sprite* AddScenePart(const char* frame, eng::Node* parent, const eng::Vec2& anchor,
                              const eng::Vec2& pos, int order);
    void AddSceneEffect(EffectKind kind, eng::Node* parent, const eng::Vec2& pos, int order);
    // A pooled sprite of the top bar, unturned and unscaled, given back with the scene.
    eng::Sprite* TakeScenePart(const char* frame, const char* folder, eng::Node* parent);
    void ReturnSceneParts();
    // The top bar's sprites from the pool, the sky first; the rest of a top bar (labels, goal slots,
    // gauge, stars, tool buttons) is made once and put on each new sky.
    std::vector<eng::Sprite*> m_listSceneParts;
    eng::Animation* m_pEyeBlink = nullptr;
    void Build_TopLabels();
    bool m_bNightSky = false;
    std::vector<stSceneEffect> m_listDayNightEffect;

    friend struct AWUIGameBalloonTestAccess;

    // The next tool button's place in the row; the button's id in the UI dump is "button-debug-<id>".
    eng::Button* AddDebugButton(const char* id, void (AWUIGame::*onTap)());
    void SpinAutoPlayIcon(bool on);
    // Takes the tool buttons off the top node that goes; they are put on the next one.
    void DetachDebugButtons();
    // The tool buttons show the cycles' states.
    void ShowDebugStates();
    std::vector<eng::Button*> m_DebugButtons;
    int m_nDebugButton = 0;
    // The four cycles: time scale, forced difficulty, boosters (1 on, 2 off), moves (1 the stage's, 2 fixed).
    int m_nDebugSpeed = 1;
    int m_nDebugLevel = 1;
    int m_nDebugBomb = 1;
    int m_nDebugMove = 1;
    eng::Sprite* m_pAutoPlayIcon = nullptr;
    eng::Sprite* m_pSpeedIcons[3] = {};
    eng::Label* m_pLevelLabel = nullptr;
    eng::Label* m_pBombLabel = nullptr;
    eng::Label* m_pMoveLimitLabel = nullptr;
    eng::Sprite* m_pNextIcons[2] = {};

    void ClearAdsBalloon();
    // Forgets the balloon's nodes once the top node that held them is gone.
    void ForgetAdsBalloonNodes();
    void RemoveAdsBalloon();
    void ClickCallback_AdsBalloon();
    void Update_BannerPause(float dt);
    void Update_AdsLight(float dt);
    void Update_AdsBalloonCheck(float dt);
    void MovePulse(int n);
    void StopMoveBlink();
    eng::Label* MakeTopLabel(int size);
    // The label (made the first time) on the top node at pos, as a new one shows: empty and unscaled.
    eng::Label* PlaceTopLabel(eng::Label* label, int size, float anchorX, const eng::Vec2& pos);
    void RemoveStarMarks();
    // Star marks taken down, kept for the next stage's.
    std::vector<sStarInfo*> m_StarStock;
    void LightStar(int star);
    void Banner(int textRow);
    // The slot's icon position in the screen's space.
    eng::Vec2 SlotTarget(int slot) const;
    // False, with the icon's frame name, when the icon cannot be made.
    bool FlyPiece(ObjPropType prop, eng::Node* piece, int slot, MissionKind kind, std::string& frame);
    bool FlyStone(eng::Node* stone, int slot, std::string& frame);
    void LandGoal(int slot, eng::Node* mover);
    // What a landing does to the goals: the goal copy of the slot counts down.
    void CountLanding(int slot);
    void CountWithoutFlight(int slot, const std::string& frame);
    void ReturnFlight(const FlyGoal& flight);

    bool m_bStarReached[3] = {false, false, false};
    float m_fGaugePercent = 0.f;
    int64_t m_nStar3Score = 0;
    List<MissionInfo*>* m_pGoals = nullptr;
    std::vector<FlyGoal> m_listFlyGoal;
    // Owns the booster records the dictionary names.
    std::vector<std::unique_ptr<CashItemButton>> m_CashItemRecords;
    // Whether CashItemUse may run: the selection's use and the bot's both pass through it.
    bool CashItemUsable(const AWCell* cell) const;

    eng::Button* m_pAdsBalloon = nullptr;
    // The reward type of the balloon's video: 6 to 8, 10 while no balloon was built.
    int m_nAdsRewardType = 10;
    int m_nAdsBalloonBonus = 0;
    eng::Sprite* m_pAdsLight = nullptr;
    float m_fAdsLightAngle = 0.f;
    bool m_bBannerPause = false;
    float m_fBannerPauseTime = 0.f;
    bool m_bBalloonDone = false;
    // Nothing builds the speech balloon; the pause keeps its flags as the rules describe.
    eng::Node* m_pSpeechBalloon = nullptr;
    bool m_bSpeechBalloonShown = false;
    bool m_bSpeechBalloonWanted = false;
};
