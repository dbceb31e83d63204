/*
 * Settles a won stage and plays it out on the result popup. init builds the widgets and hides the
 * button groups; Open copies the play, applies it to the game data and credits the gold before any
 * of it is animated. OnOpen then drops the stars one by one; the last one sends the coin off and
 * starts the score count, and the buttons fade in. A polling job waits for both the gold and the
 * group, then Readiness enables the buttons and deals with advertisements and the rating prompt.
 * Close cancels what still runs and returns the pooled sprites.
 */
#include "popups/ingame/AWPopupInClear.h"

#include <algorithm>
#include <cstdlib>

#include "app/AWGameManager.h"
#include "board/AWBoard.h"
#include "effects/AWParticleNormal.h"
#include "eng/actions/Actions.h"
#include "eng/base/Log.h"
#include "eng/core/Engine.h"
#include "eng/render/Sprite.h"
#include "eng/text/Label.h"
#include "eng/widgets/Button.h"
#include "platform/AWPlugin_AdMob.h"
#include "platform/AWPlugin_GooglePlayGame.h"
#include "popups/ingame/AWPopupInFailKit.h"
#include "services/AWFontSystem.h"
#include "services/AWHistory.h"
#include "services/AWObjectPool.h"
#include "services/AWSoundManager.h"
#include "services/AWSpriteSystem.h"
#include "services/FastItoa.h"
#include "services/RandomSeed.h"
#include "tables/AWCSVSystem.h"
#include "tables/AWTableStage.h"
#include "tables/GameData.h"
#include "ui/AWPopupSystem.h"
#include "ui/AWShare.h"
#include "ui/AWUIGame.h"
#include "ui/AWUISystem.h"

namespace {
constexpr const char* kPopupFolder = "popup/";
constexpr const char* kMapFolder = "map/";
constexpr const char* kStarFrame = "result_star.png";
constexpr const char* kCoinFrame = "gold.png";
// The closed box, the open box and the burst share this place, so the swap in ShowBox does not
// jump.
constexpr float kBoxX = -101.f;
constexpr float kBoxY = -25.f;
// The coin picture in the gain row stands here, and Fly_Gold starts its flying coin from the same
// point, so the coin seems to lift off the row.
constexpr float kGainCoinX = -30.3f;
constexpr float kGainCoinY = -24.f;
const eng::Color3B kInk(17, 17, 17);
const eng::Color4B kWhiteOutline(255, 255, 255, 255);

// Small-text rows.
constexpr int kStageRow = 21;  // "%d" for the stage number
constexpr int kScoreRow = 22;
// The Next button's two faces: going on, and finishing the map after its last stage
// (a row of its own: 48 is the cloud-load title).
constexpr int kNextRow = 23;
constexpr int kFinishRow = 75;
constexpr int kTitleRow = 57;
constexpr int kFreeRow = 61;
constexpr int kFreeGoldRow = 62;
constexpr int kFreeItemRow = 65;

// Star places and the landing time of the first star; each further star lands 0.6 s later.
constexpr float kStarX[3] = {-104.f, 0.5f, 105.9f};
constexpr float kStarY[3] = {180.9f, 195.3f, 179.7f};
constexpr float kFirstStar = 0.25f;
constexpr float kStarSpacing = 0.6f;
constexpr float kGroupAfterLast = 0.8f;
constexpr float kShareCheckDelay = 0.1f;
constexpr int kShareBalloonPulseTag = 0x5342;  // "SB"
constexpr float kNextTextWidth = 108.f;

// Packed frames go by name alone; loose files by their folder.
void LoadButtonFace(eng::Button* button, const char* frame, const char* folder) {
    if (AWSpriteSystem::Instance()->IsPacked())
        button->loadTextureNormal(frame, eng::Widget::TextureResType::PLIST);
    else
        button->loadTextureNormal(std::string(folder) + frame, eng::Widget::TextureResType::LOCAL);
}

// A small-text row that follows language changes, above the popup's pictures.
eng::Label* AddText(AWPopupBase& popup, eng::Node* parent, failkit::TextRow row) {
    row.table = eCSV_DataType::SmallText;
    row.localZ = 3;
    return failkit::AddTextRow(popup, parent, row);
}

std::string Commas(int n) { return AWFontSystem::ConvertToComma(std::to_string(n)); }

void Sound(const char* name) { AWSoundManager::Instance()->PlayEffect(name, 1.0f); }

std::string SmallText(int row) {
    return AWCSVSystem::Instance()->getValue(eCSV_DataType::SmallText, row,
                                             AWFontSystem::Instance()->m_strColumn);
}
}  // namespace

// Null when there is no game manager, so callers check the result before they use it.
GameData* AWPopupInClear::Data() {
    AWGameManager* manager = AWGameManager::Instance();
    return manager ? manager->m_pGameData : nullptr;
}

// Reads the finished play off the board manager. Without one the Play keeps its defaults. Open
// stores the result in m_Play, and the later steps read that copy, so they stay with this play
// even if the board moves on.
AWPopupInClear::Play AWPopupInClear::CurrentPlay() {
    Play play;
    if (const AWBoardManager* boards = AWBoardManager::Instance()) {
        play.stage = boards->m_StageNo;
        play.mode = boards->m_StageMode;
        play.score = boards->GetScore();
        play.stars = boards->GetStar();
    }
    return play;
}

// Makes a key for a scheduled job from the prefix and a number from the game manager, so that two
// jobs with the same prefix, such as the shakes of two stars, do not replace each other. The key
// is also noted in m_vecJobs, which is how Close finds the jobs to cancel; a job scheduled without
// this would outlive the closing.
std::string AWPopupInClear::JobName(const char* prefix) {
    // Twelve characters hold the longest 32-bit number, -2147483648, with its terminator.
    char number[12];
    fast_itoa(AWGameManager::Instance()->GetScheduleID(), number);
    std::string key = std::string(prefix) + number;
    m_vecJobs.push_back(key);
    return key;
}

std::string AWPopupInClear::ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    // An empty search text is found at every position, so the loop below would insert without end.
    if (from.empty()) return text;
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text is not replaced again: "a" to "aa" turns "aba" into "aabaa" and stops.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Widgets ------------------------------------------------------------------------------

bool AWPopupInClear::init(int n) {
    if (!AWPopupBase::init(n)) return false;
    Build_Info();
    Build_HaveGold();
    Build_Buttons();
    // Comes last because it walks the groups that Build_Buttons fills.
    FadeOut_Group();
    return true;
}

// Creates a picture in the popup's draw order and hands it to parent. A missing frame gives null
// and is logged on its first report, not at every opening, so callers that keep the pointer must
// test it.
eng::Sprite* AWPopupInClear::AddPicture(const char* frame, const char* folder, float x, float y, int z,
                                        eng::Node* parent) {
    eng::Sprite* sprite = AWSpriteSystem::Instance()->CreateSprite(frame, folder);
    if (!sprite) {
        if (eng::firstReport(std::string("frame ") + folder + frame))
            eng::log("result popup: no frame %s%s", folder, frame);
        return nullptr;
    }
    sprite->setPosition(x, y);
    sprite->setGlobalZOrder(kGlobalZ_Popup);
    parent->addChild(sprite, z);
    return sprite;
}

