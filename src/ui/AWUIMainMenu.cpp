// The stage map's screen: bars, backdrop, the scroll of stage nodes and
// banners, and the clouds. Its buttons and timed checks are in
// AWUIMainMenuButtons.cpp.
#include "ui/AWUIMainMenu.h"

#include <cmath>
#include <string>

#include "app/AWGameDefine.h"
#include "app/AWGameManager.h"
#include "board/AWAutoPlay.h"
#include "effects/AWParticleNormal.h"
#include "eng/actions/Actions.h"
#include "eng/core/Engine.h"
#include "eng/render/Sprite.h"
#include "eng/widgets/Button.h"
#include "eng/widgets/ScrollView.h"
#include "platform/AWPlugin_AdMob.h"
#include "platform/AWPlugin_Analytics.h"
#include "services/AWFontSystem.h"
#include "services/AWObjectPool.h"
#include "services/AWSoundManager.h"
#include "services/AWSpriteSystem.h"
#include "services/FastItoa.h"
#include "services/RandomSeed.h"
#include "tables/GameData.h"
#include "ui/AWItemNode.h"
#include "ui/AWPopupSystem.h"
#include "ui/AWUISystem.h"

namespace {

constexpr const char* kFolder = "main/";
constexpr int kScrollZ = 10;
constexpr int kItemZ = 3;
// Global draw order: stages at 1 pass beneath the top bar at 1.5 and the bottom bar at 2, clouds
// at 2.9 drift over both, and the bars' own controls at 3 stay on top.
constexpr float kTopBarZ = 1.5f;
constexpr float kBottomBarZ = 2.f;
constexpr float kBarControlZ = 3.f;
constexpr float kCloudZ = 2.9f;
constexpr float kStageZ = 1.f;
// The scroll reaches this far under the two bars together.
constexpr float kScrollUnderBars = 68.f;
// Of the 68 shared by both bars, 20 lie under the top one, which leaves 48 under the bottom one.
constexpr float kScrollUnderTop = 20.f;
// The rain effects of the effect pool: fast, normal, slow.
constexpr EffectKind kRainKinds[] = {EffectKind::RainFast, EffectKind::RainNormal, EffectKind::RainSlow};
constexpr float kRainAbove = 80.f;

// Cuts toward zero, so 12.7 becomes 12 and -12.7 becomes -12; it keeps scroll items on whole
// coordinates.
float Trunc(float v) { return static_cast<float>(static_cast<int>(v)); }

eng::Sprite* MakeSprite(const char* frame) {
    return AWSpriteSystem::Instance()->CreateSprite(frame, kFolder);
}

}  // namespace

// The grid -------------------------------------------------------------------------------

AWMapGrid AWMapGrid::For(int stages) {
    // For 100 stages this gives 25 stage rows and a banner spacing of 25 / 15 + 1 = 2. The + 1
    // keeps the spacing at 1 or more, so with few stages the banners still get rows of their own.
    AWMapGrid grid;
    grid.nStages = stages;
    grid.nStageRows = static_cast<int>(std::ceil(static_cast<float>(stages) * 0.25f));
    grid.nBannerSpacing = grid.nStageRows / 15 + 1;
    grid.nRows = kBanners + grid.nStageRows;
    return grid;
}

// Takes the count of all items, banners included. With 105 items and 5 banners, 100 stages need 25
// rows, so the height covers 30 rows plus the top margin.
float AWMapGrid::InnerHeight(int items, int banners) {
    const int stageRows = static_cast<int>(std::ceil(static_cast<float>(items - banners) * 0.25f));
    return static_cast<float>(banners + stageRows) * kRowStep + kTopMargin;
}

// Turns a height measured from the bottom of the content into a scroll percentage, where 0 is the
// top. For a view of 1000 in a content of 2000, y = 1000 gives 50, y = 2000 gives -25 and is
// raised to 0, and y = 0 gives 125 and is cut to 100. The inner height must not be 0.
float AWMapGrid::JumpPercent(float y, float viewHeight, float innerHeight) {
    const float shown = viewHeight * 0.5f + viewHeight * (100.f - y * 100.f / innerHeight) * -0.01f;
    const float percent = 100.f - (y + shown) * 100.f / innerHeight;
    return percent < 0.f ? 0.f : percent > 100.f ? 100.f : percent;
}

// Building ---------------------------------------------------------------------------------

