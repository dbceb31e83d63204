// The in-game booster buttons: stock labels, selection for targeting, and the
// use on a cell (the show, then the ability; the stock is saved at the touch).
#include <algorithm>
#include <string>

#include "app/AWGameManager.h"
#include "board/AWBoard.h"
#include "board/AWCell.h"
#include "eng/actions/CompositeActions.h"
#include "eng/actions/InstantActions.h"
#include "eng/actions/IntervalActions.h"
#include "eng/core/Engine.h"
#include "eng/render/Sprite.h"
#include "eng/text/Label.h"
#include "eng/widgets/Button.h"
#include "eng/widgets/SkeletonAnimation.h"
#include "pieces/AWAbilityManager.h"
#include "services/AWObjectPool.h"
#include "services/AWSoundManager.h"
#include "services/AWSpriteSystem.h"
#include "tables/GameData.h"
#include "ui/AWPopupSystem.h"
#include "ui/AWUIGame.h"

namespace {

// The pool hands out count labels under ObjPropType::ETC with this sub type; SetCashItemCount
// expects an eng::Label back and checks it with a cast.
constexpr int kCountSubType = 7;
constexpr int kButtonZ = 200;
constexpr int kShowZ = 12;
// Seconds from the start of the hammer's swing to the ability. The hammer stays for kHammerLinger
// after that, so it is removed at 0.55 + 0.15 = 0.70 s.
constexpr float kHammerHit = 0.55f;
constexpr float kHammerLinger = 0.15f;
// The stamp starts at five times its size and shrinks to 1 in kStampTime. The ability waits for
// the same time, so it fires as the picture lands.
constexpr float kStampScale = 5.f;
constexpr float kStampTime = 0.35f;

// One row per booster. The row number is cast to eCashItem and also indexes the stock and the use
// counts, so rows must keep the order of the enum.
struct ButtonLook {
    float x;
    const char* frame;
    void (AWUIGame::*onTap)();
};
// The x values are relative to the holder, 124 apart. With the holder at -221 the buttons stand at
// -37, 87 and 211 on the screen node.
const ButtonLook kButtons[AWUIGame::kCashItemCount] = {
    {184.f, "item_1.png", &AWUIGame::ClickCallback_Item_1},
    {308.f, "item_2.png", &AWUIGame::ClickCallback_Item_2},
    {432.f, "item_3.png", &AWUIGame::ClickCallback_Item_3},
};

GameData* Data() {
    const AWGameManager* game = AWGameManager::Instance();
    return game ? game->m_pGameData : nullptr;
}

// The stock entry of an in-game booster; null for anything else.
int* Stock(int item) {
    // The result points into the game data's own vector, so a write through it changes the stock
    // itself. Don't keep it across anything that may resize m_vecItem. The -1 of "nothing
    // selected" gives null here, which lets callers pass m_nSelectCashItem unchecked.
    GameData* data = Data();
    if (!data || item < 0 || item >= AWUIGame::kCashItemCount ||
        static_cast<size_t>(item) >= data->m_vecItem.size())
        return nullptr;
    return &data->m_vecItem[static_cast<size_t>(item)];
}

// Selection and touch state change together: with the index at -1 the board must go back to
// Switch, or touches would still aim a booster that is no longer chosen.
void Deselect(AWUIGame& screen) {
    screen.m_nSelectCashItem = -1;
    if (screen.m_pCurBoard) screen.m_pCurBoard->SetTouchState(TouchState::Switch);
}

bool AtWait(const AWBoard* board) { return board && board->m_StepType == StepType::Wait; }

}  // namespace

// The holder has to exist before the loop, because CreateItemButton adds each button to it. A
// booster with no stock entry starts with a count of 0.
void AWUIGame::Build_ItemButtons() {
    m_pItemHolder = eng::Node::create();
    m_pItemHolder->setAnchorPoint({0.f, 0.5f});
    m_pItemHolder->setPosition(-221.f, m_fBottomStripY);
    m_pItemHolder->setVisible(true);
    addChild(m_pItemHolder, 2);
    for (int i = 0; i < kCashItemCount; ++i) {
        const int* stock = Stock(i);
        CreateItemButton({kButtons[i].x, 0.f}, static_cast<eCashItem>(i), kButtons[i].frame,
                         stock ? *stock : 0, kButtons[i].onTap);
    }
}