// Builds the fixed texts and the number labels with placeholder values. Open fills in the real
// numbers through Update_GainGold, and the stage title is not built here but anew at each opening
// by UpdateLabel_Stage.
void AWPopupInClear::Build_Info() {
    eng::Sprite* bg = AddPicture("bg_result.png", kPopupFolder, 0.f, 91.f, 1, this);
    // The title may use the background's width less 300. If the picture is missing, 600 stands in,
    // which leaves 300; without it the limit would come from a null pointer.
    const float bgWidth = bg ? bg->getContentSize().width : 600.f;
    AddText(*this, this,
            {.row = kTitleRow,
             .pos = {0.f, 295.8f},
             .size = 44,
             .outline = eng::Color4B(216, 71, 73, 255),
             .outlineWidth = 3.f,
             .fit = {bgWidth - 300.f, 0.f}});
    const bool german = AWFontSystem::Instance()->GetLanguageType() == eLanguage_DE;
    AddText(*this, this,
            {.row = kScoreRow,
             .pos = {-128.4f, 50.6f},
             .color = kInk,
             .size = german ? 20 : 24,
             .outline = kWhiteOutline,
             .outlineWidth = 2.f,
             .fit = {100.f, 0.f}});

    AWFontSystem* fonts = AWFontSystem::Instance();
    m_pScoreNumber = fonts->GetText_Number_Outline("0", 10.f, 52.f, 3, eng::Color3B(242, 68, 0),
                                                   kWhiteOutline, 36, 0.5f, eng::Size::ZERO,
                                                   eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    if (m_pScoreNumber) {
        m_pScoreNumber->setGlobalZOrder(kGlobalZ_Popup);
        addChild(m_pScoreNumber, 3);
    }
    m_pGainCoin = AddPicture(kCoinFrame, kPopupFolder, kGainCoinX, kGainCoinY, 2, this);
    // The parts of the gain row. The two amounts are anchored at their left end, so more digits
    // grow to the right and the start stays put beside the X or the plus sign.
    auto number = [&](const std::string& text, float x, float y, const eng::Color3B& color,
                      float anchorX) -> eng::Label* {
        eng::Label* label =
            fonts->GetText_Number_noComma(text, x, y, 3, color, 25, anchorX, eng::Size::ZERO,
                                          eng::TextHAlignment::LEFT, eng::TextVAlignment::CENTER);
        if (!label) return nullptr;
        label->setGlobalZOrder(kGlobalZ_Popup);
        addChild(label, 3);
        return label;
    };
    m_pGainX = number("X", 6.6f, -22.2f, eng::Color3B::BLACK, 0.5f);
    m_pStarGoldLabel = number("0", 20.3f, -21.f, eng::Color3B::BLACK, 0.f);
    m_pGainPlus = number("+", 60.4f, -20.8f, eng::Color3B::RED, 0.5f);
    m_pBoxGoldLabel = number("0", 73.f, -21.f, eng::Color3B::RED, 0.f);
    // The plus sign and the box amount stay hidden until Update_GainGold finds box gold.
    if (m_pGainPlus) m_pGainPlus->setVisible(false);
    if (m_pBoxGoldLabel) m_pBoxGoldLabel->setVisible(false);
}

void AWPopupInClear::Build_HaveGold() {
    const eng::Size visible = eng::Engine::instance().getView().getVisibleSize();
    // The popup's origin is the middle of the screen, so the place is counted from the left and
    // top edges: 146 in and 54 down. On a 720 by 1280 view that is (-214, 586).
    const eng::Vec2 pos(146.f - visible.width * 0.5f, visible.height * 0.5f - 54.f);
    // The flying coin's goal lies 95 to the left of the button's middle. It is set before the
    // button is made, so the coin has a goal even if the button cannot be created.
    m_vGoldTarget = {pos.x - 95.f, pos.y};
    // From the map's folder, unlike the popup's other buttons.
    eng::Button* button = MakeButton("bg_gold.png", true, pos, &AWPopupInClear::Click_AddGold, kMapFolder);
    if (!button) return;
    AddControl("gold", button);
    const eng::Size size = button->getContentSize();
    // A child's place is counted from the button's corner, hence the half sizes. The number is
    // anchored at its right end and grows to the left, away from the add picture.
    m_pHaveGold = AWFontSystem::Instance()->GetText_Number_Outline(
        "0", size.width / 2 + 62.f, size.height / 2 + 1.4f, 3, eng::Color3B::WHITE,
        eng::Color4B(51, 51, 51, 255), 26, 1.f, eng::Size::ZERO, eng::TextHAlignment::RIGHT,
        eng::TextVAlignment::CENTER);
    if (m_pHaveGold) {
        m_pHaveGold->setGlobalZOrder(kGlobalZ_Popup);
        button->addChild(m_pHaveGold, 3);
    }
    m_GoldCounter.Bind(this, m_pHaveGold);
    AddPicture("add.png", kMapFolder, size.width / 2 + 87.f, size.height / 2 + 1.f, 3, button);
}

// Builds one button of the popup and ties it to a member function, which runs when the touch ends,
// not when it starts. Returns null if no button could be made, and each caller has to cope with
// that.
eng::Button* AWPopupInClear::MakeButton(const char* frame, bool nineSlice, const eng::Vec2& pos,
                                        void (AWPopupInClear::*act)(), const char* folder) {
    eng::Button* button = eng::Button::create();
    if (!button) return nullptr;
    LoadButtonFace(button, frame, folder);
    button->setScale9Enabled(nineSlice);
    button->setZoomScale(0.1f);
    button->setPosition(pos);
    button->setGlobalZOrder(kGlobalZ_Popup);
    button->setTouchEnabled(true);
    button->addTouchEventListener([this, act](eng::Ref*, eng::Widget::TouchEventType type) {
        if (type == eng::Widget::TouchEventType::ENDED) (this->*act)();
    });
    addChild(button, 2);
    return button;
}

// Creates the buttons and sorts them into two groups and two button lists, one pair with the free
// gold offer and one with the free item offer. The groups are what fades in and out; the lists are
// what gets touches switched on and off. Map, Retry, Next and Share belong to both.
void AWPopupInClear::Build_Buttons() {
    // Our round buttons are as wide as the places were apart: a little further, so they do not touch.
    m_pMapButton = MakeButton("btn_o_1.png", true, {-190.f, -119.3f}, &AWPopupInClear::Click_Map);
    m_pRetryButton = MakeButton("btn_o_1.png", true, {-80.f, -119.3f}, &AWPopupInClear::Click_Retry);
    m_pNextButton = MakeButton("btn_m_1.png", false, {105.8f, -120.f}, &AWPopupInClear::Click_Next);
    AddControl("map", m_pMapButton);
    AddControl("retry", m_pRetryButton);
    AddControl("next", m_pNextButton);
    // Gives the middle of a node in its own coordinates, where its children are placed. The node
    // must not be null.
    auto centre = [](eng::Node* node) {
        const eng::Size size = node->getContentSize();
        return eng::Vec2(size.width / 2, size.height / 2);
    };
    if (m_pMapButton) {
        const eng::Vec2 c = centre(m_pMapButton);
        AddPicture("worldmap.png", kPopupFolder, c.x, c.y + 6.1f, 3, m_pMapButton);
    }
    if (m_pRetryButton) {
        const eng::Vec2 c = centre(m_pRetryButton);
        AddPicture("replay.png", kPopupFolder, c.x, c.y + 6.1f, 3, m_pRetryButton);
    }
    if (m_pNextButton) {
        const eng::Vec2 c = centre(m_pNextButton);
        const eng::Color4B outline(0, 0, 0, 178);
        m_pNextIcon = AddPicture("next.png", kPopupFolder, c.x - 56.9f, c.y + 4.f, 3, m_pNextButton);
        // Between the arrow and the button's right rim.
        AddText(*this, m_pNextButton,
                {.row = kNextRow,
                 .pos = {c.x + 26.7f, c.y + 2.6f},
                 .outline = outline,
                 .outlineWidth = 2.f,
                 .fit = {kNextTextWidth, 0.f}});
        // Both faces of the button are built here, one over the other, and Open shows one of them.
        // This one has no arrow beside it, so it may use the button's width less 15 on either
        // side.
        AddText(*this, m_pNextButton,
                {.row = kFinishRow,
                 .pos = {c.x, c.y + 2.6f},
                 .outline = outline,
                 .outlineWidth = 2.f,
                 .fit = {2.f * c.x - 30.f, 0.f}});
        m_pFinishBalloon =
            AddPicture("btn_finish_bonus.png", kPopupFolder, c.x + 68.6f, c.y + 61.6f, 2, m_pNextButton);
    }

    const bool german = AWFontSystem::Instance()->GetLanguageType() == eLanguage_DE;
    // Builds one advertisement offer and adds it to the given group. Both offers are put at the
    // same place, so the two groups are meant as alternatives and not to be shown together.
    auto offer = [&](void (AWPopupInClear::*act)(), const char* icon, const char* cheer, int textRow,
                     bool withNumber, std::vector<eng::Node*>& group) -> eng::Button* {
        eng::Button* button = MakeButton("ad_free_bg.png", true, {1.f, -290.f}, act);
        if (!button) return nullptr;
        const eng::Vec2 c = centre(button);
        AddPicture(icon, kPopupFolder, c.x - 199.5f, c.y + 3.9f, 3, button);
        AddPicture(cheer, kPopupFolder, c.x - 233.2f, c.y + 10.f, 3, button);
        eng::Sprite* free = AddPicture("free_button.png", kPopupFolder, c.x + 189.4f, c.y, 3, button);
        // The amount ends at 118.1 left of the middle and the text starts at 110.8, so the number
        // grows away from the words and a gap of about 7 remains.
        if (withNumber) {
            if (eng::Label* n = AWFontSystem::Instance()->GetText_Number_noComma(
                    std::to_string(kFreeCoinGold), c.x - 118.1f, c.y + 4.8f, 3, eng::Color3B::BLACK, 24, 1.f,
                    eng::Size::ZERO, eng::TextHAlignment::RIGHT, eng::TextVAlignment::CENTER)) {
                n->setGlobalZOrder(kGlobalZ_Popup);
                button->addChild(n, 3);
            }
        }
        AddText(*this, button,
                {.row = textRow,
                 .pos = {c.x - 110.8f, c.y + 5.f},
                 .color = eng::Color3B::RED,
                 .size = 26,
                 .anchorX = 0.f,
                 .fit = {200.f, 0.f}});
        if (free) {
            // Our button has no icon in its left half: the word takes the whole button.
            const eng::Vec2 f = centre(free);
            AddText(*this, free,
                    {.row = kFreeRow,
                     .pos = {f.x, f.y + 2.8f},
                     .color = kInk,
                     .size = withNumber && german ? 18 : 24,
                     .fit = {2.f * f.x - 24.f, 0.f}});
        }
        // Reached only with a button that exists. The groups hold no null, which lets
        // FadeOut_Group, FadeIn_Group and Close use their nodes without a test.
        group.push_back(button);
        return button;
    };

    for (eng::Button* shared : {m_pMapButton, m_pRetryButton, m_pNextButton}) {
        // A button that could not be made is left out, because the loops over these lists do not
        // test for null.
        if (!shared) continue;
        m_vecCoinGroup.push_back(shared);
        m_vecItemGroup.push_back(shared);
        m_vecCoinButtons.push_back(shared);
        m_vecItemButtons.push_back(shared);
    }
    m_pFreeCoinButton =
        offer(&AWPopupInClear::Click_FreeCoin, kCoinFrame, "nice.png", kFreeGoldRow, true, m_vecCoinGroup);
    m_pFreeItemButton = offer(&AWPopupInClear::Click_FreeItem, "ic_freeitem.png", "wow.png", kFreeItemRow,
                              false, m_vecItemGroup);
    AddControl("free-gold", m_pFreeCoinButton);
    AddControl("free-item", m_pFreeItemButton);
    // The offer has put itself into its group already; the button lists are filled here, again
    // without nulls.
    if (m_pFreeCoinButton) m_vecCoinButtons.push_back(m_pFreeCoinButton);
    if (m_pFreeItemButton) m_vecItemButtons.push_back(m_pFreeItemButton);
    // Has to come after the offers: it appends Share to the end of both groups, and FadeIn_Group
    // gives the last node a task of its own.
    BuildButton_Share();
}

void AWPopupInClear::BuildButton_Share() {
    m_pShareButton = MakeButton("btn_share.png", true, {149.7f, 49.f}, &AWPopupInClear::Click_Share);
    if (!m_pShareButton) return;
    AddControl("share", m_pShareButton);
    const eng::Size size = m_pShareButton->getContentSize();
    m_pShareBalloon = AddPicture("btn_share_bonus.png", kPopupFolder, size.width / 2 + 46.f,
                                 size.height / 2 + 39.6f, 1, m_pShareButton);
    // The balloon rides on the button but fades in with the group, before it.
    for (auto* group : {&m_vecCoinGroup, &m_vecItemGroup}) {
        // With the balloon in front of its button, the last node of a group is never the balloon.
        // That matters in FadeIn_Group, which skips the balloon when no reward is due and asks for
        // the interstitial from the last node.
        if (m_pShareBalloon) group->push_back(m_pShareBalloon);
        group->push_back(m_pShareButton);
    }
    m_vecCoinButtons.push_back(m_pShareButton);
    m_vecItemButtons.push_back(m_pShareButton);
}

// Opening ------------------------------------------------------------------------------

void AWPopupInClear::Open(int param) {
    // The settling happens in this call: the outcome, the gold and the save are done before a star
    // falls. Closing the popup early therefore cuts the animation short but loses no gold.
    AWPopupBase::Open(param);
    if (AWUISystem* screens = AWUISystem::Instance())
        if (auto* game = dynamic_cast<AWUIGame*>(screens->GetHandle(UIState::Game)))
            game->m_bHudActive = false;

    // Clears m_bShareReady now and decides it a moment later. FadeIn_Group shows the balloon only
    // if the flag is already set when it is called.
    Check_Share();
    // Counts the openings. Close leaves it alone, since ShowResultInterstitial passes the running
    // count on to decide whether an advertisement is due.
    ++m_nClearCount;
    // The popup is used again for the next win, so what the last opening left behind is cleared
    // first. A stale m_bGoldArrived would let Readiness come before this play's gold.
    m_bGoldArrived = false;
    m_bGroupShown = false;
    m_nStarGold = m_nBoxGold = 0;
    m_bStageSetDone = false;
    m_vecReports.clear();
    Update_Font();
    m_GoldCounter.Reset();
    Update_HaveGold();
    if (m_pScoreNumber) m_pScoreNumber->setString("0");

    m_Play = CurrentPlay();
    GameData* data = Data();
    if (!data) return;
    AWClearPlay play;
    play.stage = m_Play.stage;
    play.mode = m_Play.mode;
    play.stars = m_Play.stars;
    play.score = m_Play.score;
    const AWBoardManager* boards = AWBoardManager::Instance();
    const AWBoard* first = boards ? boards->m_FirstBoard : nullptr;
    if (first && first->m_TableStage) {
        // The score limits come from the stage table of the first board. Without a board or a
        // table they keep their defaults.
        play.star2Score = first->m_TableStage->scoreStar2;
        play.star3Score = first->m_TableStage->scoreStar3;
    }
    const auto& boxes = AWCSVSystem::Instance()->m_mapRewardGold;
    // A stage without an entry in the table leaves boxGold at its default.
    if (auto it = boxes.find(play.stage); it != boxes.end()) play.boxGold = it->second;

    const AWClearOutcome out = AWApplyClear(*data, play);
    // Taken over even without a record, because Play_Next needs it to choose where the button
    // leads.
    m_bStageSetDone = out.stageSetDone;
    // Without a record nothing is paid or stored, but the buttons must still lead on.
    if (out.recordFound) {
        m_nStarGold = out.starGold;
        m_nBoxGold = out.boxGold;
        if (m_nBoxGold > 0) ShowBox();
        // A negative total means that there are no star reports to make.
        if (out.totalStar >= 0) {
            m_vecReports = AWTotalStarReports(out.totalStar);
            SendReports(m_vecReports);
        }
        // The gold goes in the same save as the record and its box flag; the
        // coin and the count only show it arriving.
        const int won = m_nStarGold + m_nBoxGold;
        // The same sum is formed again in Fly_Gold and passed to Count, so the amount held here
        // and the amount counted in later must stay equal. With 30 for the stars and 100 for the
        // box both are 130.
        if (won > 0) {
            data->AddGoid(won);
            m_GoldCounter.Hold(won);
        } else {
            // Without gold there is no AddGoid call to carry the save, so the record is saved
            // here.
            data->Save();
        }
    }

    UpdateLabel_Stage();
    Update_GainGold();
    // Map, Retry and Next share this flag, and the first of them to be pressed clears it. A second
    // tap, or a tap on another of the three, then does nothing until the next opening.
    m_bButtonsArmed = true;

    // Only the end of the main stages changes the button's face. In another mode a finished set
    // still shows the Next face, although Play_Next leaves for the map.
    const bool finished = m_bStageSetDone && m_Play.mode == eCurrentStage_Mode::Main;
    if (m_pNextIcon) m_pNextIcon->setVisible(!finished);
    if (eng::Label* next = RecordLabel(eCSV_DataType::SmallText, kNextRow)) next->setVisible(!finished);
    if (eng::Label* finish = RecordLabel(eCSV_DataType::SmallText, kFinishRow)) finish->setVisible(finished);
    if (m_pFinishBalloon) {
        // The balloon's pulse carries no tag, so an old one is stopped here before a new one
        // starts; otherwise they would add up over several openings.
        m_pFinishBalloon->stopAllActions();
        const bool balloon = finished && data->m_nAllClearTaken != 1;
        m_pFinishBalloon->setVisible(balloon);
        if (balloon) RunAction_SpriteFinishBalloon();
    }
    RunAction_NextButton();
    RecordHistory();

    // The buttons take no touches while the stars fall and the coin flies. Readiness switches them
    // on.
    for (eng::Button* button : m_vecCoinButtons)
        button->setTouchEnabled(false);
    m_nOfferKind = 0;
    // Depends on the box gold settled above, so it cannot move further up. The progress has to be
    // past m_nAdStartStage: with 10 there, 11 qualifies and 10 does not.
    if (m_Play.mode == eCurrentStage_Mode::Main && m_nBoxGold > 0 &&
        data->m_nProgress[0] > AWGameDefine::Instance()->m_nAdStartStage)
        m_nOfferKind = 2;
    FadeOut_Group();
}

void AWPopupInClear::RecordHistory() const {
    // A tester's record; its switch is off in the game, and then nothing is written.
    const AWBoardManager* boards = AWBoardManager::Instance();
    const AWBoard* first = boards ? boards->m_FirstBoard : nullptr;
    AWHistory* history = AWHistory::Instance();
    // Without a board the moves left are written as 0 and the level as -1.
    history->Add_ClearData(m_Play.stage, m_Play.score, first ? first->MovesLeft() : 0, m_Play.stars,
                           first ? first->m_Level : -1);
    history->Save();
}

// Shows the closed box, squashes it a few times and swaps it for the open one with a sound and a
// burst. This is display only, as the box gold is credited in Open.
void AWPopupInClear::ShowBox() {
    if (m_pBox) m_pBox->removeFromParentAndCleanup(true);
    m_pBox = AddPicture("goldbox_close.png", kPopupFolder, kBoxX, kBoxY, 2, this);
    // The open box is a new picture in the same member, so Close or the next ShowBox removes
    // whichever of the two is there.
    auto open = [this] {
        if (m_pBox) m_pBox->removeFromParentAndCleanup(true);
        m_pBox = AddPicture("goldbox_open.png", kPopupFolder, kBoxX, kBoxY, 2, this);
        Sound("coin");
        AWParticleNormal::PlayAt(EffectKind::Goldbox, this, nullptr, {kBoxX, kBoxY, 0.f});
    };
    // One squash has three steps. Two at 0.2 and two at 0.1 take 1.2 + 0.6 = 1.8 seconds, which is
    // the delay used below when there is no closed picture.
    auto squash = [](float step) {
        return eng::Sequence::create(eng::ScaleTo::create(step, 1.f, 1.15f),
                                     eng::ScaleTo::create(step, 1.f, 0.95f),
                                     eng::ScaleTo::create(step, 1.f, 0.95f));
    };
    // Runs on the popup so that the opening happens even without the closed picture.
    eng::Node* mover = m_pBox ? static_cast<eng::Node*>(m_pBox) : this;
    if (!m_pBox) {
        runAction(eng::Sequence::create(eng::DelayTime::create(1.8f), eng::CallFunc::create(open)));
        return;
    }
    mover->runAction(eng::Sequence::create(squash(0.2f), squash(0.2f), eng::CallFunc::create([this] {
                                               if (m_pBox) m_pBox->setScale(1.f);
                                           }),
                                           squash(0.1f), squash(0.1f), eng::CallFunc::create(open)));
}

// Starts the animation. It relies on Open having filled m_Play and updated the game data, from
// which Check_Google reads the best score and the progress.
void AWPopupInClear::OnOpen() {
    Update_Star();
    Check_Google();
    if (AWPlugin_AdMob* admob = AWPlugin_AdMob::Instance()) admob->Hide_Banner();
}

// Times the stars and everything that hangs on them. The star count has to be 1 to 3: it indexes
// the three places, the last star sets off the coin and the score, and the buttons' fade-in is
// started from here.
void AWPopupInClear::Update_Star() {
    m_nScoreSeconds = 1;
    const int stars = m_Play.stars;
    if (stars < 1 || stars > 3) return;
    for (int i = 0; i < stars; ++i) {
        const bool last = i == stars - 1;
        // Each star waits on the popup's own action, so Close can drop the ones that have not
        // started yet. Three stars start at 0.25, 0.85 and 1.45 seconds and land kStarLand later.
        runAction(
            eng::Sequence::create(eng::DelayTime::create(kFirstStar + kStarSpacing * static_cast<float>(i)),
                                  eng::CallFunc::create([this, i, last] {
                                      // The coin leaves as the last star starts to fall; the score
                                      // waits until that star has landed.
                                      if (last) Fly_Gold();
                                      ActionStar(kStarX[i], kStarY[i], i, last);
                                  })));
    }
    // The delay counts from now, like those of the stars: one star gives 0.25 + 0.8 = 1.05
    // seconds, three give 0.25 + 1.2 + 0.8 = 2.25.
    FadeIn_Group(kFirstStar + kStarSpacing * static_cast<float>(stars - 1) + kGroupAfterLast);
}

// Lets one star fall: a pooled sprite starts at ten times its size and transparent, and shrinks
// and fades in over the same time. What happens at the landing is kept in one function, so that it
// can also run without a sprite.
void AWPopupInClear::ActionStar(float x, float y, int index, bool last) {
    eng::Sprite* star = AWObjectPool::Instance()->GetSpriteHandle(kStarFrame, this, kPopupFolder);
    auto landed = [this, x, y, index, last] {
        if (last) Update_Score();
        static constexpr const char* kSounds[3] = {"star1", "star2", "star3"};
        Sound(kSounds[std::clamp(index, 0, 2)]);
        // Four numbers for the size of the shake and, as the fifth, its length in ticks.
        const float* p = AWGameDefine::Instance()->m_fClearShake;
        Co_Shake(p[0], p[1], p[2], p[3], static_cast<int>(p[4]));
        PlayEffect_ScoreResult(x, y);
    };
    if (!star) {
        if (eng::firstReport(std::string("frame ") + kPopupFolder + kStarFrame))
            eng::log("result popup: no frame %s%s", kPopupFolder, kStarFrame);
        // Without a picture the star lands at once. Sound, shake and burst still come, and the
        // last star still starts the score count.
        landed();
        return;
    }
    // Kept so that Close can give the sprite back to the pool, even in the middle of its fall.
    m_vecStars.push_back(star);
    star->setPosition(x, y);
    star->setScale(10.f);
    star->setLocalZOrder(1);
    star->setOpacity(0);
    star->setGlobalZOrder(kGlobalZ_Popup);
    star->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::EaseQuadIn::create(eng::ScaleTo::create(kStarLand, 1.f)),
                           eng::EaseQuadIn::create(eng::FadeIn::create(kStarLand))),
        eng::CallFunc::create(landed)));
}

