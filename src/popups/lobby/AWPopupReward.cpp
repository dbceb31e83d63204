/*
 * Draws one prize for a watched video, shows it pulsing over a turning light and hands it over
 * once. Open fixes kind, colour and picture and schedules two jobs, the turning and a delayed
 * Apply; a tap calls Apply sooner, and m_bApplied lets only the first call through. Apply closes
 * the popup and then calls HandOver, which gives the prize to the bonus box. A booster takes
 * another way: Open puts it in the stock at once, and HandOver has nothing left to do for it.
 */
#include "popups/lobby/AWPopupReward.h"

#include <algorithm>

#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "board/AWBoardUtil.h"
#include "eng/actions/Actions.h"
#include "eng/core/Engine.h"
#include "eng/render/Sprite.h"
#include "eng/text/Label.h"
#include "eng/widgets/Button.h"
#include "platform/AWPlugin_AdMob.h"
#include "popups/ingame/AWPopupInFailKit.h"
#include "popups/ingame/AWPopupInOver.h"
#include "popups/lobby/AWPopupBomulBox.h"
#include "services/AWFontSystem.h"
#include "services/AWSoundManager.h"
#include "services/RandomSeed.h"
#include "tables/GameData.h"
#include "ui/AWPopupSystem.h"
#include "ui/AWUIGame.h"
#include "ui/AWUISystem.h"

namespace {
constexpr const char* kCrossLinePictures[6] = {"x_red.png",  "x_yellow.png", "x_green.png",
                                               "x_blue.png", "x_purple.png", "x_white.png"};
constexpr const char* kBombPictures[6] = {"b_red.png",  "b_yellow.png", "b_green.png",
                                          "b_blue.png", "b_purple.png", "b_white.png"};
constexpr float kPrizeSize = 70.f;
constexpr int kTapOpacity = 150;
constexpr const char* kApplyJob = "sch_reward_apply";
constexpr const char* kTurnJob = "sch_reward_turn";
constexpr int kTitleRow = 64;  // small text
}  // namespace

// Splits the 100 values of r into three ranges, the middle one a single value for the rare prize.
// After a failed stage, 41 to 99 give the cross line (59 in 100), 40 the bomb, 0 to 39 five moves
// (40). The first balloon gives 54, 1 and 45 in the same order. The second gives 50 for the
// rainbow, 1 for the bomb and 49 for the cross line. The result's booster gives 39 for the hammer,
// 1 for the cross bomb and 60 for the colour thunder.
int AWPopupReward::DrawKind(RewardType source, int r, int preset) {
    switch (source) {
        case RewardType::FailedRetry:
            return r > 40 ? kCrossLine : r == 40 ? kBomb : kFiveMoves;
        case RewardType::BalloonFirst:
            return r > 45 ? kCrossLine : r == 45 ? kBomb : kFiveMoves;
        case RewardType::BalloonSecond:
            return r < 50 ? kRainbow : r == 50 ? kBomb : kCrossLine;
        case RewardType::BalloonThird:
            return preset;
        case RewardType::ResultItem:
            return r >= 61 ? kHammer : r == 60 ? kCrossBomb : kColorThunder;
        default:
            return kNone;
    }
}

std::string AWPopupReward::PictureOf(int kind, int colorIndex) {
    // An index outside the tables is pulled to the nearest end, so 7 gives the white picture
    // instead of a read past the array.
    const int c = std::clamp(colorIndex, 0, 5);
    switch (kind) {
        case kCrossLine:
            return kCrossLinePictures[c];
        case kBomb:
            return kBombPictures[c];
        case kRainbow:
            return "rainbow.png";
        case kFiveMoves:
            return "reward_move5.png";
        case kHammer:
            return "item_1.png";
        case kCrossBomb:
            return "item_2.png";
        case kColorThunder:
            return "item_3.png";
        default:
            return "";
    }
}

int AWPopupReward::StockEntryOf(int kind) {
    // The booster kinds follow one another in the enum, so the entry is the distance from the
    // hammer: 5, 6 and 7 give 0, 1 and 2. Reordering the enum would change which booster is paid.
    return kind >= kHammer && kind <= kColorThunder ? kind - kHammer : -1;
}

