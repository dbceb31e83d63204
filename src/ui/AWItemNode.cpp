/*
 * Builds and runs one entry of the stage map: a stage button with its state pictures, number, goal
 * icon, stars and gold box, or a banner with text. Build creates the parts, Update then sets a
 * stage's look from the save, and Update_Font makes the texts again when the language has changed.
 * Touches reach OnTouch through the button's listener and leave through the hooks in m_Hooks.
 * m_bActive gates them: entering the scene sets it, and a stage that starts clears it.
 */
#include "ui/AWItemNode.h"

#include <cstdlib>
#include <string>

#include "app/AWGameDefine.h"
#include "eng/actions/Actions.h"
#include "eng/render/Sprite.h"
#include "eng/text/Label.h"
#include "eng/text/RichText.h"
#include "eng/widgets/Button.h"
#include "services/AWFontSystem.h"
#include "services/AWObjectPool.h"
#include "services/AWSoundManager.h"
#include "services/AWSpriteSystem.h"
#include "tables/AWCSVSystem.h"
#include "tables/GameData.h"
#include "tables/SSD.h"
#include "ui/AWNodeFactory.h"

namespace {

constexpr const char* kFolder = "main/";
constexpr int kNumberLabel = 2;  // the pool's PoetsenOne number labels
constexpr float kStageGlobalZ = 1.f;
constexpr float kBoxGlobalZ = 2.f;
constexpr int kTopBannerIndex = -1;
constexpr int kBannerTextRow = 1;  // basic text: the top banner's two lines
constexpr int kLastBannerIndex = 14;
constexpr const char* kSideSetTitle = "<c2>Healing<c2><c1> the Mind<c1>";

using Touch = eng::Widget::TouchEventType;

eng::Vec2 Half(const eng::Node* node) {
    const eng::Size s = node->getContentSize();
    return {s.width / 2, s.height / 2};
}

// Gives null when the sprite cannot be made, and adds nothing to the parent then. Callers test the
// result, so an entry with a missing picture still works.
eng::Sprite* AddSprite(eng::Node* parent, const char* frame, const eng::Vec2& pos, int localZ) {
    eng::Sprite* sprite = AWSpriteSystem::Instance()->CreateSprite(frame, kFolder);
    if (!sprite) return nullptr;
    sprite->setAnchorPoint({0.5f, 0.5f});
    sprite->setPosition(pos);
    parent->addChild(sprite, localZ);
    return sprite;
}

eng::Action* Squash(float x1, float y1, float x2, float y2) {
    // Three steps of 0.2 s. The last one returns to scale 1, so a squash that runs to its end
    // leaves the node in its normal shape.
    return eng::Sequence::create(eng::ScaleTo::create(0.2f, x1, y1), eng::ScaleTo::create(0.2f, x2, y2),
                                 eng::ScaleTo::create(0.2f, 1.0f, 1.0f));
}

void PlayClick() { AWSoundManager::Instance()->PlayEffect("button_click", 1.0f); }

// A rich text draws through child labels, which must sort with the banner inside the scroll.
void SetGlobalZTree(eng::Node* node, float z) {
    node->setGlobalZOrder(z);
    for (eng::Node* child : node->getChildren())
        SetGlobalZTree(child, z);
}

}  // namespace

const char* AWItemNode::GoalIconFrame(int family) {
    static const char* const kFrames[kGoalFamilies] = {
        "ic_misson_jewel.png",   "ic_misson_rainbow.png", "ic_misson_shade.png", "ic_misson_food.png",
        "ic_misson_jumpmon.png", "ic_misson_snow.png",    "ic_misson_paint.png", "ic_misson_rock.png",
        "ic_misson_cheese.png",  "ic_misson_shield.png",  "ic_misson_cage.png",  "ic_misson_ice_cage.png",
        "ic_misson_cake.png",    "ic_misson_hidden.png",
    };
    // A family outside the table gives null, and BuildStage then adds no goal icon.
    return family >= 0 && family < kGoalFamilies ? kFrames[family] : nullptr;
}

AWItemNode* AWItemNode::create(int n) { return AWCreateNode<AWItemNode>(n); }

bool AWItemNode::init(int) {
    if (!eng::Node::init()) return false;
    m_ListFontInfo.clear();
    // The language the texts are built in; Update_Font compares against it to see a change.
    m_FontType = AWFontSystem::Instance()->GetLanguageType();
    return true;
}