void AWPopupInClear::PlayEffect_ScoreResult(float x, float y) {
    AWParticleNormal* effect = AWParticleNormal::Take(EffectKind::ScoreResult, this, nullptr);
    if (!effect) return;
    // Holds the bursts that are still playing; the callback takes each one out when it is done.
    m_listEffectScoreResult.push_back(effect);
    effect->Play_ScoreResultEffect({x, y},
                                   [this](AWParticleNormal* done) { Co_EffectScoreResult_BindCall(done); });
}

void AWPopupInClear::Co_EffectScoreResult_BindCall(AWParticleNormal* effect) {
    // It went back to the pool by itself.
    std::erase(m_listEffectScoreResult, effect);
}

// Shakes the popup by moving it to a new offset at each tick. The offsets are measured from the
// middle of the screen and not from the current position, so the popup cannot drift, even when the
// shakes of two stars overlap.
void AWPopupInClear::Co_Shake(float p1, float p2, float p3, float p4, int frames) {
    const eng::Size visible = eng::Engine::instance().getView().getVisibleSize();
    const eng::Vec2 home(visible.width * 0.5f, visible.height * 0.5f);
    const std::string key = JobName("sch_shake_");
    int k = 0;
    // The job keeps its own tick count in k. With 10 frames it moves the popup on ten ticks, and
    // the eleventh puts it back and ends the job; with 0 the first tick does that.
    schedule(
        [this, key, home, p1, p2, p3, p4, frames, k](float) mutable {
            if (k >= frames) {
                setPosition(home);
                unschedule(key);
                return;
            }
            // The size of the step comes from the range a to b, and a second draw decides its
            // sign, separately for each axis.
            auto offset = [](float a, float b) {
                const float d = Effect_Float(a, b);
                return Effect_Int(0, 2) == 0 ? d : -d;
            };
            const float dx = offset(p1 * p3, p2 * p4);
            const float dy = offset(p1 * p3, p2 * p4);
            setPosition(home.x + dx, home.y + dy);
            ++k;
        },
        key);
}