bool AWPopupReward::init(int n) {
    if (!AWPopupBase::init(n)) return false;
    m_bPopupStack = true;
    m_PopupLayer = 1;
    m_bShowLowerLayer = true;
    m_bOpenAction = false;
    m_bAlphaBG = false;

    const eng::Size visible = eng::Engine::instance().getView().getVisibleSize();
    m_pTapButton = failkit::AddButton(this, "bg_vignette.png", {0.f, 0.f}, 0, [this] {
        failkit::PlayClick();
        Apply();
    });
    if (m_pTapButton) {
        m_pTapButton->setScale9Enabled(true);
        m_pTapButton->setContentSize({visible.width * 1.3f, visible.height * 1.3f});
        m_pTapButton->setOpacity(kTapOpacity);
        m_pTapButton->setZoomScale(0.f);
        AddControl("tap", m_pTapButton);
    }
    failkit::TextRow title;
    title.table = eCSV_DataType::SmallText;
    title.row = kTitleRow;
    title.pos = {0.f, 182.f};
    title.color = {254, 241, 91};
    title.size = 60;
    title.outline = {239, 62, 0, 255};
    title.outlineWidth = 3.f;
    if (eng::Label* label = failkit::AddTextRow(*this, this, title)) label->setLocalZOrder(1);
    failkit::AddSprite(this, "result_light_eff_1.png", {0.f, 24.f}, 2);
    m_pLight = failkit::AddSprite(this, "result_light_eff_2.png", {0.f, 24.f}, 3);
    m_pCount = AWFontSystem::Instance()->GetLabel("X 1", 0.f, -7.4f, 5, eng::Color3B(254, 254, 254), 30, 0.5f,
                                                  eng::Size{200.f, 0.f}, eng::TextHAlignment::CENTER,
                                                  eng::TextVAlignment::CENTER);
    if (m_pCount) {
        m_pCount->enableOutline(eng::Color4B(244, 96, 7, 255), 2);
        m_pCount->setGlobalZOrder(kGlobalZ_Popup);
        // Hidden until Open shows it together with the prize; Close hides it again.
        m_pCount->setVisible(false);
        addChild(m_pCount, 5);
    }
    setVisible(false);
    return true;
}

void AWPopupReward::Open(int source) {
    AWPopupBase::Open(source);
    Update_Font();
    m_fAngle = 0.f;
    if (m_pLight) m_pLight->setRotation(0.f);
    m_bApplied = false;
    m_Source = static_cast<RewardType>(source);
    // The third balloon draws nothing: it promised its prize.
    const bool promised = m_Source == RewardType::BalloonThird;
    // For a promised prize r is only a filler, since DrawKind returns the preset without looking
    // at it.
    const int r = promised ? 0 : Random_Int(0, 100);
    m_nKind = DrawKind(m_Source, r, promised ? BalloonPreset() : kNone);
    // Paid as soon as the kind is known, before any tap, so closing the popup early cannot lose
    // the booster.
    if (m_Source == RewardType::ResultItem) GiveBooster();
    // Only the cross line and the bomb come in colours; the other kinds keep index 0.
    m_nColorIndex = m_nKind == kCrossLine || m_nKind == kBomb ? DrawColorIndex() : 0;
    m_strPicture = PictureOf(m_nKind, m_nColorIndex);

    // The pointers are overwritten just below, so whatever an earlier opening left goes first.
    failkit::Remove(m_pItemBar);
    failkit::Remove(m_pPrize);
    m_pItemBar = failkit::AddSprite(this, "reward_itembar.png", {0.f, 12.8f}, 3);
    // The pulse scales a 70-point holder; the picture inside fits it whatever its own size.
    m_pPrize = eng::Node::create();
    m_pPrize->setPosition(0.f, 45.9f);
    m_pPrize->setContentSize({kPrizeSize, kPrizeSize});
    m_pPrize->setAnchorPoint({0.5f, 0.5f});
    addChild(m_pPrize, 4);
    if (eng::Sprite* picture =
            failkit::AddSprite(m_pPrize, m_strPicture, {kPrizeSize / 2, kPrizeSize / 2}, 0)) {
        const eng::Size s = picture->getContentSize();
        const float side = std::max(s.width, s.height);
        // The longer side is brought to 70 points: a 140 by 100 picture gets scale 0.5 and shows
        // as 70 by 50. The test keeps a picture without a size from dividing by zero.
        if (side > 0.f) picture->setScale(kPrizeSize / side);
    }
    // One pulse takes 0.8 seconds, and it repeats until Close removes the holder.
    m_pPrize->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::ScaleTo::create(0.4f, 1.0f), eng::ScaleTo::create(0.4f, 1.2f))));
    if (m_pCount) m_pCount->setVisible(true);

    // Without a tap the prize is handed over after two seconds. Both jobs have names so that Close
    // can take them off.
    scheduleOnce([this](float) { Apply(); }, kApplyAfter, kApplyJob);
    schedule([this](float dt) { UpdateRot(dt); }, kTurnJob);
}