// The record is registered before its button is made, so a failed button still leaves a record
// with a null pButton. SetCashItemCount and SetTouchEnabled_ItemButtons skip such a record.
AWUIGame::CashItemButton* AWUIGame::CreateItemButton(const eng::Vec2& pos, eCashItem item,
                                                     const std::string& frame, int count,
                                                     void (AWUIGame::*onTap)()) {
    // m_CashItemRecords owns the records and the dictionary holds plain pointers. Each record has
    // its own allocation, so the pointers stay good when the vector grows.
    m_CashItemRecords.push_back(std::make_unique<CashItemButton>());
    CashItemButton* record = m_CashItemRecords.back().get();
    m_dicCashItemButton.Add(item, record);
    // The frame sits in the item folder of the packed sheets, which need no folder in the name.
    record->pButton = eng::Button::create(frame, "", "", eng::Widget::TextureResType::PLIST);
    if (!record->pButton) return record;
    eng::Button* button = record->pButton;
    button->setAnchorPoint({0.5f, 0.5f});
    button->setPosition(pos);
    button->setZoomScale(0.1f);
    button->setTouchEnabled(m_bTouchEnabledButtons);
    button->setScale9Enabled(true);
    button->addTouchEventListener([this, onTap](eng::Ref*, eng::Widget::TouchEventType type) {
        if (type == eng::Widget::TouchEventType::ENDED) (this->*onTap)();
    });
    if (eng::Sprite* badge = AWSpriteSystem::Instance()->CreateSprite("no_bg.png", "popup/")) {
        badge->setAnchorPoint({0.5f, 0.5f});
        badge->setPosition(83.f, 20.f);
        button->addChild(badge, 1);
    }
    SetCashItemCount(record, count);
    m_pItemHolder->addChild(button, kButtonZ);
    // Control names count from 1, so the item with value 0 becomes "button-booster-1".
    AddControl("button-booster-" + std::to_string(static_cast<int>(item) + 1), button);
    return record;
}

// The label is taken from the pool at the first call and kept in the record; later calls only
// change its text.
void AWUIGame::SetCashItemCount(CashItemButton* record, int n) {
    if (!record || !record->pButton) return;
    if (!record->pCount) {
        eng::Node* node = AWObjectPool::Instance()->GetObjectHandle(ObjPropType::ETC, kCountSubType,
                                                                    record->pButton, nullptr);
        record->pCount = dynamic_cast<eng::Label*>(node);
        if (!record->pCount) return;
        record->pCount->setLocalZOrder(3);
        record->pCount->setAnchorPoint({0.5f, 0.5f});
        record->pCount->setScale(1.f);
        record->pCount->setPosition(83.f, 15.f);
    }
    // The clamp limits the shown number alone. A stock above kCashItemCountShownMax is still held
    // and spent in full.
    record->pCount->setString(std::to_string(std::clamp(n, 0, kCashItemCountShownMax)));
}

void AWUIGame::SetTouchEnabled_ItemButtons(bool on) {
    for (const auto& [item, record] : m_dicCashItemButton)
        if (record && record->pButton) record->pButton->setTouchEnabled(on);
}

// An unknown item gets a null entry in the dictionary as a side effect, which is why loops over it
// must test the record.
AWUIGame::CashItemButton* AWUIGame::GetItemButton(eCashItem item) {
    return m_dicCashItemButton.try_emplace(item, nullptr).first->second;
}

// The click sounds even when CashItemSelect then refuses the selection; the same goes for the
// other two callbacks.
void AWUIGame::ClickCallback_Item_1() {
    AWSoundManager::Instance()->PlayEffect("button_click", 1.f);
    CashItemSelect(eCashItem::Hammer);
}