// Counts the shown score up from 0 in a job of its own. The score itself was handed in by Open, so
// cutting the count short changes nothing but the label.
void AWPopupInClear::Update_Score() {
    const int score = m_Play.score;
    // The label shows 0 since Open, so there is nothing to count and no sound to play.
    if (score == 0) return;
    m_fScoreTime = 0.f;
    Sound("score_count");
    const std::string key = JobName("sch_clear_score_");
    schedule(
        [this, key, score](float dt) {
            const float seconds = static_cast<float>(m_nScoreSeconds);
            // A length of 0 seconds would fail this test at the first tick and go straight to the
            // final score, without the division.
            if (m_fScoreTime < seconds) {
                // The fraction is cut off: a score of 12345 over one second shows 6172 at half
                // time. The time is advanced afterwards, so the first tick shows 0.
                m_nShownScore = static_cast<int>(m_fScoreTime / seconds * static_cast<float>(score));
                if (m_pScoreNumber) m_pScoreNumber->setString(Commas(m_nShownScore));
                m_fScoreTime += dt;
                return;
            }
            // The exact score is written at the end, because the last counted value usually falls
            // short of it and depends on the tick times.
            m_nShownScore = score;
            if (m_pScoreNumber) m_pScoreNumber->setString(Commas(score));
            m_fScoreTime = 0.f;
            unschedule(key);
        },
        key);
}