AWUIMainMenu::~AWUIMainMenu() = default;

// The order matters: the view size and both bars come first, because Build_Scroll works out its
// height and position from m_TopSize and m_BottomSize.
bool AWUIMainMenu::init(int n) {
    if (!AWUIBase::init(n)) return false;
    const eng::Size visible = eng::Engine::instance().getView().getVisibleSize();
    m_fWidth = visible.width;
    m_fHeight = visible.height;
    const float h = m_fHeight;

    m_pTopBar = MakeSprite("bg_top.png");
    if (m_pTopBar) {
        m_pTopBar->setAnchorPoint({0.5f, 1.f});
        m_pTopBar->setPosition(0.f, h / 2);
        m_pTopBar->setGlobalZOrder(kTopBarZ);
        addChild(m_pTopBar, 1);
        m_TopSize = m_pTopBar->getContentSize();
        if (eng::Sprite* strip = MakeSprite("bar_bg.png")) {
            strip->setPosition(m_TopSize.width / 2, 0.f);
            strip->setGlobalZOrder(kBarControlZ);
            m_pTopBar->addChild(strip, 0);
        }
        if (eng::Sprite* logo = MakeSprite("top_logo.png")) {
            logo->setPosition(m_TopSize.width / 2 - 6.f, 27.8f);
            logo->setGlobalZOrder(kBarControlZ);
            m_pTopBar->addChild(logo, 2);
        }
    }
    m_pBottomBar = MakeSprite("bg_bottom.png");
    if (m_pBottomBar) {
        m_pBottomBar->setAnchorPoint({0.5f, 0.f});
        m_pBottomBar->setPosition(0.f, -h / 2);
        m_pBottomBar->setGlobalZOrder(kBottomBarZ);
        addChild(m_pBottomBar, 1);
        m_BottomSize = m_pBottomBar->getContentSize();
    }
    if (eng::Sprite* backdrop = MakeSprite("bg_middle.png")) {
        backdrop->setScale(2.f);
        backdrop->setAnchorPoint({0.5f, 0.f});
        backdrop->setPosition(0.f, -h / 2 + 120.f);
        addChild(backdrop, 0);
    }

    Build_HaveGold();
    BuildButton_Video();
    BuildButton_Setting();
    BuildButton_Healing();
    BuildButton_Google();
    BuildButton_Exit();
    BuildButton_Share();
    Build_Scroll();
    Play_Cloud();
    return true;
}

// Creates every banner and stage node once. The rows given here are provisional for the stages, as
// Update_Scroll lays them out again at each opening; the banners keep theirs.
void AWUIMainMenu::Build_Scroll() {
    const float w = m_fWidth, h = m_fHeight;
    m_pScroll = eng::ScrollView::create();
    m_pScroll->setTouchEnabled(true);
    m_pScroll->setContentSize({w, h - (m_TopSize.height + m_BottomSize.height - kScrollUnderBars)});
    m_pScroll->setAnchorPoint({0.5f, 1.f});
    m_pScroll->setPosition(0.f, h / 2 - m_TopSize.height + kScrollUnderTop);
    m_pScroll->setBounceEnabled(true);
    m_pScroll->setSwallowTouches(false);
    m_pScroll->setDirection(eng::ScrollView::Direction::VERTICAL);
    m_pScroll->setScrollBarEnabled(false);
    addChild(m_pScroll, kScrollZ);

    const int stages = AWGameDefine::Instance()->m_nStageCount[0];
    const AWMapGrid grid = AWMapGrid::For(stages);
    // The first banner takes row 0 with index -1. The others count from index 0 and stand
    // nBannerSpacing rows apart: with a spacing of 2, rows 2, 4, 6 and so on.
    Add_Banner(m_pScroll, 0, -1);
    for (int k = 1; k < AWMapGrid::kBanners; ++k)
        Add_Banner(m_pScroll, k * grid.nBannerSpacing, k - 1);
    // Counted from the list, not taken from kBanners, because Add_Banner adds nothing when a node
    // can't be made.
    m_nBannerCount = 0;
    for (const AWItemNode* item : m_vecItem)
        if (item->GetType() == AWItemNode::Banner) ++m_nBannerCount;

    int next = 1;
    for (int row = 1; row <= grid.nRows && next <= stages; ++row) {
        for (int col = 0; col < AWMapGrid::kColumns && next <= stages; ++col, ++next) {
            AWItemNode* node = AWItemNode::create(0);
            // The loop still moves on to the next stage number, so a failed node leaves a gap and
            // doesn't shift the numbering.
            if (!node) continue;
            node->m_nCol = col;
            node->m_nRow = row;
            node->Build(AWItemNode::Stage, 0, next);
            node->setGlobalZOrder(kStageZ);
            // A tap on the node comes back to this screen through the hook, and the result tells
            // the node whether the stage really starts.
            node->m_Hooks.startStage = [this](int stage) { return StartStage(stage); };
            m_pScroll->addChild(node, kItemZ);
            // m_vecItem holds banners and stages together for the layout, m_vecStageNode the
            // stages alone in rising order, which Update_Scroll relies on.
            m_vecItem.push_back(node);
            m_vecStageNode.push_back(node);
            AddControl(
                "stage-" + std::to_string(next), node->GetButton(), [node] { return node->DumpWords(); },
                true);
        }
    }
}