void AWItemNode::onEnter() {
    eng::Node::onEnter();
    // Does nothing before Build, when there is no box yet.
    RunAction_ItemSpecial();
    // Takes taps again after a started stage had switched them off in OnTouch.
    m_bActive = true;
}

void AWItemNode::onExit() {
    eng::Node::onExit();
    stopAllActions();
    // A tap's squash cut short by the fade would leave the node stretched for good.
    setScale(1.f);
}

// Building -------------------------------------------------------------------------------

void AWItemNode::Build(int type, int index, int stage) {
    // The start values match freshly built parts: no state chosen and no star visible. The -1 for
    // the box equals neither 0 nor 1, so the first Update with the stage lock on applies the box
    // state even when the record says 0.
    m_nStageState = -1;
    m_nStar = 0;
    m_nSpecial = -1;
    m_nStage = stage;
    m_nType = type;
    if (type == Stage) {
        BuildStage(stage);
    } else if (index >= kTopBannerIndex && index <= kLastBannerIndex) {
        // Build_Banner chooses between the two banners by m_nRow, not by the index tested here, so
        // m_nRow must hold the row before Build is called.
        Build_Banner("", true);
    }
}

// Buttons in a scrolling list let their touches through, so the list scrolls under them.
eng::Button* AWItemNode::MakeButton(const char* frame, float zoom, bool touch, int localZ) {
    // The button is kept in m_pButton as well as returned; the builders hang their parts on that
    // member, so they must stop when this gives null.
    m_pButton = eng::Button::create();
    if (!m_pButton) return nullptr;
    AWSpriteSystem::Instance()->SetButtonTexture(m_pButton, frame, kFolder);
    m_pButton->setAnchorPoint({0.5f, 0.5f});
    m_pButton->setZoomScale(zoom);
    m_pButton->setTouchEnabled(touch);
    m_pButton->setScale9Enabled(true);
    m_pButton->setSwallowTouches(false);
    m_pButton->setGlobalZOrder(kStageGlobalZ);
    m_pButton->addTouchEventListener([this](eng::Ref*, Touch type) {
        // The start of a touch reports where it began and later events where it has moved to.
        // TrackPress needs both points to measure how far the finger travelled.
        const eng::Vec2 at =
            type == Touch::BEGAN ? m_pButton->getTouchBeganPosition() : m_pButton->getTouchMovePosition();
        OnTouch(static_cast<int>(type), at);
    });
    addChild(m_pButton, localZ);
    return m_pButton;
}