// Sends a coin from the gain row to the gold counter. The gold is in the game data already; the
// flight decides when the counter starts to move and when m_bGoldArrived lets Readiness go ahead.
void AWPopupInClear::Fly_Gold() {
    const int amount = m_nStarGold + m_nBoxGold;
    if (amount == 0) {
        // With nothing to fly the gold counts as arrived. Otherwise the job in FadeIn_Group would
        // wait forever and the buttons would stay dead.
        m_bGoldArrived = true;
        return;
    }
    // Runs with or without a coin picture. The flag is set as the count begins, so the buttons do
    // not wait for the counter to finish.
    auto arrived = [this, amount] {
        ReturnCoin();
        Sound("coin");
        m_bGoldArrived = true;
        m_GoldCounter.Count("sch_clear_gold_", amount, kGoldCount);
    };
    eng::Sprite* coin = AWObjectPool::Instance()->GetSpriteHandle(kCoinFrame, this, kPopupFolder);
    // Remembered so that Close can take the coin back in mid-flight.
    m_pFlyCoin = coin;
    if (!coin) {
        // No picture to fly: the gold still arrives when it would have.
        runAction(eng::Sequence::create(eng::DelayTime::create(1.0f), eng::CallFunc::create(arrived)));
        return;
    }
    coin->setLocalZOrder(10);
    coin->setGlobalZOrder(kGlobalZ_Popup);
    coin->setScale(1.f);
    coin->setPosition(kGainCoinX, kGainCoinY);
    // Half a second to grow and half a second to fly make one second, the same as the delay used
    // without a picture.
    coin->runAction(eng::Sequence::create(
        eng::ScaleTo::create(0.5f, 2.f),
        eng::Spawn::create(eng::MoveTo::create(0.5f, m_vGoldTarget), eng::ScaleTo::create(0.5f, 1.f)),
        eng::CallFunc::create(arrived)));
}