void AWUIMainMenu::Add_Banner(eng::ScrollView* scroll, int row, int index) {
    AWItemNode* banner = AWItemNode::create(0);
    if (!banner) return;
    banner->m_nCol = 0;
    banner->m_nRow = row;
    banner->Build(AWItemNode::Banner, index, 0);
    // Banners open the healing popup through this hook; they start no stage.
    banner->m_Hooks.openSideSets = [this] { OpenPopup(static_cast<int>(PopupType::Healing)); };
    scroll->addChild(banner, kItemZ);
    m_vecItem.push_back(banner);
    AddControl("banner-" + std::to_string(row), banner->GetButton());
}

// Searches banners and stages alike and returns null when no item has that number.
AWItemNode* AWUIMainMenu::Find_ItemNode(int stage) const {
    for (AWItemNode* item : m_vecItem)
        if (item->GetStageNo() == stage) return item;
    return nullptr;
}

// The scroll at every opening ----------------------------------------------------------------

void AWUIMainMenu::Update_Scroll() {
    const int stages = AWGameDefine::Instance()->m_nStageCount[0];
    const int rows = m_nBannerCount + AWMapGrid::For(stages).nStageRows;
    // Takes all stages off the grid first. With their rows at -1, only the banners count as taking
    // a row below.
    for (size_t i = 0; i < m_vecStageNode.size(); ++i) {
        m_vecStageNode[i]->m_nRow = -1;
        m_vecStageNode[i]->m_nCol = static_cast<int>(i);
    }
    std::vector<bool>& taken = m_RowTaken;
    taken.assign(static_cast<size_t>(std::max(rows, 0)), false);
    // The range test keeps a banner placed beyond the last row from writing outside the vector.
    for (const AWItemNode* item : m_vecItem)
        if (item->m_nRow >= 0 && item->m_nRow < rows) taken[static_cast<size_t>(item->m_nRow)] = true;

    // Each free row takes the next four stages, from the top of the scroll down.
    size_t next = 0;
    // With banners on rows 0, 2 and 4, stages 1 to 4 go to row 1, stages 5 to 8 to row 3 and
    // stages 9 to 12 to row 5.
    for (int row = 0; row < rows && next < m_vecStageNode.size(); ++row) {
        if (taken[static_cast<size_t>(row)]) continue;
        for (int col = 0; col < AWMapGrid::kColumns && next < m_vecStageNode.size(); ++col, ++next) {
            AWItemNode* node = m_vecStageNode[next];
            // Nodes past the current stage count get no place. The break leaves next where it is,
            // so the remaining rows stop at the same node and the later ones keep row -1.
            if (node->GetStageNo() > stages) break;
            node->m_nRow = row;
            node->m_nCol = col;
        }
    }

    m_fInnerHeight = AWMapGrid::InnerHeight(static_cast<int>(m_vecItem.size()), m_nBannerCount);
    m_fTopMargin = AWMapGrid::kTopMargin;
    m_fItemHeight = AWMapGrid::kItemHeight;
    m_fRowGap = AWMapGrid::kRowGap;
    const float e = m_fInnerHeight;
    for (AWItemNode* item : m_vecItem) {
        // Heights run up from the bottom of the content, so row 0 has the largest y, one top
        // margin below the upper edge, and each further row lies kRowStep lower.
        const float y =
            Trunc(e - (AWMapGrid::kTopMargin + AWMapGrid::kRowStep * static_cast<float>(item->m_nRow)));
        if (item->GetType() == AWItemNode::Stage) {
            // The first column starts 215 left of the middle: with a width of 720 that is x = 145,
            // and each column adds kColumnStep.
            item->setPosition(
                Trunc(m_fWidth / 2 - 215.f + AWMapGrid::kColumnStep * static_cast<float>(item->m_nCol)), y);
        } else {
            item->setPosition(Trunc(m_fWidth / 2), y);
            item->setVisible(true);
        }
    }
    if (m_pScroll) m_pScroll->setInnerContainerSize({m_fWidth, e});
}

