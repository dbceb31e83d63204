/*
 * Builds the sprites, buttons, labels and numbers of the lost-stage popups and runs their two
 * timed helpers. The sprite, panel and button makers end in Place, which positions a node, puts it
 * on the popups' global z and attaches it. Text rows are also recorded in the popup's font list,
 * and those records must be dropped before their labels are removed. AttemptWatch and
 * InterstitialWait each schedule a repeating check on an owner node under a stored key, and their
 * Stop uses that key to end it.
 */
#include "popups/ingame/AWPopupInFailKit.h"

#include <utility>

#include "app/AWGameManager.h"
#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "board/AWBoardUtil.h"
#include "eng/base/Log.h"
#include "eng/render/NineSliceSprite.h"
#include "eng/render/Sprite.h"
#include "eng/text/Label.h"
#include "eng/widgets/Button.h"
#include "platform/AWPlugin_AdMob.h"
#include "services/AWFontSystem.h"
#include "services/AWSoundManager.h"
#include "services/AWSpriteSystem.h"
#include "tables/GameData.h"
#include "ui/AWPopupBase.h"
#include "ui/AWPopupSystem.h"

namespace failkit {
namespace {

// Takes the node as made, null included, so that callers need no check of their own. Without a
// parent the node is still set up and returned, unattached.
template <class T>
T* Place(eng::Node* parent, T* node, const std::string& frame, const eng::Vec2& pos, int localZ) {
    if (!node) {
        // AddButton reports under the same key, so a frame missing for both a sprite and a button
        // is logged once.
        if (eng::firstReport("frame " + frame)) eng::log("popup: no frame %s", frame.c_str());
        return nullptr;
    }
    node->setPosition(pos);
    node->setGlobalZOrder(kGlobalZ_Popup);
    if (parent) parent->addChild(node, localZ);
    return node;
}

// A node counts as its own ancestor. The continue popup's guide is itself the removed node and
// matches at the first step; the text on its buy button matches one step later, at the parent. A
// null node gives false.
bool IsAncestor(const eng::Node* ancestor, const eng::Node* node) {
    for (; node; node = node->getParent())
        if (node == ancestor) return true;
    return false;
}

}  // namespace

eng::Sprite* AddSprite(eng::Node* parent, const std::string& frame, const eng::Vec2& pos, int localZ) {
    return Place(parent, AWSpriteSystem::Instance()->CreateSprite(frame, "popup/"), frame, pos, localZ);
}

// The local z is 0 here; a caller that wants the panel behind its siblings changes it afterwards.
eng::NineSliceSprite* AddPanel(eng::Node* parent, const std::string& frame, const eng::Vec2& pos) {
    return Place(parent, AWSpriteSystem::Instance()->CreateScaleSprite(frame, "popup/"), frame, pos, 0);
}

// Art can be missing in two ways: no button at all, which returns null, or a button without an
// image, which is logged but still returned and still takes touches.
eng::Button* AddButton(eng::Node* parent, const std::string& frame, const eng::Vec2& pos, int localZ,
                       std::function<void()> onEnd) {
    eng::Button* button = eng::Button::create(frame, "", "", eng::Widget::TextureResType::PLIST);
    // The type is spelled out because it cannot be deduced from nullptr.
    if (!button) return Place<eng::Button>(parent, nullptr, frame, pos, localZ);
    if (button->getShownImageName().empty() && eng::firstReport("frame " + frame))
        eng::log("popup: no frame %s", frame.c_str());
    button->setZoomScale(0.1f);
    button->setTouchEnabled(true);
    // The listener owns onEnd for as long as it exists, so whatever onEnd captures must live as
    // long as the button. Other touch events, such as a cancelled one, do not call it.
    button->addTouchEventListener([onEnd = std::move(onEnd)](eng::Ref*, eng::Widget::TouchEventType type) {
        if (type == eng::Widget::TouchEventType::ENDED && onEnd) onEnd();
    });
    return Place(parent, button, frame, pos, localZ);
}

// Makes the label in the current language column, then records the same settings for later
// language changes.
eng::Label* AddTextRow(AWPopupBase& popup, eng::Node* parent, const TextRow& row) {
    AWFontSystem* fonts = AWFontSystem::Instance();
    const std::string text = AWCSVSystem::Instance()->getValue(row.table, row.row, fonts->m_strColumn);
    const eng::Size dimensions = row.width > 0.f ? eng::Size{row.width, 0.f} : eng::Size::ZERO;
    // Exact comparison is meant for the literal anchors 0 and 1; 0.5, or a value such as 0.3, is
    // centred.
    const eng::TextHAlignment align = row.anchorX == 0.f   ? eng::TextHAlignment::LEFT
                                      : row.anchorX == 1.f ? eng::TextHAlignment::RIGHT
                                                           : eng::TextHAlignment::CENTER;
    eng::Label* label = fonts->GetLabel(text, row.pos.x, row.pos.y, row.localZ, row.color, row.size,
                                        row.anchorX, dimensions, align, eng::TextVAlignment::CENTER);
    // Nothing is recorded for a label that could not be made.
    if (!label) return nullptr;
    const bool outlined = row.outlineWidth > 0.f;
    if (outlined) label->enableOutline(row.outline, static_cast<int>(row.outlineWidth));
    label->setGlobalZOrder(kGlobalZ_Popup);
    AWFitLabel(label, row.fit.width, row.fit.height, row.wrapToFit);
    if (parent) parent->addChild(label);

    AWPopupBase::st_fontinfo info;
    info.nIndex = row.row;
    info.nTableType = static_cast<int>(row.table);
    info.fFontSize = static_cast<float>(row.size);
    info.fAnchorX = row.anchorX;
    info.bOutline = outlined;
    info.OutlineColor = row.outline;
    info.fOutlineSize = row.outlineWidth;
    info.pLabel = label;
    // One limit is enough to turn fitting on: a fit of {380, 0} sets the flag, with the height
    // left unlimited.
    info.bFitWidth = row.fit.width > 0.f || row.fit.height > 0.f;
    info.fMaxWidth = row.fit.width;
    info.fMaxHeight = row.fit.height;
    info.bWrapToFit = row.wrapToFit;
    popup.m_ListFontInfo.Add(info);
    return label;
}

// The fields not set here keep TextRow's defaults: BasicText, centred, no fitting.
TextRow TitleRow(int row, const eng::Vec2& pos, float width) {
    TextRow title;
    title.row = row;
    title.pos = pos;
    title.color = {17, 17, 17};
    title.size = 32;
    title.width = width;
    title.outline = {255, 255, 255, 255};
    title.outlineWidth = 2.f;
    return title;
}

// Has to run while the labels are still attached, since it follows their parents. Records of
// labels elsewhere in the popup are kept.
void DropRecordsUnder(AWPopupBase& popup, const eng::Node* gone) {
    if (!gone) return;
    auto& list = popup.m_ListFontInfo;
    std::erase_if(list,
                  [gone](const AWPopupBase::st_fontinfo& info) { return IsAncestor(gone, info.pLabel); });
}

// A null outline chooses the plain number text. No font record is made, so a number is not tied to
// a table row as AddTextRow's labels are.
eng::Label* AddNumber(eng::Node* parent, int value, const eng::Vec2& pos, int size, float anchorX,
                      const eng::Color4B* outline) {
    AWFontSystem* fonts = AWFontSystem::Instance();
    const std::string text = std::to_string(value);
    eng::Label* label = outline ? fonts->GetText_Number_Outline(
                                      text, pos.x, pos.y, 0, eng::Color3B::WHITE, *outline, size, anchorX,
                                      eng::Size::ZERO, eng::TextHAlignment::LEFT, eng::TextVAlignment::CENTER)
                                : fonts->GetText_Number(text, pos.x, pos.y, 0, eng::Color3B::WHITE, size,
                                                        anchorX, eng::Size::ZERO, eng::TextHAlignment::LEFT,
                                                        eng::TextVAlignment::CENTER);
    if (!label) return nullptr;
    label->setGlobalZOrder(kGlobalZ_Popup);
    if (parent) parent->addChild(label);
    return label;
}

// For example 1000 is shown as 1,000. A null label is ignored.
void SetNumber(eng::Label* label, int value) {
    if (label) label->setString(AWFontSystem::ConvertToComma(std::to_string(value)));
}

eng::Label* AddGoldPanel(eng::Node* parent, const eng::Vec2& pos, eng::Sprite** panel) {
    eng::Sprite* sprite = AddSprite(parent, "bg_gold.png", pos, 1);
    // Written even when the sprite is null, so the caller's pointer does not keep an old value.
    if (panel) *panel = sprite;
    if (!sprite) return nullptr;
    const eng::Size s = sprite->getContentSize();
    const eng::Color4B outline{51, 51, 51, 255};
    // Anchored at its right end, 62 right of the panel's centre, so longer numbers grow to the
    // left. It shows 0 until the caller sets it.
    eng::Label* label = AddNumber(sprite, 0, {s.width / 2 + 62.f, s.height / 2 + 1.4f}, 26, 1.f, &outline);
    if (label) label->setLocalZOrder(3);
    return label;
}

void ShowSwitch(bool on, eng::Button* button, eng::Sprite* onIcon, eng::Sprite* offIcon) {
    if (onIcon) onIcon->setVisible(on);
    if (offIcon) offIcon->setVisible(!on);
    if (button)
        button->loadTextureNormal(on ? "btn_o_1.png" : "btn_o_2.png", eng::Widget::TextureResType::PLIST);
}

// The pointer to member picks the word, so one function serves different switches. Without save
// data nothing is changed.
void StoreSwitch(bool on, int32_t GameData::*word) {
    GameData* data = Data();
    if (!data) return;
    data->*word = on ? 1 : 0;
    data->Save();
}

void PlayClick() { AWSoundManager::Instance()->PlayEffect("button_click", 1.0f); }

// Null while there is no game manager; callers check for it.
GameData* Data() {
    AWGameManager* game = AWGameManager::Instance();
    return game ? game->m_pGameData : nullptr;
}

// Ends an earlier watch first, so that no check is left running under a lost key. The scheduled
// call captures this object, which must therefore outlive the schedule; the continue popup keeps
// it as a member of the owner itself.
void AttemptWatch::Start(eng::Node* owner, PopupType type) {
    Stop();
    const AWBoardManager* boards = AWBoardManager::Instance();
    m_board = boards ? boards->m_CurBoard : nullptr;
    if (!m_board || !owner) return;
    m_owner = owner;
    m_type = type;
    m_key = AWScheduleKey("sch_attempt_");
    owner->schedule([this](float) { Check(); }, m_key);
}

// Can be called repeatedly, since the owner is cleared the first time. m_type is left alone
// because Check still needs it afterwards.
void AttemptWatch::Stop() {
    if (m_owner && !m_key.empty()) m_owner->unschedule(m_key);
    m_owner = nullptr;
    m_key.clear();
}

void AttemptWatch::Check() {
    const AWBoardManager* boards = AWBoardManager::Instance();
    // The board is only read while it is still the one in play, so it is alive.
    if (boards && boards->m_CurBoard == m_board && m_board->m_MatchState == MatchState::Over) return;
    // Stopped before the close, so the check cannot fire again; the popup's own Stop then finds
    // nothing to do.
    Stop();
    AWPopupSystem* popups = AWPopupSystem::Instance();
    if (!popups) return;
    popups->Close_Immediate(m_type);
    // The new board must take touches at once, not after the dim background's fade.
    if (!popups->IsOpen()) popups->Show_BgAlpha(false, false);
}

void InterstitialWait::Start(eng::Node* owner, std::function<void()> done) {
    // Also clears m_done, so it must come before the new callback is stored.
    Stop();
    if (!owner) return;
    m_owner = owner;
    m_done = std::move(done);
    m_fElapsed = 0.f;
    m_key = AWScheduleKey("sch_admob_");
    owner->schedule([this](float dt) { Step(dt); }, m_key);
}

// Drops the callback without calling it.
void InterstitialWait::Stop() {
    if (m_owner && !m_key.empty()) m_owner->unschedule(m_key);
    m_owner = nullptr;
    m_key.clear();
    m_done = nullptr;
}

// Calls done at the first step that finds the app in front, or no game manager. Otherwise it adds
// up the time: with steps of 0.25 s it returns at 0.25, 0.5 and 0.75, and goes on at 1.0, the
// first sum above 0.8.
void InterstitialWait::Step(float dt) {
    AWGameManager* game = AWGameManager::Instance();
    if (game && !game->m_bForeground) {
        m_fElapsed += dt;
        if (m_fElapsed <= kGiveUp) return;
        // Giving up puts the state back as if the app had returned, so that nothing else keeps
        // waiting for the advertisement.
        game->m_bForeground = true;
        m_fElapsed = 0.f;
        if (AWPlugin_AdMob* ads = AWPlugin_AdMob::Instance()) {
            ads->m_bResumeShown = false;
            ads->Hide_interstitial_Resume();
        }
    }
    // Moved out first because Stop clears m_done. Stopping before the call lets done start a new
    // wait on this same object.
    std::function<void()> done = std::move(m_done);
    Stop();
    if (done) done();
}

}  // namespace failkit
