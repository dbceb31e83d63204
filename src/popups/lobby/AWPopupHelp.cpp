/*
 * Lays out the help table as one long page of pictures and texts inside a scroll. Update_Scroll
 * walks the rows with a cursor that runs down from the top; BuildNode makes one entry, writes its
 * place into the row's posY and moves the cursor on. When the total height is known, a second pass
 * turns those depths into positions counted from the bottom. Update_Font repeats the build when
 * the language differs from the one remembered in m_FontType.
 */
#include "popups/lobby/AWPopupHelp.h"

#include <cmath>
#include <cstdio>

#include "eng/core/Engine.h"
#include "eng/render/Sprite.h"
#include "eng/text/Label.h"
#include "eng/widgets/Button.h"
#include "eng/widgets/ScrollView.h"
#include "popups/ingame/AWPopupInFailKit.h"
#include "popups/lobby/AWLobbyKit.h"
#include "services/AWFontSystem.h"
#include "services/AWSpriteSystem.h"
#include "ui/AWPopupSystem.h"

namespace {

constexpr int kTypePicture = 1;
constexpr int kTypeText = 2;

struct TextStyle {
    eng::Color3B color;
    int size;
};

// Codes 1 and 2 are gold and code 3 is white; other values, 0 included, fall back to white at the
// smaller size.
TextStyle StyleOf(int textColor) {
    const eng::Color3B gold{255, 197, 81};
    switch (textColor) {
        case 1:
            return {gold, 28};
        case 2:
            return {gold, 26};
        case 3:
            return {eng::Color3B::WHITE, 28};
        default:
            return {eng::Color3B::WHITE, 26};
    }
}

eng::Size Visible() { return eng::Engine::instance().getView().getVisibleSize(); }

}  // namespace

bool AWPopupHelp::init(int n) {
    if (!AWPopupBase::init(n)) return false;
    m_PopupLayer = 1;
    m_bPopupStack = true;
    m_bOpenAction = false;
    if (eng::Sprite* bg = AWSpriteSystem::Instance()->CreateSpriteLocal("bg_middle.png", "map/")) {
        bg->setAnchorPoint({0.5f, 0.5f});
        bg->setPosition(0.f, 0.f);
        bg->setScale(3.f);
        bg->setGlobalZOrder(kGlobalZ_Popup);
        addChild(bg, 0);
    }
    BuildButton_X();
    Update_Scroll();
    setVisible(false);
    return true;
}

void AWPopupHelp::Open(int param) {
    AWPopupBase::Open(param);
    Update_Font();
}

void AWPopupHelp::Close() {
    // The page is kept between openings, so it is wound back here for the next one to begin at the
    // top.
    if (m_pScroll) m_pScroll->jumpToTop();
    AWPopupBase::Close();
}

void AWPopupHelp::Update_Font() {
    const int language = AWFontSystem::Instance()->GetLanguageType();
    // Open calls this each time; an unchanged language keeps the existing page and skips the
    // costly rebuild.
    if (m_FontType == language) return;
    m_FontType = language;
    Update_Scroll();
}

void AWPopupHelp::BuildButton_X() {
    const eng::Size visible = Visible();
    // Popup coordinates start at the screen's centre, so half the visible size is taken off to
    // reach the lower left corner. On a 720 by 1280 view the button sits at -280, -580.
    lobbykit::AddButton(
        *this, this, "close", "btn_o_1.png", {80.f - visible.width / 2.f, 60.f - visible.height / 2.f}, 1,
        [this] { ClickCallback_X(); }, "back.png");
}

void AWPopupHelp::ClickCallback_X() {
    failkit::PlayClick();
    if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->Close(PopupType::Help);
}