// Scrolls to the node of the player's current progress. It needs the rows and m_fInnerHeight from
// Update_Scroll, so it has to run after it. When no node matches, y stays 0 and the view goes to
// the bottom.
void AWUIMainMenu::Update_Scroll_Jump() {
    if (!m_pScroll) return;
    const int progress = Progress();
    const float view = m_pScroll->getContentSize().height;
    float y = 0.f;
    for (const AWItemNode* item : m_vecItem) {
        if (item->GetStageNo() != progress) continue;
        y = m_fInnerHeight - (AWMapGrid::kTopMargin + AWMapGrid::kRowStep * static_cast<float>(item->m_nRow));
        break;
    }
    m_pScroll->jumpToPercentVertical(AWMapGrid::JumpPercent(y, view, m_fInnerHeight));
}

// Showing ------------------------------------------------------------------------------------

void AWUIMainMenu::Open() {
    m_bShareRewardAvailable = false;
    AWUIBase::Open();
    // The layout must come before the jump, which reads the new rows and inner height.
    Update_Scroll();
    Update_Scroll_Jump();
    // The flag lets the rain start at the first opening only; later openings find it already
    // running.
    if (!m_bRainStarted) {
        m_bRainStarted = true;
        StartRain();
    }
    GameData* data = Data();
    // The music is stopped and started afresh at each opening, but only when the player's setting
    // is 1.
    if (data && data->m_nBgmOn == 1) {
        AWSoundManager* sound = AWSoundManager::Instance();
        sound->StopBGM();
        sound->PlayBGM(eBGM_Play1, true);
    }
    for (AWItemNode* node : m_vecStageNode)
        node->Update(data);
    Update_HaveGold();
    SetShow_VideoButton(true);
    RunAction_Video();
    Check_Daily();
    Check_Share();
    for (const stCloudObj& cloud : m_vecCloud)
        RunAction_Cloud(cloud.pSprite);
    AWAutoPlay::Instance()->m_bAutoPlay = false;
    if (AWPlugin_Analytics* analytics = AWPlugin_Analytics::Instance()) analytics->LogScreen("lobby");
    if (AWPlugin_AdMob* admob = AWPlugin_AdMob::Instance()) admob->Hide_Banner();
    // The last word on the video button: it overrides the true passed earlier, so the button stays
    // only once progress has reached m_nAdStartStage.
    SetShow_VideoButton(Progress() >= AWGameDefine::Instance()->m_nAdStartStage);
}

void AWUIMainMenu::Close() {
    AWUIBase::Close();
    if (m_pShareBalloon) m_pShareBalloon->stopAllActions();
    // What is still counting was credited when it was won.
    m_GoldCounter.Reset();
}

// Refreshes stage nodes, gold and the video button from the current data, without laying out the
// scroll again, jumping or restarting the music.
void AWUIMainMenu::ReUpdate() {
    GameData* data = Data();
    for (AWItemNode* node : m_vecStageNode)
        node->Update(data);
    Update_HaveGold();
    SetShow_VideoButton(Progress() >= AWGameDefine::Instance()->m_nAdStartStage);
}

void AWUIMainMenu::UpdateFromPopUp(int) { Update_HaveGold(); }

void AWUIMainMenu::Update_Font() {
    AWUIBase::Update_Font();
    for (AWItemNode* item : m_vecItem)
        item->Update_Font();
}

void AWUIMainMenu::onEnter() { AWUIBase::onEnter(); }

void AWUIMainMenu::onExit() { AWUIBase::onExit(); }

void AWUIMainMenu::StartRain() {
    // Never given back: the map rains for the rest of the run.
    for (EffectKind kind : kRainKinds)
        AWParticleNormal::PlayAt(kind, this, nullptr, {0.f, m_fHeight / 2 + kRainAbove, 0.f});
}

// Clouds ------------------------------------------------------------------------------------