// Gives the coin back to the pool once. The pointer is cleared first, so a further call, as from
// Close after a finished flight, does nothing. The frame name must be the one the sprite was
// fetched with.
void AWPopupInClear::ReturnCoin() {
    if (!m_pFlyCoin) return;
    eng::Sprite* coin = m_pFlyCoin;
    m_pFlyCoin = nullptr;
    AWObjectPool::Instance()->RestoreSprite(kCoinFrame, coin);
}

void AWPopupInClear::Counting_Gold(int amount) {
    m_GoldCounter.Count("sch_inclear_count_gold_", amount, kGoldCount);
}

// Shows the two halves of the gain row separately. Star gold of 30 and box gold of 100 read as X
// 30 + 100; without box gold the plus and the second number disappear, and without star gold the
// coin, the X and the first number do.
void AWPopupInClear::Update_GainGold() {
    const bool stars = m_nStarGold >= 1;
    for (eng::Node* node : {m_pGainCoin, m_pGainX, static_cast<eng::Node*>(m_pStarGoldLabel)})
        if (node) node->setVisible(stars);
    const bool box = m_nBoxGold > 0;
    for (eng::Node* node : {m_pGainPlus, static_cast<eng::Node*>(m_pBoxGoldLabel)})
        if (node) node->setVisible(box);
    if (m_pStarGoldLabel) m_pStarGoldLabel->setString(std::to_string(m_nStarGold));
    if (m_pBoxGoldLabel) m_pBoxGoldLabel->setString(std::to_string(m_nBoxGold));
}