void AWItemNode::BuildStage(int stage) {
    const AWCSVSystem* csv = AWCSVSystem::Instance();
    const bool goldBox = csv->m_mapRewardGold.find(stage) != csv->m_mapRewardGold.end();
    // The mission cell is text; atoi reads its leading number and gives 0 for text without one,
    // which is the first goal icon.
    const int family = std::atoi(csv->getValue(eCSV_DataType::LevelTarget, stage, "mission").c_str());

    // Zoom 0 keeps the button itself still under a press; the visible reaction is the squash that
    // OnTouch runs on the whole node.
    if (!MakeButton("stage_1.png", 0.f, true, 0)) return;
    m_pButton->setTag(stage);
    // The button itself is invisible; its children show the state.
    m_pButton->setOpacity(0);

    // The centre of the button in its own coordinates; the parts below are placed as offsets from
    // it.
    const eng::Vec2 c = Half(m_pButton);
    // The focus picture lies one step above the cleared one, because the current stage shows both
    // at once. All three stay hidden until ShowState picks.
    m_pClear = AddSprite(m_pButton, "stage_1.png", c, 1);
    m_pFocus = AddSprite(m_pButton, "stage_2.png", c, 2);
    m_pLock = AddSprite(m_pButton, "stage_3.png", c, 1);
    for (eng::Sprite* s : {m_pClear, m_pFocus, m_pLock}) {
        if (!s) continue;
        s->setVisible(false);
        s->setGlobalZOrder(kStageGlobalZ);
    }

    // The pool may give no object or one that is not a label; the cast turns both into null and
    // the styling is skipped.
    m_pNumber = AWObjectPool::Instance()->GetObjectHandle(ObjPropType::ETC, kNumberLabel, m_pButton, nullptr);
    if (auto* label = dynamic_cast<eng::Label*>(m_pNumber)) {
        label->setLocalZOrder(2);
        label->setAnchorPoint({0.5f, 0.5f});
        label->setScale(0.5f);
        label->setPosition(c.x, c.y + 10.f);
        label->setString(std::to_string(stage));
        label->setGlobalZOrder(kStageGlobalZ);
    }

    if (const char* icon = GoalIconFrame(family))
        if (eng::Sprite* s = AddSprite(m_pButton, icon, {c.x - 47.6f, c.y + 41.f}, 2))
            s->setGlobalZOrder(kStageGlobalZ);

    // The middle star sits about 6 units lower than the outer two, so the row forms a shallow arc.
    const eng::Vec2 starAt[3] = {
        {c.x - 29.2f, c.y - 23.4f}, {c.x + 1.4f, c.y - 29.6f}, {c.x + 31.7f, c.y - 23.5f}};
    for (int i = 0; i < 3; ++i) {
        m_pStar[i] = AddSprite(m_pButton, "stage_level_star.png", starAt[i], 3);
        if (!m_pStar[i]) continue;
        m_pStar[i]->setVisible(false);
        m_pStar[i]->setGlobalZOrder(kStageGlobalZ);
    }

    // A stage without an entry in the gold rewards gets no box, and the functions that handle the
    // box return early on null.
    if (goldBox) {
        m_pSpecial = AddSprite(m_pButton, "gold_box1.png", {c.x + 6.f, c.y}, 10);
        if (m_pSpecial) {
            // Only the starting size: the loop's first step scales from 0.65 to 0.8 by 1.0, and
            // the later rounds stay between 0.8 and 1.0.
            m_pSpecial->setScale(0.65f);
            m_pSpecial->setGlobalZOrder(kBoxGlobalZ);
            m_pSpecial->setVisible(false);
            RunAction_ItemSpecial();
        }
    }
}

void AWItemNode::Build_Banner(const std::string&, bool flag) {
    if (!flag) {
        // The sprite form nobody builds: a plain picture with one text.
        if (eng::Sprite* s = AddSprite(this, "bg_banner_ex.png", {0.f, 0.f}, 1)) {
            const std::string text = AWCSVSystem::Instance()->getValue(
                eCSV_DataType::BasicText, kBannerTextRow, AWFontSystem::Instance()->m_strColumn);
            if (eng::Node* label = AWFontSystem::Instance()->CreateLabel_MultiColor(
                    0, text, "", 30.f, {500.f, 0.f}, eng::TextHAlignment::CENTER,
                    eng::TextVAlignment::CENTER)) {
                label->setPosition(20.f, 315.f);
                s->addChild(label);
            }
        }
        return;
    }
    // Row 0 is the top banner, which only shows text and takes no touch. Any other row is the
    // side-set banner, which can be tapped and zooms slightly.
    const bool top = m_nRow == 0;
    if (!MakeButton(top ? "bg_banner_ex.png" : "ad_free_bg.png", 0.05f, !top, 1)) return;

    if (top) {
        BuildBannerTexts();
        return;
    }
    const eng::Vec2 c = Half(m_pButton);
    if (eng::Sprite* deco = AddSprite(m_pButton, "healing_deco.png", {c.x - 172.1f, c.y + 20.f}, 2)) {
        deco->setScale(0.9f);
        deco->setGlobalZOrder(kStageGlobalZ);
    }
    // The side-set title stays in English whatever the language, so no language pass touches it.
    AddBannerText(kSideSetTitle, {c.x + 20.f, c.y}, true);
}

void AWItemNode::BuildBannerTexts() {
    AWFontSystem* fonts = AWFontSystem::Instance();
    const std::string text =
        AWCSVSystem::Instance()->getValue(eCSV_DataType::BasicText, kBannerTextRow, fonts->m_strColumn);
    const size_t cut = text.find('\n');
    const eng::Vec2 c = Half(m_pButton);
    // The first line ends before the break, while the second piece starts with it: "A\nB" gives
    // "A" and "\nB". The height of the second label has to allow for that leading break. Text
    // without a break is taken whole, since substr accepts npos as a length.
    m_pBannerText[0] = AddBannerText(text.substr(0, cut), {c.x + 20.f, c.y + 8.f}, false);
    if (cut == std::string::npos) return;
    const float y = fonts->IsNanumBold() ? c.y - 14.f : c.y - 26.f;
    m_pBannerText[1] = AddBannerText(text.substr(cut), {c.x + 20.f, y}, false);
}