void AWUIGame::ClickCallback_Item_2() {
    AWSoundManager::Instance()->PlayEffect("button_click", 1.f);
    CashItemSelect(eCashItem::CrossBomb);
}

void AWUIGame::ClickCallback_Item_3() {
    AWSoundManager::Instance()->PlayEffect("button_click", 1.f);
    CashItemSelect(eCashItem::ColorThunder);
}

void AWUIGame::CashItemSelect(eCashItem item) {
    const int n = static_cast<int>(item);
    // A swap in flight would leave the board targeting once it settles.
    if (!m_pCurBoard || !m_pCurBoard->IsReadyForBooster() || n == m_nSelectCashItem) return;
    // None clears the selection, but only on a ready board, since the check above has already
    // returned otherwise.
    if (item == eCashItem::None) {
        Deselect(*this);
        return;
    }
    AWPopupSystem* popups = AWPopupSystem::Instance();
    const int* stock = Stock(n);
    // With nothing in stock the shop opens for this item, and a booster selected earlier stays
    // selected.
    if (!stock || *stock < 1) {
        if (popups) popups->Open(PopupType::InShop, n);
        return;
    }
    // The index is set before the popup opens, so anything that Open runs already sees the new
    // selection.
    m_nSelectCashItem = n;
    if (popups) popups->Open(PopupType::InItemFire, n);
    m_pCurBoard->SetTouchState(TouchState::CashItem);
}

// A value of 0 rewrites the counts from the stock, and 1 drops the selection, though only while
// the board waits. Other values do nothing.
void AWUIGame::UpdateFromPopUp(int n) {
    if (n == 0) {
        for (int i = 0; i < kCashItemCount; ++i) {
            const int* stock = Stock(i);
            SetCashItemCount(GetItemButton(static_cast<eCashItem>(i)), stock ? *stock : 0);
        }
    } else if (n == 1 && AtWait(m_pCurBoard) && m_nSelectCashItem >= 0) {
        Deselect(*this);
    }
}

// Tells whether the selected booster can hit this cell. Stock is not part of the answer:
// CashItemUse tests it separately, and CashItemUse_AutoPlay does without.
bool AWUIGame::CashItemUsable(const AWCell* cell) const {
    if (!cell || !cell->m_Board || !cell->m_Board->IsReadyForBooster()) return false;
    // This range also guards co_CashItemUse, which indexes kButtons and m_nCashItemUseCount with
    // the selected item.
    if (m_nSelectCashItem < 0 || m_nSelectCashItem >= kCashItemCount) return false;
    // The colour thunder needs a colour to strike.
    if (m_nSelectCashItem == static_cast<int>(eCashItem::ColorThunder))
        return cell->m_Item && cell->m_Item->m_ColorType != ColorType::None;
    return true;
}

// co_CashItemUse only starts the show and queues the ability, then returns. The stock is therefore
// spent here at once, before the hit lands.
void AWUIGame::CashItemUse(AWCell* cell) {
    if (!CashItemUsable(cell) || !Stock(m_nSelectCashItem) || *Stock(m_nSelectCashItem) < 1) return;
    co_CashItemUse(cell, static_cast<eCashItem>(m_nSelectCashItem));
    CashItemUseApply();
}

// Neither checks nor spends stock: a booster with a count of 0 still fires, and its label stays as
// it was.
void AWUIGame::CashItemUse_AutoPlay(AWCell* cell) {
    if (!CashItemUsable(cell)) return;
    co_CashItemUse(cell, static_cast<eCashItem>(m_nSelectCashItem));
    if (AtWait(m_pCurBoard)) Deselect(*this);
}

