/*
 * Builds the in-game HUD and resets it for every attempt at a stage. init calls Build for the
 * parts that stay, namely the bottom strip, the pause button and the boosters, while Start zeroes
 * the counters, sets up the top bar and fills in goals, moves, stage and score. Start sets
 * m_bHudActive and Close clears it; Update does nothing without it. The top labels are retained
 * here and reused, so they outlive the top node they are placed on.
 */
#include "ui/AWUIGame.h"

#include <string>

#include "app/AWGameManager.h"
#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "board/AWMissionSystem.h"
#include "board/AWTargetMission.h"
#include "eng/actions/Actions.h"
#include "eng/core/Engine.h"
#include "eng/render/Animation.h"
#include "eng/render/ProgressTimer.h"
#include "eng/render/Sprite.h"
#include "eng/text/Label.h"
#include "eng/widgets/Button.h"
#include "platform/AWPlugin_AdMob.h"
#include "platform/AWPlugin_Analytics.h"
#include "services/AWFontSystem.h"
#include "services/AWObjectPool.h"
#include "services/AWSoundManager.h"
#include "services/AWSpriteSystem.h"
#include "tables/AWTableStage.h"
#include "tables/GameData.h"
#include "ui/AWPopupSystem.h"

namespace {

constexpr const char* kPlay = "play/";
constexpr float kBoardOffset = 70.f;
constexpr float kMoveRestScale = 0.88f;
// Above the score plate (9), the gauge (19) and the star marks (20).
constexpr int kTopLabelZ = 21;
constexpr size_t kTopLabelGlyphs = 16;

eng::Size Visible() { return eng::Engine::instance().getView().getVisibleSize(); }

}  // namespace

bool AWUIGame::ShowsFrames() { return eng::Engine::instance().showsFrames(); }

AWUIGame::~AWUIGame() {
    // Marks in use and marks in stock both hold a reference on their node, so both lists are
    // released before their records are deleted.
    for (std::vector<sStarInfo*>* list : {&m_listStarInfo, &m_StarStock}) {
        for (sStarInfo* info : *list) {
            info->pNode->release();
            delete info;
        }
    }
    for (eng::Node* kept :
         {static_cast<eng::Node*>(m_pMoveLabel), static_cast<eng::Node*>(m_pStageLabel),
          static_cast<eng::Node*>(m_pScoreLabel), m_pTargetHolder, static_cast<eng::Node*>(m_pScoreGauge)})
        if (kept) kept->release();
    for (eng::Button* button : m_DebugButtons)
        button->release();
    if (m_pEyeBlink) m_pEyeBlink->release();
}

bool AWUIGame::init(int n) {
    if (!AWUIBase::init(n)) return false;
    Build();
    m_nScoreTarget = 0;
    return true;
}

void AWUIGame::Build() {
    const eng::Size visible = Visible();
    const float w = visible.width;
    const float h = visible.height;
    m_pBottomNode = AWSpriteSystem::Instance()->CreateSprite("playbg_bottom.png", kPlay);
    if (m_pBottomNode) {
        m_pBottomNode->setAnchorPoint({0.5f, 1.f});
        // The board area is treated as a square as wide as the screen, centred 70 below the
        // middle. At a width of 720 its lower edge, where this picture's top edge goes, is at
        // -(360 + 70) = -430.
        m_pBottomNode->setPosition(0.f, -(w / 2 + kBoardOffset));
        m_BottomSize = m_pBottomNode->getContentSize();
        addChild(m_pBottomNode, 1);
    }
    m_fSkyBaseY = w / 2 - kBoardOffset;
    // Halfway between the board's lower edge and the bottom of the screen: for 720 by 1280, -(640
    // + 360 + 70) / 2 = -535.
    m_fBottomStripY = -(h / 2 + w / 2 + kBoardOffset) / 2;

    m_pPauseButton = eng::Button::create("pause.png", "", "", eng::Widget::TextureResType::PLIST);
    if (m_pPauseButton) {
        m_pPauseButton->setAnchorPoint({0.5f, 0.5f});
        m_pPauseButton->setPosition(-268.f, m_fBottomStripY);
        m_pPauseButton->setZoomScale(0.1f);
        m_pPauseButton->setTouchEnabled(true);
        m_pPauseButton->setScale9Enabled(true);
        m_pPauseButton->addTouchEventListener([this](eng::Ref*, eng::Widget::TouchEventType type) {
            if (type == eng::Widget::TouchEventType::ENDED) ClickCallback_Pause();
        });
        addChild(m_pPauseButton, 200);
    }
    AddControl("button-pause", m_pPauseButton);

    Build_ItemButtons();
}