// Builds the title anew at each opening, since it holds a number and the text of the current
// language. The old label is removed first, or the two would lie on top of each other.
void AWPopupInClear::UpdateLabel_Stage() {
    if (m_pStageTitle) m_pStageTitle->removeFromParentAndCleanup(true);
    m_pStageTitle = nullptr;
    // The number shown depends on the mode as well as the stage, so it is not simply m_Play.stage.
    const int shown = AWUIGame::ShownStageNumber(m_Play.stage, static_cast<int>(m_Play.mode));
    const std::string text = ReplaceAll(SmallText(kStageRow), "%d", std::to_string(shown));
    m_pStageTitle =
        AWFontSystem::Instance()->GetLabel(text, 0.f, 116.8f, 3, kInk, 26, 0.5f, eng::Size::ZERO,
                                           eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    if (!m_pStageTitle) return;
    m_pStageTitle->enableOutline(kWhiteOutline, 2);
    m_pStageTitle->setGlobalZOrder(kGlobalZ_Popup);
    addChild(m_pStageTitle, 3);
}

void AWPopupInClear::Update_HaveGold() { m_GoldCounter.Refresh(); }

// Collects the reports for the best score and the progress. They are added to m_vecReports, but
// only the new ones are sent, as Open has already sent the star reports in that list.
void AWPopupInClear::Check_Google() {
    GameData* data = Data();
    if (!data) return;
    const std::vector<AWPlayGamesReport> more =
        AWClearReports(data->m_nBestScore, m_Play.score, m_Play.mode, data->m_nProgress[0], m_Play.stage);
    m_vecReports.insert(m_vecReports.end(), more.begin(), more.end());
    SendReports(more);
    if (!more.empty()) data->Save();
}

// Anything that is not an achievement goes to a leader board, so a new kind of report would need
// its own branch here.
void AWPopupInClear::SendReports(const std::vector<AWPlayGamesReport>& reports) {
    AWPlugin_GooglePlayGame* front = AWPlugin_GooglePlayGame::Instance();
    for (const AWPlayGamesReport& r : reports) {
        if (r.kind == AWPlayGamesReport::Kind::Achievement)
            front->GPGS_AchivenmentCompare(r.id, r.value, false);
        else
            front->GPGS_LeaderBoardUpdate(r.id, r.value, false);
    }
}

// Groups and readiness -----------------------------------------------------------------

void AWPopupInClear::FadeOut_Group() {
    // Walks both groups, whichever is to be shown next. The buttons that belong to both are simply
    // set twice. They are made invisible as well as transparent, and FadeIn_Group undoes both.
    for (auto* group : {&m_vecCoinGroup, &m_vecItemGroup})
        for (eng::Node* node : *group) {
            node->setOpacity(0);
            node->setVisible(false);
        }
}

// Fades in the group of the current offer after the delay and starts the job that waits for the
// end of the opening. The other group's offer stays hidden from FadeOut_Group.
void AWPopupInClear::FadeIn_Group(float delay) {
    m_bGroupShown = false;
    std::vector<eng::Node*>& group = ShownGroup();
    GameData* data = Data();
    const bool coinShown = data && data->m_nProgress[0] > AWGameDefine::Instance()->m_nAdStartStage;
    for (std::size_t i = 0; i < group.size(); ++i) {
        eng::Node* node = group[i];
        const bool lastNode = i + 1 == group.size();
        // The balloon appears only when a share reward is due. Its pulse starts here at once,
        // while it is still transparent.
        if (node == m_pShareBalloon) {
            if (!m_bShareReady) {
                node->setVisible(false);
                continue;
            }
            RunAction_SpriteShareBalloon();
        }
        // The free gold button stays invisible until the progress is past m_nAdStartStage. It
        // still runs the same sequence, so the request tied to the last node is made even if that
        // node is this button.
        const bool visible = node != m_pFreeCoinButton || coinShown;
        node->runAction(
            eng::Sequence::create(eng::DelayTime::create(delay),
                                  eng::CallFunc::create([node, visible] { node->setVisible(visible); }),
                                  eng::FadeIn::create(kGroupFade), eng::CallFunc::create([lastNode] {
                                      if (!lastNode) return;
                                      if (AWPlugin_AdMob* admob = AWPlugin_AdMob::Instance())
                                          admob->Load_interstitial_Result(false);
                                  })));
    }
    // Runs on the popup and not on a node, so one flag covers the whole group.
    runAction(eng::Sequence::create(eng::DelayTime::create(delay + kGroupShown),
                                    eng::CallFunc::create([this] { m_bGroupShown = true; })));
    // An earlier waiting job is dropped first, or two of them could both call Readiness.
    if (!m_strReadyJob.empty()) unschedule(m_strReadyJob);
    m_strReadyJob = JobName("sch_FadeIn_Group_");
    schedule(
        [this](float) {
            // Either of the two can be the later one: the coin needs a second after the last star
            // starts, and the group has its own delay. Checking both at each tick makes their
            // order unimportant.
            if (!m_bGoldArrived || !m_bGroupShown) return;
            Readiness();
        },
        m_strReadyJob);
}

// Ends the opening: the buttons take touches, advertisements are loaded, and the rating prompt or
// an interstitial may follow.
void AWPopupInClear::Readiness() {
    // The job calling this is ended first, so that the next tick does not open the prompt or ask
    // for advertisements again.
    unschedule(m_strReadyJob);
    m_strReadyJob.clear();
    SetTouchEnable_Buttons(true);
    GameData* data = Data();
    const int progress = data ? data->m_nProgress[0] : 0;
    const AWGameDefine* define = AWGameDefine::Instance();
    if (AWPlugin_AdMob* admob = AWPlugin_AdMob::Instance()) {
        // Loading starts at m_nAdStartStage itself, while the free gold button needs one more:
        // with 10 there, progress 10 already loads and 11 is the first to show the button.
        if (progress >= define->m_nAdStartStage) admob->Load_rewarded(false);
        // The banner comes one step earlier than its number says: with m_nBannerStage at 20, a
        // progress of 19 is enough.
        if (progress >= define->m_nBannerStage - 1) admob->Load_Banner();
    }
    bool rate = false;
    // The prompt needs a stage chosen for it and a player whose m_nRated is still 0.
    if (AWIsRatePromptStage(m_Play.stage) && data && data->m_nRated == 0) {
        if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->Open(PopupType::Rate, 0);
        rate = true;
    }
    // Told about the prompt, so that the decision on the interstitial can take it into account.
    ShowResultInterstitial(rate);
}

// Gathers what the decision needs and shows the interstitial if it is due. The stage is that of
// the first board, or the play's own without a board; without a board manager there is no table
// row.
void AWPopupInClear::ShowResultInterstitial(bool ratePromptOpened) {
    AWPlugin_AdMob* admob = AWPlugin_AdMob::Instance();
    const AWBoardManager* boards = AWBoardManager::Instance();
    int stage = m_Play.stage;
    if (boards && boards->m_FirstBoard) stage = boards->m_FirstBoard->m_StageNo;
    const AWBoardManager::stIntersAds* row = boards ? boards->GetIntersAds(stage) : nullptr;
    const bool allowed = admob && admob->Check_interstitial();
    // admob may be null here, and allowed is false then. AWResultInterstitialDue must therefore
    // never agree when allowed is false.
    if (AWResultInterstitialDue(m_nClearCount, m_Play.mode, row, ratePromptOpened, allowed))
        admob->Show_interstitial_Result();
}

void AWPopupInClear::SetTouchEnable_Buttons(bool on) {
    for (eng::Button* button : ShownButtons())
        button->setTouchEnabled(on);
}

void AWPopupInClear::SetShow_FreeButton(bool show) {
    for (eng::Button* button : {m_pFreeCoinButton, m_pFreeItemButton})
        if (button) button->setVisible(show);
}

void AWPopupInClear::RunAction_NextButton() {
    if (!m_pNextButton) return;
    // Stops only the old pulse, found by its tag, so that a second opening does not add another
    // one. Other actions on the button, such as its fade-in, go on.
    m_pNextButton->stopActionByTag(kNextPulseTag);
    eng::Action* pulse = eng::RepeatForever::create(
        eng::Sequence::create(eng::EaseCubicOut::create(eng::ScaleTo::create(0.8f, 1.07f, 1.05f)),
                              eng::EaseCubicIn::create(eng::ScaleTo::create(0.8f, 1.f))));
    pulse->setTag(kNextPulseTag);
    m_pNextButton->runAction(pulse);
}

// Can be started by both Check_Share and FadeIn_Group. The tag lets the later call replace the
// first pulse without stopping the balloon's fade-in.
void AWPopupInClear::RunAction_SpriteShareBalloon() {
    if (!m_pShareBalloon) return;
    m_pShareBalloon->stopActionByTag(kShareBalloonPulseTag);
    eng::Action* pulse = eng::RepeatForever::create(
        eng::Sequence::create(eng::ScaleTo::create(0.4f, 0.7f, 0.9f), eng::ScaleTo::create(0.4f, 0.9f, 0.8f),
                              eng::ScaleTo::create(0.4f, 0.8f, 0.8f)));
    pulse->setTag(kShareBalloonPulseTag);
    m_pShareBalloon->runAction(pulse);
}

void AWPopupInClear::SetShow_Share_Reward(bool show) {
    if (!m_pShareBalloon) return;
    m_pShareBalloon->setVisible(show);
    // Stops the fade-in along with the pulse, so a balloon hidden here is not made visible again
    // by an action still waiting.
    if (!show) m_pShareBalloon->stopAllActions();
}

void AWPopupInClear::Check_Share() {
    m_bShareReady = false;
    // The waiting action belongs to the popup, so Close cancels a check that has not run yet.
    runAction(eng::Sequence::create(eng::DelayTime::create(kShareCheckDelay), eng::CallFunc::create([this] {
                                        const GameData* data = Data();
                                        if (!data || !AWShareRewardDue(*data)) {
                                            SetShow_Share_Reward(false);
                                            return;
                                        }
                                        RunAction_SpriteShareBalloon();
                                        m_bShareReady = true;
                                    })));
}

// Adds a pulse without a tag or a test for an old one, so the caller has to stop the balloon's
// actions first, as Open does.
void AWPopupInClear::RunAction_SpriteFinishBalloon() {
    if (!m_pFinishBalloon) return;
    m_pFinishBalloon->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::ScaleTo::create(0.4f, 0.7f, 0.9f), eng::ScaleTo::create(0.4f, 0.9f, 0.8f),
                              eng::ScaleTo::create(0.4f, 0.8f, 0.8f))));
}