eng::Node* AWItemNode::AddBannerText(const std::string& text, const eng::Vec2& pos, bool english) {
    AWFontSystem* fonts = AWFontSystem::Instance();
    const float size = english ? 30.f : 24.f;
    eng::Node* label =
        english ? fonts->CreateLabel_MultiColor_en(0, text, "", size, {500.f, 0.f},
                                                   eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER)
                : fonts->CreateLabel_MultiColor(0, text, "", size, {500.f, 0.f}, eng::TextHAlignment::CENTER,
                                                eng::TextVAlignment::CENTER);
    if (!label) return nullptr;
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(pos);
    // This must follow the creation of the label, as it walks the children that exist at that
    // moment.
    SetGlobalZTree(label, kStageGlobalZ);
    m_pButton->addChild(label, 2);
    return label;
}

// Save data --------------------------------------------------------------------------------

void AWItemNode::Update(GameData* data) {
    // Without the stage lock every stage looks cleared and takes taps, without stars or box.
    const bool locking = AWGameDefine::Instance()->m_bStageLock && data;
    StageState state = Cleared;
    if (locking) {
        // Only group 0's progress counts here. At progress 12, stage 11 is cleared, 12 is current
        // and 13 is locked.
        const int progress = data->m_nProgress[0];
        state = m_nStage < progress ? Cleared : m_nStage == progress ? Current : Locked;
    }
    // The state is set once: switching a button's touch on and off again makes and drops a listener.
    ShowState(state);
    // Comes after ShowState and agrees with it on the focus picture, which both switch. Each
    // Update starts the blink from full opacity again.
    Blink(state == Current);
    if (!locking) return;

    // A stage without a record shows no stars and its box as not taken.
    const SSD* record = data->SSD_GetData(m_nStage);
    const int stars = record ? record->m_nStar : 0;
    const int taken = record ? record->m_nFirstClear : 0;
    // Compared first, so an Update without a change leaves the sprites alone.
    if (stars != m_nStar) SetStar(stars);
    if (taken != m_nSpecial && m_pSpecial) {
        m_nSpecial = taken;
        SetSpecialState(taken);
    }
}

void AWItemNode::ShowState(StageState state) {
    m_nStageState = state;
    // The current stage counts as reached, so it keeps the cleared picture under the focus one.
    if (m_pClear) m_pClear->setVisible(state != Locked);
    if (m_pFocus) m_pFocus->setVisible(state == Current);
    if (m_pLock) m_pLock->setVisible(state == Locked);
    if (!m_pButton) return;
    m_pButton->setSwallowTouches(false);
    // A locked stage is shut off at the button, so OnTouch needs no check of the state.
    m_pButton->setTouchEnabled(state != Locked);
}

void AWItemNode::Blink(bool on) {
    if (!m_pFocus) return;
    m_pFocus->stopAllActions();
    // Stopping in the middle of a fade would leave the picture half transparent, so full opacity
    // is put back before anything else.
    m_pFocus->setOpacity(255);
    m_pFocus->setVisible(on);
    if (!on) return;
    // One round takes 0.8 s: fade out, wait, fade in, wait, at 0.2 s each.
    m_pFocus->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::FadeOut::create(0.2f), eng::DelayTime::create(0.2f),
                              eng::FadeIn::create(0.2f), eng::DelayTime::create(0.2f))));
}

void AWItemNode::SetStar(int stars) {
    for (eng::Sprite* s : m_pStar)
        if (s) s->setVisible(false);
    // Stored even when it is out of range, so that Update does not set the same value again. A
    // count outside 1 to 3 shows no stars; 2 shows the first two.
    m_nStar = stars;
    if (stars < 1 || stars > 3) return;
    for (int i = 0; i < stars; ++i)
        if (m_pStar[i]) m_pStar[i]->setVisible(true);
}

void AWItemNode::SetSpecialState(int taken) {
    if (!m_pSpecial) return;
    // Only 1 means taken; any other value shows the box and starts its loop again.
    if (taken == 1) {
        m_pSpecial->setVisible(false);
        m_pSpecial->stopAllActions();
        return;
    }
    m_pSpecial->setVisible(true);
    RunAction_ItemSpecial();
}

