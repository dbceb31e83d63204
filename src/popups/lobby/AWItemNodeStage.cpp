/*
 * Shows one stage of a side set as a button with state pictures, number, stars, goal icon and gold
 * box, and starts the stage on a tap. Build makes the pictures once and leaves the changing ones
 * hidden; Update then picks the set and shows what the player's progress calls for, and may be
 * called again for another set. A banner node has no button, so Update changes only its mode.
 * Touches count from onEnter until a tap is taken, and only entering the scene again re-arms the
 * node.
 */
#include "popups/lobby/AWItemNodeStage.h"

#include <string>

#include "app/AWGameManager.h"
#include "eng/actions/Actions.h"
#include "eng/render/Sprite.h"
#include "eng/text/Label.h"
#include "eng/widgets/Button.h"
#include "popups/ingame/AWPopupInFailKit.h"
#include "services/AWObjectPool.h"
#include "services/AWSoundManager.h"
#include "services/AWSpriteSystem.h"
#include "tables/AWCSVSystem.h"
#include "tables/GameData.h"
#include "ui/AWItemNode.h"
#include "ui/AWNodeFactory.h"
#include "ui/AWPopupSystem.h"
#include "ui/AWUISystem.h"

namespace {

constexpr int kNumberLabelSubType = 2;
constexpr int kSideSetSize = 15;

// Adds a centred picture to the button at the popups' global z. A picture that cannot be made
// gives null, which is why the fields filled from here are tested before use.
eng::Sprite* AddOnButton(eng::Node* button, const char* frame, const eng::Vec2& pos, int localZ) {
    eng::Sprite* sprite = AWSpriteSystem::Instance()->CreateSprite(frame, "map/");
    if (!sprite) return nullptr;
    sprite->setAnchorPoint({0.5f, 0.5f});
    sprite->setPosition(pos);
    sprite->setGlobalZOrder(kGlobalZ_Popup);
    button->addChild(sprite, localZ);
    return sprite;
}

// One round takes 0.8 s: out, a wait, in, a wait.
eng::Action* Blink() {
    return eng::RepeatForever::create(
        eng::Sequence::create(eng::FadeOut::create(0.2f), eng::DelayTime::create(0.2f),
                              eng::FadeIn::create(0.2f), eng::DelayTime::create(0.2f)));
}

}  // namespace

AWItemNodeStage* AWItemNodeStage::create(int n) { return AWCreateNode<AWItemNodeStage>(n); }

// Modes 2 to 5 get a block of 100 numbers each, starting at 10100 for mode 2 and 10400 for mode 5;
// other modes start at 10000. Stage 7 of mode 3 is 300 + 9900 + 7 = 10207.
int AWItemNodeStage::StageNumber(eCurrentStage_Mode mode, int n) {
    const int m = static_cast<int>(mode);
    const int base = m >= 2 && m <= 5 ? 100 * m + 9900 : 10000;
    return base + n;
}

bool AWItemNodeStage::init(int) { return eng::Node::init(); }

// The base number of the node's set, without its own index: 10200 in mode 3.
int AWItemNodeStage::getStageIndex() const {
    return StageNumber(static_cast<eCurrentStage_Mode>(m_nMode), 0);
}

void AWItemNodeStage::onEnter() {
    eng::Node::onEnter();
    RunAction_ItemSpecial();
    m_bActive = true;
}

void AWItemNodeStage::onExit() {
    eng::Node::onExit();
    // A press squash cut short must not stay.
    setScale(1.f);
    stopAllActions();
}

