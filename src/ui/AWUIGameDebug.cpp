// The test player's tool buttons in the top bar: built only while its tools are
// switched on, which the game never does.
#include <string>

#include "app/AWGameManager.h"
#include "board/AWAutoPlay.h"
#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "eng/actions/CompositeActions.h"
#include "eng/actions/IntervalActions.h"
#include "eng/core/Engine.h"
#include "eng/render/Sprite.h"
#include "eng/text/Label.h"
#include "eng/widgets/Button.h"
#include "services/AWFontSystem.h"
#include "services/AWSoundManager.h"
#include "services/AWSpriteSystem.h"
#include "tables/AWTableStage.h"
#include "ui/AWPopupSystem.h"
#include "ui/AWUIGame.h"

namespace {

// Marks the spin so that SpinAutoPlayIcon can find and stop it on the icon without keeping a
// pointer to the action.
constexpr int kSpinTag = 0x5350;  // "SP"
constexpr float kRowY = 290.f;
constexpr float kFirstX = 64.f;
constexpr float kStepX = 84.f;
// Indexed by m_nDebugLevel - 1, so the level has to stay within 1 to 3.
constexpr const char* kLevelNames[] = {"Hard", "Normal", "Easy"};
// In the order of SpeedIndex: entry 0 for speed 1, entry 1 for speed 2, entry 2 for speed 4.
constexpr const char* kSpeedFrames[] = {"no_1.png", "no_2.png", "no_4.png"};

// Returns null when the sprite cannot be made. The builders store that null as it is, and the code
// that later uses the icons checks for it.
eng::Sprite* IconOn(eng::Button* button, const char* frame, const char* folder) {
    eng::Sprite* icon = AWSpriteSystem::Instance()->CreateSprite(frame, folder);
    if (!icon) return nullptr;
    const eng::Size size = button->getContentSize();
    icon->setAnchorPoint({0.5f, 0.5f});
    icon->setPosition(size.width / 2, size.height / 2);
    // The same global order as the button gets in AddDebugButton, so picture and button are drawn
    // on one level.
    icon->setGlobalZOrder(kGlobalZ_Popup);
    button->addChild(icon, 1);
    return icon;
}

// Declared ahead because LabelOn needs it before its definition.
void FitLabel(eng::Label* label, float width);

eng::Label* LabelOn(eng::Button* button, const char* text) {
    const eng::Size size = button->getContentSize();
    eng::Label* label = AWFontSystem::Instance()->GetText_PoetsenOne(
        text, size.width / 2, size.height / 2, 1, eng::Color3B::WHITE, 16, 0.5f, eng::Size::ZERO,
        eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    if (!label) return nullptr;
    label->enableOutline({0, 0, 0, 178}, 2);
    label->setGlobalZOrder(kGlobalZ_Popup);
    // The label is centred, so the 6 taken off leave a margin of 3 on either side.
    FitLabel(label, size.width - 6.f);
    button->addChild(label, 1);
    return label;
}

// The cycles' longer words shrink to stay on their button.
void FitLabel(eng::Label* label, float width) {
    const float drawn = label->getContentSize().width;
    // The scale is set outright, not multiplied, so a short word after a long one returns to full
    // size. With a width of 74, a text drawn 100 wide gets 0.74 and one drawn 50 wide gets 1.
    label->setScale(drawn > width && drawn > 0.f ? width / drawn : 1.f);
}

void Show(eng::Node* node, bool on) {
    if (node) node->setVisible(on);
}

// Any speed other than 2 or 4 falls back to the first icon.
int SpeedIndex(int speed) { return speed == 4 ? 2 : speed == 2 ? 1 : 0; }

void SetDebugLabel(eng::Label* label, const char* text) {
    if (!label) return;
    label->setString(text);
    // The new text has another drawn width, so the fit is worked out again from the button it sits
    // on. A label without a parent only gets its text.
    if (const eng::Node* button = label->getParent()) FitLabel(label, button->getContentSize().width - 6.f);
}

}  // namespace

// On the first run the order of the calls below is the order in the row, from x 64 for autoplay to
// 64 + 6 * 84 = 568 for the seventh button. Later runs place the buttons by their index in
// m_DebugButtons, which has the same order.
void AWUIGame::Build_DebugButtons() {
    // Made with the first top bar and put on every later one, showing the cycles as they stand.
    if (!m_DebugButtons.empty()) {
        for (size_t i = 0; i < m_DebugButtons.size(); ++i) {
            eng::Button* button = m_DebugButtons[i];
            // A button taken off the old bar while pressed could still carry its press zoom.
            button->setScale(1.f);
            button->setPosition(kFirstX + kStepX * static_cast<float>(i), kRowY);
            m_pTopNode->addChild(button, 30);
        }
        ShowDebugStates();
        return;
    }
    m_nDebugButton = 0;
    BuildButton_AutoPlay();
    BuildButton_GameSpeed();
    BuildButton_difficult();
    BuildButton_Bomb_Autoplay();
    BuildButton_LimitMove_Autoplay();
    BuildButton_DebugMatchState();
    BuildButton_TX_NextStage();
}

// Returns null without a top bar or when the button cannot be made; callers must then skip its
// icon or label.
eng::Button* AWUIGame::AddDebugButton(const char* id, void (AWUIGame::*onTap)()) {
    if (!m_pTopNode) return nullptr;
    eng::Button* button = eng::Button::create("btn_o_s.png", "", "", eng::Widget::TextureResType::PLIST);
    if (!button) return nullptr;
    button->setAnchorPoint({0.5f, 0.5f});
    // The counter moves on only once a button exists, so one that fails leaves no gap in the row.
    button->setPosition(kFirstX + kStepX * static_cast<float>(m_nDebugButton++), kRowY);
    button->setZoomScale(0.1f);
    button->setTouchEnabled(true);
    button->setScale9Enabled(true);
    button->setGlobalZOrder(kGlobalZ_Popup);
    // Only a touch that ends on the button counts as a tap. The listener holds a plain this, so
    // this object must outlive its buttons' touches.
    button->addTouchEventListener([this, onTap](eng::Ref*, eng::Widget::TouchEventType type) {
        if (type != eng::Widget::TouchEventType::ENDED) return;
        AWSoundManager::Instance()->PlayEffect("button_click", 1.0f);
        (this->*onTap)();
    });
    m_pTopNode->addChild(button, 30);
    AddControl(std::string("button-debug-") + id, button);
    // The list holds plain pointers. This reference keeps the button, and with it the icons and
    // labels that are its children, alive after its top bar is gone.
    button->retain();
    m_DebugButtons.push_back(button);
    return button;
}

void AWUIGame::BuildButton_AutoPlay() {
    eng::Button* button = AddDebugButton("autoplay", &AWUIGame::ClickCallback_AutoPlay);
    m_pAutoPlayIcon = button ? IconOn(button, "icon_restore.png", "popup/") : nullptr;
    SpinAutoPlayIcon(AWAutoPlay::Instance()->m_bAutoPlay);
}

void AWUIGame::BuildButton_GameSpeed() {
    eng::Button* button = AddDebugButton("speed", &AWUIGame::ClickCallback_GameSpeed);
    // The three icons lie on top of each other at the button's centre, and just the one for the
    // current speed is visible.
    for (int i = 0; i < 3; ++i)
        m_pSpeedIcons[i] = button ? IconOn(button, kSpeedFrames[i], "item/") : nullptr;
    for (int i = 0; i < 3; ++i)
        Show(m_pSpeedIcons[i], i == SpeedIndex(m_nDebugSpeed));
}

void AWUIGame::BuildButton_difficult() {
    eng::Button* button = AddDebugButton("difficulty", &AWUIGame::ClickCallback_difficult);
    m_pLevelLabel = button ? LabelOn(button, kLevelNames[m_nDebugLevel - 1]) : nullptr;
}

void AWUIGame::BuildButton_Bomb_Autoplay() {
    eng::Button* button = AddDebugButton("bomb", &AWUIGame::ClickCallback_Bomb_Autoplay);
    m_pBombLabel = button ? LabelOn(button, m_nDebugBomb == 1 ? "bomb" : "no bomb ") : nullptr;
}

void AWUIGame::BuildButton_LimitMove_Autoplay() {
    eng::Button* button = AddDebugButton("moves", &AWUIGame::ClickCallback_LimitMove_Autoplay);
    m_pMoveLimitLabel = button ? LabelOn(button, m_nDebugMove == 1 ? "orig move" : "fixed move ") : nullptr;
}

void AWUIGame::BuildButton_DebugMatchState() {
    AddDebugButton("matchstate", &AWUIGame::ClickCallback_DebugMatchState);
}

// Two rings share the centre: yellow shows while m_bNextAfterClear is set, red while it is not.
void AWUIGame::BuildButton_TX_NextStage() {
    eng::Button* button = AddDebugButton("next", &AWUIGame::ClickCallback_TX_NextStage);
    m_pNextIcons[0] = button ? IconOn(button, "ring_yellow.png", "panel/") : nullptr;
    m_pNextIcons[1] = button ? IconOn(button, "ring_red.png", "panel/") : nullptr;
    const bool next = AWAutoPlay::Instance()->m_bNextAfterClear;
    Show(m_pNextIcons[0], next);
    Show(m_pNextIcons[1], !next);
}

// Takes the buttons off their bar without giving up the references from AddDebugButton, so
// Build_DebugButtons can add them to the next one. A button already without a parent is passed
// over.
void AWUIGame::DetachDebugButtons() {
    for (eng::Button* button : m_DebugButtons)
        if (button->getParent()) button->removeFromParentAndCleanup(true);
}

// Brings the kept buttons in line with the current values, since the builders that first set them
// do not run again.
void AWUIGame::ShowDebugStates() {
    // A spin cut off partway leaves the icon tilted; it starts upright again.
    if (m_pAutoPlayIcon) m_pAutoPlayIcon->setRotation(0.f);
    SpinAutoPlayIcon(AWAutoPlay::Instance()->m_bAutoPlay);
    for (int i = 0; i < 3; ++i)
        Show(m_pSpeedIcons[i], i == SpeedIndex(m_nDebugSpeed));
    SetDebugLabel(m_pLevelLabel, kLevelNames[m_nDebugLevel - 1]);
    SetDebugLabel(m_pBombLabel, m_nDebugBomb == 1 ? "bomb" : "no bomb ");
    SetDebugLabel(m_pMoveLimitLabel, m_nDebugMove == 1 ? "orig move" : "fixed move ");
    const bool next = AWAutoPlay::Instance()->m_bNextAfterClear;
    Show(m_pNextIcons[0], next);
    Show(m_pNextIcons[1], !next);
}

// Turns the icon once a second while on. When switched off, the icon stays at the angle it has
// reached.
void AWUIGame::SpinAutoPlayIcon(bool on) {
    if (!m_pAutoPlayIcon) return;
    // Stopping first keeps a second call with on set from adding another spin on top of the
    // running one.
    m_pAutoPlayIcon->stopActionByTag(kSpinTag);
    if (!on) return;
    auto* spin = eng::RepeatForever::create(eng::RotateBy::create(1.f, 360.f));
    spin->setTag(kSpinTag);
    m_pAutoPlayIcon->runAction(spin);
}

void AWUIGame::ClickCallback_AutoPlay() {
    AWAutoPlay* bot = AWAutoPlay::Instance();
    // The flag is flipped first; the spin and the choice between beginning and ending the saved
    // data both follow the new value.
    bot->m_bAutoPlay = !bot->m_bAutoPlay;
    SpinAutoPlayIcon(bot->m_bAutoPlay);
    if (bot->m_bAutoPlay)
        bot->Begin_SaveData();
    else
        bot->End_SaveData();
}

void AWUIGame::ClickCallback_GameSpeed() {
    if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->Close(PopupType::InShop);
    // Cycles 1, 2, 4 and back to 1; any other value also leads to 1.
    m_nDebugSpeed = m_nDebugSpeed == 1 ? 2 : m_nDebugSpeed == 2 ? 4 : 1;
    // The time scale belongs to the whole engine, so it is not limited to the board.
    eng::Engine::instance().setTimeScale(static_cast<float>(m_nDebugSpeed));
    for (int i = 0; i < 3; ++i)
        Show(m_pSpeedIcons[i], i == SpeedIndex(m_nDebugSpeed));
}

void AWUIGame::ClickCallback_difficult() {
    // Cycles 1, 2, 3 and back to 1: 2 % 3 + 1 = 3, then 3 % 3 + 1 = 1.
    m_nDebugLevel = m_nDebugLevel % 3 + 1;
    AWAutoPlay::Instance()->m_nForcedLevel = m_nDebugLevel;
    SetDebugLabel(m_pLevelLabel, kLevelNames[m_nDebugLevel - 1]);
    AWBoard* first = m_pFirstBoard;
    // Without a board or its table the chosen level is still kept in AWAutoPlay and on the label.
    if (!first || !first->m_TableStage) return;
    // The board is handed its own table again, so the stage is set up anew with the forced level
    // already changed. The move limit is read from the table only after that.
    first->StageSetting(first->m_TableStage, first->m_TableStage);
    MoveLimitSetting(first->m_TableStage->limit_Move);
}

void AWUIGame::ClickCallback_Bomb_Autoplay() {
    // The value is 1 or 2, not 0 or 1; the bot's flag is set just for 1.
    m_nDebugBomb = m_nDebugBomb == 1 ? 2 : 1;
    AWAutoPlay::Instance()->m_bUseBooster = m_nDebugBomb == 1;
    SetDebugLabel(m_pBombLabel, m_nDebugBomb == 1 ? "bomb" : "no bomb ");
}

void AWUIGame::ClickCallback_LimitMove_Autoplay() {
    m_nDebugMove = m_nDebugMove == 1 ? 2 : 1;
    AWAutoPlay::Instance()->m_bForcing = m_nDebugMove == 1;
    SetDebugLabel(m_pMoveLimitLabel, m_nDebugMove == 1 ? "orig move" : "fixed move ");
}

void AWUIGame::ClickCallback_DebugMatchState() {
    const AWBoardManager* boards = AWBoardManager::Instance();
    // Does nothing when there is no board manager or no current board.
    if (AWBoard* board = boards ? boards->m_CurBoard : nullptr) board->Debug_StepState(StepType::Matching);
}

void AWUIGame::ClickCallback_TX_NextStage() {
    AWAutoPlay* bot = AWAutoPlay::Instance();
    bot->m_bNextAfterClear = !bot->m_bNextAfterClear;
    Show(m_pNextIcons[0], bot->m_bNextAfterClear);
    Show(m_pNextIcons[1], !bot->m_bNextAfterClear);
}