// Buttons ------------------------------------------------------------------------------

void AWPopupInClear::Click_Map() {
    if (!m_bButtonsArmed) return;
    m_bButtonsArmed = false;
    Sound("button_click");
    AWUISystem* screens = AWUISystem::Instance();
    if (screens) screens->m_bLeaveGame = true;
    AWPlugin_AdMob* admob = AWPlugin_AdMob::Instance();
    GameData* data = Data();
    bool pending = false;
    if (admob) {
        // Written on each press, false as well as true, so that no mark from an earlier game
        // remains. With m_nInterstitialStage at 10, progress 11 sets it in the main mode and 10
        // does not.
        admob->m_bInterstitialPending = m_Play.mode == eCurrentStage_Mode::Main && data &&
                                        data->m_nProgress[0] > AWGameDefine::Instance()->m_nInterstitialStage;
        pending = admob->m_bInterstitialPending;
    }
    if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->Close_Fast(PopupType::InClear);
    if (!screens) return;
    // With an interstitial pending, the game screen is hidden before the fade to the map starts.
    if (pending) {
        AWUISystem::OnFade();
        if (AWUIBase* game = screens->GetHandle(UIState::Game)) game->setVisible(false);
    }
    screens->Fade_vignette();
}

void AWPopupInClear::Click_Retry() {
    if (!m_bButtonsArmed) return;
    m_bButtonsArmed = false;
    Sound("play_click");
    if (AWBoardManager* boards = AWBoardManager::Instance()) boards->Retry_Stage();
    if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->Close(PopupType::InClear);
}

void AWPopupInClear::Click_Next() {
    if (!m_bButtonsArmed) return;
    m_bButtonsArmed = false;
    Play_Next();
}

// Chooses between three ways on. With stages left the next one starts. After the last main stage
// the all-clear popup opens if its reward has not been taken. Otherwise the popup leaves for the
// map, behind an interstitial if one can be shown.
void AWPopupInClear::Play_Next() {
    Sound("play_click");
    AWPopupSystem* popups = AWPopupSystem::Instance();
    if (!m_bStageSetDone) {
        if (popups) popups->Close(PopupType::InClear);
        if (AWBoardManager* boards = AWBoardManager::Instance()) boards->Next_Stage();
        return;
    }
    GameData* data = Data();
    // Closing comes before opening, so the result popup is gone when the all-clear popup appears.
    // That popup then takes over the way back to the map.
    if (m_Play.mode == eCurrentStage_Mode::Main && data && data->m_nAllClearTaken == 0) {
        if (popups) {
            popups->Close(PopupType::InClear);
            popups->Open(PopupType::AllClear, 0);
        }
        return;
    }
    AWUISystem* screens = AWUISystem::Instance();
    AWPlugin_AdMob* admob = AWPlugin_AdMob::Instance();
    // Used by both endings below. It captures the two systems and not the popup, so it does not
    // depend on the popup's own state after the close.
    auto leave = [popups, screens] {
        if (popups) popups->Close_Fast(PopupType::InClear);
        if (screens) screens->Fade_vignette();
    };
    // The order matters: the interstitial is asked for only if it is allowed, and only a request
    // that succeeded leads to the wait. In the other cases the popup leaves at once.
    if (admob && admob->Check_interstitial() && admob->Show_interstitial_Resume()) {
        AWGameManager::Instance()->m_bForeground = false;
        // Gives up after a moment in front, when the advertisement never came.
        m_AdWait.Start(this, leave);
        return;
    }
    leave();
}

void AWPopupInClear::Click_FreeCoin() {
    Sound("button_click");
    if (AWPlugin_AdMob* admob = AWPlugin_AdMob::Instance()) {
        // The type is set before the advertisement is shown, because it says which reward the
        // viewing earns. Nothing is paid here.
        admob->SetRewardType(RewardType::ResultCoin);
        admob->Show_rewarded();
    }
}

void AWPopupInClear::Click_FreeItem() {
    Sound("button_click");
    if (AWPlugin_AdMob* admob = AWPlugin_AdMob::Instance()) {
        // Set before showing, as in Click_FreeCoin; only the type of the reward differs.
        admob->SetRewardType(RewardType::ResultItem);
        admob->Show_rewarded();
    }
}

void AWPopupInClear::Click_Share() {
    Sound("play_click");
    // Passes on whether a reward is due, as Check_Share found it for this opening. A press does
    // not disarm the other buttons.
    AWShareGame(m_bShareReady);
}

void AWPopupInClear::Click_AddGold() {
    Sound("button_click");
    // Opens the shop without closing the result, so m_bButtonsArmed is left as it is and the
    // player can still go on afterwards.
    if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->Open(PopupType::Shop, 0);
}

// Closing ------------------------------------------------------------------------------

void AWPopupInClear::Close() {
    // Undoes whatever the opening has started, at whatever point it was cut off, so that the next
    // Open finds a still popup with its pooled sprites returned.
    AWPopupBase::Close();
    // Nothing of this opening may run on during a delayed close.
    stopAllActions();
    // The list also holds keys of jobs that have ended by themselves. It is emptied afterwards, so
    // it does not grow from one opening to the next.
    for (const std::string& key : m_vecJobs)
        unschedule(key);
    m_vecJobs.clear();
    m_strReadyJob.clear();
    const eng::Size visible = eng::Engine::instance().getView().getVisibleSize();
    // A shake cancelled halfway leaves the popup off its place, and the job that would have put it
    // back is gone.
    setPosition(visible.width * 0.5f, visible.height * 0.5f);
    // Gold still flying or counting was credited at the opening.
    ReturnCoin();
    m_GoldCounter.Reset();
    // Otherwise the wait for an interstitial could still call its leave function after this
    // closing.
    m_AdWait.Stop();
    // The popup's own actions do not include those of its children, so the fades and pulses are
    // stopped node by node. This comes before FadeOut_Group, so that no waiting fade-in can show a
    // button again.
    for (auto* group : {&m_vecCoinGroup, &m_vecItemGroup})
        for (eng::Node* node : *group)
            node->stopAllActions();
    FadeOut_Group();
    AWObjectPool* pool = AWObjectPool::Instance();
    // Returned under the frame name they were taken with. The list is cleared right after, so that
    // no star is given back twice.
    for (eng::Sprite* star : m_vecStars)
        pool->RestoreSprite(kStarFrame, star);
    m_vecStars.clear();
    // The base's close gave the bursts back with every other effect under the popup.
    m_listEffectScoreResult.clear();
    // The box is an ordinary child and not from the pool, so it is removed rather than returned.
    if (m_pBox) m_pBox->removeFromParentAndCleanup(true);
    m_pBox = nullptr;
    // This balloon belongs to neither group, so the loop above does not reach it.
    if (m_pFinishBalloon) m_pFinishBalloon->stopAllActions();
    if (m_pShareBalloon) m_pShareBalloon->stopAllActions();
}