// Here n is the stage's index within its set, which Update turns into a full stage number. It must
// run before Update, which does nothing useful without the button.
void AWItemNodeStage::Build(int type, int index, int n) {
    m_nIndex = n;
    m_nType = type;
    if (type == kBannerType) {
        (void)index;
        Build_Banner("healing_banner.png");
        return;
    }
    m_pButton = eng::Button::create("stage_1.png", "", "", eng::Widget::TextureResType::PLIST);
    if (!m_pButton) return;
    m_pButton->setAnchorPoint({0.5f, 0.5f});
    // The button's own press zoom is off because OnStageTouch squashes the whole node instead.
    m_pButton->setZoomScale(0.f);
    m_pButton->setGlobalZOrder(kGlobalZ_Popup);
    m_pButton->setTag(n);
    m_pButton->setTouchEnabled(true);
    m_pButton->setScale9Enabled(true);
    // Touches pass on to what lies beneath, so a drag that starts on a stage can still scroll the
    // list.
    m_pButton->setSwallowTouches(false);
    m_pButton->addTouchEventListener([this](eng::Ref*, eng::Widget::TouchEventType event) {
        // A start reports where the touch began, the other events its last move position;
        // OnStageTouch uses the position only for starts and moves.
        const eng::Vec2 at = event == eng::Widget::TouchEventType::BEGAN ? m_pButton->getTouchBeganPosition()
                                                                         : m_pButton->getTouchMovePosition();
        OnStageTouch(static_cast<int>(event), at);
    });
    addChild(m_pButton);

    const eng::Vec2 c = lobbykit::Centre(m_pButton);
    m_pCleared = AddOnButton(m_pButton, "stage_1.png", c, 1);
    // One layer above the cleared picture, which is shown along with it, so the blink alternates
    // between the two.
    m_pCurrent = AddOnButton(m_pButton, "stage_2.png", c, 2);
    m_pLocked = AddOnButton(m_pButton, "stage_3.png", c, 1);
    for (eng::Sprite* s : {m_pCleared, m_pCurrent, m_pLocked})
        if (s) s->setVisible(false);

    AWObjectPool* pool = AWObjectPool::Instance();
    // The number is a pooled label; if the pool hands back none, the stage simply goes without it.
    if (auto* number = dynamic_cast<eng::Label*>(
            pool->GetObjectHandle(ObjPropType::ETC, kNumberLabelSubType, m_pButton, nullptr))) {
        number->setLocalZOrder(2);
        number->setAnchorPoint({0.5f, 0.5f});
        number->setScale(0.5f);
        number->setPosition(c.x, c.y + 10.f);
        number->setGlobalZOrder(kGlobalZ_Popup);
        number->setString(std::to_string(n));
    }
    const eng::Vec2 starAt[3] = {
        {c.x - 29.2f, c.y - 23.4f}, {c.x + 1.4f, c.y - 29.6f}, {c.x + 31.7f, c.y - 23.5f}};
    for (int i = 0; i < 3; ++i) {
        m_pStar[i] = AddOnButton(m_pButton, "stage_level_star.png", starAt[i], 3);
        if (m_pStar[i]) m_pStar[i]->setVisible(false);
    }
    m_pGoldBox = AddOnButton(m_pButton, "gold_box1.png", {c.x + 6.f, c.y}, 3);
    if (m_pGoldBox) {
        m_pGoldBox->setScale(0.65f);
        m_pGoldBox->setVisible(false);
    }
}

void AWItemNodeStage::Build_Banner(const std::string& picture) {
    eng::Sprite* bg = AWSpriteSystem::Instance()->CreateSprite("bg_banner.png", "map/");
    if (!bg) return;
    // The backing itself is transparent; its size is used to centre the banner picture.
    bg->setOpacity(0);
    bg->setGlobalZOrder(kGlobalZ_Popup);
    addChild(bg, 1);
    if (eng::Sprite* banner = AWSpriteSystem::Instance()->CreateSprite(picture, "map/")) {
        banner->setPosition(lobbykit::Centre(bg));
        banner->setGlobalZOrder(kGlobalZ_Popup);
        bg->addChild(banner);
    }
}

// A current stage shows the cleared picture too, as the ground for its blink. Locked is the only
// state that refuses touches.
void AWItemNodeStage::ShowState(StageState state) {
    m_nState = state;
    if (m_pCleared) m_pCleared->setVisible(state != Locked);
    if (m_pLocked) m_pLocked->setVisible(state == Locked);
    if (m_pCurrent) {
        // A blink stopped halfway leaves the picture partly faded, so full opacity is restored
        // after stopping it.
        m_pCurrent->stopAllActions();
        m_pCurrent->setOpacity(255);
        m_pCurrent->setVisible(state == Current);
        if (state == Current) m_pCurrent->runAction(Blink());
    }
    if (m_pButton) {
        m_pButton->setSwallowTouches(false);
        m_pButton->setTouchEnabled(state != Locked);
    }
}

void AWItemNodeStage::Update(GameData* data, eCurrentStage_Mode mode) {
    m_nMode = static_cast<int>(mode);
    if (!m_pButton) return;
    // The starting point for every path below: without the stage lock or the player's data the
    // stage stays open in this state.
    ShowState(Cleared);
    // A set with fewer stages shows only the stages it has.
    const int m = static_cast<int>(mode);
    // Modes outside 1 to kStageModeCount - 1 count no stages, which hides the node.
    const int count =
        m >= 1 && m < AWGameDefine::kStageModeCount ? AWCSVSystem::Instance()->m_nStageCount[m] : 0;
    // With 12 stages in the set, indexes 13 to 15 are hidden; no index above 15 is shown, however
    // long the table.
    const bool exists = m_nIndex <= std::min(count, kSideSetSize);
    setVisible(exists);
    if (!exists) {
        // ShowState has just turned touches on, so a hidden stage must turn them off again.
        m_pButton->setTouchEnabled(false);
        return;
    }
    if (!AWGameDefine::Instance()->m_bStageLock || !data) return;

    const int stage = StageNumber(mode, m_nIndex);
    // Progress is kept as a full stage number. At 10105 in mode 2, stage 10104 is cleared, 10105
    // current and 10106 locked.
    const int progress = m >= 0 && m < AWGameDefine::kStageModeCount ? data->m_nProgress[m] : 0;
    if (stage > progress)
        ShowState(Locked);
    else if (stage == progress)
        ShowState(Current);
    const SSD* record = data->SSD_GetData(stage);
    const int stars = record ? record->m_nStar : 0;
    if (stars != m_nStars) SetStar(stars);
    const int taken = record ? record->m_nFirstClear : 0;
    // The box needs a gold reward for this stage and a first-clear mark other than 1; a stage with
    // no record yet counts as not taken.
    const bool hasBox = AWCSVSystem::Instance()->m_mapRewardGold.contains(stage) && taken != 1;
    if (m_pGoldBox) {
        m_pGoldBox->stopAllActions();
        m_pGoldBox->setVisible(hasBox);
        if (hasBox) RunAction_ItemSpecial();
    }
    m_nGoldBoxTaken = taken;
    SetMissionIcon(stage);
}