void AWUIGame::Open() {
    ClearAdsBalloon();
    m_fScoreCountTime = 0.f;
    m_nScoreShown = 0;
    m_nScoreTarget = 0;
    setVisible(true);
    UpdateFromPopUp(0);
    AWPlugin_Analytics::Instance()->LogScreen("game");
}

void AWUIGame::Close() {
    // Stops the per-frame work in Update; the next Start turns it on again.
    m_bHudActive = false;
    RemoveStarMarks();
    CancelGoalFlights();
    End_DayNight();
}

void AWUIGame::Start() {
    ClearAdsBalloon();
    m_fScoreCountTime = 0.f;
    m_nScoreShown = 0;
    m_nScoreTarget = 0;
    // Icons of an earlier attempt must not land on this one.
    CancelGoalFlights();
    Begin_DayNight();
    for (int& count : m_nCashItemUseCount)
        count = 0;
    // An aim or a show cut short by leaving the last stage does not carry over.
    m_nSelectCashItem = -1;
    m_bCashItemDone = true;
    List<MissionInfo*>* goals = m_GoalHooks.goals ? m_GoalHooks.goals() : nullptr;
    if (goals) {
        MissionInit(*goals);
    } else {
        // Drops the last stage's list, so nothing here keeps pointing at goals that may be gone.
        m_pGoals = nullptr;
        for (AWTargetMission* slot : m_listTargetMission)
            slot->SetActive(false);
    }
    if (m_GoalHooks.startPercent) m_GoalHooks.startPercent();
    const AWTableStage* record = m_pFirstBoard ? m_pFirstBoard->m_TableStage : nullptr;
    // Without a stage record the count is 0, which MoveLimitSetting shows without blinking.
    MoveLimitSetting(record ? record->limit_Move : 0);
    if (const AWBoardManager* boards = AWBoardManager::Instance()) SetStage(boards->m_StageNo);
    ScoreUIInit();
    ScoreUpdate(0);
    if (m_pFirstBoard) ReserveFlights(static_cast<int>(m_pFirstBoard->m_Cells.size()));
    // Set last, so that Update runs only on a HUD whose goals, labels and score are in place.
    m_bHudActive = true;
}

void AWUIGame::Update(float dt) {
    if (!m_bHudActive) return;
    Update_BannerPause(dt);
    Update_AdsLight(dt);
    Update_AdsBalloonCheck(dt);
    UpdateScoreCount(dt);
}

void AWUIGame::Build_TopLabels() {
    // Offsets are taken from the middle of the sky picture: with a sky 720 wide the move label
    // sits at x = 188 and the stage label at 637.2. The score label is anchored at its left end,
    // so a longer score grows to the right.
    const float mid = m_SkySize.width / 2;
    m_pMoveLabel = PlaceTopLabel(m_pMoveLabel, 38, 0.5f, {mid - 172.f, 113.8f});
    m_pStageLabel = PlaceTopLabel(m_pStageLabel, 26, 0.5f, {mid + 277.2f, 100.f});
    m_pScoreLabel = PlaceTopLabel(m_pScoreLabel, 26, 0.f, {mid - 205.4f, 26.f});
}