void AWUIMainMenu::Play_Cloud() {
    // Two groups of the same three clouds. The second lies a screen width plus 300 further right
    // (-214 becomes w + 86), so it drifts in as the first one leaves.
    const float w = m_fWidth, h = m_fHeight;
    const struct {
        const char* frame;
        float x, y;
    } kClouds[] = {
        {"cloud_1.png", -214.f, h / 2 - 155.f},    {"cloud_2.png", 326.f, h / 2 - 155.f},
        {"cloud_3.png", 5.f, h / 2 - 94.f},        {"cloud_1.png", w + 86.f, h / 2 - 155.f},
        {"cloud_2.png", w + 626.f, h / 2 - 155.f}, {"cloud_3.png", w + 305.f, h / 2 - 94.f},
    };
    for (const auto& c : kClouds)
        if (eng::Sprite* sprite = MakeSprite(c.frame)) Create_Cloud(sprite, c.x, c.y, 0.f);
}

void AWUIMainMenu::Create_Cloud(eng::Sprite* sprite, float x, float y, float) {
    sprite->setAnchorPoint({0.5f, 0.5f});
    sprite->setPosition(x, y);
    sprite->setGlobalZOrder(kCloudZ);
    // The size is stored with the cloud because DriftClouds needs the height to choose where it
    // comes back.
    m_vecCloud.push_back({kCloudSpeed, sprite->getContentSize(), sprite});
    addChild(sprite, 2);
}

void AWUIMainMenu::RunAction_Cloud(eng::Sprite* sprite) {
    if (!sprite) return;
    // Each cloud gets its own rhythm and depth. With c = 0.05 its height swells to 1.05, sinks to
    // 0.95 and rests there, as the third step has the same goal as the second; the width stays at
    // 1.
    const float d = Scenery_Float(0.5f, 0.7f);
    const float c = Scenery_Float(-0.1f, 0.1f);
    sprite->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::ScaleTo::create(d, 1.f, 1.1f - c), eng::ScaleTo::create(d, 1.f, 1.f - c),
                              eng::ScaleTo::create(d, 1.f, 1.f - c))));
    char number[12];
    fast_itoa(AWGameManager::Instance()->GetScheduleID(), number);
    schedule([this](float dt) { DriftClouds(dt); }, std::string("sch_cloud_") + number);
}

// One call moves every cloud left by dt times its speed. With a width of 720, a cloud past -680
// comes back between 680 and 780. Its new height is random around one cloud height below the top
// edge, by up to half a cloud either way.
void AWUIMainMenu::DriftClouds(float dt) {
    const float right = m_fWidth / 2 + 320.f;
    for (stCloudObj& cloud : m_vecCloud) {
        eng::Sprite* sprite = cloud.pSprite;
        float x = sprite->getPositionX() - dt * cloud.fSpeed;
        float y = sprite->getPositionY();
        if (x < -right) {
            const float tall = cloud.size.height;
            x = right + Scenery_Float(0.f, 100.f);
            y = m_fHeight / 2 - tall + Scenery_Float(-tall / 2, tall / 2);
            cloud.fSpeed = kCloudSpeed;
        }
        sprite->setPosition(x, y);
    }
}

// Helpers ------------------------------------------------------------------------------------

GameData* AWUIMainMenu::Data() const {
    const AWGameManager* game = AWGameManager::Instance();
    return game ? game->m_pGameData : nullptr;
}

int AWUIMainMenu::Progress() const {
    // Without game data progress counts as 0, so callers need no null check of their own.
    const GameData* data = Data();
    return data ? data->m_nProgress[0] : 0;
}

bool AWUIMainMenu::StartStage(int stage) {
    AWUISystem* screens = AWUISystem::Instance();
    AWGameManager* game = AWGameManager::Instance();
    // A second node tapped in the same frame, or during the fade, starts nothing.
    if (!screens || !game || screens->IsFading()) return false;
    // From here on the start is certain. The stage is set before the fade begins, so the screen
    // that follows finds it in place, and true tells the node that its tap was accepted.
    AWSoundManager::Instance()->StopBGM();
    game->SetStage(stage, false, eCurrentStage_Mode::Main);
    screens->Fade_vignette();
    return true;
}

void AWUIMainMenu::OpenPopup(int type) {
    // Without a popup manager the request is silently dropped.
    if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->Open(static_cast<PopupType>(type), 0);
}