void AWPopupHelp::Update_Scroll() {
    // The old scroll takes its entries with it, which is why no separate list of them has to be
    // cleaned up.
    if (m_pScroll) m_pScroll->removeFromParentAndCleanup(true);
    const eng::Size visible = Visible();
    // Added once the page is built.
    m_pScroll = lobbykit::AddListScroll(nullptr, visible, {0.f, visible.height / 2.f}, 0, true);
    m_pScroll->setInnerContainerSize(visible);

    m_vecNode.clear();
    m_fCursorY = kTopMargin;
    m_bFirstPicture = false;
    // This value stands when the table is empty: 130 + 60 = 190.
    float pageHeight = kTopMargin + kBottomMargin;
    const AWCSVSystem* csv = AWCSVSystem::Instance();
    const int rows = static_cast<int>(csv->m_mapHelp.size());
    // Rows are looked up by index from 1 to the size of the map, so the keys must run without
    // gaps. With keys 1, 2 and 4 the loop stops at 3 and entry 4 is not shown.
    for (int i = 1; i <= rows; ++i) {
        const auto found = csv->m_mapHelp.find(i);
        if (found == csv->m_mapHelp.end() || !found->second) continue;
        if (eng::Node* node = BuildNode(*found->second)) m_vecNode.push_back({node, found->second});
    }
    if (rows > 0) pageHeight = m_fCursorY + kBottomMargin;
    // From here on the cursor holds the full page height, which GetPageHeight returns.
    m_fCursorY = pageHeight;
    for (const stNode& entry : m_vecNode) {
        // posY is a depth below the top, while the container counts up from its bottom: on a page
        // of 900, a depth of 190 becomes y 710.
        entry.pNode->setPosition(visible.width / 2.f, pageHeight - static_cast<float>(entry.pRow->posY));
        m_pScroll->addChild(entry.pNode);
    }
    m_pScroll->setInnerContainerSize({visible.width, pageHeight});
    m_pScroll->jumpToTop();
    // The list serves the two passes only; the nodes now belong to the scroll.
    m_vecNode.clear();
    addChild(m_pScroll, 0);
}

eng::Node* AWPopupHelp::BuildNode(AWCSVSystem::stHelp& row) {
    const float gap = static_cast<float>(row.gap);
    const float extra = static_cast<float>(row.text_height);
    eng::Node* node = nullptr;
    if (row.type == kTypePicture) {
        char frame[32];
        // The number is padded to two digits, so 3 gives help_03.png; 32 bytes hold the name for
        // the full range of an int.
        std::snprintf(frame, sizeof frame, "help_%02d.png", row.no);
        node = AWSpriteSystem::Instance()->CreateSprite(frame, "help/");
        if (!node) return nullptr;
        // The extra space comes once per build, before the first picture that could be created,
        // even if texts precede it. A picture that fails returns earlier and does not use it up.
        if (!m_bFirstPicture) {
            m_fCursorY += kFirstPictureGap;
            m_bFirstPicture = true;
        }
    } else if (row.type == kTypeText) {
        AWFontSystem* fonts = AWFontSystem::Instance();
        const TextStyle style = StyleOf(row.text_color);
        const std::string text =
            AWCSVSystem::Instance()->getValue(eCSV_DataType::BasicText, row.no, fonts->m_strColumn);
        // The width is fixed and the height left at 0, so the label grows with its wrapped lines
        // and the height read below fits the translated text.
        node = fonts->GetLabel(text, 0.f, 0.f, 1, style.color, style.size, 0.5f, {kTextWidth, 0.f},
                               eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
        if (!node) return nullptr;
    } else {
        return nullptr;
    }
    node->setAnchorPoint({0.5f, 0.5f});
    node->setLocalZOrder(1);
    node->setGlobalZOrder(kGlobalZ_Popup);
    // The entry's centre sits in the middle of its own slot, so that no entry
    // covers the one above it.
    const float height = node->getContentSize().height;
    // With the cursor at 130, a gap of 10 and a height of 100, the centre is 130 + 10 + 50 = 190.
    // The result is stored in the shared table row, where Update_Scroll reads it back.
    row.posY = static_cast<int>(std::trunc(m_fCursorY) + gap + std::trunc(height / 2.f));
    // The gap counts above and below the entry, and text_height adds space below it: in the same
    // example with 5 extra, the next slot starts at 130 + 20 + 100 + 5 = 255.
    m_fCursorY += 2.f * gap + height + extra;
    return node;
}