eng::Label* AWUIGame::MakeTopLabel(int size) {
    eng::Label* label = AWFontSystem::Instance()->GetText_PoetsenOne(
        "", 0.f, 0.f, kTopLabelZ, eng::Color3B::WHITE, size, 0.5f, eng::Size::ZERO,
        eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    if (!label) return nullptr;
    label->enableOutline(eng::Color4B(0, 0, 0, 178), 2);
    // Every digit drawn once and room for the longest count, so that a changing count allocates nothing.
    label->prepareForTexts("0123456789,", kTopLabelGlyphs);
    // This reference keeps the label alive between top bars; the destructor releases it.
    label->retain();
    return label;
}

// Needs m_pTopNode to be set. A reused label still carries the last stage's text, pulse scale and
// possibly a hidden blink phase, so these are reset before it is attached.
eng::Label* AWUIGame::PlaceTopLabel(eng::Label* label, int size, float anchorX, const eng::Vec2& pos) {
    if (!label) label = MakeTopLabel(size);
    if (!label) return nullptr;
    label->setString("");
    label->setScale(1.f);
    label->setVisible(true);
    label->setAnchorPoint({anchorX, 0.5f});
    label->setPosition(pos);
    m_pTopNode->addChild(label, kTopLabelZ);
    return label;
}

void AWUIGame::setTouchEnabled_Buttons(bool on) {
    m_bTouchEnabledButtons = on;
    if (m_pPauseButton) m_pPauseButton->setTouchEnabled(on);
    SetTouchEnabled_ItemButtons(on);
}

void AWUIGame::ClickCallback_Pause() {
    AWSoundManager::Instance()->PlayEffect("button_click", 1.f);
    if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->Open(PopupType::InStop, 0);
}

void AWUIGame::MoveLimitSetting(int n) {
    if (!m_bHudBuilt || !m_pMoveLabel) return;
    MovePulse(n);
    // The blink warns of the last five moves: 6 stops it, 5 starts it, and 0 stops it again.
    if (n > 5 || n == 0) {
        StopMoveBlink();
        return;
    }
    // A blink already running goes on, so a count falling from 5 to 4 neither restarts it nor adds
    // a second one.
    if (IsMoveBlinking()) return;
    auto* blink = eng::RepeatForever::create(eng::Blink::create(1.f, 5));
    blink->setTag(kMoveBlinkTag);
    m_pMoveLabel->runAction(blink);
}

// Bonus counts pass through low numbers too, but must not raise the low-moves blink.
void AWUIGame::MoveLimitSetting_Bonus(int n) {
    if (!m_bHudBuilt || !m_pMoveLabel) return;
    MovePulse(n);
    StopMoveBlink();
}

// Swells the label for 0.07 s, then settles it at 0.88 in 0.03 s, and only then writes the new
// number. The text therefore lags the call by about 0.1 s. The count is captured by value because
// the callback runs after this method has returned.
void AWUIGame::MovePulse(int n) {
    eng::Label* label = m_pMoveLabel;
    label->runAction(eng::Sequence::create(
        eng::ScaleTo::create(0.07f, 1.056f), eng::ScaleTo::create(0.03f, kMoveRestScale),
        eng::CallFunc::create([label, n] { label->setString(std::to_string(n)); })));
}

void AWUIGame::StopMoveBlink() {
    m_pMoveLabel->stopActionByTag(kMoveBlinkTag);
    // The blink may be stopped in a hidden phase, which would leave the count invisible.
    m_pMoveLabel->setVisible(true);
}

bool AWUIGame::IsMoveBlinking() const { return m_pMoveLabel && m_pMoveLabel->getActionByTag(kMoveBlinkTag); }

// Slides a pooled banner in from the left, holds it for 1.5 s and slides it out again. With a
// screen 720 wide and a banner 200 wide it starts at x = -460, just out of view, and rests at -260
// with its left edge on the screen's.
void AWUIGame::MoveWarning() {
    AWObjectPool* pool = AWObjectPool::Instance();
    eng::Sprite* warn = pool->GetSpriteHandle("move_warn.png", this, kPlay);
    if (!warn) return;
    const float w = Visible().width;
    const float half = warn->getContentSize().width / 2;
    warn->setAnchorPoint({0.5f, 0.5f});
    warn->setLocalZOrder(3);
    warn->setGlobalZOrder(11.f);
    const eng::Vec2 out{-w / 2 - half, 156.f};
    warn->setPosition(out);
    warn->runAction(eng::Sequence::create(
        eng::MoveTo::create(0.2f, {half - w / 2, 156.f}), eng::DelayTime::create(1.5f),
        eng::MoveTo::create(0.2f, out),
        eng::CallFunc::create([pool, warn] { pool->RestoreSprite("move_warn.png", warn); })));
}

// Modes 1 to 5 number their stages from a base of 10000 plus 100 for each mode after the first.
// Stage 10003 in mode 1 and stage 10103 in mode 2 both show 3; in any other mode the number is
// shown unchanged.
int AWUIGame::ShownStageNumber(int stage, int mode) {
    return mode >= 1 && mode <= 5 ? stage - (mode * 100 + 9900) : stage;
}

void AWUIGame::SetStage(int n) {
    if (!m_bHudBuilt || !m_pStageLabel) return;
    const AWBoardManager* boards = AWBoardManager::Instance();
    // Without a board manager mode 0 applies, which leaves the number as given.
    const int mode = boards ? static_cast<int>(boards->m_StageMode) : 0;
    m_pStageLabel->setString(std::to_string(ShownStageNumber(n, mode)));
}