// Expects a cell that passed CashItemUsable. The item comes in by value and the callbacks capture
// slot, because the selection may be back at -1 by the time they run.
void AWUIGame::co_CashItemUse(AWCell* cell, eCashItem item) {
    m_bCashItemDone = false;
    AWBoard* board = cell->m_Board;
    eng::Node* field = board->m_GameField;
    const eng::Vec3 at = cell->GetPos();
    const int slot = static_cast<int>(item);
    // Timed on the board, not the screen: a board torn down meanwhile takes the pending hit with it.
    if (item == eCashItem::Hammer) {
        const std::string folder = AWSpriteSystem::Instance()->m_strLocalFolder;
        eng::SkeletonAnimation* hammer =
            eng::SkeletonAnimation::createWithJsonFile(folder + "hammer.json", folder + "hammer.atlas", 1.f);
        if (hammer && field) {
            hammer->setAnimation(0, "hammer", false);
            hammer->setGlobalZOrder(static_cast<float>(kShowZ));
            hammer->setPosition(at.x, at.y);
            // Right of half the visible width the hammer is mirrored. With a width of 720, a cell
            // at x = 400 flips it and one at 300 does not.
            if (at.x > eng::Engine::instance().getView().getVisibleSize().width / 2) hammer->setScaleX(-1.f);
            field->addChild(hammer);
        } else {
            // A hammer that was not added to the field is forgotten, so the last callback doesn't
            // touch a node that nothing keeps alive.
            hammer = nullptr;
        }
        board->runAction(eng::Sequence::create(
            eng::DelayTime::create(kHammerHit), eng::CallFunc::create([this, board, cell, slot] {
                // Without an ability manager neither the ability nor its completion callback runs,
                // but the use is still counted.
                if (AWAbilityManager* abilities = AWAbilityManager::For(board))
                    abilities->Hammer(cell, [this] { BindCall_CashItemUse(); });
                ++m_nCashItemUseCount[slot];
            }),
            eng::DelayTime::create(kHammerLinger), eng::CallFunc::create([hammer] {
                if (hammer) hammer->removeFromParent();
            })));
    } else {
        const char* frame = kButtons[slot].frame;
        AWObjectPool* pool = AWObjectPool::Instance();
        eng::Sprite* stamp = field ? pool->GetSpriteHandle(frame, field, "item/") : nullptr;
        if (stamp) {
            stamp->setLocalZOrder(2);
            stamp->setPosition(at.x, at.y);
            stamp->setScale(kStampScale);
            stamp->setGlobalZOrder(static_cast<float>(kShowZ));
            stamp->runAction(eng::ScaleTo::create(kStampTime, 1.f));
        }
        board->runAction(eng::Sequence::create(
            eng::DelayTime::create(kStampTime), eng::CallFunc::create([this, board, cell, slot, stamp, pool] {
                // The stamp goes back under the frame name it was taken with, before the ability
                // starts.
                if (stamp) pool->RestoreSprite(kButtons[slot].frame, stamp);
                if (AWAbilityManager* abilities = AWAbilityManager::For(board)) {
                    // Hammer has its own branch above, so whatever is not CrossBomb here is
                    // ColorThunder.
                    if (slot == static_cast<int>(eCashItem::CrossBomb))
                        abilities->CrossBomb(cell, [this] { BindCall_CashItemUse(); });
                    else
                        abilities->ColorThunder(cell, [this] { BindCall_CashItemUse(); });
                }
                ++m_nCashItemUseCount[slot];
            })));
    }
    if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->Close_Immediate(PopupType::InItemFire);
}

// Spends one of the selected booster: 3 becomes 2, and 0 stays 0. The stock and label come before
// Deselect, which resets the index both depend on.
void AWUIGame::CashItemUseApply() {
    if (int* stock = Stock(m_nSelectCashItem)) {
        *stock = std::max(*stock - 1, 0);
        SetCashItemCount(GetItemButton(static_cast<eCashItem>(m_nSelectCashItem)), *stock);
    }
    if (AtWait(m_pCurBoard) && m_nSelectCashItem >= 0) Deselect(*this);
    // Comes after the subtraction, so ApplyItem works on the reduced stock.
    if (GameData* data = Data()) data->ApplyItem();
}