void AWItemNode::SetStageState(StageState state) {
    // Shows the state with the focus picture at rest; the next Update or RunAction_Focus sets the
    // blink again.
    ShowState(state);
    if (m_pFocus) m_pFocus->stopAllActions();
}

void AWItemNode::RunAction_Focus(bool on) { Blink(on); }

void AWItemNode::RunAction_ItemSpecial() {
    if (!m_pSpecial) return;
    // Build, onEnter and SetSpecialState can all come here for the same box. Without the stop,
    // several endless loops would pull at its scale together.
    m_pSpecial->stopAllActions();
    m_pSpecial->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::ScaleTo::create(0.4f, 0.8f, 1.0f), eng::ScaleTo::create(0.4f, 1.0f, 0.9f),
                              eng::ScaleTo::create(0.4f, 0.9f, 0.9f))));
}

bool AWItemNode::IsGoldBoxShown() const { return m_pSpecial && m_pSpecial->isVisible(); }

std::string AWItemNode::DumpWords() const {
    static const char* const kStates[] = {"locked", "cleared", "current"};
    // The state is an index into the names, so their order must follow the values of StageState.
    // The -1 that Build sets reads as "none".
    const char* state = m_nStageState >= 0 && m_nStageState <= 2 ? kStates[m_nStageState] : "none";
    return std::string("state=") + state + " stars=" + std::to_string(m_nStar);
}

// Touches ----------------------------------------------------------------------------------

void AWItemNode::TrackPress(int type, const eng::Vec2& at) {
    // Only a new touch sets m_bPressed. Once a move has passed the limit, bringing the finger back
    // does not make it a tap again.
    if (type == static_cast<int>(Touch::BEGAN)) {
        m_TouchBegan = at;
        m_bPressed = true;
    } else if (type == static_cast<int>(Touch::MOVED)) {
        // A touch that travels stops being a tap, so the list scrolls instead.
        if (m_TouchBegan.distance(at) > AWGameDefine::Instance()->m_fTouchMoveLimit) m_bPressed = false;
    }
}

void AWItemNode::OnTouch(int type, const eng::Vec2& at) {
    // Checked before the press is tracked, so after a started stage further touches neither squash
    // the node nor call a hook.
    if (!m_bActive) return;
    TrackPress(type, at);
    const bool stage = m_nType == Stage;
    if (type == static_cast<int>(Touch::BEGAN)) {
        runAction(stage ? Squash(0.8f, 1.2f, 1.2f, 1.0f) : Squash(0.95f, 1.05f, 1.05f, 1.0f));
        return;
    }
    // Moves and cancelled touches stop here, their effect on the press already recorded.
    if (type != static_cast<int>(Touch::ENDED)) return;
    PlayClick();
    if (!m_bPressed) return;
    if (!stage) {
        m_bActive = true;
        // The hooks may be unset; a tap then does no more than play its sound.
        if (m_Hooks.openSideSets) m_Hooks.openSideSets();
        return;
    }
    // One stage per showing of the map, and one for the whole map at a time.
    if (m_Hooks.startStage && m_Hooks.startStage(m_nStage)) m_bActive = false;
}

// Languages ----------------------------------------------------------------------------------

void AWItemNode::Update_Font() {
    const int language = AWFontSystem::Instance()->GetLanguageType();
    // Makes repeated calls cheap: the labels are built again only when the language differs from
    // the one they were made in.
    if (language == m_FontType) return;
    m_FontType = language;
    Update_Font_Local();
    Update_Font_Banner();
}

AWItemNode::st_fontinfo* AWItemNode::GetFontInfo(int row) {
    for (st_fontinfo& info : m_ListFontInfo)
        if (info.nIndex == row) return &info;
    return nullptr;
}

void AWItemNode::Update_Font_Local() {
    for (st_fontinfo& info : m_ListFontInfo)
        AWRebuildRecord(info, AWLabelRebuild{});
}

void AWItemNode::Update_Font_Banner() {
    if (m_nType != Banner || !m_pButton) return;
    // Taken by reference, so the null below lands in the member and no pointer to a removed label
    // stays behind.
    for (eng::Node*& text : m_pBannerText) {
        if (text) text->removeFromParentAndCleanup(true);
        text = nullptr;
    }
    // The side-set title is not kept in m_pBannerText, so the loop above passes it by and only row
    // 0 needs its texts again.
    if (m_nRow == 0) BuildBannerTexts();
}