int AWPopupReward::BalloonPreset() {
    AWUISystem* screens = AWUISystem::GetPtr();
    const auto* game = screens ? dynamic_cast<AWUIGame*>(screens->GetHandle(UIState::Game)) : nullptr;
    // Without an in-game screen the preset is kNone, which the check below turns into five moves,
    // so the third balloon still pays something.
    const int preset = game ? game->GetAdsBalloonBonus() : kNone;
    // Only a rainbow or five moves is ever promised.
    return preset == kRainbow || preset == kFiveMoves ? preset : kFiveMoves;
}

int AWPopupReward::DrawColorIndex() const {
    const AWBoardManager* boards = AWBoardManager::Instance();
    const AWBoard* board = boards ? boards->m_CurBoard : nullptr;
    if (!board || board->m_Colors.empty()) return 0;
    // Passing the size as the upper bound counts on Random_Int leaving that bound out, as in the
    // draw of 0 to 99.
    const int i = Random_Int(0, static_cast<int>(board->m_Colors.size()));
    const int value = static_cast<int>(board->m_Colors[static_cast<size_t>(i)]);
    // Colour values start at 1 and the picture tables at 0: value 4 gives index 3, the blue
    // picture.
    return std::clamp(value - 1, 0, 5);
}

void AWPopupReward::GiveBooster() {
    GameData* data = failkit::Data();
    const int entry = StockEntryOf(m_nKind);
    // A kind that is no booster, or a stock too short for the entry, changes nothing.
    if (!data || entry < 0 || static_cast<size_t>(entry) >= data->m_vecItem.size()) return;
    ++data->m_vecItem[static_cast<size_t>(entry)];
    data->ApplyItem();
    if (AWUISystem* screens = AWUISystem::GetPtr()) screens->UpdateFromPopUp(0);
}

void AWPopupReward::UpdateRot(float dt) {
    m_fAngle += dt * kLightTurn;
    if (m_pLight) m_pLight->setRotation(m_fAngle);
}

void AWPopupReward::Apply() {
    if (m_bApplied) return;
    // Set before the popup is closed, because Close hands the prize over itself while this flag is
    // still down, and it would then be paid twice.
    m_bApplied = true;
    AWPopupSystem* popups = AWPopupSystem::Instance();
    if (!popups) return;
    // The result's free booster is already in the stock: that popup fades out.
    if (m_Source == RewardType::ResultItem)
        popups->Close(PopupType::Reward);
    else
        popups->Close_Immediate(PopupType::Reward);
    // The kind, colour and picture are still there after closing, since Close resets only the
    // nodes, the jobs and the flag. For a balloon, the bonus box is thus opened after this popup
    // was told to go.
    HandOver();
}

void AWPopupReward::HandOver() {
    AWPopupSystem* popups = AWPopupSystem::Instance();
    if (!popups) return;
    auto* box = dynamic_cast<AWPopupBomulBox*>(popups->Get(PopupType::BomulBox));
    switch (m_Source) {
        case RewardType::FailedRetry:
            if (auto* failed = dynamic_cast<AWPopupInOver*>(popups->Get(PopupType::InOver)))
                failed->Build_Ads_To_Item(m_strPicture);
            // The box only receives the prize here and is not opened; the failed popup gets the
            // picture to show.
            if (box) box->SetReward(m_nKind, m_nColorIndex);
            break;
        case RewardType::BalloonFirst:
        case RewardType::BalloonSecond:
        case RewardType::BalloonThird:
            // The prize is set before the box is asked to open, so it is there when the box's
            // opening code runs.
            if (box) box->SetReward(m_nKind, m_nColorIndex);
            popups->OpenEx(PopupType::BomulBox, 0);
            break;
        default:
            break;
    }
}

void AWPopupReward::Close() {
    AWSoundManager::Instance()->PlayEffect("coin", 1.0f);
    AWPopupBase::Close();
    unschedule(kTurnJob);
    // Otherwise the delayed Apply could still fire after the popup had been closed by a tap or the
    // back key.
    unschedule(kApplyJob);
    failkit::Remove(m_pPrize);
    failkit::Remove(m_pItemBar);
    if (m_pCount) m_pCount->setVisible(false);
    // Closed another way before the hand-over (the back key): the watched video still pays.
    if (!m_bApplied) {
        m_bApplied = true;
        // For the result's booster this does nothing, so one already in the stock is not paid
        // again.
        HandOver();
    }
}

void AWPopupReward::Update_Font() { AWPopupBase::Update_Font(); }
