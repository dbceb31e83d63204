#pragma once
#include <functional>
#include <string>
#include <vector>

#include "base/List.h"
#include "eng/base/Math.h"
#include "ui/AWGoldCounter.h"
#include "ui/AWUIBase.h"

namespace eng {
class Button;
class Label;
class ScrollView;
class Sprite;
}  // namespace eng

class AWItemNode;
class GameData;

// The grid of the map's scroll for N main stages: G rows of four stages, a
// banner every S rows (16 banners), R = 16 + G rows in all, 150 points apart.
struct AWMapGrid {
    static constexpr int kBanners = 16;
    static constexpr int kColumns = 4;
    static constexpr float kTopMargin = 140.f;
    static constexpr float kItemHeight = 110.f;
    static constexpr float kRowGap = 40.f;
    static constexpr float kRowStep = kItemHeight + kRowGap;
    static constexpr float kColumnStep = 145.f;

    int nStages = 0;
    int nStageRows = 0;      // G
    int nBannerSpacing = 0;  // S
    int nRows = 0;           // R

    static AWMapGrid For(int stages);
    // The inner height E for a list of `items` items of which `banners` are banners.
    static float InnerHeight(int items, int banners);
    // Where the scroll jumps to show a row at content height y (0 top, 100 bottom), clamped.
    static float JumpPercent(float y, float viewHeight, float innerHeight);
};

// The stage map (UIState 2), the lobby of the game: a long scroll of the
// main stages with banners between blocks of rows, the top bar with the gold
// counter, the watch-video and share buttons, the bottom bar with settings,
// side sets, Play Games and exit, and drifting clouds. Built once; every Open
// refreshes the nodes from the save data and centres the current stage.
class AWUIMainMenu : public AWUIBase, public AWGoldTarget {
public:
    AWUIMainMenu() = default;
    ~AWUIMainMenu() override;

    static constexpr float kCheckDelay = 0.1f;
    static constexpr float kGoldCountTime = 0.5f;
    static constexpr float kCloudSpeed = 1.0f;

    // One drifting cloud.
    struct stCloudObj {
        float fSpeed = kCloudSpeed;
        eng::Size size;
        eng::Sprite* pSprite = nullptr;
    };

    using AWUIBase::init;
    bool init(int n) override;
    void Open() override;
    void Close() override;
    void UpdateFromPopUp(int n) override;
    void Update_Font() override;
    void onEnter() override;
    void onExit() override;
    // After a cloud copy was loaded: the nodes, the gold and the video button again.
    void ReUpdate();

    // The scroll.
    void Build_Scroll();
    void Update_Scroll();
    void Update_Scroll_Jump();
    AWItemNode* Find_ItemNode(int stage) const;
    void Add_Banner(eng::ScrollView* scroll, int row, int index);
    static float LerpMath(float a, float b, float t) { return a + (b - a) * t; }

    // The clouds.
    void Play_Cloud();
    void Create_Cloud(eng::Sprite* sprite, float x, float y, float unused);
    void RunAction_Cloud(eng::Sprite* sprite);

    // The buttons (AWUIMainMenuButtons.cpp).
    void Build_HaveGold();
    void BuildButton_Video();
    void BuildButton_Setting();
    void BuildButton_Healing();
    void BuildButton_Google();
    void BuildButton_Exit();
    void BuildButton_Share();
    void BuildButton_Like();
    void BuildButton_MoreGame();
    void Update_HaveGold();
    // Counts `amount` of gold already credited in on the gold label over 0.5 s.
    void Counting_Gold(int amount) override;
    AWGoldCounter& GoldCounter() override { return m_GoldCounter; }
    void SetShow_VideoButton(bool show);
    void RunAction_Video();
    // After 0.1 s: opens the daily reward once a day, storing the time and saving.
    void Check_Daily();
    // After 0.1 s: offers the share reward unless one was paid within the last day.
    void Check_Share();
    void Check_GDPR();
    void RunAction_SpriteShareBalloon();
    void SetShow_Share_Reward(bool show);
    void Init_GPG(int action);

    // Set by Check_Share, cleared by Open and by sending a share.
    bool IsShareRewardAvailable() const { return m_bShareRewardAvailable; }
    const std::vector<AWItemNode*>& GetStageNodes() const { return m_vecStageNode; }
    const std::vector<AWItemNode*>& GetItems() const { return m_vecItem; }
    eng::ScrollView* GetScroll() const { return m_pScroll; }
    float GetInnerHeight() const { return m_fInnerHeight; }

    const char* typeName() const override { return "AWUIMainMenu"; }

private:
    friend struct AWUIMainMenuTestAccess;

    GameData* Data() const;
    int Progress() const;
    // A stage node's tap: one stage, one fade, however many nodes were tapped.
    bool StartStage(int stage);
    void OpenPopup(int type);
    // A bar control that plays "button_click" and acts when a touch ends on it.
    eng::Button* MakeButton(eng::Node* bar, const char* frame, const eng::Vec2& pos, int localZ,
                            std::function<void()> act);
    void StartRain();
    void DriftClouds(float dt);
    void Check_Daily_Interior();
    void Check_Share_Interior();
    void Share();

    std::vector<stCloudObj> m_vecCloud;
    bool m_bRainStarted = false;
    float m_fWidth = 0.f;
    float m_fHeight = 0.f;
    eng::Sprite* m_pTopBar = nullptr;
    eng::Sprite* m_pBottomBar = nullptr;
    eng::Size m_TopSize;
    eng::Size m_BottomSize;
    std::vector<AWItemNode*> m_vecItem;
    std::vector<AWItemNode*> m_vecStageNode;
    // Update_Scroll's rows taken by banners, kept so that an opening allocates nothing.
    std::vector<bool> m_RowTaken;
    eng::Label* m_pGoldLabel = nullptr;
    eng::Button* m_pGoldButton = nullptr;
    eng::Button* m_pVideoButton = nullptr;
    float m_fInnerHeight = 0.f;
    float m_fTopMargin = AWMapGrid::kTopMargin;
    float m_fItemHeight = AWMapGrid::kItemHeight;
    float m_fRowGap = AWMapGrid::kRowGap;
    eng::ScrollView* m_pScroll = nullptr;
    bool m_bGPGStarted = false;
    bool m_bShareRewardAvailable = false;
    int m_nBannerCount = 0;
    eng::Sprite* m_pShareBalloon = nullptr;
    AWGoldCounter m_GoldCounter;
};