// Lights the stars from the left: 2 shows the first two. A count outside 1 to 3 shows none, though
// m_nStars still keeps it.
void AWItemNodeStage::SetStar(int stars) {
    m_nStars = stars;
    for (int i = 0; i < 3; ++i)
        if (m_pStar[i]) m_pStar[i]->setVisible(stars >= 1 && stars <= 3 && i < stars);
}

void AWItemNodeStage::SetMissionIcon(int stage) {
    // The old icon goes before any early return, so a node moved to another set never keeps the
    // previous stage's goal.
    if (m_pMissionIcon) m_pMissionIcon->removeFromParentAndCleanup(true);
    m_pMissionIcon = nullptr;
    if (!m_pButton) return;
    const std::string* cell = AWCSVSystem::Instance()->FindCell(eCSV_DataType::LevelTarget, stage, "mission");
    const char* frame = cell ? AWItemNode::GoalIconFrame(AWCSVSystem::ToInt(*cell)) : nullptr;
    if (!frame) return;
    const eng::Vec2 c = lobbykit::Centre(m_pButton);
    m_pMissionIcon = AddOnButton(m_pButton, frame, {c.x - 47.6f, c.y + 41.f}, 2);
}

// A 1.2 s loop of squash, stretch and settling at 0.7. Both onEnter and Update start it, so the
// running loop is stopped first, or two would pull at the same scale.
void AWItemNodeStage::RunAction_ItemSpecial() {
    if (!m_pGoldBox) return;
    m_pGoldBox->stopAllActions();
    m_pGoldBox->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::ScaleTo::create(0.4f, 0.5f, 0.9f), eng::ScaleTo::create(0.4f, 0.9f, 0.7f),
                              eng::ScaleTo::create(0.4f, 0.7f, 0.7f))));
}

// Any state but locked and current reads as cleared, including the -1 held before the first
// Update.
std::string AWItemNodeStage::DumpWords() const {
    const char* state = m_nState == Locked ? "locked" : m_nState == Current ? "current" : "cleared";
    return std::string("state=") + state + " stars=" + std::to_string(m_nStars);
}

void AWItemNodeStage::OnStageTouch(int type, const eng::Vec2& at) {
    if (!m_bActive) return;
    switch (static_cast<eng::Widget::TouchEventType>(type)) {
        case eng::Widget::TouchEventType::BEGAN:
            // Press feedback on the node itself, 0.6 s in all and ending at scale 1.
            runAction(eng::Sequence::create(eng::ScaleTo::create(0.2f, 0.8f, 1.2f),
                                            eng::ScaleTo::create(0.2f, 1.2f, 1.0f),
                                            eng::ScaleTo::create(0.2f, 1.0f, 1.0f)));
            m_Tap.Began(at);
            break;
        case eng::Widget::TouchEventType::MOVED:
            m_Tap.Moved(at);
            break;
        case eng::Widget::TouchEventType::ENDED: {
            // False when the finger moved too far, so a scroll that ends on a stage does not start
            // it.
            if (!m_Tap.Ended()) break;
            // Cleared before anything else so that a second tap during the fade cannot start the
            // stage again.
            m_bActive = false;
            failkit::PlayClick();
            AWSoundManager::Instance()->StopBGM();
            if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->CloseAll();
            const auto mode = static_cast<eCurrentStage_Mode>(m_nMode);
            if (AWGameManager* game = AWGameManager::Instance())
                game->SetStage(StageNumber(mode, m_nIndex), true, mode);
            if (AWUISystem* screens = AWUISystem::Instance()) screens->Fade_vignette();
            break;
        }
        case eng::Widget::TouchEventType::CANCELLED:
            m_Tap.Cancel();
            break;
    }
}
